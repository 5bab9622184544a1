/*
 * Builds a wheel of fading spokes and turns it in steps of one spoke from a scheduled callback.
 * The overlay's child list is the only record of the shared indicator: shared looks it up by tag
 * through find and creates one only when that fails. A new indicator stays hidden and still until
 * startAnimating.
 */
#include "game/platform/views/ActivityIndicatorView.h"

#include "engine/core/director/GxDirector.h"
#include "engine/render/layers/GxLayerColor.h"
#include "game/platform/views/NativeOverlay.h"

namespace {

// The overlay holds one indicator under this tag.
constexpr int kIndicatorTag = 0x51A7;
constexpr float kSpokeWidth = 3.0f;
constexpr float kSpokeLength = 9.5f;
constexpr float kSpokeInnerRadius = 8.0f;
// 360 / 12 gives 30 degrees.
constexpr float kDegreesPerSpoke = 360.0f / ActivityIndicatorView::kSpokes;
constexpr GLubyte kLeadingOpacity = 255;
// The spoke behind the leading one is the faintest.
constexpr GLubyte kTrailingOpacity = 64;

}  // namespace

ActivityIndicatorView* ActivityIndicatorView::shared()
{
    gx::GxDirector* director = gx::GxDirector::getInstance();
    if (director->getOpenGLView() == nullptr) {
        return nullptr;
    }
    if (ActivityIndicatorView* existing = find()) {
        return existing;
    }
    ActivityIndicatorView* indicator = create();
    if (indicator == nullptr) {
        return nullptr;
    }
    const gx::GxSize window = director->getWinSize();
    // Half of the space left over goes on each side: a window 320 wide puts the left edge at (320
    // - 37) / 2 = 141.5.
    indicator->setPosition(gx::GxPoint((window.width - kSize) / 2, (window.height - kSize) / 2));
    indicator->setTag(kIndicatorTag);
    NativeOverlay::addView(indicator, kOverlayZ);
    return indicator;
}

ActivityIndicatorView* ActivityIndicatorView::find()
{
    gx::GxNode* overlay = gx::GxDirector::getInstance()->getOverlayNode();
    // The cast gives null when the tagged child is of another type, just as when there is no such
    // child.
    return overlay == nullptr ? nullptr : dynamic_cast<ActivityIndicatorView*>(overlay->getChildByTag(kIndicatorTag));
}

ActivityIndicatorView* ActivityIndicatorView::create()
{
    auto* indicator = new ActivityIndicatorView();
    return gx::gxFinishCreate(indicator, indicator->init());
}

bool ActivityIndicatorView::init()
{
    if (!GxNode::init()) {
        return false;
    }
    setContentSize(gx::GxSize(kSize, kSize));
    m_wheel = gx::GxNode::create();
    m_wheel->setPosition(gx::GxPoint(kSize / 2, kSize / 2));
    addChild(m_wheel);
    for (int i = 0; i < kSpokes; ++i) {
        // Spoke 0 leads; the others fade behind it against the direction of the turn.
        gx::GxNode* arm = gx::GxNode::create();
        // The arm sits at the wheel's centre and carries its spoke round with it: spoke 3 stands
        // at -90 degrees.
        arm->setRotation(-kDegreesPerSpoke * static_cast<float>(i));
        gx::GxLayerColor* spoke = gx::GxLayerColor::createWithColor({255, 255, 255, 255});
        if (spoke == nullptr) {
            return false;
        }
        spoke->setContentSize(gx::GxSize(kSpokeWidth, kSpokeLength));
        // Centred across the arm's axis and starting 8 from the hub, the spoke ends at 17.5,
        // inside the 18.5 from centre to edge.
        spoke->setPosition(gx::GxPoint(-kSpokeWidth / 2, kSpokeInnerRadius));
        // Multiplied before the integer division, so the steps stay even: spoke 1 loses 191 * 1 /
        // 11 = 17 and gets 238, spoke 11 loses 191 and gets 64.
        const int fade = (kLeadingOpacity - kTrailingOpacity) * i / (kSpokes - 1);
        spoke->setOpacity(static_cast<GLubyte>(kLeadingOpacity - fade));
        arm->addChild(spoke);
        m_wheel->addChild(arm);
    }
    setVisible(false);
    return true;
}

void ActivityIndicatorView::startAnimating()
{
    setVisible(true);
    // A repeated start only shows the wheel again; the turn is scheduled once.
    if (!m_animating) {
        m_animating = true;
        scheduleInterval(static_cast<gx::ScheduleCallback>(&ActivityIndicatorView::turn), kStepSeconds);
    }
}

void ActivityIndicatorView::stopAnimating()
{
    setVisible(false);
    m_animating = false;
    // The rotation is kept, so the next start goes on from the angle reached here.
    unschedule(static_cast<gx::ScheduleCallback>(&ActivityIndicatorView::turn));
}

float ActivityIndicatorView::wheelRotation() const
{
    return m_wheel->getRotation();
}

void ActivityIndicatorView::turn(float /*elapsed*/)
{
    const float next = m_wheel->getRotation() + kDegreesPerSpoke;
    // Wraps to keep the angle below 360: 330 + 30 becomes 0.
    m_wheel->setRotation(next >= 360.0f ? next - 360.0f : next);
}
