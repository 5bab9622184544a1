// GxScrollView is a layer that shows a window (the view size) onto a larger container node. One
// finger drags the container and flings it (it keeps moving and slows down), two fingers pinch it
// (zoom), and it rubber-bands past its edges before sliding back into range, optionally snapping
// to multiples of a snap width and height. The container's drawing is clipped to the window with
// the GL scissor. The table view derives from it, scene files create it through the scroll-view
// loader, and the game's help screen uses one directly. Nodes added to the view go into the
// container.
#pragma once

#include <cstdint>

#include "engine/core/math/GxGeometry.h"
#include "engine/render/layers/GxLayer.h"

namespace gx {
class GxArray;
}

namespace gx::extension {

class GxScrollViewDelegate;

enum GxScrollViewDirection : int32_t {
    kScrollViewDirectionHorizontal = 0,
    kScrollViewDirectionVertical = 1,
    kScrollViewDirectionBoth = 2,
};

class GxScrollView : public GxLayer {
public:
    // How far a finger must move before a drag starts (7/160 inch).
    static constexpr float kDragThresholdInches = 0.04375f;
    // The speed kept after each deceleration step, and the speed (points per step, on both axes)
    // at or below which a fling ends.
    static constexpr float kDecelerationFactor = 0.95f;
    static constexpr float kStopSpeed = 1.0f;
    // How far past its range the container may be dragged, as a share of the view size.
    static constexpr float kBounceMargin = 0.2f;
    // Seconds of an animated offset change.
    static constexpr float kOffsetAnimationDuration = 0.15f;
    static constexpr GxSize kDefaultViewSize{200.0f, 200.0f};

    // Creation
    GxScrollView() = default;
    ~GxScrollView() override;
    // A view of the default size with a container of its own; null when init fails.
    static GxScrollView* create();
    // initWithSize with the default size and no container.
    bool init() override;
    // The layer's init, then: the container (a new layer anchored at its corner when null),
    // the view size, touch on, bounce and clipping on, both directions, the container at (0, 0),
    // zoom limits 1. False when the layer's init fails or the container already has a parent.
    bool initWithSize(const GxSize& viewSize, GxNode* container);

    // Properties
    // The window's size; also the node's own content size.
    void setViewSize(const GxSize& size);
    const GxSize& viewSize() const { return m_viewSize; }
    // Replaces every child by the node, which becomes the container (anchored at its corner).
    // Nothing for null or for a node that already has another parent.
    void setContainer(GxNode* container);
    GxNode* container() const { return m_container; }
    // The container's content size, and the bounce limits that follow from it.
    void setContentSize(const GxSize& size) override;
    const GxSize& getContentSize() const override;
    virtual void setDirection(int32_t direction);
    int32_t direction() const { return m_direction; }
    // Not retained.
    void setDelegate(GxScrollViewDelegate* delegate) { m_delegate = delegate; }
    GxScrollViewDelegate* delegate() const { return m_delegate; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    void setClippingToBounds(bool clipping) { m_clippingToBounds = clipping; }
    bool isClippingToBounds() const { return m_clippingToBounds; }
    // Values of 2 or more make the container come to rest on multiples of them.
    void setSnapWidth(int32_t width) { m_snapWidth = width; }
    int32_t snapWidth() const { return m_snapWidth; }
    void setSnapHeight(int32_t height) { m_snapHeight = height; }
    int32_t snapHeight() const { return m_snapHeight; }
    void setMinScale(float scale) { m_minScale = scale; }
    float minScale() const { return m_minScale; }
    void setMaxScale(float scale) { m_maxScale = scale; }
    float maxScale() const { return m_maxScale; }
    bool isDragging() const { return m_dragging; }
    // The current touch has moved past the drag threshold.
    bool isTouchMoved() const { return m_touchMoved; }

    // Offsets. The container's position is the offset; the highest offset is (0, 0).
    GxPoint containerOffset() const;
    // View size - the container's scaled content size, per axis.
    GxPoint lowestContainerOffset() const;
    // The bounce limits: (0, 0) and the lowest offset, each widened by the bounce margin.
    void updateBounceLimits();
    const GxPoint& maxInset() const { return m_maxInset; }
    const GxPoint& minInset() const { return m_minInset; }
    // Animated over kOffsetAnimationDuration, or at once (which reports onScrollStopped).
    void setContainerOffset(const GxPoint& offset, bool animated);
    // Sets the container's position, clamped to the range when not bounceable. No callback.
    void moveContainerTo(const GxPoint& offset);
    // Nothing while an animated change is already running.
    void animateContainerOffset(const GxPoint& offset, float duration);
    bool isAnimatingOffset() const;
    bool isDecelerating() const;
    // Scales the container about the view's centre (or the pinch's mid-point), within the zoom
    // limits, keeping that point in place.
    void applyZoom(float scale);
    // The window in world space.
    GxRect visibleRect();

    // Touches: one finger drags, two pinch; touches outside the window, a fourth finger and new
    // fingers after a drag started are refused.
    bool touchBegan(GxTouch* touch, GxEvent* event) override;
    void touchMoved(GxTouch* touch, GxEvent* event) override;
    void touchEnded(GxTouch* touch, GxEvent* event) override;
    void touchCancelled(GxTouch* touch, GxEvent* event) override;
    // Disabling also forgets every tracked touch.
    void setTouchEnabled(bool enabled) override;
    // A targeted registration at the layer's touch priority that does not swallow.
    void addToTouchDispatcher() override;

    // Children other than the container go into the container, anchored at their corner.
    void addChild(GxNode* child) override;
    void addChildAtZ(GxNode* child, int32_t z) override;
    void addChildAtZWithTag(GxNode* child, int32_t z, int32_t tag) override;

    // Drawing: the children, clipped to the window when clipping is on.
    void visit() override;

protected:
    // Puts the container back in range (snapped), animated or at once.
    void clampContainerBack(bool animated);
    // The tracked touches.
    GxArray* touches() const { return m_touches; }

private:
    // Scheduled callbacks and the action callback of an animated offset change.
    void offsetAnimationStep(float dt);
    void offsetAnimationFinished(GxNode* node);
    void decelerateStep(float dt);
    // Both fingers lifted or cancelled: the drag ends and, unless a fling goes on, the container
    // comes to rest.
    void endTracking();
    // A drag movement of the single tracked touch.
    void dragTo(GxTouch* touch);
    // True once the finger has moved past the threshold since it went down.
    bool passesDragThreshold(const GxPoint& move) const;
    GxPoint touchInViewSpace(GxTouch* touch);
    void beginClip();
    void endClip();

    GxScrollViewDelegate* m_delegate = nullptr;
    int32_t m_direction = kScrollViewDirectionBoth;
    bool m_dragging = false;
    // A child of this view, held through the child list.
    GxNode* m_container = nullptr;
    bool m_touchMoved = false;
    GxPoint m_maxInset;
    GxPoint m_minInset;
    bool m_bounceable = false;
    bool m_clippingToBounds = false;
    // The last drag movement: the velocity of the deceleration.
    GxPoint m_scrollDistance;
    // The last touch point in the view's space (the mid-point of two touches while pinching).
    GxPoint m_touchPoint;
    // The distance between two pinching touches when the pinch began; 0 when not pinching.
    float m_touchLength = 0.0f;
    GxArray* m_touches = nullptr;
    GxSize m_viewSize;
    float m_minScale = 1.0f;
    float m_maxScale = 1.0f;
    // The outer scissor box saved by beginClip when clipping inside another clipping node.
    GxRect m_parentScissorRect;
    bool m_scissorRestored = false;
    int32_t m_snapWidth = 1;
    int32_t m_snapHeight = 1;
};

}  // namespace gx::extension
