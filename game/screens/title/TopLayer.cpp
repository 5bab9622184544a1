#include "game/screens/title/TopLayer.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <optional>

#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/render/text/GxLabelTTF.h"
#include "game/core/services/Common.h"
#include "game/core/services/NativeAccess.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "game/core/ui/menu/MenuLayer.h"
#include "game/core/ui/screenBinding.h"

using gx::GxPoint;

namespace {

constexpr const char* kSoundOk = "ok";
constexpr const char* kScreenName = "Top";
constexpr const char* kGardenScene = "Main";
constexpr const char* kHelpScene = "Help";
constexpr const char* kDebugModeSetting = "USE_DEBUG_MODE";
constexpr int kTouchPriority = 0;
// The placement of the full-screen ad counted on every visit of the title.
constexpr int kTitleFullAdPlacement = 0;
// Percent of the music player's full volume.
constexpr int kFullVolumePercent = 100;
constexpr double kPercent = 100.0;

// The debug viewer: the animation stands on the crossing of the two guide lines.
const GxPoint kDebugCentre(160.0f, 160.0f);
constexpr float kGuideLineRadius = 4.0f;
const gx::gxColor4F kGuideLineColour = {1.0f, 1.0f, 0.0f, 1.0f};
const GxPoint kDebugNamePosition(160.0f, 380.0f);
constexpr const char* kDebugNamePlaceholder = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
constexpr const char* kDebugNameFont = "arial";
constexpr float kDebugNameFontSize = 32.0f;
constexpr int kDebugLoopLimit = 1;

const MenuHandlerEntry kHandlers[] = {
    {"TopLayer::tappedReview", static_cast<gx::GxMenuItemSelector>(&TopLayer::tappedReview)},
    {"TopLayer::tappedSound", static_cast<gx::GxMenuItemSelector>(&TopLayer::tappedSound)},
    {"TopLayer::tappedMoreGames", static_cast<gx::GxMenuItemSelector>(&TopLayer::tappedMoreGames)},
    {"TopLayer::tappedHelp", static_cast<gx::GxMenuItemSelector>(&TopLayer::tappedHelp)},
};

// The effects, the first two creatures' twelve motions each, then the birth of kinds 3 to 35.
std::array<std::string, TopLayer::kDebugTableSize> makeDebugTable()
{
    static const char* const kEffects[] = {"effect_birth", "effect_shipping", "effect_touch1", "effect_touch2",
        "parent_love1", "parent_love2", "parent_love3"};
    static const char* const kMotions[] = {"birth", "down", "fall", "idle_back", "idle_frontA", "idle_frontB",
        "sleep", "stand", "step", "suwaru", "syulka_stand", "syulka_syulka"};
    static const char* const kMotionKinds[] = {"mirt01_", "mirt02_"};
    constexpr int kFirstBirthKind = 3;
    constexpr const char* kExtension = ".faba";

    std::array<std::string, TopLayer::kDebugTableSize> table;
    size_t next = 0;
    for (const char* effect : kEffects) {
        table[next++] = std::string(effect) + kExtension;
    }
    for (const char* kind : kMotionKinds) {
        for (const char* motion : kMotions) {
            table[next++] = std::string(kind) + motion + kExtension;
        }
    }
    for (int kind = kFirstBirthKind; next < table.size(); ++kind) {
        char name[32];
        std::snprintf(name, sizeof name, "mirt%02d_birth%s", kind, kExtension);
        table[next++] = name;
    }
    return table;
}

}  // namespace

TopLayer* TopLayer::create()
{
    auto* layer = new TopLayer();
    return gx::gxFinishCreate(layer, layer->init());
}

TopLayer::~TopLayer() = default;

const std::string& TopLayer::debugFileName(int index)
{
    static const std::array<std::string, kDebugTableSize> table = makeDebugTable();
    return table[static_cast<size_t>(index) & (kDebugTableSize - 1)];
}

void TopLayer::onEnterScene()
{
    GxBaseLayer::onEnterScene();
    Common* common = Common::getInstance();
    common->sendScreenView(kScreenName);
    common->showWebApp(true);
    common->initIconAd();
    common->initWallAdButton();
    common->showTextAd();
    common->countFullAd(kTitleFullAdPlacement);
}

void TopLayer::addToTouchDispatcher()
{
    gx::GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool TopLayer::touchBegan(gx::GxTouch* /*touch*/, gx::GxEvent* /*event*/)
{
    return true;
}

void TopLayer::touchEnded(gx::GxTouch* /*touch*/, gx::GxEvent* /*event*/)
{
    if (!startLeaving()) {
        return;
    }
    m_sceneChanging = Common::getInstance()->changeScene(kGardenScene, kGardenTag, kTransitionCrossFade);
}

void TopLayer::tappedHelp(gx::GxObject* /*sender*/)
{
    if (!startLeaving()) {
        return;
    }
    m_sceneChanging = Common::getInstance()->changeScene(kHelpScene, 0, kTransitionCrossFade);
    if (m_sceneChanging) {
        MenuLayer::currentMenu = MenuLayer::kHelp;
    }
}

bool TopLayer::startLeaving()
{
    if (m_sceneChanging) {
        return false;
    }
    m_sceneChanging = true;
    Common* common = Common::getInstance();
    common->playSE(kSoundOk);
    common->showWebApp(false);
    return true;
}

void TopLayer::tappedReview(gx::GxObject* /*sender*/)
{
    Common* common = Common::getInstance();
    common->playSE(kSoundOk);
    common->showWebApp(false);
    NativeAccess::getInstance()->openReviewPage();
}

void TopLayer::tappedMoreGames(gx::GxObject* /*sender*/)
{
    Common* common = Common::getInstance();
    common->playSE(kSoundOk);
    common->showWebOssm();
}

void TopLayer::tappedSound(gx::GxObject* /*sender*/)
{
    showDebugInfo();
    toggleMusic();
    Common::getInstance()->playSE(kSoundOk);
}

void TopLayer::toggleMusic()
{
    Common* common = Common::getInstance();
    std::optional<int> stored;
    {
        SqlStatement volume(sql::kSelectVolume);
        const bool row = volume.step();
        if (!volume.hasFailed()) {
            stored = row ? volume.getIntAt(0) : 0;
        }
    }
    const int current = masterInt(common->getMusicVolume() * kPercent);
    if (current != 0) {
        // Muted; the level is remembered for the next tap, when it can be kept and differs from
        // what the save holds (unread, it is written all the same: it is the level heard now).
        if (current != stored && common->database.canSaveNow()) {
            SqlStatement remember(sql::kUpdateVolume);
            remember.bindInt(current);
            remember.execute();
        }
        common->setMusicVolume(0.0);
        return;
    }
    // Restored to the level remembered. Without one (none yet, or a save that cannot be read) the
    // music comes back in full; only a level the save was read to lack is written, so a
    // remembered level is never written over with one it was not read to hold.
    int restored = stored.value_or(kFullVolumePercent);
    if (stored == 0) {
        restored = kFullVolumePercent;
        if (common->database.canSaveNow()) {
            SqlStatement full(sql::kUpdateVolumeFull);
            full.execute();
        }
    }
    common->setMusicVolume(restored / kPercent);
}

void TopLayer::showDebugInfo()
{
    if (m_debugPlayer) {
        m_debugPlayer->removeFromParent();
        m_debugPlayer = nullptr;
    }
    if (Common::getInstance()->getConfigNumber(kDebugModeSetting, 0.0) == 0.0) {
        return;
    }
    if (m_guideLineV == nullptr) {
        m_guideLineV = addGuideLine(GxPoint(160.0f, 0.0f), GxPoint(160.0f, 320.0f));
    }
    if (m_guideLineH == nullptr) {
        m_guideLineH = addGuideLine(GxPoint(0.0f, 160.0f), GxPoint(960.0f, 160.0f));
    }
    const std::string& fileName = debugFileName(m_debugIndex);
    m_debugPlayer = gx::extension::FAPlayer::createWithFile(fileName.c_str(), nullptr);
    auto* name = dynamic_cast<gx::GxLabelTTF*>(getChildByTag(kDebugNameTag));
    if (name == nullptr) {
        name = gx::GxLabelTTF::createWithFont(kDebugNamePlaceholder, kDebugNameFont, kDebugNameFontSize);
        if (name != nullptr) {
            name->setPosition(kDebugNamePosition);
            name->setColor(gx::gxColor3B{0, 0, 0});
            name->setTag(kDebugNameTag);
            addChild(name);
        }
    }
    if (name != nullptr) {
        name->setString(fileName.c_str());
    }
    m_debugIndex = (m_debugIndex + 1) & (kDebugTableSize - 1);
    // A file that cannot be read has been logged by the player; the name still shows.
    if (m_debugPlayer) {
        m_debugPlayer->setPosition(kDebugCentre);
        m_debugPlayer->setLoopLimit(kDebugLoopLimit);
        addChild(m_debugPlayer.get());
    }
}

gx::GxDrawNode* TopLayer::addGuideLine(const GxPoint& from, const GxPoint& to)
{
    gx::GxDrawNode* line = gx::GxDrawNode::create();
    line->setPosition(GxPoint(0.0f, 0.0f));
    line->addSegment(from, to, kGuideLineRadius, kGuideLineColour);
    addChild(line);
    return line;
}

gx::GxMenuItemSelector TopLayer::resolveMenuSelector(gx::GxObject* target, const char* selectorName)
{
    return findMenuHandler(this, target, selectorName, kHandlers, std::size(kHandlers));
}

gx::extension::GxControlSelector TopLayer::resolveControlSelector(gx::GxObject* /*target*/, const char* /*selectorName*/)
{
    return nullptr;
}
