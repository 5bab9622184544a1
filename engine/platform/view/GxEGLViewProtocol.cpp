/*
 * Maps design points onto the pixels of a frame and follows the fingers on it. setFrameSize gives
 * the frame, and setDesignResolutionSize then derives from it the scales and viewport that the GL
 * rectangle calls, the visible area and the touch positions build on. The four touch entry points
 * run through takeReport, which delivers a report at once or queues it for deliverWaitingTouches.
 * Delivery finds fingers in a slot table shared by the process, while the queue and the mask of
 * fresh presses belong to one view.
 */
#include "engine/platform/view/GxEGLViewProtocol.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/base/GxSet.h"
#include "engine/core/input/GxTouch.h"

namespace gx {

namespace {
// Truncates toward zero; values beyond the int range (or NaN) cannot reach GL as pixels.
int truncateToPixels(float value)
{
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    // Written as a negated range test so that NaN, which fails both comparisons, lands here too.
    // Converting such a value straight to int would be undefined behaviour.
    if (!(value > -kLimit && value < kLimit)) {
        return std::isnan(value) ? 0 : (value < 0.0f ? -static_cast<int>(kLimit) : static_cast<int>(kLimit));
    }
    return static_cast<int>(value);
}
// The fingers down now, shared by every view: slot i holds one reference to its touch while bit i
// of the used mask is set, and remembers the platform id of its finger. The ids are kept whole
// (platform ids are pointer-sized), so two fingers never share a slot.
struct TouchSlots {
    GxTouch* touches[GxEGLViewProtocol::kMaxTouches] = {};
    intptr_t platformIds[GxEGLViewProtocol::kMaxTouches] = {};
    uint32_t usedMask = 0;
};

TouchSlots s_touchSlots;

bool isSlotUsed(int slot)
{
    return (s_touchSlots.usedMask & (1u << slot)) != 0;
}

// The slot of a finger, or -1 for an id not seen before.
int slotOfId(intptr_t id)
{
    for (int slot = 0; slot < GxEGLViewProtocol::kMaxTouches; ++slot) {
        // Freeing a slot clears its bit but leaves the old id behind, so the bit has to be tested
        // before the id means anything.
        if (isSlotUsed(slot) && s_touchSlots.platformIds[slot] == id) {
            return slot;
        }
    }
    return -1;
}

// The lowest free slot, or -1 while all are taken.
int freeSlot()
{
    // With fingers in slots 0, 1 and 2, lifting the one in slot 1 makes 1 the number of the next
    // finger.
    for (int slot = 0; slot < GxEGLViewProtocol::kMaxTouches; ++slot) {
        if (!isSlotUsed(slot)) {
            return slot;
        }
    }
    return -1;
}

// An empty report may come with null arrays; a negative count, or a positive one with an array
// missing, is logged and refused.
bool touchReportIsValid(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    if (count < 0 || (count > 0 && (ids == nullptr || xs == nullptr || ys == nullptr))) {
        engineLog("view: refused a touch report of %d touches without its ids or positions", count);
        return false;
    }
    return true;
}

}  // namespace

void GxEGLViewProtocol::setFrameSize(float width, float height)
{
    // The scales, viewport and policy keep their former values here; the next
    // setDesignResolutionSize works them out for the new frame.
    m_frameSize = GxSize(width, height);
    m_designResolutionSize = m_frameSize;
}

GxSize GxEGLViewProtocol::getVisibleSize() const
{
    // Under the fill policy the design area overflows the frame, so the visible part is the frame
    // measured in design points. A 960x640 frame with a 480x360 design has scale 2 and shows
    // 480x320.
    if (m_resolutionPolicy == kResolutionFill) {
        return GxSize(m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY);
    }
    return m_designResolutionSize;
}

GxPoint GxEGLViewProtocol::getVisibleOrigin() const
{
    if (m_resolutionPolicy == kResolutionFill) {
        // The cropped part is split evenly between both sides: a design height of 360 with 320
        // visible starts at y = 20.
        return GxPoint((m_designResolutionSize.width - m_frameSize.width / m_scaleX) / 2.0f,
                       (m_designResolutionSize.height - m_frameSize.height / m_scaleY) / 2.0f);
    }
    return kPointZero;
}

void GxEGLViewProtocol::setDesignResolutionSize(float width, float height, DesignResolutionPolicy policy)
{
    // Both values are divisors below, so a zero is turned away before a field has changed.
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    m_designResolutionSize = GxSize(width, height);
    // These are the independent scales. The policies below replace one or both of them; the
    // default case keeps them, which makes the viewport the whole frame.
    m_scaleX = m_frameSize.width / width;
    m_scaleY = m_frameSize.height / height;
    switch (policy) {
    case kResolutionFill:
        m_scaleX = m_scaleY = std::max(m_scaleX, m_scaleY);
        break;
    case kResolutionShowAll:
        // A 400x320 design in a 960x640 frame gives scales 2.4 and 2. The smaller one makes the
        // viewport 800x640, with bars 80 pixels wide on the left and right.
        m_scaleX = m_scaleY = std::min(m_scaleX, m_scaleY);
        break;
    case kResolutionFixedHeight:
        m_scaleX = m_scaleY;
        // Rounded up so that the design area does not fall short of the frame's edge.
        m_designResolutionSize.width = std::ceil(m_frameSize.width / m_scaleY);
        break;
    case kResolutionFixedWidth:
        m_scaleY = m_scaleX;
        // With a 400x320 design in a 960x640 frame the scale is 2.4 and 640 / 2.4 = 266.67 becomes
        // 267. The viewport is then 640.8 pixels high and starts at y = -0.4.
        m_designResolutionSize.height = std::ceil(m_frameSize.height / m_scaleX);
        break;
    default:
        break;
    }
    const float viewportWidth = m_designResolutionSize.width * m_scaleX;
    const float viewportHeight = m_designResolutionSize.height * m_scaleY;
    // Centres the scaled design area in the frame. The origin turns negative when the area is
    // larger than the frame, as it is when cropping.
    m_viewport = GxRect((m_frameSize.width - viewportWidth) / 2.0f, (m_frameSize.height - viewportHeight) / 2.0f,
                        viewportWidth, viewportHeight);
    m_resolutionPolicy = policy;
    // Comes last, so that the director finds the new sizes, scales, viewport and policy already in
    // place.
    GxDirector::viewDesignResolutionChanged(this);
}

GxEGLViewProtocol::PixelRect GxEGLViewProtocol::toPixels(float x, float y, float width, float height) const
{
    // The viewport origin shifts the position but not the size. At scale 2 with an origin of 80, x
    // = 10.3 becomes 100.6 and is cut to 100.
    return {truncateToPixels(x * m_scaleX + m_viewport.origin.x), truncateToPixels(y * m_scaleY + m_viewport.origin.y),
            truncateToPixels(width * m_scaleX), truncateToPixels(height * m_scaleY)};
}

void GxEGLViewProtocol::setViewportInPoints(float x, float y, float width, float height)
{
    const PixelRect pixels = toPixels(x, y, width, height);
    glViewport(pixels.x, pixels.y, pixels.width, pixels.height);
}

void GxEGLViewProtocol::setScissorInPoints(float x, float y, float width, float height)
{
    const PixelRect pixels = toPixels(x, y, width, height);
    glScissor(pixels.x, pixels.y, pixels.width, pixels.height);
}

bool GxEGLViewProtocol::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

GxRect GxEGLViewProtocol::getScissorRect()
{
    GLfloat box[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, box);
    // Reverses toPixels, except that the fractions cut off there are lost: a scissor set at x =
    // 10.3 with scale 2 and origin 80 reads back as 10.
    return GxRect((box[0] - m_viewport.origin.x) / m_scaleX, (box[1] - m_viewport.origin.y) / m_scaleY,
                  box[2] / m_scaleX, box[3] / m_scaleY);
}

// ---- touches ----

GxPoint GxEGLViewProtocol::toDesignPoint(float x, float y) const
{
    // The viewport is centred, so its y offset is the same from the top as from the bottom and
    // suits these top-left positions. A touch on a bar falls outside the design area: pixel 40
    // with origin 80 and scale 2 gives -20.
    return GxPoint((x - m_viewport.origin.x) / m_scaleX, (y - m_viewport.origin.y) / m_scaleY);
}

void GxEGLViewProtocol::beginTouches(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    takeReport(ReportKind::kBegin, count, ids, xs, ys);
}

void GxEGLViewProtocol::moveTouches(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    takeReport(ReportKind::kMove, count, ids, xs, ys);
}

void GxEGLViewProtocol::endTouches(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    takeReport(ReportKind::kEnd, count, ids, xs, ys);
}

void GxEGLViewProtocol::cancelTouches(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    takeReport(ReportKind::kCancel, count, ids, xs, ys);
}

void GxEGLViewProtocol::takeReport(ReportKind kind, int count, const intptr_t ids[], const float xs[],
                                   const float ys[])
{
    if (!touchReportIsValid(count, ids, xs, ys)) {
        return;
    }
    if (!mustWait(kind, count, ids)) {
        deliverReport(kind, count, ids, xs, ys);
        return;
    }
    const auto size = static_cast<size_t>(count);
    // The ids and positions are copied because the caller's arrays need not outlive this call.
    m_waitingReports.push_back({kind, std::vector<intptr_t>(ids, ids + size), std::vector<float>(xs, xs + size),
                                std::vector<float>(ys, ys + size)});
}

bool GxEGLViewProtocol::mustWait(ReportKind kind, int count, const intptr_t ids[]) const
{
    // Once one report waits, the later ones queue behind it, whatever their kind or finger;
    // otherwise a move could overtake an earlier release.
    if (!m_waitingReports.empty()) {
        return true;
    }
    if (kind != ReportKind::kEnd && kind != ReportKind::kCancel) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const int slot = slotOfId(ids[i]);
        // One fresh finger is enough to hold back the whole report, including the fingers in it
        // that have been down for longer.
        if (slot >= 0 && (m_begunSinceFrame & (1u << slot)) != 0) {
            return true;
        }
    }
    return false;
}

void GxEGLViewProtocol::deliverWaitingTouches()
{
    // Cleared even when nothing waits, since the frame has now seen these fingers down and their
    // release may go straight through.
    m_begunSinceFrame = 0;
    if (m_waitingReports.empty()) {
        return;
    }
    // Taken out first: a report among them may have to wait again, behind the ones before it.
    std::vector<WaitingReport> waiting;
    // With the queue still filled, mustWait would send each report straight back to it. For press,
    // release, press, release of one finger between two frames, the first press goes out at once,
    // the next frame delivers the first release and second press, and the frame after that the
    // last release.
    waiting.swap(m_waitingReports);
    for (const WaitingReport& report : waiting) {
        takeReport(report.kind, static_cast<int>(report.ids.size()), report.ids.data(), report.xs.data(),
                   report.ys.data());
    }
}

void GxEGLViewProtocol::deliverReport(ReportKind kind, int count, const intptr_t ids[], const float xs[],
                                      const float ys[])
{
    switch (kind) {
    case ReportKind::kBegin:
        deliverBegin(count, ids, xs, ys);
        break;
    case ReportKind::kMove:
        deliverMove(count, ids, xs, ys);
        break;
    case ReportKind::kEnd:
        deliverEndOrCancel(false, count, ids, xs, ys);
        break;
    case ReportKind::kCancel:
        deliverEndOrCancel(true, count, ids, xs, ys);
        break;
    }
}

void GxEGLViewProtocol::deliverBegin(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    auto* touches = new GxSet();
    for (int i = 0; i < count; ++i) {
        const int slot = freeSlot();
        // A finger that is already down keeps its touch and slot. This also skips an id repeated
        // within one report, as its first entry has taken a slot by then.
        if (slotOfId(ids[i]) >= 0 || slot < 0) {
            continue;
        }
        auto* touch = new GxTouch();
        // The slot takes over the reference from new and holds it until takeKnownTouches frees the
        // slot. This happens without a delegate too, so a later release still finds its finger.
        s_touchSlots.touches[slot] = touch;
        s_touchSlots.platformIds[slot] = ids[i];
        s_touchSlots.usedMask |= 1u << slot;
        m_begunSinceFrame |= 1u << slot;
        const GxPoint point = toDesignPoint(xs[i], ys[i]);
        touch->setPoint(slot, point.x, point.y);
        touches->add(touch);
    }
    if (touches->count() > 0 && m_touchDelegate != nullptr) {
        m_touchDelegate->touchesBegan(touches, nullptr);
    }
    touches->release();
}

void GxEGLViewProtocol::deliverMove(int count, const intptr_t ids[], const float xs[], const float ys[])
{
    GxSet* touches = takeKnownTouches(count, ids, xs, ys, false);
    if (touches->count() > 0 && m_touchDelegate != nullptr) {
        m_touchDelegate->touchesMoved(touches, nullptr);
    }
    touches->release();
}

void GxEGLViewProtocol::deliverEndOrCancel(bool cancelled, int count, const intptr_t ids[], const float xs[],
                                           const float ys[])
{
    // The slots are already free when the delegate is called. The set may be empty, if no id was
    // known, and is handed over even so.
    GxSet* touches = takeKnownTouches(count, ids, xs, ys, true);
    if (m_touchDelegate != nullptr) {
        if (cancelled) {
            m_touchDelegate->touchesCancelled(touches, nullptr);
        } else {
            m_touchDelegate->touchesEnded(touches, nullptr);
        }
    }
    touches->release();
}

GxSet* GxEGLViewProtocol::takeKnownTouches(int count, const intptr_t ids[], const float xs[], const float ys[],
                                           bool freeSlots) const
{
    auto* touches = new GxSet();
    for (int i = 0; i < count; ++i) {
        const int slot = slotOfId(ids[i]);
        if (slot < 0) {
            continue;
        }
        GxTouch* touch = s_touchSlots.touches[slot];
        const GxPoint point = toDesignPoint(xs[i], ys[i]);
        touch->setPoint(slot, point.x, point.y);
        touches->add(touch);
        if (freeSlots) {
            // The set keeps the touch alive for the delivery.
            touch->release();
            // Freed inside the loop, so an id repeated in an ending report is not found a second
            // time.
            s_touchSlots.touches[slot] = nullptr;
            s_touchSlots.usedMask &= ~(1u << slot);
        }
    }
    return touches;
}

void GxEGLViewProtocol::setViewName(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return;
    }
    std::strncpy(m_viewName, name, kViewNameLength);
    // strncpy writes no terminator when the name has 50 characters or more; the array's extra byte
    // holds it.
    m_viewName[kViewNameLength] = '\0';
}

}  // namespace gx
