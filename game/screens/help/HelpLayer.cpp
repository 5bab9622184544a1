/*
 * Sends the four topic buttons through one guarded path: each handler passes its fixed number to
 * tappedTopic, which latches sceneChanging and calls openPage. The number travels as the scene
 * parameter and comes out as the tag that HelpDetailLayer::onEnterScene reads. onExitScene
 * releases the latch.
 */
#include "game/screens/help/HelpLayer.h"

#include <iterator>

#include "game/core/services/Common.h"
#include "game/core/ui/screenBinding.h"
#include "game/screens/help/HelpDetailLayer.h"

namespace {

constexpr const char* kSoundOk = "ok";

// These strings are the keys the scene file's selector names are looked up by, so renaming one
// means changing both places.
const MenuHandlerEntry kHandlers[] = {
    {"HelpLayer::tappedHelp1", static_cast<gx::GxMenuItemSelector>(&HelpLayer::tappedHelp1)},
    {"HelpLayer::tappedHelp2", static_cast<gx::GxMenuItemSelector>(&HelpLayer::tappedHelp2)},
    {"HelpLayer::tappedHelp3", static_cast<gx::GxMenuItemSelector>(&HelpLayer::tappedHelp3)},
    {"HelpLayer::tappedHelp4", static_cast<gx::GxMenuItemSelector>(&HelpLayer::tappedHelp4)},
};

}  // namespace

HelpLayer* HelpLayer::create()
{
    auto* layer = new HelpLayer();
    return gx::gxFinishCreate(layer, layer->init());
}

HelpLayer::~HelpLayer() = default;

void HelpLayer::tappedHelp1(gx::GxObject* /*sender*/)
{
    tappedTopic(0);
}

void HelpLayer::tappedHelp2(gx::GxObject* /*sender*/)
{
    tappedTopic(1);
}

void HelpLayer::tappedHelp3(gx::GxObject* /*sender*/)
{
    tappedTopic(2);
}

void HelpLayer::tappedHelp4(gx::GxObject* /*sender*/)
{
    tappedTopic(3);
}

void HelpLayer::tappedTopic(int topic)
{
    if (sceneChanging) {
        return;
    }
    // Latched before openPage: if topic 2 is tapped and then topic 0 during the fade, only topic 2
    // opens.
    sceneChanging = true;
    Common::getInstance()->playSE(kSoundOk);
    openPage(topic);
}

bool HelpLayer::openPage(int topic)
{
    // Being static, this neither reads nor sets sceneChanging; a caller other than tappedTopic has
    // to hold off repeated calls itself.
    MenuLayer::dropTextureCache();
    return Common::getInstance()->changeScene(HelpDetailLayer::kSceneFile, topic, kTransitionCrossFade);
}

gx::GxMenuItem* HelpLayer::topicButton(int topic) const
{
    // The cases must cover 0 to kTopicCount - 1, the range onExitScene walks; a topic without a
    // case yields null and its button is skipped there without notice.
    switch (topic) {
    case 0:
        return btHelp1.get();
    case 1:
        return btHelp2.get();
    case 2:
        return btHelp3.get();
    case 3:
        return btHelp4.get();
    default:
        return nullptr;
    }
}

void HelpLayer::onEnterScene()
{
    GxBaseLayer::onEnterScene();
    Common::getInstance()->sendScreenView(kScreenName);
}

void HelpLayer::onExitScene()
{
    sceneChanging = false;
    for (int topic = 0; topic < kTopicCount; ++topic) {
        if (gx::GxMenuItem* button = topicButton(topic)) {
            button->removeFromParent();
        }
    }
    GxBaseLayer::onExitScene();
}

gx::GxMenuItemSelector HelpLayer::resolveMenuSelector(gx::GxObject* target, const char* selectorName)
{
    return findMenuHandler(this, target, selectorName, kHandlers, std::size(kHandlers));
}

gx::extension::GxControlSelector HelpLayer::resolveControlSelector(gx::GxObject* /*target*/,
    const char* /*selectorName*/)
{
    // No control events are handled here; the buttons all arrive through resolveMenuSelector.
    return nullptr;
}

bool HelpLayer::assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    assignGxBMember(this, "menu", menu, target, memberName, node);
    assignGxBMember(this, "btHelp1", btHelp1, target, memberName, node);
    assignGxBMember(this, "btHelp2", btHelp2, target, memberName, node);
    assignGxBMember(this, "btHelp3", btHelp3, target, memberName, node);
    assignGxBMember(this, "btHelp4", btHelp4, target, memberName, node);
    return false;
}
