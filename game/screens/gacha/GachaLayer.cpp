#include "game/screens/gacha/GachaLayer.h"

#include <iterator>
#include <optional>
#include <string>

#include "engine/core/actions/interval/GxFadeOut.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/Common.h"
#include "game/core/services/GameRandom.h"
#include "game/core/services/Gold.h"
#include "game/core/services/KeptSetting.h"
#include "game/core/services/NativeAccess.h"
#include "game/core/services/SaveGuard.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/SqlTransaction.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "game/core/ui/menu/MenuLayer.h"
#include "game/core/ui/screenBinding.h"
#include "game/core/text/textFormat.h"

namespace {

constexpr const char* kScreenName = "Gacha";
constexpr const char* kSoundOk = "ok";
constexpr const char* kPriceSetting = "GACHA_PRICE";
constexpr const char* kNoMoneySetting = "MESSAGE_GACHA_NOMONEY";
constexpr const char* kConfirmSetting = "MESSAGE_GACHA_CONFIRM";
constexpr const char* kMovieErrorSetting = "MESSAGE_GACHA_MOVIE_ERROR";
constexpr const char* kDrawFailedSetting = "MESSAGE_GACHA_DRAW_FAILED";
constexpr const char* kScaleSetting = "POMVI_GACHA_SCALE";
constexpr const char* kPomviXSetting = "GACHA_POMVI_X";
constexpr const char* kPomviYSetting = "GACHA_POMVI_Y";
constexpr const char* kGachaTable = "gacha";
constexpr const char* kKindTable = "pomvi";
constexpr const char* kRateField = "rate";
constexpr const char* kKindField = "pomvi";
constexpr int kTouchPriority = 0;
constexpr int kReloadTag = 0;
constexpr float kCoverFadeSeconds = 1.0f;
constexpr uint8_t kCoverOpaque = 255;
// The shop's tab of gold packs.
constexpr int kShopGoldTab = 2;

const MenuHandlerEntry kHandlers[] = {
    {"GachaLayer::tappedRun", static_cast<gx::GxMenuItemSelector>(&GachaLayer::tappedRun)},
};

// The weight of a row: its "rate" when the master data's rule takes it, else 0 (never drawn).
double rateOf(const picojson::value& rows, size_t index)
{
    return Common::getInstance()->getRowNumber(rows, kGachaTable, static_cast<long>(index), kRateField);
}

// One more copy of the kind in the book, counted by the save itself; its first copy makes its row,
// marked new. False when the book cannot be read or written.
bool addDrawnKind(int kind)
{
    SqlStatement owned(sql::kSelectKindQty);
    owned.bindInt(kind);
    const bool row = owned.step();
    // A book that cannot be read is not one without the kind: its row would be made again.
    if (owned.hasFailed()) {
        return false;
    }
    SqlStatement write(row ? sql::kAddDrawnKind : sql::kInsertDrawnKind);
    write.bindInt(kind);
    return write.executeOnRows();
}

}  // namespace

GachaLayer* GachaLayer::create()
{
    auto* layer = new GachaLayer();
    return gx::gxFinishCreate(layer, layer->init());
}

GachaLayer::~GachaLayer()
{
    // The movie's callbacks hold this layer as their parameter: none may come after it is gone.
    if (moviePlaying) {
        NativeAccess::getInstance()->playerRemove();
    }
}

void GachaLayer::onEnterScene()
{
    GxBaseLayer::onEnterScene();
    Common* common = Common::getInstance();
    common->sendScreenView(kScreenName);
    price = masterInt(common->getConfigNumber(kPriceSetting, 0.0));
    if (txtPrice) {
        txtPrice->setString(std::to_string(price).c_str());
    }
}

void GachaLayer::tappedRun(gx::GxObject* /*sender*/)
{
    Common* common = Common::getInstance();
    common->playSE(kSoundOk);
    if (SaveGuard::refuseOver(this, SaveGuard::Action::Draw)) {
        return;
    }
    // The question's check only; the booking reads and checks the gold again.
    const std::optional<int> gold = Gold::held();
    if (!gold) {
        common->showDialog(
            this, SaveGuard::failedWriteMessage(SaveGuard::Action::Draw, kDrawFailedSetting), false, nullptr);
        return;
    }
    if (*gold < price) {
        tellShortOfGold();
        return;
    }
    askToDraw();
}

void GachaLayer::askToDraw()
{
    Common* common = Common::getInstance();
    dialogKind = kDialogConfirm;
    const std::string question = formatText(common->getConfigString(kConfirmSetting), {price});
    common->showDialog(this, question, true, this);
}

void GachaLayer::tellShortOfGold()
{
    Common* common = Common::getInstance();
    dialogKind = kDialogNoMoney;
    common->showDialog(this, common->getConfigString(kNoMoneySetting), false, this);
}

bool GachaLayer::onDialogButton(DialogLayer* /*dialog*/, int button)
{
    if (dialogKind == kDialogConfirm) {
        if (button == kButtonYes) {
            startMovie();
        }
        return true;
    }
    if (!sceneChangeStarted) {
        sceneChangeStarted = true;
        MenuLayer::jumpToShop(kShopGoldTab);
    }
    return true;
}

void GachaLayer::startMovie()
{
    // A bar tap released in the same frame as the yes has the screen going already: a movie that
    // began under the cross-fade would show a draw that nobody sees.
    if (menu && menu->isSceneChanging()) {
        return;
    }
    // The save may have failed while the question was open.
    if (SaveGuard::refuseOver(this, SaveGuard::Action::Draw)) {
        return;
    }
    // The draw is booked before its movie, so a movie only ever shows a draw the save holds; one
    // that could not be booked plays nothing.
    const Booking booking = drawAndBook();
    if (booking == Booking::ShortOfGold) {
        tellShortOfGold();
        return;
    }
    if (booking != Booking::Booked) {
        Common::getInstance()->showDialog(
            this, SaveGuard::failedWriteMessage(SaveGuard::Action::Draw, kDrawFailedSetting), false, nullptr);
        return;
    }
    moviePlaying = true;
    holdMenuBar(true);
    NativeAccess::getInstance()->playMovie(kMovieFile, &GachaLayer::onMovieBegin, this,
        &GachaLayer::onMovieFinished, this);
}

void GachaLayer::onMovieBegin(void* param)
{
    static_cast<GachaLayer*>(param)->showResult();
}

void GachaLayer::onMovieFinished(void* param)
{
    static_cast<GachaLayer*>(param)->finishMovie();
}

GachaLayer::Booking GachaLayer::drawAndBook()
{
    const int kind = drawPomvi();
    const size_t kindCount = masterCount(masterMember(Common::getInstance()->config, kKindTable));
    if (kind == kNoKind || static_cast<size_t>(kind) >= kindCount) {
        gx::engineLog("gacha: the master table \"%s\" offers no kind to draw (%d); nothing is drawn or paid",
            kGachaTable, kind);
        return Booking::NotBooked;
    }
    const Booking booking = bookDraw(kind);
    if (booking == Booking::ShortOfGold) {
        gx::engineLog("gacha: the gold held is less than the price %d; nothing is drawn or paid", price);
    } else if (booking != Booking::Booked) {
        gx::engineLog("gacha: the draw of kind %d could not be booked; nothing is drawn or paid", kind);
    } else {
        bookedKind = kind;
    }
    return booking;
}

void GachaLayer::showResult()
{
    if (resultPrepared || bookedKind == kNoKind) {
        return;
    }
    coverStage();
    standResult(bookedKind);
}

void GachaLayer::coverStage()
{
    resultPrepared = true;
    if (layerFade) {
        layerFade->setOpacity(kCoverOpaque);
    }
    if (btRun) {
        btRun->setVisible(false);
    }
    // The plate goes with its price: left alone it would stand empty over the result.
    if (txtPrice) {
        txtPrice->setVisible(false);
    }
    if (spPrice) {
        spPrice->setVisible(false);
    }
    if (spBack) {
        spBack->setTexture(gx::GxTextureCache::getInstance()->loadTexture(kResultBackground));
    }
}

GachaLayer::Booking GachaLayer::bookDraw(int kind)
{
    SqlTransaction transaction;
    if (!transaction.isActive()) {
        return Booking::NotBooked;
    }
    // Read where it is taken: the gold of the question may have been spent since by another copy
    // of the game, and a draw is never paid for with gold the save does not hold.
    const std::optional<int> gold = Gold::held();
    if (!gold) {
        return Booking::NotBooked;
    }
    if (*gold < price) {
        return Booking::ShortOfGold;
    }
    if (!addDrawnKind(kind)) {
        return Booking::NotBooked;
    }
    const int left = *gold - price;
    if (!Gold::write(left, "the gold left after a draw") || !transaction.commit()) {
        return Booking::NotBooked;
    }
    Gold::remember(left);
    Common::getInstance()->database.reopen();
    return Booking::Booked;
}

void GachaLayer::standResult(int kind)
{
    auto* creature = new PomviFA(kind, Pomvi::kMotionImpassive);
    resultPomvi = creature;
    creature->release();
    const float scale = pomviScale();
    resultPomvi->scale = scale;
    gx::GxSprite* figure = resultPomvi->getDisplayNode();
    figure->setScale(scale);
    Common* common = Common::getInstance();
    figure->setPosition(gx::GxPoint(static_cast<float>(common->getConfigNumber(kPomviXSetting, 0.0)),
        static_cast<float>(common->getConfigNumber(kPomviYSetting, 0.0))));
    if (spBack) {
        spBack->addChild(figure);
    }
}

void GachaLayer::finishMovie()
{
    const bool began = resultPrepared;
    revealResult();
    if (!began) {
        // The draw is booked and shown all the same; the player is told why there was no movie.
        NativeAccess::getInstance()->showAlert(Common::getInstance()->getConfigString(kMovieErrorSetting));
    }
}

void GachaLayer::revealResult()
{
    endMovie();
    showResult();
    resultShown = true;
    if (layerFade) {
        layerFade->runAction(gx::GxFadeOut::create(kCoverFadeSeconds));
    }
}

void GachaLayer::endMovie()
{
    NativeAccess::getInstance()->playerRemove();
    moviePlaying = false;
    holdMenuBar(false);
}

void GachaLayer::holdMenuBar(bool held)
{
    if (menu) {
        menu->setHeld(held);
    }
}

int GachaLayer::drawPomvi()
{
    return kindDrawnAt(masterMember(Common::getInstance()->config, kGachaTable), GameRandom::drawUnit());
}

int GachaLayer::kindDrawnAt(const picojson::value& rows, double unit)
{
    const size_t count = masterCount(rows);
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        sum += rateOf(rows, i);
    }
    if (!(sum > 0.0)) {
        return kNoKind;
    }
    double r = sum * unit;
    size_t drawn = count - 1;
    for (size_t i = 0; i < count; ++i) {
        r -= rateOf(rows, i);
        if (r < 0.0) {
            drawn = i;
            break;
        }
    }
    const std::optional<double> kind =
        Common::getInstance()->findRowNumber(rows, kGachaTable, static_cast<long>(drawn), kKindField);
    return kind ? masterInt(*kind) : kNoKind;
}

float GachaLayer::pomviScale()
{
    static KeptSetting<float> scale(
        [] { return static_cast<float>(Common::getInstance()->getConfigNumber(kScaleSetting, 0.0)); });
    return scale.get();
}

void GachaLayer::addToTouchDispatcher()
{
    gx::GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool GachaLayer::touchBegan(gx::GxTouch* /*touch*/, gx::GxEvent* /*event*/)
{
    return true;
}

void GachaLayer::touchEnded(gx::GxTouch* /*touch*/, gx::GxEvent* /*event*/)
{
    if (!resultShown) {
        return;
    }
    resultShown = false;
    if (sceneChangeStarted) {
        return;
    }
    sceneChangeStarted = true;
    Common::getInstance()->changeScene(kSceneFile, kReloadTag, kTransitionCrossFade);
}

void GachaLayer::willEnterForeground()
{
    // The draw was booked before the movie: it is shown whether or not the movie had begun, and
    // nothing is said of a movie the player left.
    if (moviePlaying) {
        revealResult();
    }
}

gx::GxMenuItemSelector GachaLayer::resolveMenuSelector(gx::GxObject* target, const char* selectorName)
{
    return findMenuHandler(this, target, selectorName, kHandlers, std::size(kHandlers));
}

gx::extension::GxControlSelector GachaLayer::resolveControlSelector(gx::GxObject* /*target*/,
    const char* /*selectorName*/)
{
    return nullptr;
}

bool GachaLayer::assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node)
{
    assignGxBMember(this, "txtPrice", txtPrice, target, memberName, node);
    assignGxBMember(this, "spPrice", spPrice, target, memberName, node);
    assignGxBMember(this, "layerFade", layerFade, target, memberName, node);
    assignGxBMember(this, "spBack", spBack, target, memberName, node);
    assignGxBMember(this, "btRun", btRun, target, memberName, node);
    assignGxBMember(this, "menu", menu, target, memberName, node);
    return false;
}
