/*
 * Drives a two-item menu with finger reports sent through the view and compares the calls that
 * reach its items, their tap target and a bystander with an expected log. Most cases are rows of a
 * script table: a setup is applied to a fresh menu, the log is cleared, the steps are performed,
 * one frame is run, and then the log, the menu's state and its selected item are checked. The
 * bystander sits behind the menu in the touch order, so an entry from it proves that the menu did
 * not take that touch. Further tests cover layout and touch priority, a second finger and a scaled
 * menu.
 */
#include "engine/render/layers/GxMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/input/GxTargetedTouchHandler.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "tests/engine/core/TouchTestSupport.h"
#include "tests/engine/render/LayerTestSupport.h"
#include "tests/engine/render/MenuTestSupport.h"

namespace gx::test {
namespace {

using Log = std::vector<std::string>;

// The menu's origin is the window's centre (160, 240); the items lie 80 x 40 around these
// positions, so A covers GL points (60..140, 80..120) and B (180..260, 80..120).
const GxPoint kItemA(-60, -140);
const GxPoint kItemB(60, -140);
const GxSize kItemSize(80, 40);

// Where fingers go, in view pixels from the top left.
constexpr float kOnAX = 100;
constexpr float kOnBX = 220;
// View y 380 is GL 480 - 380 = 100, halfway up both items.
constexpr float kItemsY = 380;
// Gives GL (160, 280), which is in the gap between A's right edge at 140 and B's left edge at 180
// and also above both items.
constexpr float kOffX = 160;
constexpr float kOffY = 200;

// Presses, moves and lifts within a script must carry the same finger number to count as one
// touch. It is not the number in the bystander's entries: finger 7 is logged there as 0.
constexpr intptr_t kFinger = 7;

// Conditions put in place before the first touch, as opposed to the steps that change the menu
// while a finger is down.
enum class Setup { kPlain, kParentHidden, kItemADisabled, kItemAHidden, kMenuDisabled };
// The first four steps are finger reports; the others alter the menu or the scene in the middle of
// a touch.
enum class Step { kBegin, kMove, kEnd, kCancel, kRemoveA, kRemoveAll, kLeaveScene, kDisableMenu };

// The coordinates matter for finger reports only, so the remaining steps pass 0, 0.
struct Action {
    Step step;
    float x;
    float y;
};

struct TouchScript {
    const char* name;
    Setup setup;
    std::vector<Action> actions;
    Log expected;
    // The menu's selected item afterwards; "" for none.
    const char* selectedAfter;
};

// Adds a running scene, a tap target and a bystander to the layer fixture. Menus are not built in
// SetUp, because the script test needs a new one for every row.
class GxMenuTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        m_scene = runNewScene();
        m_target = new TapTarget(&m_log);
        // Offered every touch the menu does not swallow, after the menu.
        m_bystander = TouchReceiver::create("bystander", &m_log);
        // Declining the touch means the bystander logs its beginning and then hears no more of it,
        // so no move or lift from it appears in the expected logs.
        m_bystander->claims = false;
        m_director->getTouchDispatcher()->addTargetedDelegate(m_bystander, 0, false);
    }
    void TearDown() override
    {
        // The target was made with new, so the fixture owns a reference and has to give it back.
        m_target->release();
        LayerTest::TearDown();
    }

    // A menu of items A and B inside a holder node of the running scene.
    GxMenu* addMenu(GxNode** holderOut)
    {
        // Each call overwrites m_a and m_b, which therefore refer to the items of the latest menu.
        m_a = LoggingItem::create("A", &m_log, kItemA, kItemSize);
        m_b = LoggingItem::create("B", &m_log, kItemB, kItemSize);
        m_a->setTarget(m_target, TapTarget::callback());
        m_b->setTarget(m_target, TapTarget::callback());
        GxMenu* menu = GxMenu::createWithItems(m_a, m_b, nullptr);
        // The holder lets a test hide the menu's parent, or take the whole branch out of the
        // scene, without touching the menu itself.
        GxNode* holder = GxNode::create();
        holder->addChild(menu);
        m_scene->addChild(holder);
        *holderOut = holder;
        return menu;
    }

    void perform(const Action& action, GxMenu* menu, GxNode* holder)
    {
        switch (action.step) {
        case Step::kBegin:
            report(Report::kBegin, kFinger, action.x, action.y);
            break;
        case Step::kMove:
            report(Report::kMove, kFinger, action.x, action.y);
            break;
        case Step::kEnd:
            report(Report::kEnd, kFinger, action.x, action.y);
            break;
        case Step::kCancel:
            report(Report::kCancel, kFinger, action.x, action.y);
            break;
        case Step::kRemoveA:
            menu->removeChild(m_a);
            break;
        case Step::kRemoveAll:
            menu->removeAllChildren();
            break;
        case Step::kLeaveScene:
            // Takes the menu out of the running scene along with its parent. The caller must hold
            // a reference to the holder, since the menu is still inspected afterwards.
            holder->removeFromParent();
            break;
        case Step::kDisableMenu:
            menu->setEnabled(false);
            break;
        }
    }

    Log m_log;
    GxScene* m_scene = nullptr;
    TapTarget* m_target = nullptr;
    TouchReceiver* m_bystander = nullptr;
    // Set by addMenu() and not retained here, so they are not to be used once the items have been
    // removed and the frame has ended.
    LoggingItem* m_a = nullptr;
    LoggingItem* m_b = nullptr;
};

TEST_F(GxMenuTest, TouchScriptsThroughTheViewSelectAndActivateTheItemUnderTheFinger)
{
    // The selection outlives a tap and even a cancel, so both leave "A", while sliding off clears
    // it. Removing the tracked item drops it without an unselect, whereas disabling the menu or
    // leaving the scene does unselect it. The move within A goes to view (130, 395), which is GL
    // (130, 85) and still inside 60..140 by 80..120.
    const TouchScript scripts[] = {
        {"tap on A", Setup::kPlain,
         {{Step::kBegin, kOnAX, kItemsY}, {Step::kEnd, kOnAX, kItemsY}},
         {"A.select", "A.unselect", "A.activate", "tapped A"}, "A"},
        {"slide off A and lift elsewhere", Setup::kPlain,
         {{Step::kBegin, kOnAX, kItemsY}, {Step::kMove, kOffX, kOffY}, {Step::kEnd, kOffX, kOffY}},
         {"A.select", "A.unselect"}, ""},
        {"slide from A onto B", Setup::kPlain,
         {{Step::kBegin, kOnAX, kItemsY}, {Step::kMove, kOnBX, kItemsY}, {Step::kEnd, kOnBX, kItemsY}},
         {"A.select", "A.unselect", "B.select", "B.unselect", "B.activate", "tapped B"}, "B"},
        {"move within A keeps it", Setup::kPlain,
         {{Step::kBegin, kOnAX, kItemsY}, {Step::kMove, kOnAX + 30, kItemsY + 15}, {Step::kEnd, kOnAX + 30, kItemsY}},
         {"A.select", "A.unselect", "A.activate", "tapped A"}, "A"},
        {"begin off every item passes on", Setup::kPlain,
         {{Step::kBegin, kOffX, kOffY}, {Step::kEnd, kOffX, kOffY}},
         {"bystander.began 0"}, ""},
        {"cancel activates nothing", Setup::kPlain,
         {{Step::kBegin, kOnAX, kItemsY}, {Step::kCancel, kOnAX, kItemsY}},
         {"A.select", "A.unselect"}, "A"},
        {"invisible parent passes the touch on", Setup::kParentHidden,
         {{Step::kBegin, kOnAX, kItemsY}, {Step::kEnd, kOnAX, kItemsY}},
         {"bystander.began 0"}, ""},
        {"disabled item is never found", Setup::kItemADisabled,
         {{Step::kBegin, kOnAX, kItemsY}, {Step::kEnd, kOnAX, kItemsY}},
         {"bystander.began 0"}, ""},
        {"invisible item is never found", Setup::kItemAHidden,
         {{Step::kBegin, kOnAX, kItemsY}, {Step::kEnd, kOnAX, kItemsY}},
         {"bystander.began 0"}, ""},
        {"disabled menu claims nothing", Setup::kMenuDisabled,
         {{Step::kBegin, kOnAX, kItemsY}, {Step::kEnd, kOnAX, kItemsY}},
         {"bystander.began 0"}, ""},
        {"removing the tracked item leaves no selection", Setup::kPlain,
         {{Step::kBegin, kOnAX, kItemsY}, {Step::kRemoveA, 0, 0}, {Step::kEnd, kOnAX, kItemsY}},
         {"A.select"}, ""},
        {"removing every item while tracking leaves no selection", Setup::kPlain,
         {{Step::kBegin, kOnAX, kItemsY}, {Step::kRemoveAll, 0, 0}, {Step::kMove, kOnBX, kItemsY},
          {Step::kEnd, kOnBX, kItemsY}},
         {"A.select"}, ""},
        {"disabling the menu mid-touch lets the item go and the lift activates nothing", Setup::kPlain,
         {{Step::kBegin, kOnAX, kItemsY}, {Step::kDisableMenu, 0, 0}, {Step::kMove, kOnBX, kItemsY},
          {Step::kEnd, kOnBX, kItemsY}},
         {"A.select", "A.unselect"}, ""},
        {"leaving the scene mid-touch unselects without activating", Setup::kPlain,
         {{Step::kBegin, kOnAX, kItemsY}, {Step::kLeaveScene, 0, 0}, {Step::kEnd, kOnAX, kItemsY}},
         {"A.select", "A.unselect"}, ""},
    };
    for (const TouchScript& script : scripts) {
        SCOPED_TRACE(script.name);
        GxNode* holder = nullptr;
        GxMenu* menu = addMenu(&holder);
        // One of the steps removes the holder from the scene. The extra reference keeps it and the
        // menu alive for the checks and the cleanup below.
        holder->retain();
        switch (script.setup) {
        case Setup::kPlain:
            break;
        case Setup::kParentHidden:
            holder->setVisible(false);
            break;
        case Setup::kItemADisabled:
            m_a->setEnabled(false);
            break;
        case Setup::kItemAHidden:
            m_a->setVisible(false);
            break;
        case Setup::kMenuDisabled:
            menu->setEnabled(false);
            break;
        }
        // Clearing after the setup leaves only what the script's own steps cause, and drops the
        // entries of the row before.
        m_log.clear();
        for (const Action& action : script.actions) {
            perform(action, menu, holder);
        }
        // The frame after the touches, which delivers a release that came with its press.
        nextFrame();
        EXPECT_EQ(m_log, script.expected);
        // However the touch ended, the menu must be ready for a new one, including after its items
        // were removed or it was disabled halfway.
        EXPECT_EQ(menu->getState(), kMenuStateWaiting);
        const GxMenuItem* selected = menu->getSelectedItem();
        // The cast holds because addMenu() puts nothing but LoggingItems into the menu. Comparing
        // with a std::string compares the text and not the pointers.
        EXPECT_EQ(selected != nullptr ? static_cast<const LoggingItem*>(selected)->name() : "",
                  std::string(script.selectedAfter));
        // Each row's menu covers the same spot, so the old one must leave the scene before the
        // next is added, or it could take the touches meant for its successor.
        holder->removeFromParent();
        holder->release();
        endFrame();
    }
}

TEST_F(GxMenuTest, ItemsAreAddedInOrderAroundTheWindowCentreAndTheMenuTakesTouchesFirst)
{
    GxNode* holder = nullptr;
    GxMenu* menu = addMenu(&holder);
    EXPECT_FLOAT_EQ(menu->getPosition().x, 160);
    EXPECT_FLOAT_EQ(menu->getPosition().y, 240);
    EXPECT_FLOAT_EQ(menu->getContentSize().width, 320);
    EXPECT_FLOAT_EQ(menu->getContentSize().height, 480);
    EXPECT_TRUE(menu->getIgnoreAnchorPointForPosition());
    EXPECT_TRUE(menu->isColorCascading());
    EXPECT_TRUE(menu->isOpacityCascading());
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    EXPECT_EQ(menu->getChildren()->at(0), m_a);
    // Z orders follow the argument order of createWithItems, starting at 0.
    EXPECT_EQ(m_a->getZOrder(), 0);
    EXPECT_EQ(m_b->getZOrder(), 1);

    GxTouchDispatcher* dispatcher = m_director->getTouchDispatcher();
    // The cast fits because the search runs over the targeted handlers. A failed search stays null
    // through it and is caught by the assertion.
    const auto* handler =
        static_cast<GxTargetedTouchHandler*>(dispatcher->findHandler(dispatcher->getTargetedHandlers(), menu));
    ASSERT_NE(handler, nullptr);
    // Lower priorities are served first, so -128 puts the menu ahead of the bystander at 0, and
    // swallowing keeps a claimed touch from going further.
    EXPECT_EQ(handler->priority(), -128);
    EXPECT_TRUE(handler->swallowsTouches());
    EXPECT_EQ(dispatcher->getTargetedHandlers()->at(0), handler) << "ahead of the bystander at 0";
}

TEST_F(GxMenuTest, AMenuWhileTrackingClaimsNoSecondFinger)
{
    GxNode* holder = nullptr;
    addMenu(&holder);
    m_log.clear();
    report(Report::kBegin, 1, kOnAX, kItemsY);
    // Finger 2 lands on B, but the menu is busy with finger 1, so the touch passes to the
    // bystander. Lifting finger 2 must not disturb A either, which is still activated when finger
    // 1 lifts on it.
    report(Report::kBegin, 2, kOnBX, kItemsY);
    report(Report::kEnd, 2, kOnBX, kItemsY);
    report(Report::kEnd, 1, kOnAX, kItemsY);
    nextFrame();
    EXPECT_EQ(m_log, (Log{"A.select", "bystander.began 1", "A.unselect", "A.activate", "tapped A"}));
}

// Each touch has to be converted into the menu's own space before it is compared with an item's
// rect; unscaled rects would miss these taps.
TEST_F(GxMenuTest, AScaledMenuFindsItemsInTheirOwnSpace)
{
    GxNode* holder = nullptr;
    GxMenu* menu = addMenu(&holder);
    // Halved about the window's centre: A's centre lands on GL (210, 290) and B's on (270, 290),
    // each 40 x 20, with a gap from x 230 to 250.
    menu->setScale(0.5f);
    m_log.clear();
    // View y 190 is GL 480 - 190 = 290. The taps at x 210 and 270 hit the centres of A and B, and
    // x 240 falls midway in the gap, so that one goes to the bystander.
    tap(3, 210, 190);
    tap(4, 240, 190);
    tap(5, 270, 190);
    EXPECT_EQ(m_log, (Log{"A.select", "A.unselect", "A.activate", "tapped A", "bystander.began 0", "B.select",
                          "B.unselect", "B.activate", "tapped B"}));
}

}  // namespace
}  // namespace gx::test
