// GxEGLViewProtocol is the engine's side of the GL surface: it knows the frame size of the
// platform's GL view in pixels, maps the design resolution the game chose onto that frame under a
// resolution policy, and turns viewport and scissor rectangles given in design points into GL
// pixel calls. It also turns the platform's raw touch reports (platform ids and pixel positions,
// origin at the top left) into GxTouch objects in five finger slots and hands them to its touch
// delegate, the director's touch dispatcher. The director draws through it; the platform's
// concrete view (window or headless) supplies presenting, readiness, the keyboard and closing,
// and feeds the touch reports in.
//
// A finger's release reaches the game only after a frame has run since its press: a press and
// release that arrive between two frames (a touchpad's tap, a quick click) would otherwise be
// over before any frame update could see the finger down, and screens that read the finger once
// per frame would miss the tap. Such a release waits for the director's next frame, and every
// report after it waits with it, so the order of reports never changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math/GxGeometry.h"
#include "engine/core/input/GxTouchDelegate.h"

namespace gx {

enum DesignResolutionPolicy : int32_t {
    // Independent horizontal and vertical scales: the design area fills the frame, distorted.
    kResolutionIndependentScales = 0,
    // The larger scale both ways: the design area covers the frame and is cropped.
    kResolutionFill = 1,
    // The smaller scale both ways: the whole design area shows, with bars.
    kResolutionShowAll = 2,
    // The design height fills the frame; the design width follows the frame's shape.
    kResolutionFixedHeight = 3,
    // The design width fills the frame; the design height follows the frame's shape.
    kResolutionFixedWidth = 4,
    kResolutionUnset = 5,
};

class GxEGLViewProtocol {
public:
    // Longest view name kept; longer names are cut.
    static constexpr size_t kViewNameLength = 50;
    // Fingers followed at once; a further finger is ignored until one is lifted.
    static constexpr int kMaxTouches = 5;

    GxEGLViewProtocol() = default;
    virtual ~GxEGLViewProtocol() = default;
    GxEGLViewProtocol(const GxEGLViewProtocol&) = delete;
    GxEGLViewProtocol& operator=(const GxEGLViewProtocol&) = delete;

    // The platform view's part.
    virtual void closeView() = 0;
    virtual bool isReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setKeyboardVisible(bool visible) = 0;

    // Sizes. Setting the frame size (pixels) also makes it the design resolution.
    virtual const GxSize& getFrameSize() const { return m_frameSize; }
    virtual void setFrameSize(float width, float height);
    // What of the design area is on screen: smaller than the design size only when cropping.
    virtual GxSize getVisibleSize() const;
    virtual GxPoint getVisibleOrigin() const;
    // A zero width or height changes nothing. Tells the director when it draws through this view.
    virtual void setDesignResolutionSize(float width, float height, DesignResolutionPolicy policy);
    virtual const GxSize& getDesignResolutionSize() const { return m_designResolutionSize; }

    // Rectangles in design points, set in frame pixels (truncated toward zero).
    virtual void setViewportInPoints(float x, float y, float width, float height);
    virtual void setScissorInPoints(float x, float y, float width, float height);
    virtual bool isScissorEnabled();
    // The GL scissor box mapped back into design points.
    virtual GxRect getScissorRect();

    // A null or empty name is ignored.
    virtual void setViewName(const char* name);
    const char* getViewName() const { return m_viewName; }

    // Touches. The delegate is not owned; null drops the touches (slots are still kept).
    virtual void setTouchDelegate(EGLTouchDelegate* delegate) { m_touchDelegate = delegate; }
    // Reports of count fingers: platform ids and positions in frame pixels, origin at the top
    // left. The touch slots are process-wide, shared by every view. A new finger takes the lowest
    // free slot, whose number becomes its touch id; reports for unknown ids are ignored, and so is
    // a finger while all slots are taken. Began and moved are delivered when some touch is in the
    // report; ended and cancelled always, and they free the slots of their touches. An ended or
    // cancelled report of a finger that began since the last frame waits for the next one, and so
    // does every report after it (see above).
    virtual void beginTouches(int count, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void moveTouches(int count, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void endTouches(int count, const intptr_t ids[], const float xs[], const float ys[]);
    virtual void cancelTouches(int count, const intptr_t ids[], const float xs[], const float ys[]);
    // A frame has run its update: the reports that waited for it are delivered in their order (a
    // release among them of a finger that begins among them waits again, for the next frame).
    // The director calls it once per frame.
    void deliverWaitingTouches();
    // Reports waiting for the next frame.
    size_t waitingTouchReports() const { return m_waitingReports.size(); }

    const GxRect& getViewportRect() const { return m_viewport; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    DesignResolutionPolicy getResolutionPolicy() const { return m_resolutionPolicy; }

protected:
    EGLTouchDelegate* m_touchDelegate = nullptr;
    GxSize m_frameSize;
    GxSize m_designResolutionSize;
    // Where the design area lands in the frame, in pixels.
    GxRect m_viewport;
    char m_viewName[kViewNameLength + 1] = {};
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    DesignResolutionPolicy m_resolutionPolicy = kResolutionUnset;

private:
    enum class ReportKind { kBegin, kMove, kEnd, kCancel };
    // A report kept, with copies of its ids and positions, until the next frame.
    struct WaitingReport {
        ReportKind kind;
        std::vector<intptr_t> ids;
        std::vector<float> xs;
        std::vector<float> ys;
    };
    // Delivers a report now, or keeps it for the next frame when it must wait; invalid reports are
    // refused with a log line.
    void takeReport(ReportKind kind, int count, const intptr_t ids[], const float xs[], const float ys[]);
    bool mustWait(ReportKind kind, int count, const intptr_t ids[]) const;
    void deliverReport(ReportKind kind, int count, const intptr_t ids[], const float xs[], const float ys[]);
    void deliverBegin(int count, const intptr_t ids[], const float xs[], const float ys[]);
    void deliverMove(int count, const intptr_t ids[], const float xs[], const float ys[]);
    void deliverEndOrCancel(bool cancelled, int count, const intptr_t ids[], const float xs[], const float ys[]);

    // The pixel rectangle of a rectangle in design points.
    struct PixelRect {
        int x;
        int y;
        int width;
        int height;
    };
    PixelRect toPixels(float x, float y, float width, float height) const;
    // A position in frame pixels as design points, origin still at the top left.
    GxPoint toDesignPoint(float x, float y) const;
    // A new set (owned by the caller) of the touches of the known ids of a report, moved to the
    // reported positions; their slots are freed when asked.
    GxSet* takeKnownTouches(int count, const intptr_t ids[], const float xs[], const float ys[], bool freeSlots) const;

    // The slots (bit i for slot i) whose fingers began since the last frame.
    uint32_t m_begunSinceFrame = 0;
    std::vector<WaitingReport> m_waitingReports;
};

}  // namespace gx
