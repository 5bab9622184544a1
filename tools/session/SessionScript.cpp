#include "tools/session/SessionScript.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>
#include <utility>

#include "engine/extensions/widgets/GxTableView.h"
#include "engine/extensions/widgets/GxTableViewCell.h"
#include "engine/render/layers/GxMenuItem.h"
#include "game/core/services/Common.h"
#include "game/core/services/Gold.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/masterData.h"
#include "game/core/services/masterSettings.h"
#include "game/core/ui/dialogs/DialogLayer.h"
#include "game/core/ui/dialogs/DialogShareLayer.h"
#include "game/garden/MainLayer.h"
#include "game/platform/NativeAccessObjC.h"
#include "game/platform/views/AlertView.h"
#include "game/screens/dicdetail/DicdetailLayer.h"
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

namespace {

// The title's open ground between its logo and its buttons: a tap there enters the garden.
constexpr GxPoint kTitleGround(160.0f, 284.0f);
// Where the tutorial's cards are tapped away.
constexpr GxPoint kScreenMiddle(160.0f, 284.0f);
constexpr double kHour = 3600.0;
// The menu bar's buttons along the bottom of the five top-level screens.
constexpr float kMenuBarY = 26.0f;
constexpr GxPoint kMenuGarden(32.0f, kMenuBarY);
constexpr GxPoint kMenuShop(96.0f, kMenuBarY);
constexpr GxPoint kMenuGacha(160.0f, kMenuBarY);
constexpr GxPoint kMenuBook(224.0f, kMenuBarY);
constexpr GxPoint kMenuHelp(288.0f, kMenuBarY);

std::string expectScreen(GameSession& session, const std::string& name)
{
    if (session.waitForScreen(name)) {
        session.runFrames(2);
        session.closeFullScreenAd();
        return {};
    }
    return "the screen is " + (session.screenName().empty() ? std::string("a transition") : session.screenName()) +
           ", not " + name;
}

MainLayer* garden(GameSession& session)
{
    return dynamic_cast<MainLayer*>(session.runningScreen());
}

// What a step says when the game lacks a part its resources should have made (a picture or a
// scene file missing or broken): the session cannot judge the game on them.
std::string damaged(const std::string& what)
{
    return "damaged resource: " + what;
}

// Taps the middle of a part of the screen; an error naming the part when the screen has none.
std::string tapPart(GameSession& session, gx::GxNode* part, const std::string& what)
{
    if (part == nullptr) {
        return damaged("the screen has no " + what);
    }
    session.tapNode(part);
    return {};
}

// The gold the garden shows; an error when the garden is gone or shows no gold.
std::string shownGold(GameSession& session, int* gold)
{
    const MainLayer* place = garden(session);
    if (place == nullptr) {
        return "the garden gave way to " + session.screenName();
    }
    if (!place->goldNumber) {
        return damaged("the garden shows no gold (its digit pictures did not load)");
    }
    *gold = place->goldNumber->getNumber();
    return {};
}

std::string stillInTheGarden(GameSession& session);
std::string showScreen(GameSession& session, GxPoint button, const std::string& screen);

// The children on show (and the droppings some left on an earlier day), where a finger touches
// them.
std::vector<GxPoint> childrenOnShow(MainLayer* garden)
{
    std::vector<GxPoint> points;
    for (const gx::RetainRef<Pomvi>& child : garden->children) {
        if (!child) {
            continue;
        }
        gx::GxNode* figure = child->getDisplayNode();
        if (figure == nullptr || figure->getParent() == nullptr || !figure->isVisible()) {
            continue;
        }
        points.push_back(figure->getParent()->localToWorld(figure->getPosition()) + GxPoint(0.0f, 5.0f));
    }
    return points;
}

// Whether a finger put down there lands on one of the garden's buttons or its parents' panel
// (which take the touch before the garden does).
bool liesOnAControl(MainLayer* place, GxPoint point)
{
    std::vector<gx::GxNode*> controls;
    for (gx::GxMenuItem* item : GameSession::usableMenuItems(place)) {
        controls.push_back(item);
    }
    controls.push_back(place->spParentsBack.get());
    return std::any_of(controls.begin(), controls.end(), [point](gx::GxNode* control) {
        return control != nullptr && GameSession::worldRect(control).containsPoint(point);
    });
}

// Closes the share dialogs the garden shows (a new kind, a milestone) with their OK button, the
// last of their three.
void closeShareDialogs(GameSession& session)
{
    for (int round = 0; round < 8; ++round) {
        MainLayer* place = garden(session);
        if (place == nullptr) {
            return;
        }
        auto* dialog = GameSession::lastInTree<DialogShareLayer>(place);
        if (dialog == nullptr) {
            return;
        }
        const std::vector<gx::GxMenuItem*> buttons = GameSession::usableMenuItems(dialog);
        if (!buttons.empty()) {
            session.tapNode(buttons.back());
        }
        session.runSeconds(0.6);
    }
}

// Answers the alerts over the game (the review request of a later day) with their first button,
// "Later", as a player who wants to play on.
void answerAlerts(GameSession& session)
{
    for (int alert = 0; alert < 4; ++alert) {
        const AlertView* shown = AlertView::topmost();
        if (shown == nullptr) {
            return;
        }
        session.tapRect(shown->buttonRect(0));
        session.runFrames(3);
    }
}

// The title's ground, tapped once what covers it (an alert, the full-screen ad that may come a
// moment later) is out of the way.
std::string enterGardenFromTitle(GameSession& session)
{
    std::string error = expectScreen(session, "TopLayer");
    if (!error.empty()) {
        return error;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        session.runSeconds(1.0);
        answerAlerts(session);
        session.closeFullScreenAd();
        if (AlertView::topmost() == nullptr) {
            session.tap(kTitleGround);
            if (session.waitForScreen("MainLayer")) {
                return expectScreen(session, "MainLayer");
            }
        }
    }
    return expectScreen(session, "MainLayer");
}

std::string readTheTutorial(GameSession& session)
{
    MainLayer* place = garden(session);
    if (place == nullptr) {
        return stillInTheGarden(session);
    }
    if (place->tutorialStep == 0 && GameSession::queryNumber("select tutorial from common") == 1) {
        // Seen on an earlier day.
        return {};
    }
    for (int card = 0; card < 6 && place->tutorialStep != 0; ++card) {
        session.runSeconds(0.5);
        session.tap(kScreenMiddle);
        std::string error = stillInTheGarden(session);
        if (!error.empty()) {
            return error;
        }
    }
    if (place->tutorialStep != 0) {
        return "the tutorial's cards stay after six taps";
    }
    return GameSession::queryNumber("select tutorial from common") == 1 ? "" : "the tutorial is not noted as seen";
}

// The garden still running after frames played, or what is running instead.
std::string stillInTheGarden(GameSession& session)
{
    return garden(session) != nullptr ? "" : "the garden gave way to " + session.screenName();
}

std::string waitForBirths(GameSession& session)
{
    session.runSeconds(2.0);
    if (!stillInTheGarden(session).empty() || childrenOnShow(garden(session)).size() < 3) {
        // The next births come on the wall clock.
        session.passTime(kHour);
        session.runSeconds(2.0);
    }
    closeShareDialogs(session);
    std::string error = stillInTheGarden(session);
    if (!error.empty()) {
        return error;
    }
    const size_t born = childrenOnShow(garden(session)).size();
    return born >= 3 ? "" : "only " + std::to_string(born) + " children were born";
}

// One swipe over the children on show and a flick up into the box; "" when children were flicked.
std::string swipeAndFlick(GameSession& session)
{
    MainLayer* place = garden(session);
    if (place == nullptr) {
        return stillInTheGarden(session);
    }
    // The finger goes down on a child clear of the buttons, then passes over the others upwards,
    // so that the flick ends high in the garden (a finger lifted without a swipe over the panel's
    // corner of the window opens the parent selection).
    std::vector<GxPoint> path = childrenOnShow(place);
    std::sort(path.begin(), path.end(), [](const GxPoint& a, const GxPoint& b) { return a.y < b.y; });
    const auto start = std::find_if(path.begin(), path.end(),
                                    [place](const GxPoint& point) { return !liesOnAControl(place, point); });
    if (start == path.end()) {
        return "every child stands on a button";
    }
    std::rotate(path.begin(), start, start + 1);
    // The garden picks up the child under a finger that moves, frame by frame.
    session.fingerDown(path.front());
    session.runFrames(2);
    for (const GxPoint& child : path) {
        session.fingerMove(child + GxPoint(1.0f, 1.0f));
        session.runFrames(2);
    }
    if (!place->parentsHidden) {
        // The finger lifts where it is, which is no tap on the panel.
        session.fingerUp(path.back() + GxPoint(1.0f, 1.0f));
        session.runSeconds(0.5);
        return "the swipe picked up none of the " + std::to_string(path.size()) + " children";
    }
    // A flick is judged by the finger's last ten moves: a mouse thrown upwards gives as many.
    GxPoint flick = path.back();
    for (int i = 0; i < 10; ++i) {
        flick.y += 12.0f;
        session.fingerMove(flick);
    }
    session.fingerUp(flick);
    session.runSeconds(2.5);
    closeShareDialogs(session);
    return stillInTheGarden(session);
}

std::string shipChildren(GameSession& session)
{
    // Children just born cannot be picked up until their birth has played.
    session.runSeconds(2.0);
    closeShareDialogs(session);
    std::string error = stillInTheGarden(session);
    if (error.empty() && childrenOnShow(garden(session)).empty()) {
        error = waitForBirths(session);
    }
    int gold = 0;
    if (error.empty()) {
        error = shownGold(session, &gold);
    }
    if (!error.empty()) {
        return error;
    }
    // A flicked child may tumble instead of reaching the box; the player flicks again.
    constexpr int kFlicks = 5;
    int risen = gold;
    for (int flick = 0; flick < kFlicks && risen <= gold; ++flick) {
        error = swipeAndFlick(session);
        const std::string shown = shownGold(session, &risen);
        if (!shown.empty()) {
            return error.empty() ? shown : error;
        }
    }
    if (risen > gold) {
        sessionPrint(stdout, "gold %d -> %d", gold, risen);
        return {};
    }
    if (GameSession::queryNumber("select coalesce(sum(qty), 0) from pomvi") > 0 && !childrenOnShow(garden(session)).empty()) {
        // On a later day every child may be busy (being born, eating) or tumble each time.
        sessionPrint(stdout, "nothing was shipped: %s", error.empty() ? "every child tumbled" : error.c_str());
        return {};
    }
    return error.empty() ? "the gold stayed at " + std::to_string(gold) : error;
}

std::string backgroundAndReturn(GameSession& session)
{
    std::string error = showScreen(session, kMenuGarden, "MainLayer");
    if (!error.empty()) {
        return error;
    }
    int shown = 0;
    error = shownGold(session, &shown);
    if (!error.empty()) {
        return error;
    }
    session.goToBackground();
    const long long saved = GameSession::queryNumber("select gold from common");
    session.returnToForeground();
    session.runSeconds(0.5);
    if (saved != shown) {
        return "the background saved gold " + std::to_string(saved) + " while the garden showed " +
               std::to_string(shown);
    }
    return expectScreen(session, "MainLayer");
}

// A tap on a button of the menu bar opens its screen; the screen then shows it as the current
// one (its own button disabled).
std::string openFromMenuBar(GameSession& session, GxPoint button, const std::string& screen)
{
    session.runSeconds(0.5);
    // An alert (the review request a return to the foreground brings on a later day) takes every
    // touch until it is answered, and so does a full-screen ad until it is closed.
    answerAlerts(session);
    session.closeFullScreenAd();
    session.tap(button);
    std::string error = expectScreen(session, screen);
    if (!error.empty()) {
        return error;
    }
    session.runSeconds(1.0);
    return {};
}

// The help menu, its first topic's pages scrolled, and back to the menu.
std::string readAHelpTopic(GameSession& session)
{
    std::string error = openFromMenuBar(session, kMenuHelp, "HelpLayer");
    if (!error.empty()) {
        return error;
    }
    const std::vector<gx::GxMenuItem*> topics = GameSession::usableMenuItems(session.runningScreen());
    if (topics.empty()) {
        return "the help menu offers no topic";
    }
    session.tapNode(topics.front());
    error = expectScreen(session, "HelpDetailLayer");
    if (!error.empty()) {
        return error;
    }
    session.runSeconds(0.5);
    session.drag(GxPoint(160.0f, 150.0f), GxPoint(160.0f, 450.0f), 20);
    session.runSeconds(1.0);
    // The page's back button leads to the help menu again.
    const std::vector<gx::GxMenuItem*> back = GameSession::usableMenuItems(session.runningScreen());
    if (back.empty()) {
        return "the help page has no back button";
    }
    session.tapNode(back.front());
    return expectScreen(session, "HelpLayer");
}

// A tap on the parents' panel opens the parent selection.
std::string openTheParentSelection(GameSession& session)
{
    MainLayer* place = garden(session);
    if (place == nullptr || !place->spParentsBack) {
        return damaged("the garden has no parents' panel");
    }
    session.runSeconds(1.0);
    place = garden(session);
    if (place == nullptr) {
        return "the garden gave way to " + session.screenName();
    }
    session.tapNode(place->spParentsBack.get());
    return expectScreen(session, "ParentsLayer");
}

std::string backToTheGarden(GameSession& session)
{
    return openFromMenuBar(session, kMenuGarden, "MainLayer");
}

// What the saved state holds, for the start that follows to compare.
std::string reportState(GameSession& /*session*/)
{
    sessionPrint(stdout, "state %s", SessionScript::holdings().text().c_str());
    return {};
}


// ---- what the database holds ----

// An amount of gold from the master data, as the game reads it: a number its rule takes
// (masterSettings.h), its whole part. One the rule refuses (which the game reads as its default)
// is a damaged resource, said in `error`.
struct MasterAmount {
    long long value = 0;
    std::string error;
};

MasterAmount masterAmount(const picojson::value& value, const SettingRule* rule, const std::string& what)
{
    const double number = masterNumber(value, 0.0);
    if (rule == nullptr || !settingNumberFits(*rule, number)) {
        return {0, damaged("the master data's " + what + " is no amount of gold")};
    }
    return {masterInt(number), {}};
}

// A field of a row of a table of the master data, as an amount.
MasterAmount masterAmount(const char* table, int row, const char* field)
{
    const picojson::value& record = masterElement(masterMember(Common::getInstance()->config, table), row);
    return masterAmount(masterMember(record, field), findTableRule(std::string(table) + "[]." + field),
                        std::string(table) + " " + std::to_string(row) + " \"" + field + "\"");
}

// A single setting of the master data, as an amount.
MasterAmount settingAmount(const char* key)
{
    const picojson::value& settings = masterMember(Common::getInstance()->config, Common::kSettingsTable);
    return masterAmount(masterMember(settings, key), findSettingRule(key), std::string("\"") + key + "\"");
}

// The step's play, or in its place the failure of a damaged amount it is judged by.
std::function<std::string(GameSession&)> judgedBy(const MasterAmount& amount,
                                                  std::function<std::string(GameSession&)> play)
{
    if (amount.error.empty()) {
        return play;
    }
    return [error = amount.error](GameSession&) { return error; };
}

// What a garden on show writes when the game leaves it or goes to the background: every slot as
// it is now, in one transaction (its sales were written when they were made).
Holdings gardenSaved(GameSession& session, const Holdings& before)
{
    MainLayer* place = garden(session);
    if (place == nullptr) {
        return before;
    }
    Holdings saved = before;
    if (before.children != Holdings::kAnyChildren) {
        saved.children = 0;
        for (const ChildSlot& slot : place->slots) {
            saved.children += slot.pomvi >= 0 ? 1 : 0;
        }
    }
    return saved;
}

void allow(std::vector<Holdings>* allowed, const Holdings& holdings)
{
    for (const Holdings& known : *allowed) {
        if (known.matches(holdings) && known.children == holdings.children) {
            return;
        }
    }
    allowed->push_back(holdings);
}

// A step that writes nothing of the holdings itself: the garden it may leave saves.
std::vector<Holdings> keepsHoldings(GameSession& session, const Holdings& before)
{
    std::vector<Holdings> allowed{before};
    allow(&allowed, gardenSaved(session, before));
    return allowed;
}

// A step that, after the garden it may leave, changes the gold, the count of a kind and the foods
// in one write.
SessionScript::Plan changesHoldings(long long gold, long long sold, long long foods)
{
    return [gold, sold, foods](GameSession& session, const Holdings& before) {
        std::vector<Holdings> allowed = keepsHoldings(session, before);
        Holdings after = allowed.back();
        after.gold += gold;
        after.sold += sold;
        after.foods += foods;
        allow(&allowed, after);
        return allowed;
    };
}

// Births may fill slots at any frame of the step.
std::vector<Holdings> mayBear(GameSession& session, const Holdings& before)
{
    Holdings any = before;
    any.children = Holdings::kAnyChildren;
    return keepsHoldings(session, any);
}

// Flicks in the garden: each sale is written when it is made, so the step may leave any set of
// the garden's creatures sold (those born and those about to be, each as a child for its price and
// one shipped, or turned into a dropping meanwhile for its dropping's gold), births any time.
std::vector<Holdings> maySell(GameSession& session, const Holdings& before)
{
    std::vector<Holdings> allowed = mayBear(session, before);
    MainLayer* place = garden(session);
    if (place == nullptr) {
        return allowed;
    }
    const Common* common = Common::getInstance();
    std::set<std::pair<long long, long long>> sales{{0, 0}};
    for (const ChildSlot& slot : place->slots) {
        if (slot.pomvi < 0) {
            continue;
        }
        const long long price = common->getRowInt("pomvi", slot.pomvi, "price");
        const long long dropping = common->getRowInt("pomvi", slot.pomvi, "unko");
        std::set<std::pair<long long, long long>> more = sales;
        for (const auto& [gold, sold] : sales) {
            more.insert({gold + price, sold + 1});
            more.insert({gold + dropping, sold});
        }
        sales = std::move(more);
    }
    for (const auto& [gold, sold] : sales) {
        Holdings after = allowed.front();
        after.gold = Gold::clamp(after.gold + gold, "the gold a flick may bring");
        after.sold += sold;
        allow(&allowed, after);
    }
    return allowed;
}

// A start: births for the time away, and the credit of packs an earlier run bought but did not
// credit (the store reports them again on the first frames).
std::vector<Holdings> startsTheGame(GameSession& session, const Holdings& before)
{
    std::vector<Holdings> allowed = mayBear(session, before);
    Holdings credited = allowed.front();
    credited.gold += pendingCreditPoints(masterMember(Common::getInstance()->config, "gold"), [](const char* sql) {
        std::vector<std::string> rows;
        SqlStatement statement(sql);
        while (statement.step()) {
            rows.push_back(statement.getTextAt(0));
        }
        return rows;
    });
    allow(&allowed, credited);
    return allowed;
}

// A text of a creature kind's master row ("name", "sex").
std::string kindText(int kind, const char* field)
{
    return masterString(masterMember(masterElement(masterMember(Common::getInstance()->config, "pomvi"), kind), field), "");
}

// ---- the screens ----

// The screen's own, opened from the menu bar unless it is already running.
std::string showScreen(GameSession& session, GxPoint button, const std::string& screen)
{
    if (session.screenName() == screen) {
        return {};
    }
    return openFromMenuBar(session, button, screen);
}

// Taps the shown dialog's first button (OK, or yes) wherever it lies; false without a dialog.
bool answerDialog(GameSession& session)
{
    DialogLayer* dialog = GameSession::lastInTree<DialogLayer>(session.runningScreen());
    const std::vector<gx::GxMenuItem*> buttons = GameSession::usableMenuItems(dialog);
    if (buttons.empty()) {
        return false;
    }
    session.tapNode(buttons.front());
    session.runSeconds(0.5);
    return true;
}

// The table's cell of that index, when it is on show; null without a table (a damaged screen).
gx::extension::GxTableViewCell* cellOf(gx::extension::GxTableView* table, uint32_t index)
{
    return table != nullptr ? table->usedCellAt(index) : nullptr;
}

std::string shopGold(ShopLayer* shop)
{
    return shop->goldLabel() != nullptr ? shop->goldLabel()->getString() : "";
}

// The shop's first card of a tab, its popup, Buy; the popup's, the store's and the thanks' answers.
std::string buyFirstCard(GameSession& session, int tab)
{
    std::string error = showScreen(session, kMenuShop, "ShopLayer");
    if (!error.empty()) {
        return error;
    }
    const gx::RetainRef<ShopLayer> shop = dynamic_cast<ShopLayer*>(session.runningScreen());
    error = tapPart(session, shop->tabButton(tab), "tab " + std::to_string(tab));
    if (!error.empty()) {
        return error;
    }
    session.runSeconds(0.5);
    gx::GxNode* cards = shop->tableView() != nullptr ? shop->tableView()->container() : nullptr;
    if (cards == nullptr) {
        return damaged("the shop has no cards");
    }
    // The first column's upper card.
    session.tap(cards->localToWorld(GxPoint(ShopLayer::kColumnWidth / 2.0f, 200.0f)));
    session.runSeconds(0.5);
    auto* popup = GameSession::lastInTree<ShopDetailLayer>(shop.get());
    if (popup == nullptr || popup->itemKey() != 0) {
        return "the first card opens no popup of its item";
    }
    // The item's name as the player reads it, in the language of the master data.
    const gx::GxLabelTTF* title = popup->label("txtTitle");
    sessionPrint(stdout, "popup \"%s\"", title != nullptr ? title->getString() : "");
    error = tapPart(session, popup->buyButton(), "Buy button");
    if (!error.empty()) {
        return error;
    }
    session.runFrames(3);
    if (const AlertView* confirmation = AlertView::topmost()) {
        session.tapRect(confirmation->buttonRect(LocalStore::kBuyButtonIndex));
        session.runFrames(3);
    } else if (tab == ShopLayer::kTabGold) {
        return "the store did not ask to confirm the purchase";
    }
    const DialogLayer* dialog = GameSession::lastInTree<DialogLayer>(shop.get());
    const std::string message =
        dialog != nullptr && dialog->getMessageLabel() != nullptr ? dialog->getMessageLabel()->getString() : "";
    if (message != Common::getInstance()->getConfigString("MESSAGE_SHOP_THANKS") || !answerDialog(session)) {
        return "no thanks for the purchase, but \"" + message + "\"";
    }
    if (GameSession::lastInTree<ShopDetailLayer>(shop.get()) != nullptr) {
        return "the popup stays after the purchase";
    }
    const std::string shown = shopGold(shop.get());
    const std::string held = std::to_string(GameSession::queryNumber("select gold from common"));
    return shown == held ? "" : "the shop shows " + shown + " gold, the database holds " + held;
}

std::string buyAGoldPack(GameSession& session, long long pack)
{
    const long long before = GameSession::queryNumber("select gold from common");
    std::string error = buyFirstCard(session, ShopLayer::kTabGold);
    if (!error.empty()) {
        return error;
    }
    const long long after = GameSession::queryNumber("select gold from common");
    if (after != before + pack) {
        return "the pack took the gold from " + std::to_string(before) + " to " + std::to_string(after);
    }
    return GameSession::queryNumber("select count(*) from store_journal") == 0 ? "" : "the purchase is not finished";
}

std::string buyAFood(GameSession& session)
{
    const long long held = GameSession::queryNumber("select coalesce(sum(qty), 0) from gohan where key = 0");
    std::string error = buyFirstCard(session, ShopLayer::kTabGohan);
    if (!error.empty()) {
        return error;
    }
    const long long now = GameSession::queryNumber("select coalesce(sum(qty), 0) from gohan where key = 0");
    return now == held + 1 ? "" : "the food held went from " + std::to_string(held) + " to " + std::to_string(now);
}

// The garden's food button, the held food's row, Pick up: the food waits in the garden. A food
// already waiting or being eaten is refused by the picker, which says so.
std::string placeTheFood(GameSession& session)
{
    std::string error = showScreen(session, kMenuGarden, "MainLayer");
    if (!error.empty()) {
        return error;
    }
    // The step before bought one; none held means a start killed after placing it, before it
    // could note the step done (the picker would offer to buy the food instead).
    if (GameSession::queryNumber("select coalesce(sum(qty), 0) from gohan where key = 0") <= 0) {
        sessionPrint(stdout, "no food to place: an earlier start placed it");
        return {};
    }
    error = tapPart(session, garden(session)->btFood.get(), "food button");
    if (error.empty()) {
        error = expectScreen(session, "GohanLayer");
    }
    if (!error.empty()) {
        return error;
    }
    session.runSeconds(1.0);
    const gx::RetainRef<GohanLayer> picker = dynamic_cast<GohanLayer*>(session.runningScreen());
    if (!picker) {
        return "the picker gave way to " + session.screenName();
    }
    gx::extension::GxTableViewCell* row = cellOf(picker->tableView(), 0);
    if (row == nullptr) {
        return "the picker lists no food";
    }
    session.tap(row->localToWorld(GxPoint(GohanLayer::kRowWidth / 2.0f, GohanLayer::kRowHeight / 2.0f)));
    session.runSeconds(0.3);
    if (picker->selection() != 0) {
        return "the held food's row is not selected";
    }
    const long long held = GameSession::queryNumber("select qty from gohan where key = 0");
    error = tapPart(session, picker->pickupButton(), "Pick up button");
    if (!error.empty()) {
        return error;
    }
    session.runSeconds(0.3);
    if (answerDialog(session)) {
        // Refused: a food waits or is eaten already.
        if (GameSession::queryNumber("select gohan_state from common") <= 0) {
            return "the picker refused a food with none in the garden";
        }
        // The picker's close button comes just before Pick up.
        const std::vector<gx::GxMenuItem*> buttons = GameSession::usableMenuItems(picker.get());
        const auto pickup = std::find(buttons.begin(), buttons.end(), picker->pickupButton());
        if (pickup == buttons.begin() || pickup == buttons.end()) {
            return "the picker has no close button";
        }
        session.tapNode(*(pickup - 1));
        return expectScreen(session, "MainLayer");
    }
    error = expectScreen(session, "MainLayer");
    if (!error.empty()) {
        return error;
    }
    if (GameSession::queryNumber("select gohan from common") != 0 ||
        GameSession::queryNumber("select gohan_state from common") != GohanLayer::kFoodWaiting) {
        return "the food does not wait in the garden";
    }
    const long long left = GameSession::queryNumber("select qty from gohan where key = 0");
    return left == held - 1 ? "" : "the food held went from " + std::to_string(held) + " to " + std::to_string(left);
}

// The parents' panel, a found male kind other than the father, OK: the pair is stored.
std::string chooseNewParents(GameSession& session)
{
    std::string error = showScreen(session, kMenuGarden, "MainLayer");
    if (error.empty()) {
        error = openTheParentSelection(session);
    }
    if (!error.empty()) {
        return error;
    }
    session.runSeconds(1.0);
    // Held for the step, whatever the frames it runs do to the scene.
    const gx::RetainRef<ParentsLayer> parents = dynamic_cast<ParentsLayer*>(session.runningScreen());
    if (!parents) {
        return "the parent selection gave way to " + session.screenName();
    }
    const int father = parents->leftKind();
    int chosen = -1;
    {
        SqlStatement found("select key from pomvi order by key");
        while (chosen < 0 && found.step()) {
            const int kind = found.getIntAt(0);
            if (kind != father && kind < ParentsLayer::kKindsPerColumn * ParentsLayer::kColumnsInView &&
                kindText(kind, "sex") == "m") {
                chosen = kind;
            }
        }
    }
    if (chosen < 0 || !parents->isChoosingLeft()) {
        return "no other father to choose";
    }
    gx::extension::GxTableViewCell* column =
        cellOf(parents->tableView(), static_cast<uint32_t>(chosen / ParentsLayer::kKindsPerColumn));
    if (column == nullptr) {
        return "the parent selection does not show the column of kind " + std::to_string(chosen);
    }
    const int rowFromBottom = ParentsLayer::kKindsPerColumn - 1 - chosen % ParentsLayer::kKindsPerColumn;
    session.tap(column->localToWorld(GxPoint(ParentsLayer::kColumnWidth / 2.0f,
                                             parents->rowOffsetY() + (rowFromBottom + 0.5f) * parents->rowHeight())));
    session.runSeconds(0.5);
    if (parents->leftKind() != chosen) {
        return "the tapped kind " + std::to_string(chosen) + " did not become the father";
    }
    const std::string name = parents->label("txtMaleName") != nullptr ? parents->label("txtMaleName")->getString() : "";
    // The menu holds Cancel, then OK.
    const std::vector<gx::GxMenuItem*> buttons = GameSession::usableMenuItems(parents.get());
    if (buttons.size() < 2) {
        return "the parent selection has no OK";
    }
    session.tapNode(buttons[1]);
    error = expectScreen(session, "MainLayer");
    if (!error.empty()) {
        return error;
    }
    if (GameSession::queryNumber("select pomvi1 from common") != chosen) {
        return "the new father is not stored";
    }
    return name == kindText(chosen, "name") ? "" : "the panel named the father \"" + name + "\"";
}

// Frames until the gacha shows its result; false when it does not. The movie is decoded on a
// thread of its own at the machine's pace, so while it is loaded the frames wait for it in real
// time (up to far longer than it takes); once it is gone the result must come within a minute of
// the game's time.
bool waitForTheResult(GameSession& session, const GachaLayer& gacha)
{
    constexpr auto kLongestMovie = std::chrono::seconds(120);
    constexpr auto kMovieFramePause = std::chrono::milliseconds(2);
    constexpr int kResultFrames = 60 * GameSession::kFramesPerSecond;
    const auto deadline = std::chrono::steady_clock::now() + kLongestMovie;
    int framesWithoutMovie = 0;
    while (!gacha.isResultShown()) {
        if (NativeAccessObjC::getInstance()->movie().isLoaded()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(kMovieFramePause);
        } else if (++framesWithoutMovie > kResultFrames) {
            return false;
        }
        session.runFrames(1);
    }
    return true;
}

// The kind the gacha drew in this run; -1 before.
int drawnKind = -1;

// Run, yes, the movie to its end: the price is paid and the kind is in the collection.
std::string runTheGacha(GameSession& session)
{
    std::string error = showScreen(session, kMenuGacha, "GachaLayer");
    if (!error.empty()) {
        return error;
    }
    const gx::RetainRef<GachaLayer> gacha = dynamic_cast<GachaLayer*>(session.runningScreen());
    const long long before = GameSession::queryNumber("select gold from common");
    if (before < gacha->getPrice()) {
        // The first day earns a pack's gold before the gacha: only a start going on after a kill
        // that came once the draw was paid, before the step was noted done, is short.
        sessionPrint(stdout, "only %lld gold for another draw: an earlier start drew", before);
        return {};
    }
    error = tapPart(session, gacha->getRunButton(), "Run button");
    if (!error.empty()) {
        return error;
    }
    if (!answerDialog(session)) {
        return "the gacha did not ask to confirm";
    }
    if (!waitForTheResult(session, *gacha) || gacha->getResultPomvi() == nullptr) {
        return "the movie did not end on a drawn kind";
    }
    drawnKind = gacha->getResultPomvi()->getKind();
    const long long after = GameSession::queryNumber("select gold from common");
    if (after != before - gacha->getPrice()) {
        return "the gacha took the gold from " + std::to_string(before) + " to " + std::to_string(after);
    }
    if (GameSession::queryNumber("select count(*) from pomvi where key = " + std::to_string(drawnKind)) != 1) {
        return "the drawn kind is not in the collection";
    }
    // The next touch loads the screen anew.
    session.runSeconds(1.0);
    session.tap(kScreenMiddle);
    return expectScreen(session, "GachaLayer");
}

// The collection book on the drawn kind's page, the kind, its detail; back to the book.
std::string readTheDrawnKind(GameSession& session)
{
    std::string error = showScreen(session, kMenuBook, "DictionaryLayer");
    if (!error.empty()) {
        return error;
    }
    const long long found =
        drawnKind >= 0 ? drawnKind : GameSession::queryNumber("select key from pomvi order by rowid desc limit 1");
    const size_t kinds = masterCount(masterMember(Common::getInstance()->config, "pomvi"));
    if (found < 0 || static_cast<unsigned long long>(found) >= kinds) {
        return "the collection's last kind " + std::to_string(found) + " is none of the master data's " +
               std::to_string(kinds);
    }
    const int kind = static_cast<int>(found);
    const gx::RetainRef<DictionaryLayer> book = dynamic_cast<DictionaryLayer*>(session.runningScreen());
    const int page = kind / DictionaryLayer::kKindsPerPage;
    for (int turn = 0; turn < 8 && book->currentPage() != page; ++turn) {
        error = tapPart(session, book->getNextButton(), "next page button");
        if (!error.empty()) {
            return error;
        }
        session.runSeconds(1.0);
    }
    gx::extension::GxTableViewCell* cell = cellOf(book->getTableView(), static_cast<uint32_t>(page));
    if (book->currentPage() != page || cell == nullptr) {
        return "the book does not show page " + std::to_string(page);
    }
    // The page's background holds each slot's creature, then its name.
    auto* background = cell->getChildrenCount() > 0 ? static_cast<gx::GxNode*>(cell->getChildren()->at(0)) : nullptr;
    const uint32_t figureIndex = static_cast<uint32_t>(kind % DictionaryLayer::kKindsPerPage) * 2;
    if (background == nullptr || background->getChildrenCount() <= figureIndex) {
        return "the page has no place for kind " + std::to_string(kind);
    }
    auto* figure = static_cast<gx::GxNode*>(background->getChildren()->at(figureIndex));
    session.tap(background->localToWorld(figure->getPosition()));
    error = expectScreen(session, "DicdetailLayer");
    if (!error.empty()) {
        return error;
    }
    const gx::RetainRef<DicdetailLayer> detail = dynamic_cast<DicdetailLayer*>(session.runningScreen());
    const std::string name = detail->label("txtName") != nullptr ? detail->label("txtName")->getString() : "";
    if (name != kindText(kind, "name")) {
        return "the detail of kind " + std::to_string(kind) + " is named \"" + name + "\"";
    }
    session.runSeconds(0.5);
    error = tapPart(session, detail->getBack(), "back button");
    return error.empty() ? expectScreen(session, "DictionaryLayer") : error;
}

}  // namespace

std::vector<SessionScript::Step> SessionScript::steps()
{
    const MasterAmount pack = masterAmount("gold", 0, "point");
    const MasterAmount food = masterAmount("gohan", 0, "price");
    const MasterAmount gacha = settingAmount("GACHA_PRICE");
    return {
        {"title to garden", enterGardenFromTitle, startsTheGame},
        {"tutorial", readTheTutorial, keepsHoldings},
        {"births", waitForBirths, mayBear},
        {"shipping", shipChildren, maySell},
        {"background and return", backgroundAndReturn, keepsHoldings},
        {"gold pack", judgedBy(pack, [pack](GameSession& session) { return buyAGoldPack(session, pack.value); }),
         changesHoldings(pack.value, 0, 0)},
        {"food", judgedBy(food, buyAFood), changesHoldings(-food.value, 0, 1)},
        {"food placed", placeTheFood, changesHoldings(0, 0, -1)},
        {"new parents", chooseNewParents, keepsHoldings},
        {"gacha", judgedBy(gacha, runTheGacha), changesHoldings(-gacha.value, 1, 0)},
        {"collection book", readTheDrawnKind, keepsHoldings},
        {"help", readAHelpTopic, keepsHoldings},
        {"back to the garden", backToTheGarden, keepsHoldings},
        {"saved state", reportState, keepsHoldings},
    };
}

std::vector<SessionScript::Step> SessionScript::resumeSteps()
{
    return {
        {"title to garden", enterGardenFromTitle, startsTheGame},
        {"saved state", reportState, keepsHoldings},
    };
}

Holdings SessionScript::holdings()
{
    return Holdings::read([](const char* sql) { return GameSession::queryNumber(sql); });
}
