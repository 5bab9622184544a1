/*
 * Turns the topic number carried in the layer's tag into one tall column of pictures inside the
 * bound scroll view. The scene file's binding has to fill scrollView through assignMember before
 * onEnterScene runs, because buildPage reads it there and gives up on null. Leaving goes through
 * tappedBack, which uses sceneChanging as a latch.
 */
#include "game/screens/help/HelpDetailLayer.h"

#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/base/GxLog.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/render/layers/GxLayer.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/textures/GxTexture2D.h"
#include "game/core/services/Common.h"
#include "game/core/services/masterData.h"
#include "game/core/ui/screenBinding.h"
#include "game/screens/help/HelpLayer.h"

namespace {

constexpr const char* kSoundCancel = "cancel";

const MenuHandlerEntry kHandlers[] = {
    {"HelpDetailLayer::tappedBack", static_cast<gx::GxMenuItemSelector>(&HelpDetailLayer::tappedBack)},
};

}  // namespace

HelpDetailLayer* HelpDetailLayer::create()
{
    auto* layer = new HelpDetailLayer();
    return gx::gxFinishCreate(layer, layer->init());
}

HelpDetailLayer::~HelpDetailLayer()
{
    // Gives back the reference that the retaining assignment in assignMember took for this raw
    // pointer.
    gx::releaseObject(scrollView);
}

void HelpDetailLayer::tappedBack(gx::GxObject* /*sender*/)
{
    if (sceneChanging) {
        return;
    }
    // Set before the scene change starts, so a second tap during the cross-fade neither plays the
    // sound nor requests another change.
    sceneChanging = true;
    Common* common = Common::getInstance();
    common->playSE(kSoundCancel);
    common->changeScene(HelpLayer::kSceneFile, 0, kTransitionCrossFade);
}

void HelpDetailLayer::onEnterScene()
{
    GxBaseLayer::onEnterScene();
    Common::getInstance()->sendScreenView(kScreenName);
    buildPage(getTag());
}

void HelpDetailLayer::buildPage(int topic)
{
    const picojson::value& topics = masterMember(Common::getInstance()->config, kPagesTable);
    if (topic < 0 || static_cast<size_t>(topic) >= masterCount(topics)) {
        return;
    }
    if (scrollView == nullptr) {
        gx::engineLog("help: the scene file has no scroll view for the pages");
        return;
    }
    const picojson::value& names = masterElement(topics, topic);
    gx::GxLayer* container = gx::GxLayer::create();
    // y is the bottom edge of the next picture, counted upwards from the container's floor. With
    // heights 300.5 (first) and 200 (last), the last stands at 0, the first at 200, and y ends at
    // 500.
    float y = 0.0f;
    // From the last picture up, so the first lies on top.
    for (long i = static_cast<long>(masterCount(names)) - 1; i >= 0; --i) {
        const std::string name = masterString(masterElement(names, i), "");
        // Names from the master data are looked up only among the game's resources.
        const std::string path = gx::GxFileUtils::getInstance()->resolveDataPath(name.c_str());
        gx::GxSprite* page = path.empty() ? nullptr : gx::GxSprite::createWithFile(path.c_str());
        if (page == nullptr) {
            gx::engineLog("help: topic %d leaves out page %ld: no picture \"%s\"", topic, i, name.c_str());
            // y stays unchanged here, so the next picture closes the gap instead of leaving a
            // blank band.
            continue;
        }
        container->addChild(page);
        // Anchored at the lower left corner, so y can serve directly as the picture's bottom edge.
        page->setAnchorPoint(gx::GxPoint(0.0f, 0.0f));
        page->setPosition(gx::GxPoint(0.0f, y));
        // Whole points, so the pages meet without a seam.
        y = std::trunc(y + page->getTexture()->getContentSize().height);
    }
    // Needs the final y, the height of the whole stack; the opening offset below rests on the same
    // value. A 500 point stack in a 400 point window opens at -100.
    container->setContentSize(gx::GxSize(kPageWidth, y));
    scrollView->setContainer(container);
    scrollView->setVisible(true);
    // The page opens at its top: the first picture's upper edge at the top of the window.
    scrollView->setContainerOffset(gx::GxPoint(0.0f, scrollView->viewSize().height - y), false);
}

gx::GxMenuItemSelector HelpDetailLayer::resolveMenuSelector(gx::GxObject* target, const char* selectorName)
{
    return findMenuHandler(this, target, selectorName, kHandlers, std::size(kHandlers));
}

gx::extension::GxControlSelector HelpDetailLayer::resolveControlSelector(gx::GxObject* /*target*/,
    const char* /*selectorName*/)
{
    return nullptr;
}

bool HelpDetailLayer::assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    return assignGxBMemberRetained(this, "scrollView", scrollView, target, memberName, node);
}
