#include "tools/session/SessionScript.h"

#include <cstdio>

#include "engine/render/layers/GxMenuItem.h"
#include "game/core/dialogs/DialogShareLayer.h"
#include "game/garden/MainLayer.h"
#include "tools/session/GameSession.h"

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

// The children on show that are not droppings, where a finger touches them.
std::vector<GxPoint> childrenOnShow(MainLayer* garden)
{
    std::vector<GxPoint> points;
    for (const gx::RetainRef<Pomvi>& child : garden->children) {
        if (!child || child->getMotion() == Pomvi::kMotionUnko) {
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

// Closes the share dialogs the garden shows (a new kind, a milestone) with their OK button, the
// last of their three.
void closeShareDialogs(GameSession& session, MainLayer* garden)
{
    for (int round = 0; round < 8; ++round) {
        DialogShareLayer* dialog = nullptr;
        for (gx::GxObject* child : *garden->getChildren()) {
            if (auto* found = dynamic_cast<DialogShareLayer*>(child)) {
                dialog = found;
            }
        }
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

std::string enterGardenFromTitle(GameSession& session)
{
    std::string error = expectScreen(session, "TopLayer");
    if (!error.empty()) {
        return error;
    }
    session.runSeconds(1.0);
    session.tap(kTitleGround);
    return expectScreen(session, "MainLayer");
}

std::string readTheTutorial(GameSession& session)
{
    MainLayer* place = garden(session);
    for (int card = 0; card < 6 && place->tutorialStep != 0; ++card) {
        session.runSeconds(0.5);
        session.tap(kScreenMiddle);
    }
    if (place->tutorialStep != 0) {
        return "the tutorial's cards stay after six taps";
    }
    return GameSession::queryNumber("select tutorial from common") == 1 ? "" : "the tutorial is not noted as seen";
}

std::string waitForBirths(GameSession& session)
{
    MainLayer* place = garden(session);
    session.runSeconds(2.0);
    if (childrenOnShow(place).size() < 3) {
        // The next births come on the wall clock.
        session.passTime(kHour);
        session.runSeconds(2.0);
    }
    closeShareDialogs(session, place);
    const size_t born = childrenOnShow(place).size();
    return born >= 3 ? "" : "only " + std::to_string(born) + " children were born";
}

std::string shipChildren(GameSession& session)
{
    MainLayer* place = garden(session);
    const int gold = place->goldNumber->getNumber();
    std::vector<GxPoint> path = childrenOnShow(place);
    if (path.empty()) {
        return "no child to ship";
    }
    // Across the children, then a flick up into the box within one frame.
    session.fingerDown(path.front());
    session.runFrames(2);
    for (size_t i = 1; i < path.size(); ++i) {
        session.fingerMove(path[i]);
        session.runFrames(2);
    }
    // A flick is judged by the finger's last ten moves: a mouse thrown upwards gives as many.
    GxPoint flick = path.back();
    for (int i = 0; i < 10; ++i) {
        flick.y += 12.0f;
        session.fingerMove(flick);
    }
    session.fingerUp(flick);
    session.runSeconds(2.5);
    closeShareDialogs(session, place);
    const int risen = place->goldNumber->getNumber();
    if (risen <= gold) {
        return "the gold stayed at " + std::to_string(gold);
    }
    std::printf("gold %d -> %d\n", gold, risen);
    return {};
}

std::string backgroundAndReturn(GameSession& session)
{
    MainLayer* place = garden(session);
    const int shown = place->goldNumber->getNumber();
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
    session.tap(button);
    std::string error = expectScreen(session, screen);
    if (!error.empty()) {
        return error;
    }
    session.runSeconds(1.0);
    return {};
}

std::string visitTheShop(GameSession& session)
{
    return openFromMenuBar(session, kMenuShop, "ShopLayer");
}

std::string visitTheGacha(GameSession& session)
{
    return openFromMenuBar(session, kMenuGacha, "GachaLayer");
}

std::string visitTheBook(GameSession& session)
{
    return openFromMenuBar(session, kMenuBook, "DictionaryLayer");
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
        return "no parents' panel";
    }
    session.runSeconds(1.0);
    gx::GxSprite* panel = place->spParentsBack.get();
    const gx::GxRect box = panel->getBoundingBox();
    const GxPoint centre = panel->getParent()->localToWorld(GxPoint(box.origin.x + box.size.width / 2.0f, box.origin.y + box.size.height / 2.0f));
    session.tap(centre);
    return expectScreen(session, "ParentsLayer");
}

std::string backToTheGarden(GameSession& session)
{
    return openFromMenuBar(session, kMenuGarden, "MainLayer");
}

// What the saved state holds, for the start that follows to compare.
std::string reportState(GameSession& /*session*/)
{
    std::printf("state gold=%lld sold=%lld children=%lld\n", GameSession::queryNumber("select gold from common"),
                GameSession::queryNumber("select coalesce(sum(qty), 0) from pomvi"),
                GameSession::queryNumber("select count(*) from children where pomvi >= 0"));
    return {};
}

}  // namespace

std::vector<SessionScript::Step> SessionScript::steps()
{
    return {
        {"title to garden", enterGardenFromTitle},
        {"tutorial", readTheTutorial},
        {"births", waitForBirths},
        {"shipping", shipChildren},
        {"background and return", backgroundAndReturn},
        {"shop", visitTheShop},
        {"gacha", visitTheGacha},
        {"collection book", visitTheBook},
        {"help", readAHelpTopic},
        {"back to the garden", backToTheGarden},
        {"parent selection", openTheParentSelection},
        {"saved state", reportState},
    };
}

std::vector<SessionScript::Step> SessionScript::resumeSteps()
{
    return {
        {"title to garden", enterGardenFromTitle},
        {"saved state", reportState},
    };
}
