/*
 * Moves, scales and clips a container node behind a fixed window. One tracked finger goes to
 * dragTo, two go to applyZoom, and lifting a finger that has dragged schedules decelerateStep;
 * clampContainerBack then brings the container back into range. m_dragging, m_touchMoved and
 * m_touchLength tell the gestures apart, and the scheduled callbacks themselves serve as the flags
 * for a running fling or animation. For content larger than the window, offsets run from (0, 0)
 * down to a negative lowest offset. initWithSize must come before touches, since it creates the
 * touch list and sets the container.
 */
#include "engine/extensions/widgets/GxScrollView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/base/GxArray.h"
#include "engine/core/actions/GxCallFuncN.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxGridEffect.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/math/GxMatrixStack.h"
#include "engine/core/actions/interval/GxMoveTo.h"
#include "engine/core/actions/GxSequence.h"
#include "engine/core/input/GxTouch.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/extensions/widgets/GxScrollViewDelegate.h"
#include "engine/platform/app/GxDevice.h"
#include "engine/platform/view/GxEGLViewProtocol.h"
#include "engine/render/gl/GxQuadBatcher.h"

namespace gx::extension {

namespace {

// Pinching takes two fingers; a third is tracked but does nothing, a fourth is refused.
constexpr uint32_t kMaxTrackedTouches = 3;

// Can be null, so callers test it: without a view the drag threshold assumes a scale of 1 and
// clipping is skipped.
GxEGLViewProtocol* glView()
{
    return GxDirector::getInstance()->getOpenGLView();
}

// The nearer of the two multiples of the snap size around the value (truncated toward zero); the
// one nearer zero on a tie.
float snapped(float value, int32_t snap)
{
    // The snap size must not be 0; clampContainerBack calls this for sizes of 2 or more. In-range
    // offsets of large content are zero or negative, so the second candidate lies one step further
    // down. With snap 50, -130 gives quotient -2 and the candidates -100 and -150; the distances
    // 30 and 20 pick -150. -125 is a tie and gives -100.
    const int32_t quotient = static_cast<int32_t>(value) / snap;
    const int32_t nearZero = quotient * snap;
    const int32_t farther = (quotient - 1) * snap;
    const int32_t toNearZero = std::abs(static_cast<int32_t>(value - static_cast<float>(nearZero)));
    const int32_t toFarther = std::abs(static_cast<int32_t>(value - static_cast<float>(farther)));
    return static_cast<float>(toNearZero <= toFarther ? nearZero : farther);
}

GxPoint midPoint(const GxPoint& a, const GxPoint& b)
{
    return GxPoint((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

GxTouch* touchAt(const GxArray* touches, uint32_t index)
{
    return static_cast<GxTouch*>(touches->at(index));
}

}  // namespace

// ---- creation ----

GxScrollView::~GxScrollView()
{
    // The container is held by the child list and the delegate is not retained, so neither is
    // released here.
    gxSafeRelease(m_touches);
}

GxScrollView* GxScrollView::create()
{
    auto* view = new GxScrollView();
    return gxFinishCreate(view, view->init());
}

bool GxScrollView::init()
{
    return initWithSize(kDefaultViewSize, nullptr);
}

bool GxScrollView::initWithSize(const GxSize& viewSize, GxNode* container)
{
    // Tested before anything is changed, so a refused container leaves the view as it was.
    if (container != nullptr && container->getParent() != nullptr) {
        engineLog("scroll view: refused a container that already has a parent");
        return false;
    }
    if (!GxLayer::init()) {
        return false;
    }
    if (container == nullptr) {
        container = GxLayer::create();
        container->setIgnoreAnchorPointForPosition(false);
        container->setAnchorPoint(kPointZero);
    }
    // addChild compares its argument with m_container to tell the container from ordinary
    // children, so the field is set first.
    m_container = container;
    setViewSize(viewSize);
    setTouchEnabled(true);
    gxReplaceRetained(&m_touches, GxArray::create());
    m_delegate = nullptr;
    m_bounceable = true;
    m_clippingToBounds = true;
    m_direction = kScrollViewDirectionBoth;
    m_container->setPosition(kPointZero);
    m_touchLength = 0.0f;
    addChild(m_container);
    // With both limits at 1, applyZoom clamps to 1 and a pinch changes nothing until the caller
    // widens them.
    m_minScale = 1.0f;
    m_maxScale = 1.0f;
    return true;
}

// ---- properties ----

void GxScrollView::setViewSize(const GxSize& size)
{
    m_viewSize = size;
    // GxNode's version is named because the override in this class would resize the container
    // instead. The bounce limits also depend on the window; they follow a new size at the next
    // setContentSize or updateBounceLimits.
    GxNode::setContentSize(size);
}

void GxScrollView::setContainer(GxNode* container)
{
    if (container == nullptr || container == m_container) {
        return;
    }
    if (container->getParent() != nullptr) {
        engineLog("scroll view: refused a container that already has a parent");
        return;
    }
    // The child list is what holds the old container, so this may destroy it; m_container is
    // replaced before it is read again.
    removeAllChildrenWithCleanup(true);
    // Must precede addChild, which would otherwise take the new node for ordinary content and put
    // it inside the old container.
    m_container = container;
    m_container->setIgnoreAnchorPointForPosition(false);
    m_container->setAnchorPoint(kPointZero);
    addChild(m_container);
    setViewSize(m_viewSize);
    // The size does not change here; the call is made for the bounce limits, which must match the
    // new container.
    setContentSize(m_container->getContentSize());
}

void GxScrollView::setContentSize(const GxSize& size)
{
    if (m_container == nullptr) {
        return;
    }
    m_container->setContentSize(size);
    updateBounceLimits();
}

const GxSize& GxScrollView::getContentSize() const
{
    // Reports the size of the content, not of the window, which viewSize gives.
    return m_container != nullptr ? m_container->getContentSize() : GxNode::getContentSize();
}

void GxScrollView::setDirection(int32_t direction)
{
    m_direction = direction;
}

// ---- offsets ----

GxPoint GxScrollView::containerOffset() const
{
    return m_container != nullptr ? m_container->getPosition() : kPointZero;
}

GxPoint GxScrollView::lowestContainerOffset() const
{
    if (m_container == nullptr) {
        return kPointZero;
    }
    const GxSize& content = m_container->getContentSize();
    // A window 200 high over content 500 high gives -300 at scale 1 and -800 at scale 2. Content
    // smaller than the window gives a positive value: 200 - 150 = 50.
    return GxPoint(m_viewSize.width - content.width * m_container->getScaleX(),
                   m_viewSize.height - content.height * m_container->getScaleY());
}

void GxScrollView::updateBounceLimits()
{
    if (m_container == nullptr) {
        return;
    }
    const GxPoint margin(m_viewSize.width * kBounceMargin, m_viewSize.height * kBounceMargin);
    // For a window of 200 and content of 500 the margin is 40, so the limits are 40 and -340.
    m_maxInset = margin;
    m_minInset = lowestContainerOffset() - margin;
}

void GxScrollView::moveContainerTo(const GxPoint& offset)
{
    if (m_container == nullptr) {
        return;
    }
    GxPoint position = offset;
    if (!m_bounceable) {
        // The lower bound is applied last and so wins when the content is smaller than the window:
        // with a lowest offset of 50, a position of 0 becomes 50.
        const GxPoint lowest = lowestContainerOffset();
        position.x = std::max(std::min(position.x, 0.0f), lowest.x);
        position.y = std::max(std::min(position.y, 0.0f), lowest.y);
    }
    m_container->setPosition(position);
}

void GxScrollView::setContainerOffset(const GxPoint& offset, bool animated)
{
    if (animated) {
        // Dropped, not queued, when another animated change is still running.
        animateContainerOffset(offset, kOffsetAnimationDuration);
        return;
    }
    moveContainerTo(offset);
    if (m_delegate != nullptr) {
        m_delegate->onScrollStopped(this);
    }
}

bool GxScrollView::isAnimatingOffset() const
{
    return isScheduled(static_cast<ScheduleCallback>(&GxScrollView::offsetAnimationStep));
}

bool GxScrollView::isDecelerating() const
{
    return isScheduled(static_cast<ScheduleCallback>(&GxScrollView::decelerateStep));
}

void GxScrollView::animateContainerOffset(const GxPoint& offset, float duration)
{
    if (m_container == nullptr || isAnimatingOffset()) {
        return;
    }
    // Stops a move that may still be running, so that two actions do not set the position at once.
    m_container->stopAllActions();
    // The target is not clamped here, even with bouncing off; offsetAnimationFinished brings an
    // out-of-range result back.
    GxFiniteTimeAction* move = GxMoveTo::create(duration, offset);
    GxFiniteTimeAction* finished =
        GxCallFuncN::create(this, static_cast<GxCallFuncNSelector>(&GxScrollView::offsetAnimationFinished));
    m_container->runAction(GxSequence::createWithPair(move, finished));
    // Besides reporting movement, this schedule is what isAnimatingOffset tests, so touchBegan
    // refuses fingers until it is removed.
    schedule(static_cast<ScheduleCallback>(&GxScrollView::offsetAnimationStep));
}

void GxScrollView::offsetAnimationStep(float /*dt*/)
{
    // An animation can be started while a finger is down. The drag then reports the movement, and
    // unscheduling also makes isAnimatingOffset false.
    if (m_dragging) {
        unschedule(static_cast<ScheduleCallback>(&GxScrollView::offsetAnimationStep));
        return;
    }
    if (m_delegate != nullptr) {
        m_delegate->onScrolled(this);
    }
}

void GxScrollView::offsetAnimationFinished(GxNode* /*node*/)
{
    // Must come before the callbacks: while the step is scheduled, animateContainerOffset would
    // refuse the animation that clampContainerBack or the delegate wants to start.
    unschedule(static_cast<ScheduleCallback>(&GxScrollView::offsetAnimationStep));
    if (m_delegate != nullptr) {
        m_delegate->onScrollStopped(this);
        clampContainerBack(true);
    }
}

void GxScrollView::clampContainerBack(bool animated)
{
    if (m_container == nullptr) {
        return;
    }
    const GxPoint lowest = lowestContainerOffset();
    const GxPoint current = m_container->getPosition();
    float x = 0.0f;
    float y = 0.0f;
    // An axis that the direction does not scroll keeps its 0 and is thereby put back to the
    // origin.
    if (m_direction != kScrollViewDirectionVertical) {
        x = m_snapWidth >= 2 ? snapped(current.x, m_snapWidth) : current.x;
        // Clamping follows snapping, so the range wins when the nearest multiple lies outside it.
        // The upper bound is applied last: content 150 wide in a window of 200 has a lowest offset
        // of 50 but rests at 0.
        x = std::min(std::max(x, lowest.x), 0.0f);
    }
    if (m_direction != kScrollViewDirectionHorizontal) {
        // Clamped in the other order than x: content lower than the window rests at its top.
        y = m_snapHeight >= 2 ? snapped(current.y, m_snapHeight) : current.y;
        y = std::max(std::min(y, 0.0f), lowest.y);
    }
    // A container already in place starts no animation. This also ends the cycle in which a
    // finished animation clamps and a clamp animates.
    if (x != current.x || y != current.y) {
        setContainerOffset(GxPoint(x, y), animated);
    }
}

void GxScrollView::applyZoom(float scale)
{
    // Skips the callbacks when nothing would change; the comparison uses the requested scale,
    // before the zoom limits.
    if (m_container == nullptr || m_container->getScale() == scale) {
        return;
    }
    // A length of 0 means no pinch has set a mid-point, so the window's centre is the fixed point.
    const GxPoint centre = m_touchLength == 0.0f
        ? localToWorld(GxPoint(m_viewSize.width * 0.5f, m_viewSize.height * 0.5f))
        : localToWorld(m_touchPoint);
    // The fixed point is remembered in container coordinates before scaling; where it lands
    // afterwards gives the correction. With the container at 0, scale 1 and the point at 100,
    // scaling to 2 moves it to 200, so the container shifts by -100 and the point is at 100 again.
    const GxPoint inContainer = m_container->worldToLocal(centre);
    // The minimum is applied last and wins if the two limits cross.
    m_container->setScale(std::max(m_minScale, std::min(m_maxScale, scale)));
    const GxPoint moved = m_container->localToWorld(inContainer);
    if (m_delegate != nullptr) {
        m_delegate->onZoomed(this);
    }
    // Placing at once also reports onScrollStopped, so a delegate hears onZoomed first and then
    // the stop.
    setContainerOffset(m_container->getPosition() + (centre - moved), false);
}

GxRect GxScrollView::visibleRect()
{
    GxPoint origin = localToWorld(kPointZero);
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    // The size is scaled by the whole chain of ancestors, because the touch test and the scissor
    // box work in world space.
    for (GxNode* ancestor = getParent(); ancestor != nullptr; ancestor = ancestor->getParent()) {
        scaleX *= ancestor->getScaleX();
        scaleY *= ancestor->getScaleY();
    }
    // A mirrored node extends to the left of its origin. With origin 300, width 200 and scale -1,
    // the box becomes origin 100 and width 200, so its size is not negative. The y axis is treated
    // alike below.
    if (scaleX < 0.0f) {
        origin.x += m_viewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.0f) {
        origin.y += m_viewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return GxRect(origin.x, origin.y, m_viewSize.width * scaleX, m_viewSize.height * scaleY);
}

// ---- touches ----

GxPoint GxScrollView::touchInViewSpace(GxTouch* touch)
{
    return worldToLocal(touch->location());
}

bool GxScrollView::touchBegan(GxTouch* touch, GxEvent* /*event*/)
{
    if (!isVisible() || isAnimatingOffset() || m_touches == nullptr) {
        return false;
    }
    // m_touchMoved bars new fingers once a drag is under way, so a drag cannot turn into a pinch.
    if (m_touches->count() >= kMaxTrackedTouches || m_touchMoved) {
        return false;
    }
    if (!visibleRect().containsPoint(touch->location())) {
        return false;
    }
    if (!m_touches->contains(touch)) {
        m_touches->append(touch);
    }
    if (m_touches->count() == 1) {
        m_touchPoint = touchInViewSpace(touch);
        m_touchMoved = false;
        // Also halts a running fling: decelerateStep unschedules itself when it finds m_dragging
        // set.
        m_dragging = true;
        m_scrollDistance = kPointZero;
        m_touchLength = 0.0f;
    } else if (m_touches->count() == 2) {
        GxTouch* first = touchAt(m_touches, 0);
        GxTouch* second = touchAt(m_touches, 1);
        m_touchPoint = midPoint(touchInViewSpace(first), touchInViewSpace(second));
        // Measured in the container's own space, so the value already takes in the scale at which
        // the pinch began; touchMoved relies on this.
        m_touchLength = pointDistance(m_container->worldToLocal(first->location()),
                                      m_container->worldToLocal(second->location()));
        // Stays false when one of the two fingers lifts, so the finger left over does not drag;
        // dragging needs a fresh first touch.
        m_dragging = false;
    }
    return true;
}

bool GxScrollView::passesDragThreshold(const GxPoint& move) const
{
    // With a single scroll direction, movement across it does not count, so a sideways swipe does
    // not start a vertical drag.
    float distance = pointLength(move);
    if (m_direction == kScrollViewDirectionVertical) {
        distance = move.y;
    } else if (m_direction == kScrollViewDirectionHorizontal) {
        distance = move.x;
    }
    const GxEGLViewProtocol* view = glView();
    // Turns points into screen pixels, using the mean of the two axis scales. At scale 2 and 160
    // dots per inch, 3 points are 0.0375 inch and stay below the threshold, while 4 points are
    // 0.05 inch and pass it.
    const float viewScale = view != nullptr ? (view->getScaleX() + view->getScaleY()) / 2.0f : 1.0f;
    const float inches = distance * viewScale / static_cast<float>(screenDotsPerInch());
    return std::fabs(inches) >= kDragThresholdInches;
}

void GxScrollView::dragTo(GxTouch* touch)
{
    const GxPoint newPoint = touchInViewSpace(touch);
    GxPoint move = newPoint - m_touchPoint;
    if (!m_touchMoved) {
        // m_touchPoint is left alone on this return, so small moves add up from where the finger
        // went down and a slow drag still crosses the threshold.
        if (!passesDragThreshold(move)) {
            return;
        }
        // The move that crosses the threshold only starts the drag, so the content does not jump
        // by the threshold distance.
        move = kPointZero;
    }
    m_touchPoint = newPoint;
    m_touchMoved = true;
    // The touch point has already been updated, so a finger that leaves the window and comes back
    // does not make the content jump by the distance covered outside.
    if (!visibleRect().containsPoint(localToWorld(newPoint))) {
        return;
    }
    if (m_direction == kScrollViewDirectionVertical) {
        move.x = 0.0f;
    } else if (m_direction == kScrollViewDirectionHorizontal) {
        move.y = 0.0f;
    }
    const GxPoint position = m_container->getPosition();
    // Beyond the bounce limits the container follows the finger at half speed.
    float newX = position.x + move.x;
    // With a limit of 40, a position of 35 and a move of 10, the full step would reach 45, so half
    // of it is taken and the position becomes 40.
    if (newX > m_maxInset.x || newX < m_minInset.x) {
        newX = position.x + move.x * 0.5f;
    }
    float newY = position.y + move.y;
    if (newY > m_maxInset.y || newY < m_minInset.y) {
        newY = position.y + move.y * 0.5f;
    }
    // Keeps the full movement even where the container moved by half; decelerateStep starts from
    // this value.
    m_scrollDistance = move;
    moveContainerTo(GxPoint(newX, newY));
    if (m_delegate != nullptr) {
        m_delegate->onScrolled(this);
    }
}

void GxScrollView::touchMoved(GxTouch* touch, GxEvent* /*event*/)
{
    if (!isVisible() || m_touches == nullptr || !m_touches->contains(touch)) {
        return;
    }
    // A third finger makes the count 3, which matches neither branch, so zooming pauses until it
    // lifts.
    if (m_touches->count() == 1 && m_dragging) {
        dragTo(touchAt(m_touches, 0));
    } else if (m_touches->count() == 2 && !m_dragging && m_touchLength > 0.0f) {
        // Fingers that went down on one spot give no ratio to zoom by.
        const float length = pointDistance(m_container->worldToLocal(touchAt(m_touches, 0)->location()),
                                           m_container->worldToLocal(touchAt(m_touches, 1)->location()));
        // Both lengths are in container space, which shrinks as the scale grows, so the result
        // depends on the fingers alone. Begun at scale 1 with fingers 100 apart, a spread to 150
        // gives 1.5; at the next event the same spread measures 100, and 1.5 * 100 / 100 stays
        // 1.5.
        applyZoom(m_container->getScale() * length / m_touchLength);
    }
}

void GxScrollView::touchEnded(GxTouch* touch, GxEvent* /*event*/)
{
    if (!isVisible() || m_touches == nullptr) {
        return;
    }
    if (m_touches->contains(touch)) {
        // Decided before the touch is removed, since the count must still include it. endTracking
        // then sees the fling and leaves the final clamp to decelerateStep.
        if (m_touches->count() == 1 && m_touchMoved && !isDecelerating()) {
            schedule(static_cast<ScheduleCallback>(&GxScrollView::decelerateStep));
        }
        m_touches->remove(touch, true);
    }
    if (m_touches->count() == 0) {
        endTracking();
    }
}

void GxScrollView::touchCancelled(GxTouch* touch, GxEvent* /*event*/)
{
    if (!isVisible() || m_touches == nullptr) {
        return;
    }
    // A cancelled touch starts no fling, even after a drag.
    m_touches->remove(touch, true);
    if (m_touches->count() == 0) {
        endTracking();
    }
}

void GxScrollView::endTracking()
{
    // Cleared before the next deceleration step, which would otherwise stop the fling that
    // touchEnded has just scheduled.
    m_dragging = false;
    m_touchMoved = false;
    // While a fling runs, decelerateStep does the clamping when it ends.
    if (!isDecelerating() && m_delegate != nullptr) {
        m_delegate->onScrollStopped(this);
        clampContainerBack(true);
    }
}

void GxScrollView::decelerateStep(float /*dt*/)
{
    // A new finger has caught the content; the end of that touch settles where it rests.
    if (m_dragging) {
        unschedule(static_cast<ScheduleCallback>(&GxScrollView::decelerateStep));
        return;
    }
    // Moves by the last drag movement, and moveContainerTo below then cuts the result to the range
    // when bouncing is off.
    m_container->setPosition(m_container->getPosition() + m_scrollDistance);
    const GxPoint maxLimit = m_bounceable ? m_maxInset : kPointZero;
    const GxPoint minLimit = m_bounceable ? m_minInset : lowestContainerOffset();
    // Starting at 10 points per step, the speed falls to the stop speed of 1 or less after 45
    // steps.
    m_scrollDistance = m_scrollDistance * kDecelerationFactor;
    moveContainerTo(m_container->getPosition());
    if (m_delegate != nullptr) {
        m_delegate->onScrolled(this);
    }
    const GxPoint position = m_container->getPosition();
    const bool slow = std::fabs(m_scrollDistance.x) <= kStopSpeed && std::fabs(m_scrollDistance.y) <= kStopSpeed;
    // Reaching a limit on one axis ends the fling on both. With bouncing on, the limits include
    // the margin, so the content may overshoot before it slides back.
    const bool atLimit = position.x >= maxLimit.x || position.x <= minLimit.x || position.y >= maxLimit.y ||
                         position.y <= minLimit.y;
    if (slow || atLimit) {
        unschedule(static_cast<ScheduleCallback>(&GxScrollView::decelerateStep));
        // Unscheduled first, so the slide back is not moved further by deceleration steps.
        clampContainerBack(true);
    }
}

void GxScrollView::setTouchEnabled(bool enabled)
{
    GxLayer::setTouchEnabled(enabled);
    if (!enabled) {
        // A finger still down will no longer be followed, so the drag state is reset here instead
        // of in endTracking.
        m_dragging = false;
        m_touchMoved = false;
        if (m_touches != nullptr) {
            m_touches->clear();
        }
    }
}

void GxScrollView::addToTouchDispatcher()
{
    if (GxTouchDispatcher* dispatcher = GxDirector::getInstance()->getTouchDispatcher()) {
        dispatcher->addTargetedDelegate(this, getTouchPriority(), false);
    }
}

// ---- children ----

void GxScrollView::addChild(GxNode* child)
{
    if (child == nullptr) {
        engineLog("scroll view: refused a null child");
        return;
    }
    // The child's own order and tag are passed on, so both short forms end in the one method that
    // picks the parent.
    addChildAtZWithTag(child, child->getZOrder(), child->getTag());
}

void GxScrollView::addChildAtZ(GxNode* child, int32_t z)
{
    if (child == nullptr) {
        engineLog("scroll view: refused a null child");
        return;
    }
    addChildAtZWithTag(child, z, child->getTag());
}

void GxScrollView::addChildAtZWithTag(GxNode* child, int32_t z, int32_t tag)
{
    if (child == nullptr) {
        engineLog("scroll view: refused a null child");
        return;
    }
    // Positions then refer to the child's lower left corner, whatever anchor it had before.
    child->setIgnoreAnchorPointForPosition(false);
    child->setAnchorPoint(kPointZero);
    // The container itself, or a child added while there is no container, becomes a direct child
    // of the view; other nodes scroll with the content.
    if (child == m_container || m_container == nullptr) {
        GxLayer::addChildAtZWithTag(child, z, tag);
    } else {
        m_container->addChildAtZWithTag(child, z, tag);
    }
}

// ---- drawing ----

void GxScrollView::visit()
{
    if (!isVisible()) {
        return;
    }
    GxQuadBatcher::enterVisit();
    matrixStackPushCurrent();
    // Held, so the capture that begins here also ends here, whatever the children do meanwhile.
    GxGridEffect* grid = getGridEffect() != nullptr && getGridEffect()->isActive() ? getGridEffect() : nullptr;
    if (grid != nullptr) {
        grid->retain();
        grid->beginCapture();
        applyAncestorTransforms();
    }
    applyTransform();
    beginClip();
    // The children keep the order they were added in; the container sorts its own.
    GxArray* children = getChildren();
    uint32_t i = 0;
    const auto visitChild = [&](uint32_t index) {
        auto* child = static_cast<GxNode*>(children->at(index));
        // Held during its visit, which could otherwise destroy the child by removing it from the
        // list.
        child->retain();
        child->visit();
        child->release();
    };
    if (children != nullptr) {
        // The counter is shared with the loop after draw, which goes on from the first child whose
        // order is not negative. The count is read afresh on each pass because a visit may change
        // the list.
        for (; i < children->count() && static_cast<GxNode*>(children->at(i))->getZOrder() < 0; ++i) {
            visitChild(i);
        }
    }
    draw();
    if (children != nullptr) {
        for (; i < children->count(); ++i) {
            visitChild(i);
        }
    }
    endClip();
    if (grid != nullptr) {
        grid->endCaptureAndBlit(this);
        grid->release();
    }
    matrixStackPopCurrent();
    GxQuadBatcher::leaveVisit();
}

void GxScrollView::beginClip()
{
    GxEGLViewProtocol* view = glView();
    if (!m_clippingToBounds || view == nullptr) {
        return;
    }
    // What was drawn before is not clipped.
    GxQuadBatcher::flush();
    // Reset at each visit so that endClip does not give back a box saved in an earlier frame.
    m_scissorRestored = false;
    const GxRect frame = visibleRect();
    if (!view->isScissorEnabled()) {
        glEnable(GL_SCISSOR_TEST);
        view->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
        return;
    }
    // Inside another clipping node: draw only where both windows overlap, and give the outer box
    // back afterwards.
    m_scissorRestored = true;
    m_parentScissorRect = view->getScissorRect();
    if (!frame.intersects(m_parentScissorRect)) {
        return;
    }
    // The overlap runs from the larger of the lower edges to the smaller of the upper ones. A
    // window from 50 to 250 inside an outer box from 0 to 200 gives left 50, right 200 and width
    // 150.
    const float left = std::max(frame.minX(), m_parentScissorRect.minX());
    const float bottom = std::max(frame.minY(), m_parentScissorRect.minY());
    const float right = std::min(frame.maxX(), m_parentScissorRect.maxX());
    const float top = std::min(frame.maxY(), m_parentScissorRect.maxY());
    view->setScissorInPoints(left, bottom, right - left, top - bottom);
}

void GxScrollView::endClip()
{
    GxEGLViewProtocol* view = glView();
    // Repeats the test of beginClip, so the clipping flag must not change between the two calls.
    if (!m_clippingToBounds || view == nullptr) {
        return;
    }
    // What was drawn inside is clipped.
    GxQuadBatcher::flush();
    if (m_scissorRestored) {
        view->setScissorInPoints(m_parentScissorRect.origin.x, m_parentScissorRect.origin.y,
                                 m_parentScissorRect.size.width, m_parentScissorRect.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

}  // namespace gx::extension
