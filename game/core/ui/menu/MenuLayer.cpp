/*
 * Turns a tap on the bar into a cross-fade to another screen, and readies the bar each time it
 * enters. A handler first claims m_sceneChanging through startLeaving, and only then are the
 * caches dropped and the scene requested. The result of that request goes back into the flag, so a
 * failed change leaves the bar open to another tap. currentMenu is static: the leaving bar writes
 * it and the next screen's bar reads it in onEnterScene.
 */
#include "game/core/ui/menu/MenuLayer.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "engine/core/base/GxLog.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/render/sprites/GxSpriteFrameCache.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/Common.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameStatements.h"
#include "game/core/ui/screenBinding.h"

namespace {

constexpr const char* kSoundOk = "ok";
constexpr const char* kShopScene = "Shop";
constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

// findMenuHandler takes the first entry that contains the name, so the order counts: a file name
// of just "tapped" would bind to tappedDictionary. The casts to the engine's selector type hold
// because a handler is given out only when the target is this bar.
const MenuHandlerEntry kHandlers[] = {
    {"MenuLayer::tappedDictionary", static_cast<gx::GxMenuItemSelector>(&MenuLayer::tappedDictionary)},
    {"MenuLayer::tappedGacha", static_cast<gx::GxMenuItemSelector>(&MenuLayer::tappedGacha)},
    {"MenuLayer::tappedHelp", static_cast<gx::GxMenuItemSelector>(&MenuLayer::tappedHelp)},
    {"MenuLayer::tappedMain", static_cast<gx::GxMenuItemSelector>(&MenuLayer::tappedMain)},
    {"MenuLayer::tappedShop", static_cast<gx::GxMenuItemSelector>(&MenuLayer::tappedShop)},
};

// The process's resident memory in bytes, from the kernel's page counts; 0 when unknown.
double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    unsigned long totalPages = 0;
    unsigned long residentPages = 0;
    // The file opens with two page counts, total size then resident set; the first is read just to
    // reach the second.
    if (!(statm >> totalPages >> residentPages)) {
        return 0.0;
    }
    // With 4096-byte pages, 25600 resident pages give 104857600 bytes, which onEnterScene logs as
    // 100.0000MB.
    return static_cast<double>(residentPages) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

}  // namespace

int MenuLayer::currentMenu = MenuLayer::kMain;

MenuLayer* MenuLayer::create()
{
    auto* bar = new MenuLayer();
    return gx::gxFinishCreate(bar, bar->init());
}

MenuLayer::~MenuLayer() = default;

void MenuLayer::tappedMain(gx::GxObject* /*sender*/)
{
    leaveFor("Main", kMain);
}

void MenuLayer::tappedGacha(gx::GxObject* /*sender*/)
{
    leaveFor("Gacha", kGacha);
}

void MenuLayer::tappedDictionary(gx::GxObject* /*sender*/)
{
    leaveFor("Dictionary", kDictionary);
}

void MenuLayer::tappedHelp(gx::GxObject* /*sender*/)
{
    leaveFor("Help", kHelp);
}

void MenuLayer::tappedShop(gx::GxObject* /*sender*/)
{
    if (!startLeaving()) {
        return;
    }
    // When the shop cannot be opened the screen stays, and its bar keeps working.
    m_sceneChanging = jumpToShop(0);
}

bool MenuLayer::startLeaving()
{
    if (m_sceneChanging) {
        return false;
    }
    // Set before the sound and the scene change, so a second tap in the meantime gets false and
    // starts neither.
    m_sceneChanging = true;
    Common::getInstance()->playSE(kSoundOk);
    return true;
}

void MenuLayer::leaveFor(const char* scene, int screen)
{
    if (!startLeaving()) {
        return;
    }
    dropTextureCache();
    // The caches are already dropped here, even if the change fails. currentMenu moves only on
    // success; otherwise the next bar to enter would grey the button of a screen that never
    // opened.
    m_sceneChanging = Common::getInstance()->changeScene(scene, 0, kTransitionCrossFade);
    if (m_sceneChanging) {
        currentMenu = screen;
    }
}

bool MenuLayer::jumpToShop(int tab)
{
    // Being static, this cannot touch m_sceneChanging; tappedShop stores the returned result there
    // itself.
    dropTextureCache();
    if (!Common::getInstance()->changeScene(kShopScene, tab, kTransitionCrossFade)) {
        return false;
    }
    currentMenu = kShop;
    return true;
}

void MenuLayer::dropTextureCache()
{
    gx::GxTextureCache::destroyInstance();
    gx::GxTextureCache::getInstance()->removeAllTextures();
    // The frames of a sprite sheet (the bar's own pictures) hold its texture: they go with the
    // cache, so that the next screen reads its sheets from file again like every other picture.
    gx::GxSpriteFrameCache::destroyInstance();
}

void MenuLayer::updateNewBadge()
{
    SqlStatement count(sql::kCountNewKinds);
    // Without a result row the badge keeps its current visibility. With one, a count of 0 hides it
    // and 3 shows it.
    if (!count.step() || spNew.get() == nullptr) {
        return;
    }
    spNew->setVisible(count.getIntAt(0) != 0);
}

void MenuLayer::setHeld(bool held)
{
    if (!menuMain) {
        return;
    }
    menuMain->setEnabled(!held);
}

gx::GxMenuItem* MenuLayer::buttonOf(int screen) const
{
    switch (screen) {
    case kMain:
        return btMain.get();
    case kShop:
        return btShop.get();
    case kGacha:
        return btGacha.get();
    case kDictionary:
        return btDictionary.get();
    case kHelp:
        return btHelp.get();
    default:
        return nullptr;
    }
}

void MenuLayer::onEnterScene()
{
    GxBaseLayer::onEnterScene();
    // A value outside 0 to 4 is only logged: 5, for instance, greys no button, and the steps below
    // still run.
    if (currentMenu < kMain || currentMenu > kHelp) {
        gx::engineLog("不正なメニュー設定されてます。");
    } else if (gx::GxMenuItem* button = buttonOf(currentMenu)) {
        button->setEnabled(false);
    }
    m_sceneChanging = false;
    updateNewBadge();
    gx::engineLog("Real: %3.4fMB", residentBytes() / kBytesPerMegabyte);
}

gx::GxMenuItemSelector MenuLayer::resolveMenuSelector(gx::GxObject* target, const char* selectorName)
{
    return findMenuHandler(this, target, selectorName, kHandlers, std::size(kHandlers));
}

gx::extension::GxControlSelector MenuLayer::resolveControlSelector(gx::GxObject* /*target*/, const char* /*selectorName*/)
{
    return nullptr;
}

bool MenuLayer::assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    // The names differ and are compared exactly, so one call sets at most one member. The result
    // is false even when a member was bound.
    assignGxBMember(this, "menuMain", menuMain, target, memberName, node);
    assignGxBMember(this, "btMain", btMain, target, memberName, node);
    assignGxBMember(this, "btShop", btShop, target, memberName, node);
    assignGxBMember(this, "btGacha", btGacha, target, memberName, node);
    assignGxBMember(this, "btDictionary", btDictionary, target, memberName, node);
    assignGxBMember(this, "btHelp", btHelp, target, memberName, node);
    assignGxBMember(this, "spNew", spNew, target, memberName, node);
    return false;
}
