/*
 * Leads a launched session through the game's screens in a fixed order, handing the visitor a name
 * at each stop. run() chains the visits, so the first to return false ends the walk. A typical
 * visit writes the rows it needs, calls open() to change scene, drives the screen by taps or
 * direct calls, and calls stop(), which draws before the visitor looks. The visits share one
 * database and one running screen, so their order matters: the message dialogs come up over the
 * shop that visitStore() leaves, and the gold visitGarden() writes serves the shop and the gacha.
 */
#include "tools/session/SessionTour.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/extensions/widgets/GxTableView.h"
#include "engine/extensions/widgets/GxTableViewCell.h"
#include "engine/render/layers/GxMenuItem.h"
#include "game/core/services/Common.h"
#include "game/core/services/NativeAccess.h"
#include "game/core/services/SaveGuard.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/masterData.h"
#include "game/core/text/textFormat.h"
#include "game/core/ui/dialogs/DialogLayer.h"
#include "game/core/ui/dialogs/DialogShareLayer.h"
#include "game/creatures/PomviFA.h"
#include "game/garden/MainLayer.h"
#include "game/platform/views/AlertView.h"
#include "game/screens/dictionary/DictionaryLayer.h"
#include "game/screens/gacha/GachaLayer.h"
#include "game/screens/gohan/GohanLayer.h"
#include "game/screens/parents/ParentsLayer.h"
#include "game/screens/shop/ShopDetailLayer.h"
#include "game/screens/shop/ShopLayer.h"
#include "native/store/LocalStore.h"
#include "tools/session/GameSession.h"
#include "tools/session/sessionOutput.h"

using gx::GxPoint;
using gx::extension::GxTableView;
using gx::extension::GxTableViewCell;

namespace {

// Waits, run without drawing: a cross-fade of the game, a screen's entry (its first timelines, a
// dialog's growing in), a popup or dialog coming up at a stop.
constexpr double kTransitionSeconds = 0.5;
constexpr double kSettleSeconds = 0.2;
constexpr double kStopSeconds = 0.2;
// Frames drawn before a stop is looked at.
constexpr int kDrawnFrames = 2;
// The gacha's cover fades away in a second once its movie has ended.
constexpr double kGachaFadeSeconds = 1.2;
// Enough gold for every count a popup offers and for the gacha.
constexpr int kPlentyOfGold = 99999;
// A count of two digits in the item popup.
constexpr int kLargeCount = 10;
// The settings of every message a dialog of the game shows, with its buttons.
struct MessageDialog {
    const char* setting;
    bool yesNo;
};
// The order here is the order of the stops. A text with a value to fill in also needs its own case
// in visitMessageDialogs(), as MESSAGE_GACHA_CONFIRM has for the price.
constexpr MessageDialog kMessageDialogs[] = {
    {"MESSAGE_SHOP_HOUSE_MOVING", true},
    {"MESSAGE_SHOP_HOUSE_MOVING_COMPLEATE", false},
    {"MESSAGE_SHOP_HOUSE_MOVING_FAILED", false},
    {"MESSAGE_SHOP_NOMONEY", false},
    {"MESSAGE_SHOP_BUYITEM_ERROR", false},
    {"MESSAGE_SHOP_BUY_FAILED", false},
    {"MESSAGE_SHOP_THANKS", false},
    {"MESSAGE_SHOP_GOLD_FULL", false},
    {"MESSAGE_SHOP_CANNOT_SAVE", false},
    {"MESSAGE_SHOP_GOLD_CANNOT_SAVE", false},
    {"MESSAGE_GACHA_NOMONEY", false},
    {"MESSAGE_GACHA_CONFIRM", true},
    {"MESSAGE_GACHA_CANNOT_SAVE", false},
    {"MESSAGE_GACHA_DRAW_FAILED", false},
    {"MESSAGE_MAIN_CANNOT_SAVE", false},
    {"MESSAGE_MAIN_SHIP_FAILED", false},
    {"MESSAGE_GOHAN_ALERT_EATING", false},
    {"MESSAGE_GOHAN_ALERT_EXISTS", false},
    {"MESSAGE_GOHAN_ALERT_NOGARDEN", false},
    {"MESSAGE_GOHAN_ALERT_SELECTGARDEN", false},
    {"MESSAGE_GOHAN_ALERT_SELECTGOHAN", false},
    {"MESSAGE_GOHAN_ALERT_UPDATE_FAILED", false},
    {"MESSAGE_GOHAN_ALERT_MOVE_FAILED", false},
    {"MESSAGE_GOHAN_CANNOT_SAVE", false},
    {"MESSAGE_GOHAN_GARDEN_CANNOT_SAVE", false},
    {"MESSAGE_PARENTS_ALERT_UPDATE_FAILED", false},
    {"MESSAGE_PARENTS_CANNOT_SAVE", false},
};
// The actions the game refuses while it cannot save, each told with what to do about a problem that
// passes (SaveGuard::refusalMessage), and those problems.
struct RefusedAction {
    SaveGuard::Action action;
    const char* name;
};
// Each action is paired with each passing problem, so seven actions and two problems make 14
// stops.
constexpr RefusedAction kRefusedActions[] = {
    {SaveGuard::Action::BuyForGold, "buy-for-gold"},
    {SaveGuard::Action::BuyGoldPack, "buy-gold-pack"},
    {SaveGuard::Action::Draw, "draw"},
    {SaveGuard::Action::Ship, "ship"},
    {SaveGuard::Action::PlaceFood, "place-food"},
    {SaveGuard::Action::MoveGarden, "move-garden"},
    {SaveGuard::Action::ChooseParents, "choose-parents"},
};
struct PassingProblem {
    SqlDatabase::Problem problem;
    const char* name;
};
constexpr PassingProblem kPassingProblems[] = {
    {SqlDatabase::Problem::DiskFull, "disk-full"},
    {SqlDatabase::Problem::InUseDuringPlay, "in-use"},
};
// The alerts of the save's problems whose texts stand alone.
constexpr const char* kSaveProblemAlerts[] = {
    Common::kSaveDiskFullMessage,
    Common::kSaveInUseDuringPlayMessage,
};
// The alert over a paid draw whose movie could not be played.
constexpr const char* kGachaMovieErrorAlert = "MESSAGE_GACHA_MOVIE_ERROR";
// What the master-data error alert says, as a damaged file makes it say.
constexpr const char* kConfigErrorText = "syntax error at line 212 near: \"gold\": [{\"itemid\": \"gold.pack1\",";
// Indexed by the tab number, so the order must follow ShopLayer's tab constants and the array must
// cover kTabGohan to kTabGold.
constexpr const char* kShopCategories[] = {"gohan", "garden", "gold"};

void runSql(const std::string& sql)
{
    SqlStatement statement(sql.c_str());
    statement.execute();
}

size_t masterCountOf(const char* table)
{
    return masterCount(masterMember(Common::getInstance()->config, table));
}

// "MESSAGE_SHOP_NOMONEY" becomes "message-shop-nomoney".
std::string stopNameOf(const std::string& setting)
{
    std::string name;
    for (const char c : setting) {
        name += c == '_' ? '-' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return name;
}

// Keeps stop names in numeric order when sorted as text: 7 becomes "07" and 12 stays "12". From
// 100 on that order no longer holds.
std::string twoDigits(size_t number)
{
    return (number < 10 ? "0" : "") + std::to_string(number);
}

}  // namespace

// Only a reference is kept, so the session must outlive the tour. m_visit is empty until run()
// fills it, and stop() would throw on an empty one.
SessionTour::SessionTour(GameSession& session)
    : m_session(session)
{
}

bool SessionTour::run(const Visitor& visit)
{
    m_visit = visit;
    return visitTitle() && visitGarden() && visitShop() && visitStore() && visitMessageDialogs() && visitGacha() &&
           visitPicker() && visitParents() && visitBook() && visitHelp() && visitAlerts();
}

// ---- stops ----

bool SessionTour::visitTitle()
{
    // No scene change is asked for here, only a wait for the title. Going through open() would run
    // settle(), which answers alerts and closes the ad before they could be stops.
    if (!m_session.waitForScreen("TopLayer")) {
        return fail("the title");
    }
    wait(1.0);
    if (AlertView::topmost() != nullptr) {
        stop("title-alert");
        answerAlerts(0);
    }
    // The ad the title may show at launch: closing it tells whether it was there; it is shown
    // again to be looked at over the title.
    if (m_session.closeFullScreenAd()) {
        NativeAccess::getInstance()->showFullAd(0);
        stop("title-fullad");
        m_session.closeFullScreenAd();
    }
    stop("title");
    return true;
}

bool SessionTour::visitGarden()
{
    runSql("update common set gold = " + std::to_string(kPlentyOfGold));
    if (!open(MainLayer::kSceneName, 0, "MainLayer")) {
        return false;
    }
    auto* garden = dynamic_cast<MainLayer*>(m_session.runningScreen());
    // Ends once there is no tutorial sprite, so a finished tutorial gives no stop. The limit of
    // three keeps one that stays up from holding the tour here.
    for (int step = 1; step <= 3 && garden->tutorialSprite; ++step) {
        stop("garden-tutorial-" + std::to_string(step));
        const gx::GxSize screen = m_session.designSize();
        m_session.tap(GxPoint(screen.width / 2.0f, screen.height / 2.0f));
        wait(1.0);
    }
    stop("garden");

    // Leaves a share dialog by its last usable button, whereas answerDialog() takes the first.
    // With no dialog in the garden's tree it does nothing, so it can follow a stop at which none
    // came up.
    const auto closeShareDialog = [this, garden] {
        if (auto* dialog = GameSession::lastInTree<DialogShareLayer>(garden)) {
            const std::vector<gx::GxMenuItem*> buttons = GameSession::usableMenuItems(dialog);
            if (!buttons.empty()) {
                m_session.tapNode(buttons.back());
            }
            wait(0.4);
        }
    };
    for (size_t kind = 0; kind < masterCountOf("pomvi"); ++kind) {
        gx::RetainRef<PomviFA> child(new PomviFA(static_cast<int>(kind), Pomvi::kMotionImpassive));
        // Gives back the reference held since creation, which leaves the RetainRef as the owner
        // here: the child is still alive when it is queued below.
        child->release();
        garden->queueNewKindDialog(child.get());
        stop("garden-share-kind-" + twoDigits(kind));
        closeShareDialog();
    }
    const picojson::value& milestones = masterMember(Common::getInstance()->config, "round_point");
    for (size_t i = 0; i < masterCount(milestones); ++i) {
        // The milestone as the garden reads it: a point its rule refuses reads as 0.
        garden->qtyTotal = Common::getInstance()->getRowInt("round_point", static_cast<long>(i), "point") - 1;
        // The total now stands one short of the milestone: a point of 100 leaves 99, and a refused
        // point, read as 0, leaves -1.
        garden->queueRoundPointDialog();
        garden->onShareDialogClosed(nullptr);
        stop("garden-share-milestone-" + std::to_string(i + 1));
        closeShareDialog();
    }
    NativeAccess::getInstance()->showFullAd(1);
    stop("garden-fullad");
    m_session.closeFullScreenAd();
    return true;
}

bool SessionTour::visitShop()
{
    for (int tab = ShopLayer::kTabGohan; tab <= ShopLayer::kTabGold; ++tab) {
        if (!open(ShopLayer::kSceneFile, tab, "ShopLayer")) {
            return false;
        }
        auto* shop = dynamic_cast<ShopLayer*>(m_session.runningScreen());
        const std::string name = std::string("shop-") + kShopCategories[tab];
        stop(name + "-page-1");
        // The loop ends once the next button is hidden. The limit of 20 allows at most 19 taps,
        // for pages 2 to 20.
        for (int page = 2; page <= 20 && shop->nextButton()->isVisible(); ++page) {
            m_session.tapNode(shop->nextButton());
            wait(0.8);
            stop(name + "-page-" + std::to_string(page));
        }
        if (!visitShopPopups(tab)) {
            return false;
        }
    }
    return true;
}

bool SessionTour::visitShopPopups(int tab)
{
    auto* shop = dynamic_cast<ShopLayer*>(m_session.runningScreen());
    for (size_t item = 0; item < shop->itemCount(); ++item) {
        shop->openItemDetail(static_cast<int>(item));
        wait(0.3);
        auto* popup = GameSession::lastInTree<ShopDetailLayer>(shop);
        if (popup == nullptr) {
            // An owned garden opens no popup.
            continue;
        }
        const std::string name = std::string("popup-") + kShopCategories[tab] + "-" + std::to_string(item);
        stop(name);
        if (popup->incButton() != nullptr && popup->incButton()->isVisible()) {
            m_session.tapNode(popup->incButton());
            stop(name + "-count-2");
            // The first tap took the count from 1 to 2, so eight more reach 10. A tap that leaves
            // the count unchanged means it will go no higher; without the break the loop would
            // never end.
            while (popup->buyCount() < kLargeCount) {
                const int before = popup->buyCount();
                m_session.tapNode(popup->incButton());
                if (popup->buyCount() == before) {
                    break;
                }
            }
            stop(name + "-count-" + std::to_string(popup->buyCount()));
        }
        // The popup must be gone before the next item: if that one opens none, lastInTree() would
        // find this old popup and the stop would get the wrong name.
        m_session.tapNode(popup->closeButton());
        wait(0.3);
    }
    return true;
}

bool SessionTour::visitStore()
{
    if (!open(ShopLayer::kSceneFile, ShopLayer::kTabGold, "ShopLayer")) {
        return false;
    }
    auto* shop = dynamic_cast<ShopLayer*>(m_session.runningScreen());
    shop->openItemDetail(0);
    wait(0.3);
    auto* popup = GameSession::lastInTree<ShopDetailLayer>(shop);
    if (popup == nullptr) {
        return fail("the gold pack's popup");
    }
    m_session.tapNode(popup->buyButton());
    m_session.runFramesUnseen(3);
    if (const AlertView* confirmation = AlertView::topmost()) {
        stop("store-confirm");
        // The button after the buy button turns the purchase down, so the stop that follows shows
        // the alert for a cancelled purchase.
        m_session.tapRect(confirmation->buttonRect(LocalStore::kBuyButtonIndex + 1));
        m_session.runFramesUnseen(3);
    }
    if (AlertView::topmost() != nullptr) {
        stop("store-cancelled");
        answerAlerts(0);
    }
    wait(0.3);
    m_session.tapNode(popup->closeButton());
    wait(0.3);
    return true;
}

// Opens no screen of its own: the dialogs come up over whatever is running. Each is answered
// before the next is shown, so that answerDialog() finds the right one.
bool SessionTour::visitMessageDialogs()
{
    Common* common = Common::getInstance();
    const int gachaPrice = static_cast<int>(common->getConfigNumber("GACHA_PRICE", 0.0));
    for (const MessageDialog& dialog : kMessageDialogs) {
        std::string text = common->getConfigString(dialog.setting);
        // Compared as std::string, since == on two char pointers would compare addresses.
        if (std::string(dialog.setting) == "MESSAGE_GACHA_CONFIRM") {
            text = formatText(text, {gachaPrice});
        }
        common->showDialog(m_session.runningScreen(), text, dialog.yesNo, nullptr);
        stop("dialog-" + stopNameOf(dialog.setting));
        if (!answerDialog()) {
            return fail(std::string("the dialog of ") + dialog.setting);
        }
    }
    for (const RefusedAction& refused : kRefusedActions) {
        for (const PassingProblem& why : kPassingProblems) {
            common->showDialog(m_session.runningScreen(), SaveGuard::refusalMessage(refused.action, why.problem),
                false, nullptr);
            const std::string name = std::string("dialog-refusal-") + refused.name + "-" + why.name;
            stop(name);
            if (!answerDialog()) {
                return fail("the " + name);
            }
        }
    }
    return true;
}

bool SessionTour::visitGacha()
{
    if (!open(GachaLayer::kSceneFile, 0, "GachaLayer")) {
        return false;
    }
    auto* gacha = dynamic_cast<GachaLayer*>(m_session.runningScreen());
    stop("gacha");
    m_session.tapNode(gacha->getRunButton());
    wait(0.3);
    stop("gacha-confirm");
    // The first usable button is the yes here, so this tap really starts a paid draw.
    if (!answerDialog()) {
        return fail("the gacha's confirmation");
    }
    // The draw is booked at the yes and stands under its cover when the movie begins; a return
    // from the background ends the movie there, as it does for a player.
    for (int frame = 0; frame < 60 * GameSession::kFramesPerSecond && gacha->getResultPomvi() == nullptr; ++frame) {
        // One frame at a time, to leave off at the first frame with a result. The limit is a
        // minute of game time, after which the visit goes on regardless.
        m_session.runFramesUnseen(1);
    }
    m_session.goToBackground();
    m_session.returnToForeground();
    wait(kGachaFadeSeconds);
    stop("gacha-result");
    // A paid draw whose movie cannot be played shows at once, under an alert that says so.
    NativeAccess::getInstance()->showAlert(Common::getInstance()->getConfigString(kGachaMovieErrorAlert));
    stop("gacha-result-movie-error");
    answerAlerts(0);
    return true;
}

bool SessionTour::visitPicker()
{
    // Both tables are emptied first, so the rows are the same whatever earlier play left. Food 2
    // is listed with a quantity of 0 beside foods 0 and 1, which are held, so that the list has
    // both kinds of row to tap.
    runSql("delete from gohan");
    runSql("insert into gohan(key,qty) values(0,1),(1,2),(2,0)");
    runSql("delete from garden");
    runSql("insert into garden(key,qty) values(0,1),(1,1)");
    runSql("update common set garden = 1, gohan_state = 0");
    if (!open(GohanLayer::kSceneFile, 0, "GohanLayer")) {
        return false;
    }
    auto* picker = dynamic_cast<GohanLayer*>(m_session.runningScreen());
    // Both lists as they first show, before a tap has flashed a row; then every row tapped.
    stop("picker-food");
    picker->tappedOniwa(nullptr);
    wait(0.3);
    stop("picker-garden");
    tapEveryRow(picker, "picker-garden");
    picker->tappedGohan(nullptr);
    wait(0.3);
    tapEveryRow(picker, "picker-food");
    return true;
}

void SessionTour::tapEveryRow(GohanLayer* picker, const std::string& name)
{
    GxTableView* table = picker->tableView();
    const uint32_t rows = picker->cellCount(table);
    for (uint32_t row = 0; row < rows; ++row) {
        GxTableViewCell* cell = table->usedCellAt(row);
        if (cell == nullptr) {
            // Brings the row into the list's view.
            const float top = table->viewSize().height - GohanLayer::kRowHeight * static_cast<float>(rows - row);
            // The offset lines the row's top edge up with the view's. With ten rows 100 high and a
            // view of 400, row 5 gives 400 - 500 = -100; row 8 gives 400 - 200 = 200, which min()
            // cuts to 0 so the list is not pushed past its last row.
            table->setContainerOffset(GxPoint(0.0f, std::min(0.0f, top)), false);
            m_session.runFramesUnseen(2);
            cell = table->usedCellAt(row);
        }
        if (cell == nullptr) {
            continue;
        }
        m_session.tap(cell->localToWorld(GxPoint(GohanLayer::kRowWidth / 2.0f, GohanLayer::kRowHeight / 2.0f)));
        wait(0.4);
        if (auto* popup = GameSession::lastInTree<ShopDetailLayer>(picker)) {
            stop(name + "-popup-" + std::to_string(row));
            m_session.tapNode(popup->closeButton());
            wait(0.3);
        } else {
            stop(name + "-" + std::to_string(row));
        }
    }
}

bool SessionTour::visitParents()
{
    const size_t kinds = masterCountOf("pomvi");
    runSql("delete from pomvi where key >= 4");
    runSql("update common set pomvi1 = 0, pomvi2 = 1");
    if (!open(ParentsLayer::kSceneFile, 0, "ParentsLayer")) {
        return false;
    }
    stop("parents-few-found");
    for (size_t kind = 0; kind < kinds; ++kind) {
        // Rows already there stay as they are, new flag included. Of the inserted ones every third
        // is marked new: with kinds 0 to 3 present, 4 and 5 get 0 and 6 gets 1.
        runSql("insert or ignore into pomvi(key,qty,new) values(" + std::to_string(kind) + ",1," +
               (kind % 3 == 0 ? "1" : "0") + ")");
    }
    for (size_t kind = 0; kind < kinds; ++kind) {
        // Neighbours are paired, wrapping at the end, so each kind stands once on each side: with
        // 12 kinds the pairs run from 0 and 1 to 11 and 0. The pair is written before open(), so
        // the new screen starts with it.
        runSql("update common set pomvi1 = " + std::to_string(kind) +
               ", pomvi2 = " + std::to_string((kind + 1) % kinds));
        if (!open(ParentsLayer::kSceneFile, 0, "ParentsLayer")) {
            return false;
        }
        stop("parents-kind-" + twoDigits(kind));
    }
    auto* parents = dynamic_cast<ParentsLayer*>(m_session.runningScreen());
    for (int page = 2; page <= 20 && parents->nextButton()->isVisible(); ++page) {
        m_session.tapNode(parents->nextButton());
        wait(0.8);
        stop("parents-page-" + std::to_string(page));
    }
    return true;
}

bool SessionTour::visitBook()
{
    const size_t kinds = masterCountOf("pomvi");
    // As many pages as the book itself has.
    size_t pages = 1;
    // A start of one page gets the book opened at all; its own table then gives the real count. A
    // book of three pages raises the limit to 3 during the first pass.
    for (size_t page = 0; page < pages; ++page) {
        if (!open("Dictionary", static_cast<int>(page), "DictionaryLayer")) {
            return false;
        }
        if (auto* book = dynamic_cast<DictionaryLayer*>(m_session.runningScreen())) {
            pages = book->cellCount(book->getTableView());
        }
        stop("book-page-" + std::to_string(page + 1));
    }
    for (size_t kind = 0; kind < kinds; ++kind) {
        if (!open("Dicdetail", static_cast<int>(kind), "DicdetailLayer")) {
            return false;
        }
        stop("book-detail-" + twoDigits(kind));
    }
    runSql("delete from pomvi");
    if (!open("Dictionary", 0, "DictionaryLayer")) {
        return false;
    }
    stop("book-none-found");
    // Fills the table again, so the visits that follow do not run with no kind found. A plain
    // insert is enough, as the delete left no rows to clash with.
    for (size_t kind = 0; kind < kinds; ++kind) {
        runSql("insert into pomvi(key,qty,new) values(" + std::to_string(kind) + ",1,0)");
    }
    return true;
}

bool SessionTour::visitHelp()
{
    if (!open("Help", 0, "HelpLayer")) {
        return false;
    }
    stop("help");
    for (size_t topic = 0; topic < masterCountOf("help"); ++topic) {
        if (!open("HelpDetail", static_cast<int>(topic), "HelpDetailLayer")) {
            return false;
        }
        stop("help-topic-" + std::to_string(topic + 1));
    }
    return true;
}

bool SessionTour::visitAlerts()
{
    if (!open(MainLayer::kSceneName, 0, "MainLayer")) {
        return false;
    }
    NativeAccess::getInstance()->dialogReview();
    stop("alert-review");
    answerAlerts(0);
    for (const char* setting : kSaveProblemAlerts) {
        NativeAccess::getInstance()->showAlert(Common::getInstance()->getConfigString(setting));
        stop("alert-" + stopNameOf(setting));
        answerAlerts(0);
    }
    NativeAccess::getInstance()->showAlert(kConfigErrorText);
    stop("alert-config-error");
    answerAlerts(0);
    return true;
}

// ---- moving about ----

bool SessionTour::open(const std::string& scene, int tag, const std::string& screenClass)
{
    // A change under way (a cross-fade a tap started) ends first.
    m_session.runFramesUnseen(2);
    // A refused change is tried once more after the length of a cross-fade, since a transition
    // still running can be the cause. A second refusal ends the visit.
    if (!Common::getInstance()->changeScene(scene, tag, kTransitionNone)) {
        wait(kTransitionSeconds);
        if (!Common::getInstance()->changeScene(scene, tag, kTransitionNone)) {
            return fail("the screen " + screenClass);
        }
    }
    if (!m_session.waitForScreen(screenClass)) {
        return fail("the screen " + screenClass);
    }
    settle();
    return true;
}

void SessionTour::settle()
{
    // Waits first, so that an ad or alert the new screen brings up on entry can be there when it
    // is looked for.
    wait(kSettleSeconds);
    m_session.closeFullScreenAd();
    answerAlerts(0);
}

void SessionTour::stop(const std::string& name)
{
    wait(kStopSeconds);
    // Drawn, so that what is looked at (and what its drawing lays out) is the stop's own.
    m_session.runFrames(kDrawnFrames);
    // The visitor runs before the tour moves on, so it can read the screen as drawn. It must not
    // change scene, because the visits go on using pointers into this one.
    m_visit(name);
}

void SessionTour::wait(double seconds)
{
    // Adding 0.5 rounds to the nearest frame, where the cast alone would cut off. At 60 frames a
    // second 0.2 gives 12.5, cut to 12, even if the product falls slightly short of 12.
    m_session.runFramesUnseen(static_cast<int>(seconds * GameSession::kFramesPerSecond + 0.5));
}

bool SessionTour::answerDialog()
{
    auto* dialog = GameSession::lastInTree<DialogLayer>(m_session.runningScreen());
    const std::vector<gx::GxMenuItem*> buttons = GameSession::usableMenuItems(dialog);
    if (buttons.empty()) {
        return false;
    }
    m_session.tapNode(buttons.front());
    wait(0.3);
    return true;
}

void SessionTour::answerAlerts(size_t button)
{
    // The topmost alert is asked for anew on each pass, because another may be up after an answer.
    // Four passes at most, so an alert that keeps returning cannot hold the tour forever.
    for (int alert = 0; alert < 4 && AlertView::topmost() != nullptr; ++alert) {
        m_session.tapRect(AlertView::topmost()->buttonRect(button));
        m_session.runFramesUnseen(3);
    }
}

// Returns false in every case, so a visit can report and end in one statement, which ends run()'s
// chain as well.
bool SessionTour::fail(const std::string& what) const
{
    sessionPrint(stderr, "tour: %s could not be reached (the running screen is %s)", what.c_str(),
        m_session.screenName().empty() ? "a transition" : m_session.screenName().c_str());
    return false;
}
