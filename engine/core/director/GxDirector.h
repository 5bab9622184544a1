// GxDirector owns the frame loop and the scene on screen. It is a process-wide singleton (of the
// concrete GxDisplayLinkDirector, made on first use) that creates and owns the engine's scheduler,
// action manager, touch and keypad dispatchers and accelerometer proxy, pushes the first autorelease pool,
// draws through the GL view, sets the GL projection, switches scenes between frames and draws one
// frame each time the display-link driver calls its main loop. The game reaches it to start its
// first scene, replace scenes, pause and resume with the application, read the window size and
// convert touch positions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/director/GxFrameClock.h"
#include "engine/core/math/GxGeometry.h"
#include "engine/core/math/GxMatrix.h"
#include "engine/core/base/GxObject.h"
#include "engine/core/base/TypeInfo.h"

namespace gx {

class GxAccelerometerProxy;
class GxActionManager;
class GxArray;
class GxEGLViewProtocol;
class GxKeypadDispatcher;
class GxLabelAtlas;
class GxNode;
class GxScene;
class GxScheduler;
class GxTouchDispatcher;

// GL draw calls of the current frame; every drawing routine adds 1 per draw call, and the
// statistics display reads and resets it.
extern uint32_t gxDrawCallCount;

enum GxProjection : int32_t {
    kProjection2D = 0,
    kProjection3D = 1,
    // The matrices are left as the game set them.
    kProjectionCustom = 2,
};

// The three statistics lines.
enum GxStatsLine : int32_t {
    kStatsFrameRate = 0,
    kStatsSecondsPerFrame = 1,
    kStatsDrawCalls = 2,
};
constexpr int kStatsLineCount = 3;

// The texture-cache key of the statistics labels' glyph strip.
constexpr const char* kStatsTextureKey = "gx_fps_images";

class GxDirector : public GxObject, public TypeInfo {
public:
    // Room of each statistics text, its terminator included.
    static constexpr size_t kStatsTextSize = 10;

    // Creation
    static GxDirector* getInstance();
    ~GxDirector() override;
    virtual bool init();
    uint32_t getTypeId() override;

    // The frame loop (the display-link director supplies these).
    virtual void setAnimationInterval(double seconds) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;
    // One frame: the scheduler's update, then the GL view's touches that waited for a frame, then
    // the drawing. The GL view also calls it after re-laying out its surface, outside the frame loop.
    void drawScene();
    // The main loop's next pass shuts the director down instead of drawing.
    void requestShutdown() { m_shutdownRequested = true; }

    // The engine's parts. Setters retain the new object and release the old one.
    virtual GxScheduler* getScheduler() const;
    virtual void setScheduler(GxScheduler* scheduler);
    virtual GxActionManager* getActionManager() const;
    virtual void setActionManager(GxActionManager* manager);
    // Setting another dispatcher also makes it the GL view's touch delegate.
    virtual GxTouchDispatcher* getTouchDispatcher() const;
    virtual void setTouchDispatcher(GxTouchDispatcher* dispatcher);
    virtual GxKeypadDispatcher* getKeypadDispatcher() const;
    virtual void setKeypadDispatcher(GxKeypadDispatcher* dispatcher);
    virtual GxAccelerometerProxy* getAccelerometer() const;
    // Takes ownership; the old proxy is deleted.
    virtual void setAccelerometer(GxAccelerometerProxy* accelerometer);
    // Seconds between the starts of the last two frames.
    virtual float getDeltaTime() const;

    // The time source of frame times; null restores the monotonic clock. Not owned.
    void setClock(GxFrameClock* clock);

    // GL view and projection
    // Probes the GL limits, takes the view's design size as the window size, makes the statistics
    // labels, applies the default GL state and makes the touch dispatcher the view's touch
    // delegate, with dispatch switched on. The view is not owned.
    void setGLView(GxEGLViewProtocol* view);
    GxEGLViewProtocol* getOpenGLView() const { return m_openGLView; }
    // Called by a view whose design resolution changed: when it is this director's view, the
    // window size follows it, the statistics labels are made again for it and the default GL
    // state is applied again.
    static void viewDesignResolutionChanged(GxEGLViewProtocol* view);
    void applyDefaultGLState();
    void setProjection(int32_t projection);
    int32_t getProjection() const { return m_projection; }
    void setViewportToWindow();
    // Drops what can be rebuilt on demand; the application calls it on a low-memory warning.
    void purgeCachedData();
    // projection x model-view, as the matrix stacks hold them now.
    void getClipTransform(Mat4* out) const;
    // A point in design points with the origin at the top left (as the view delivers touches)
    // into GL points with the origin at the bottom left. Without a view the point is returned as
    // it is.
    GxPoint convertToGL(const GxPoint& point) const;

    // Scenes. A change takes effect at the next frame, after the scheduler's update.
    void runWithScene(GxScene* scene);
    // With no scene running yet, runs the scene instead.
    void replaceScene(GxScene* scene);
    GxScene* getRunningScene() const { return m_runningScene; }
    bool isSendCleanupToScene() const { return m_sendCleanupToScene; }

    // The overlay: nodes the platform layer shows over every scene, where a phone would lay its own
    // views over the GL view (alerts, the movie, ads). It is drawn after the running scene, keeps
    // running across scene changes (so its actions, timers and touch handlers work), and is
    // retained; a replaced overlay leaves the running state and is released. Null removes it.
    void setOverlayNode(GxNode* node);
    GxNode* getOverlayNode() const { return m_overlayNode; }

    // Pausing keeps drawing at 4 frames per second without updating the scheduler.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    double getAnimationInterval() const { return m_animationInterval; }

    // Sizes
    const GxSize& getWinSize() const { return m_winSizeInPoints; }
    GxSize getWinSizeInPixels() const;
    // The view's visible origin, or (0, 0) without a view.
    GxPoint getVisibleOrigin() const;
    float getContentScaleFactor() const { return m_contentScaleFactor; }
    // A new factor makes the statistics labels again.
    void setContentScaleFactor(float factor);

    // Statistics: three character-map labels over the built-in glyph strip in the bottom-left
    // corner (draw calls, seconds per frame, frame rate from the top), made whenever a GL view is
    // set and refreshed every half second while displayed.
    void setDisplayStats(bool display) { m_displayStats = display; }
    bool isDisplayStats() const { return m_displayStats; }
    uint32_t getTotalFrames() const { return m_totalFrames; }
    float getSecondsPerFrame() const { return m_secondsPerFrame; }
    float getFrameRate() const { return m_frameRate; }
    // The text of a statistics line as last formatted, cut to its room (empty before the first
    // half second of statistics).
    const char* getStatsText(GxStatsLine line) const;
    // The label of a line; null before a GL view is set or when the strip cannot be decoded.
    GxLabelAtlas* getStatsLabel(GxStatsLine line) const;
    // The byte length of the built-in glyph strip.
    static size_t getStatsImageSize();

protected:
    GxDirector() = default;
    // The last-update time becomes now, so the next frame measures only the time since.
    void resetLastUpdate();
    void computeDeltaTime();
    // True once: the request is taken.
    bool takeShutdownRequest();
    void storeAnimationInterval(double seconds) { m_animationInterval = seconds; }
    // Tears the engine down and releases the director (this object is gone on return).
    void shutdown();

private:
    void loadDefaults();
    void switchToNextScene();
    // Makes the three labels (again) at the view's scale and visible origin; nothing without a
    // view, whose design height sets the scale.
    void createStatsLabels();
    void releaseStatsLabels();
    void drawStats();

    GxScheduler* m_scheduler = nullptr;
    GxActionManager* m_actionManager = nullptr;
    GxTouchDispatcher* m_touchDispatcher = nullptr;
    GxKeypadDispatcher* m_keypadDispatcher = nullptr;
    GxAccelerometerProxy* m_accelerometer = nullptr;
    float m_deltaTime = 0.0f;
    bool m_shutdownRequested = false;
    GxEGLViewProtocol* m_openGLView = nullptr;
    double m_animationInterval = 0.0;
    double m_savedAnimationInterval = 0.0;
    bool m_displayStats = false;
    float m_accumulatedTime = 0.0f;
    float m_frameRate = 0.0f;
    // By GxStatsLine.
    GxLabelAtlas* m_statsLabels[kStatsLineCount] = {};
    bool m_paused = false;
    uint32_t m_totalFrames = 0;
    uint32_t m_framesSinceUpdate = 0;
    float m_secondsPerFrame = 0.0f;
    GxScene* m_runningScene = nullptr;
    GxNode* m_overlayNode = nullptr;
    // Held by the scene stack, not separately.
    GxScene* m_nextScene = nullptr;
    bool m_sendCleanupToScene = false;
    GxArray* m_scenesStack = nullptr;
    GxTimeRecord m_lastUpdate;
    int32_t m_projection = kProjection3D;
    GxSize m_winSizeInPoints;
    float m_contentScaleFactor = 1.0f;
    char m_statsTexts[kStatsLineCount][kStatsTextSize] = {};
    GxFrameClock* m_clock = monotonicFrameClock();
};

}  // namespace gx
