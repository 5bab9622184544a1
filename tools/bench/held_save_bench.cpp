// gx_held_save_bench: the longest frame of each of the player's actions that write the save, with the
// save free and with another program holding it (an open "begin exclusive" on the file, as a second
// copy of the game or a backup would, taken once the garden shows its children), in wall time,
// since a write waits outside the CPU.
//
//   gx_held_save_bench [rounds]      (default 5 rounds of every action each way, in turn)
//
// The whole game runs headless over the built resources (GameSession, on a temporary game state
// whose garden holds every child the master data allows): a flick in the garden that picks up
// children and sends them into the box, a return from the background to the garden, the shop's Buy
// of the first food, and the gacha's run button and its Yes. Each action is timed frame by frame,
// from the finger's last move to the frames the game answers in (a sale, a purchase, a refusal);
// going to the background is timed too, where the game may wait to get the save out.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/layers/GxMenuItem.h"
#include "game/core/services/Common.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/ui/dialogs/DialogLayer.h"
#include "game/garden/MainLayer.h"
#include "game/platform/NativeAccessObjC.h"
#include "game/platform/views/AlertView.h"
#include "game/screens/gacha/GachaLayer.h"
#include "game/screens/shop/ShopDetailLayer.h"
#include "game/screens/shop/ShopLayer.h"
#include "tests/support/OtherProgramsLock.h"
#include "tools/bench/TemporaryFolder.h"
#include "tools/session/GameSession.h"
#include "tools/common/CommandLine.h"

using gx::GxPoint;
using gx::test::OtherProgramsLock;

namespace {

namespace fs = std::filesystem;

constexpr long kDefaultRounds = 5;
constexpr long kMaxRounds = 100;
// The frames an action is followed for after its finger lets go: the game answers within them.
constexpr int kAnswerFrames = 6;
// The title's open ground (a tap there enters the garden), the middle of the screen (a tap there
// puts the gacha's result away) and the menu bar's buttons.
constexpr GxPoint kTitleGround(160.0f, 284.0f);
constexpr GxPoint kScreenMiddle(160.0f, 284.0f);
constexpr float kMenuBarY = 26.0f;
constexpr GxPoint kMenuGarden(32.0f, kMenuBarY);
constexpr GxPoint kMenuShop(96.0f, kMenuBarY);
constexpr GxPoint kMenuGacha(160.0f, kMenuBarY);
// A swipe from child to child in this many frames each, then a flick: this many upward moves of
// this many points within one frame (the garden judges a flick by the finger's last moves).
constexpr int kStepsBetweenChildren = 3;
constexpr int kFlickMoves = 10;
constexpr float kFlickRise = 12.0f;
constexpr int kGold = 1000000;
// The gacha's movie is waited for this long at most, a frame every so often while it decodes; with
// no movie, its result comes within a minute of the game's time or not at all.
constexpr auto kLongestMovie = std::chrono::seconds(120);
constexpr auto kMovieFramePause = std::chrono::milliseconds(2);
constexpr int kResultFrames = 60 * GameSession::kFramesPerSecond;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool run(const char* sql)
{
    SqlStatement statement(sql);
    return statement.execute();
}

// The longest frame of each action, over the rounds.
struct Timings {
    std::vector<double> flick;
    std::vector<double> background;
    std::vector<double> foreground;
    std::vector<double> buy;
    std::vector<double> drawYes;
};

class Bench {
public:
    Bench(GameSession& session, std::string savePath)
        : m_session(session)
        , m_savePath(std::move(savePath))
    {
    }

    // Runs the frames the game answers an action in; the longest of them, with the action's own
    // moves timed into the first.
    double answerFrames(Clock::time_point actionStart)
    {
        double longest = 0.0;
        for (int frame = 0; frame < kAnswerFrames; ++frame) {
            m_session.runFrames(1);
            longest = std::max(longest, millisecondsSince(actionStart));
            actionStart = Clock::now();
        }
        return longest;
    }

    // A tap whose release is timed with the frames that follow it.
    double timedTap(GxPoint point)
    {
        m_session.fingerDown(point);
        m_session.runFrames(2);
        const Clock::time_point start = Clock::now();
        m_session.fingerUp(point);
        return answerFrames(start);
    }

    double timedTapNode(gx::GxNode* node)
    {
        const gx::GxRect rect = GameSession::worldRect(node);
        return timedTap(GxPoint((rect.minX() + rect.maxX()) / 2.0f, (rect.minY() + rect.maxY()) / 2.0f));
    }

    // Closes what the game says over the screen: its alerts (a save problem) and dialogs.
    void dismissMessages()
    {
        for (int i = 0; i < 8; ++i) {
            if (const AlertView* alert = AlertView::topmost()) {
                m_session.tapRect(alert->buttonRect(0));
            } else if (DialogLayer* dialog = GameSession::lastInTree<DialogLayer>(m_session.runningScreen())) {
                const std::vector<gx::GxMenuItem*> buttons = GameSession::usableMenuItems(dialog);
                if (buttons.empty()) {
                    return;
                }
                m_session.tapNode(buttons.front());
            } else {
                return;
            }
            m_session.runSeconds(0.5);
        }
    }

    bool show(GxPoint menuButton, const char* screen)
    {
        m_session.runSeconds(0.5);
        dismissMessages();
        m_session.closeFullScreenAd();
        if (m_session.screenName() != screen) {
            m_session.tap(menuButton);
        }
        if (!m_session.waitForScreen(screen)) {
            std::fprintf(stderr, "held-save bench: the screen is \"%s\", not %s\n", m_session.screenName().c_str(),
                screen);
            return false;
        }
        m_session.runSeconds(0.5);
        m_session.closeFullScreenAd();
        dismissMessages();
        return true;
    }

    // Every slot holds a child born an hour ago that tires only in a day; the garden is opened
    // again so that it shows them.
    bool fillTheGarden()
    {
        if (!show(kMenuShop, "ShopLayer")) {
            return false;
        }
        const int slots = static_cast<int>(Common::getInstance()->getConfigNumber("POMVI_CHILDREN_MAX", 0.0));
        run("delete from children;");
        for (int key = 0; key < slots; ++key) {
            SqlStatement child("insert into children(key,pomvi,x,y,born_time,tired_time,unko_time,born_state) "
                               "values (?,?,-1,-1,julianday('now') - 1.0 / 24,julianday('now') + 1,"
                               "julianday('now') + 2,1);");
            child.bindInt(key);
            child.bindInt(key % 4);
            child.execute();
        }
        return show(kMenuGarden, "MainLayer");
    }

    // A swipe through every child on show that picks them up, ending in a flick towards the box.
    double flick()
    {
        std::vector<GxPoint> children;
        if (auto* garden = dynamic_cast<MainLayer*>(m_session.runningScreen())) {
            for (const gx::RetainRef<Pomvi>& child : garden->children) {
                gx::GxNode* figure = child ? child->getDisplayNode() : nullptr;
                if (figure != nullptr && figure->getParent() != nullptr && figure->isVisible()) {
                    children.push_back(figure->getParent()->localToWorld(figure->getPosition()) + GxPoint(0.0f, 5.0f));
                }
            }
        }
        if (children.empty()) {
            children.push_back(GxPoint(160.0f, 200.0f));
        }
        GxPoint finger = children.front();
        m_session.fingerDown(finger);
        m_session.runFrames(1);
        for (const GxPoint& next : children) {
            for (int step = 1; step <= kStepsBetweenChildren; ++step) {
                const float along = static_cast<float>(step) / kStepsBetweenChildren;
                m_session.fingerMove(finger + (next - finger) * along);
                m_session.runFrames(1);
            }
            finger = next;
        }
        const Clock::time_point start = Clock::now();
        for (int move = 0; move < kFlickMoves; ++move) {
            finger.y += kFlickRise;
            m_session.fingerMove(finger);
        }
        m_session.fingerUp(finger);
        const double longest = answerFrames(start);
        m_session.runSeconds(3.0);
        return longest;
    }

    // Every action once; with `held`, another program holds the save from the moment the garden
    // shows its children until the round ends.
    bool round(bool held, Timings* timings)
    {
        if (!fillTheGarden()) {
            return false;
        }
        std::unique_ptr<OtherProgramsLock> other;
        if (held) {
            other = std::make_unique<OtherProgramsLock>(m_savePath);
            if (!other->held()) {
                std::fprintf(stderr, "held-save bench: the save cannot be locked\n");
                return false;
            }
        }
        timings->flick.push_back(flick());
        dismissMessages();

        Clock::time_point start = Clock::now();
        m_session.goToBackground();
        timings->background.push_back(millisecondsSince(start));
        start = Clock::now();
        m_session.returnToForeground();
        timings->foreground.push_back(answerFrames(start));
        dismissMessages();

        if (!show(kMenuShop, "ShopLayer")) {
            return false;
        }
        auto* shop = dynamic_cast<ShopLayer*>(m_session.runningScreen());
        gx::GxNode* cards = shop != nullptr && shop->tableView() != nullptr ? shop->tableView()->container() : nullptr;
        if (cards == nullptr) {
            std::fprintf(stderr, "held-save bench: the shop shows no cards\n");
            return false;
        }
        m_session.tap(cards->localToWorld(GxPoint(ShopLayer::kColumnWidth / 2.0f, 200.0f)));
        m_session.runSeconds(0.5);
        auto* popup = GameSession::lastInTree<ShopDetailLayer>(shop);
        if (popup == nullptr || popup->buyButton() == nullptr) {
            std::fprintf(stderr, "held-save bench: the first card opens no popup\n");
            return false;
        }
        timings->buy.push_back(timedTapNode(popup->buyButton()));
        m_session.runSeconds(0.5);
        dismissMessages();
        // A purchase that was refused leaves the popup open.
        if (auto* left = GameSession::lastInTree<ShopDetailLayer>(shop)) {
            m_session.tapNode(left->closeButton());
            m_session.runSeconds(0.5);
        }

        if (!show(kMenuGacha, "GachaLayer")) {
            return false;
        }
        auto* gacha = dynamic_cast<GachaLayer*>(m_session.runningScreen());
        if (gacha == nullptr || gacha->getRunButton() == nullptr) {
            std::fprintf(stderr, "held-save bench: the gacha has no run button\n");
            return false;
        }
        const double runButton = timedTapNode(gacha->getRunButton());
        m_session.runSeconds(0.5);
        double yes = runButton;
        DialogLayer* question = GameSession::lastInTree<DialogLayer>(gacha);
        const std::vector<gx::GxMenuItem*> answers = GameSession::usableMenuItems(question);
        if (!answers.empty()) {
            yes = std::max(yes, timedTapNode(answers.front()));
        }
        timings->drawYes.push_back(yes);
        waitForTheResult(*gacha);
        dismissMessages();
        return true;
    }

    // The movie of a booked draw plays to its end, decoded on a thread of its own at the machine's
    // pace, and a tap on its result loads the gacha anew. A draw that was not booked shows none.
    void waitForTheResult(const GachaLayer& gacha)
    {
        const Clock::time_point deadline = Clock::now() + kLongestMovie;
        int framesWithoutMovie = 0;
        while (!gacha.isResultShown() && Clock::now() < deadline) {
            if (NativeAccessObjC::getInstance()->movie().isLoaded()) {
                std::this_thread::sleep_for(kMovieFramePause);
            } else if (++framesWithoutMovie > kResultFrames) {
                return;
            }
            m_session.runFrames(1);
        }
        m_session.runSeconds(1.0);
        m_session.tap(kScreenMiddle);
        m_session.waitForScreen("GachaLayer");
    }

private:
    GameSession& m_session;
    const std::string m_savePath;
};

void report(const char* what, std::vector<double> times)
{
    if (times.empty()) {
        return;
    }
    std::sort(times.begin(), times.end());
    std::printf("  %-52s median %8.1f ms, worst %8.1f ms\n", what, times[times.size() / 2], times.back());
}

void reportAll(const char* heading, const Timings& timings)
{
    std::printf("%s (longest frame of each action, wall time, %zu rounds)\n", heading, timings.flick.size());
    report("a flick's release and the frames after it", timings.flick);
    report("a return from the background and its first frames", timings.foreground);
    report("the shop's Buy", timings.buy);
    report("the gacha's run button and Yes", timings.drawYes);
    report("going to the background (may wait for the save)", timings.background);
}

}  // namespace

int main(int argc, char** argv)
{
    long rounds = kDefaultRounds;
    if (argc > 2 || (argc == 2 && !gxtool::readWholeNumber(argv[1], 1, kMaxRounds, &rounds))) {
        std::fprintf(stderr, "usage: gx_held_save_bench [rounds 1-%ld]\n", kMaxRounds);
        return 2;
    }
    TemporaryFolder data("gx-held-save-bench");
    if (data.path().empty()) {
        std::fprintf(stderr, "held-save bench: no temporary folder\n");
        return 1;
    }
    GameSession session;
    GameSession::Options options;
    options.resources = GX_BENCH_BUILT_ASSETS_DIR;
    options.data = data.path() + "/";
    if (!session.launch(options)) {
        return 1;
    }
    session.runSeconds(1.0);
    session.closeFullScreenAd();
    Bench bench(session, data.path() + "/sqlite.db");
    bench.dismissMessages();
    SqlStatement gold("update common set tutorial = 1, gold = ?;");
    gold.bindInt(kGold);
    if (!gold.execute()) {
        return 1;
    }
    session.tap(kTitleGround);
    if (!session.waitForScreen("MainLayer")) {
        std::fprintf(stderr, "held-save bench: the title does not open the garden\n");
        return 1;
    }
    Timings free;
    Timings held;
    for (long i = 0; i < rounds; ++i) {
        if (!bench.round(false, &free) || !bench.round(true, &held)) {
            return 1;
        }
    }
    reportAll("the save free", free);
    reportAll("the save held by another program", held);
    session.quit();
    return 0;
}
