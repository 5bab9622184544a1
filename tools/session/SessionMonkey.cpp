/*
 * Plays random actions on a game session and watches whether screens hold more engine objects from
 * visit to visit. play alternates act, which draws one weighted action, with noteScreen, which
 * files a count under the screen's name and a text of the game's state; growth later compares only
 * counts with equal texts. All choices come from one generator, so the number and order of draws
 * decide what a seed replays: an added or moved draw changes every action after it.
 */
#include "tools/session/SessionMonkey.h"

#include <algorithm>

#include "engine/core/base/GxObject.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "engine/render/layers/GxMenuItem.h"
#include "game/core/services/gameStatements.h"
#include "game/core/ui/dialogs/ModalDialogLayer.h"
#include "game/screens/shop/ShopDetailLayer.h"
#include "tools/session/GameSession.h"

using gx::GxPoint;

namespace {

// How often the monkey does each thing, out of 100.
constexpr int kButtonWeight = 25;
// The five weights sum to 98, which leaves 2 in 100 for the background; raising one takes from
// that rest.
constexpr int kTapWeight = 30;
constexpr int kSwipeWeight = 20;
constexpr int kFlickWeight = 15;
constexpr int kWaitWeight = 8;
// The rest: to the background and back.

}  // namespace

SessionMonkey::SessionMonkey(GameSession& session, unsigned seed)
    : m_session(session)
    , m_random(seed)
{
}

void SessionMonkey::play(int frames)
{
    // The end is counted in frames, and those noteScreen spends on settling count as well.
    const long end = m_session.framesRun() + frames;
    while (m_session.framesRun() < end) {
        act();
        noteScreen();
    }
}

void SessionMonkey::act()
{
    // A player gets past the full-screen ad first; the screens under it are what is soaked.
    m_session.closeFullScreenAd();
    const gx::GxSize size = m_session.designSize();
    std::uniform_real_distribution<float> across(0.0f, size.width);
    std::uniform_real_distribution<float> up(0.0f, size.height);
    // Drawn in a statement of its own because C++ leaves the order of a call's arguments open, and
    // a seed must give the same point with any compiler.
    const float x = across(m_random);
    const GxPoint point(x, up(m_random));
    // Each branch takes its weight off the draw, and the first to go below zero plays. A draw of
    // 40 becomes 15 after the buttons, then -15, so it is a tap.
    int choice = std::uniform_int_distribution<int>(0, 99)(m_random);
    ++m_actions;
    if ((choice -= kButtonWeight) < 0) {
        // Players mostly tap what looks tappable: a button of the screen, a dialog or the bar.
        const std::vector<gx::GxMenuItem*> buttons =
            GameSession::usableMenuItems(gx::GxDirector::getInstance()->getRunningScene());
        if (buttons.empty()) {
            m_session.tap(point);
        } else {
            m_session.tapNode(buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(m_random)]);
        }
    } else if ((choice -= kTapWeight) < 0) {
        m_session.tap(point);
    } else if ((choice -= kSwipeWeight + kFlickWeight) < 0) {
        // A swipe moves over many frames, a flick over a few.
        const bool flick = choice >= -kFlickWeight;
        // The choice lies between -35 and -1 here: draws 55 to 74 end at -16 or lower and swipe,
        // draws 75 to 89 flick.
        const int frames = flick ? std::uniform_int_distribution<int>(1, 4)(m_random)
                                 : std::uniform_int_distribution<int>(6, 30)(m_random);
        const float toX = across(m_random);
        const float toY = up(m_random);
        m_session.drag(point, GxPoint(toX, toY), frames);
    } else if ((choice -= kWaitWeight) < 0) {
        m_session.runFrames(std::uniform_int_distribution<int>(10, 120)(m_random));
    } else {
        m_session.goToBackground();
        m_session.returnToForeground();
    }
    m_session.runFrames(std::uniform_int_distribution<int>(0, 12)(m_random));
}

void SessionMonkey::noteScreen()
{
    const std::string screen = m_session.screenName();
    // The name is empty during a transition between screens.
    if (screen.empty() || screen == m_lastScreen) {
        return;
    }
    // Set before the settling, so a screen that gives way meanwhile gets no count and is not tried
    // again until another has been noted.
    m_lastScreen = screen;
    m_session.runFrames(kSettleFrames);
    if (m_session.screenName() == screen) {
        // Pictures and animations other screens left in the caches are not this screen's.
        gx::GxDirector::getInstance()->purgeCachedData();
        gx::GxNode* scene = gx::GxDirector::getInstance()->getRunningScene();
        m_visits[screen].push_back(Visit{gx::GxObject::getLiveObjectCount(), countedState() + overlaysOf(scene)});
    }
}

std::vector<std::string> SessionMonkey::growth() const
{
    std::vector<std::string> lines;
    for (const auto& [screen, visits] : m_visits) {
        // The visit numbers of each state, in order.
        std::map<std::string, std::vector<size_t>> byState;
        for (size_t i = 0; i < visits.size(); ++i) {
            byState[visits[i].state].push_back(i);
        }
        for (const auto& [state, numbers] : byState) {
            // Two visits make the baseline, so a third is the first that can be judged.
            if (numbers.size() < 3) {
                continue;
            }
            // The larger of the first two counts is the baseline. With 900 and 950, a last visit
            // of 1014 still passes and 1015 is reported; a peak on a visit in between is not
            // looked at.
            const uint32_t first = std::max(visits[numbers[0]].liveObjects, visits[numbers[1]].liveObjects);
            const uint32_t last = visits[numbers.back()].liveObjects;
            if (last > first + kGrowthAllowance) {
                lines.push_back(screen + ": " + std::to_string(last) + " live objects on visit " +
                                std::to_string(numbers.back() + 1) + ", " + std::to_string(first) +
                                " on the first visits with " + state);
            }
        }
    }
    return lines;
}

std::string SessionMonkey::overlaysOf(gx::GxNode* scene)
{
    std::string overlays;
    // Each part starts with a comma because it is appended to countedState's text, as in "12 kinds
    // found, 3 new, a dialog open".
    if (GameSession::lastInTree<ModalDialogLayer>(scene) != nullptr) {
        overlays += ", a dialog open";
    }
    if (GameSession::lastInTree<ShopDetailLayer>(scene) != nullptr) {
        overlays += ", the item popup open";
    }
    return overlays;
}

std::string SessionMonkey::countedState()
{
    // This text is part of the key growth groups by, so anything added to it splits the visits
    // into smaller groups, and those under three are not judged.
    return std::to_string(GameSession::queryNumber(sql::kCountFoundKinds)) + " kinds found, " +
           std::to_string(GameSession::queryNumber(sql::kCountNewKinds)) + " new";
}
