// The dialogs as the game's scene files make them, driven through the GL view under the fixed
// clock: the yes/no and OK dialog reports its buttons to its delegate and closes when allowed, the
// share dialog posts its text and leaves a sixth of a second after OK, and both swallow every touch
// meant for the screen below.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/render/layers/GxMenuItem.h"
#include "tests/game/core/ui/ScreenTestSupport.h"

namespace gx::test {
namespace {

// Records the buttons it is told of and answers with `close`; may run an action of the test first.
class ButtonRecorder : public DialogCallbackDelegate {
public:
    virtual ~ButtonRecorder() = default;
    bool onDialogButton(DialogLayer* dialog, int button) override
    {
        // The record is made before onButton runs, because that action may take the dialog away;
        // afterwards the handler reads only its own `close` and leaves the dialog pointer alone.
        buttons.push_back(button);
        lastDialog = dialog;
        if (onButton) {
            onButton();
        }
        return close;
    }
    std::vector<int> buttons;
    // A plain pointer for comparing addresses: the tests look at it after the dialog has closed,
    // so it must not be followed.
    DialogLayer* lastDialog = nullptr;
    bool close = true;
    std::function<void()> onButton;
};

class CloseRecorder : public DialogShareCallbackDelegate {
public:
    virtual ~CloseRecorder() = default;
    void onShareDialogClosed(DialogShareLayer* dialog) override { closed.push_back(dialog); }
    // One entry for each call, in order, so the list shows both which dialog closed first and
    // whether one was reported twice.
    std::vector<DialogShareLayer*> closed;
};

// A screen's own touch receiver below the dialogs, at the garden's priority.
class ScreenTouches : public GxLayer {
public:
    // Touches are enabled only once init has succeeded; gxFinishCreate is given the outcome in
    // both cases.
    static ScreenTouches* create()
    {
        auto* layer = new ScreenTouches();
        const bool made = layer->init();
        if (made) {
            layer->setTouchEnabled(true);
        }
        return gxFinishCreate(layer, made);
    }
    void addToTouchDispatcher() override
    {
        GxDirector::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    }
    // Counts every touch that gets as far as this layer, so a count of 0 after a tap means the
    // dialog above kept it.
    bool touchBegan(GxTouch*, GxEvent*) override
    {
        ++touches;
        return true;
    }
    int touches = 0;
};

class DialogLayerTest : public ScreenTest {
protected:
    // The base fixture is set up first, then the screen goes into the running scene, where dialogs
    // added to it can be drawn and tapped.
    void SetUp() override
    {
        ScreenTest::SetUp();
        scene = runNewScene();
        screen = ScreenTouches::create();
        scene->addChild(screen);
    }
    // The button of the dialog's menu at that index (the files' order).
    static GxMenuItem* button(ModalDialogLayer* dialog, uint32_t index)
    {
        // The cast is unchecked, so the index must name an existing menu item. The yes/no and OK
        // dialog has yes at 0, no at 1 and OK at 2; the share dialog has Facebook at 0, Twitter at
        // 1 and OK at 2.
        return static_cast<GxMenuItem*>(dialog->getMenu()->getChildren()->at(index));
    }
    // The flags follow the order of the menu's children: {true, true, false} means yes and no are
    // shown and OK is hidden.
    static std::vector<bool> visibleButtons(ModalDialogLayer* dialog)
    {
        std::vector<bool> visible;
        for (GxObject* item : *dialog->getMenu()->getChildren()) {
            visible.push_back(static_cast<GxNode*>(item)->isVisible());
        }
        return visible;
    }

    GxScene* scene = nullptr;
    ScreenTouches* screen = nullptr;
};

TEST_F(DialogLayerTest, TheButtonsOfEachKindReachTheDelegateAndCloseTheDialog)
{
    // These are positions in the menu, not the codes the delegate receives. Yes sits at index 0
    // but is reported as 1, and no sits at index 1 but is reported as 0.
    enum { kYes = 0, kNo = 1, kOk = 2 };
    const struct {
        bool yesNo;
        int tapped;
        const char* timeline;
        std::vector<bool> visible;
        int reported;
    } cases[] = {
        {true, kYes, "yesno", {true, true, false}, DialogCallbackDelegate::kButtonYes},
        {true, kNo, "yesno", {true, true, false}, DialogCallbackDelegate::kButtonNo},
        {false, kOk, "yes", {false, false, true}, DialogCallbackDelegate::kButtonYes},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case keeps the expected list at one entry. The screen is
        // shared by the cases, so its touch count stays 0 only if no earlier case let a tap
        // through.
        ButtonRecorder delegate;
        DialogLayer* dialog = Common::getInstance()->showDialog(screen, "question", c.yesNo, &delegate);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getParent(), screen);
        EXPECT_STREQ(dialog->getMessageLabel()->getString(), "question");
        EXPECT_STREQ(dialog->getAnimationManager()->currentSequenceName(), c.timeline);
        // The box is still growing when the dialog appears; the wait lets its opening timeline
        // finish before scale, visibility and taps are checked.
        runSeconds(0.15);
        EXPECT_EQ(visibleButtons(dialog), c.visible) << c.timeline;
        EXPECT_FLOAT_EQ(dialog->getMenu()->getParent()->getScale(), 1.0f) << "the box has popped up";

        tapNode(button(dialog, static_cast<uint32_t>(c.tapped)));
        EXPECT_EQ(delegate.buttons, std::vector<int>{c.reported}) << c.timeline;
        EXPECT_EQ(delegate.lastDialog, dialog);
        EXPECT_EQ(screen->getChildrenCount(), 0u) << "closed";
        EXPECT_EQ(screen->touches, 0) << "the tap stayed with the dialog";
    }
}

TEST_F(DialogLayerTest, ADelegateThatSaysNoKeepsTheDialogOpenAndWithoutOneEitherButtonCloses)
{
    ButtonRecorder keeping;
    keeping.close = false;
    DialogLayer* kept = Common::getInstance()->showDialog(screen, "stay", true, &keeping);
    runSeconds(0.15);
    tapNode(button(kept, 0));
    tapNode(button(kept, 1));
    // Yes was tapped first and reported 1, then no reported 0; the second report also shows that a
    // refused close leaves the buttons working.
    EXPECT_EQ(keeping.buttons, (std::vector<int>{1, 0}));
    EXPECT_EQ(kept->getParent(), screen);
    // The kept dialog has to go by hand, or it would still count as a child when the loop below
    // expects 0.
    screen->removeAllChildren();

    // Each button needs a dialog of its own, since the first tap already closes it.
    for (uint32_t index : {0u, 1u}) {
        DialogLayer* alone = Common::getInstance()->showDialog(screen, "alone", true, nullptr);
        runSeconds(0.15);
        tapNode(button(alone, index));
        EXPECT_EQ(screen->getChildrenCount(), 0u) << "button " << index;
    }
}

TEST_F(DialogLayerTest, ADelegateThatTakesTheDialogsScreenAwayInsideTheHandlerIsSafe)
{
    // The screen is the dialog's only holder besides the scene; the delegate drops both.
    ButtonRecorder delegate;
    // The extra layer stands between screen and dialog, so removing it takes the dialog along
    // while the screen stays to be checked.
    GxLayer* popup = GxLayer::create();
    screen->addChild(popup);
    DialogLayer* dialog = Common::getInstance()->showDialog(popup, "thanks", false, &delegate);
    runSeconds(0.15);
    // This runs inside onDialogButton, before it returns true, so the dialog is told to close when
    // it has already left the scene.
    delegate.onButton = [popup] { popup->removeFromParent(); };
    tapNode(button(dialog, 2));
    EXPECT_EQ(delegate.buttons, std::vector<int>{1});
    EXPECT_EQ(screen->getChildrenCount(), 0u);
    // One more frame runs after the removal, so that work still pending for the dialog would
    // surface here.
    nextFrame();
}

TEST_F(DialogLayerTest, TouchesOutsideTheButtonsStayWithTheDialogUntilItCloses)
{
    ButtonRecorder delegate;
    DialogLayer* dialog = Common::getInstance()->showDialog(screen, "modal", false, &delegate);
    runSeconds(0.15);
    tapPoint(GxPoint(20.0f, 20.0f));
    tapPoint(GxPoint(160.0f, 240.0f));
    EXPECT_EQ(screen->touches, 0);
    EXPECT_TRUE(delegate.buttons.empty());
    tapNode(button(dialog, 2));
    // The same point as the first tap above now raises the count from 0 to 1, which proves that
    // the dialog, and not the choice of point, kept the earlier touch.
    tapPoint(GxPoint(20.0f, 20.0f));
    EXPECT_EQ(screen->touches, 1) << "the screen has its touches back";
}

TEST_F(DialogLayerTest, ShareButtonsPostAsOftenAsAskedAndOkClosesASixthOfASecondLater)
{
    CloseRecorder delegate;
    DialogShareLayer* dialog =
        Common::getInstance()->showShareDialog(screen, "New!", "A new kind was born", "I found one", &delegate);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getZOrder(), Common::kShareDialogZOrder);
    EXPECT_STREQ(dialog->getTitleLabel()->getString(), "New!");
    EXPECT_STREQ(dialog->getMessageLabel()->getString(), "A new kind was born");
    runSeconds(0.15);
    // Emptied after opening, so that the comparison below sees only what the three taps request.
    platform().requestLog().clear();
    tapNode(button(dialog, 0));
    tapNode(button(dialog, 0));
    tapNode(button(dialog, 1));
    // The posted text is the fourth argument of showShareDialog, not the message on display. Two
    // Facebook taps give two entries: repeats are not merged.
    EXPECT_EQ(requests(), (std::vector<std::string>{"share shareFacebook(I found one)",
                              "share shareFacebook(I found one)", "share shareTwitter(I found one)"}));
    EXPECT_TRUE(delegate.closed.empty());
    EXPECT_EQ(dialog->getParent(), screen);

    tapNode(button(dialog, 2));
    EXPECT_EQ(delegate.closed, std::vector<DialogShareLayer*>{dialog}) << "told at once";
    EXPECT_STREQ(dialog->getAnimationManager()->currentSequenceName(), "hide");
    // The dialog is still on the screen while it hides, so its OK button can be tapped again; the
    // delegate must not hear of it twice.
    tapNode(button(dialog, 2));
    EXPECT_EQ(delegate.closed.size(), 1u) << "only the first OK counts";
    // A sixth of a second is 10 frames at 60 a second. The checks after 8 and after 8 + 3 = 11
    // frames lie on either side of it without fixing the exact frame.
    runFrames(8);
    EXPECT_EQ(screen->getChildrenCount(), 1u) << "still hiding after 8/60 s";
    runFrames(3);
    EXPECT_EQ(screen->getChildrenCount(), 0u) << "gone after a sixth of a second";
    EXPECT_EQ(screen->touches, 0);
}

TEST_F(DialogLayerTest, TwoShareDialogsAreEachModalAndClosedByTheirOwnOk)
{
    CloseRecorder delegate;
    DialogShareLayer* first = Common::getInstance()->showShareDialog(screen, "1", "first", "one", &delegate);
    DialogShareLayer* second = Common::getInstance()->showShareDialog(screen, "2", "second", "two", &delegate);
    runSeconds(0.15);
    tapNode(button(second, 2));
    // 0.2 s is longer than the sixth of a second a closing share dialog stays, so the second one
    // is gone before the children are counted.
    runSeconds(0.2);
    EXPECT_EQ(delegate.closed, std::vector<DialogShareLayer*>{second});
    ASSERT_EQ(screen->getChildrenCount(), 1u);
    EXPECT_EQ(screen->getChildren()->at(0), first);
    // Closing the second dialog must not hand the touches back to the screen while the first is
    // open.
    tapPoint(GxPoint(20.0f, 20.0f));
    EXPECT_EQ(screen->touches, 0) << "the first is still modal";
    tapNode(button(first, 2));
    runSeconds(0.2);
    EXPECT_EQ(delegate.closed, (std::vector<DialogShareLayer*>{second, first}));
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

TEST_F(DialogLayerTest, HandlersBindByTheFirstFullNameThatContainsTheSelector)
{
    DialogLayer* dialog = DialogLayer::create();
    DialogShareLayer* share = DialogShareLayer::create();
    // "tapped" is part of several handler names and yields the first in the resolver's own order:
    // tappedYes for one dialog, tappedOk for the other. A target other than the resolver itself,
    // or a name belonging to the other class, yields null.
    const struct {
        extension::GxBSelectorResolver* resolver;
        GxObject* target;
        const char* selector;
        GxMenuItemSelector expected;
    } cases[] = {
        {dialog, dialog, "tappedNo", static_cast<GxMenuItemSelector>(&DialogLayer::tappedNo)},
        {dialog, dialog, "tapped", static_cast<GxMenuItemSelector>(&DialogLayer::tappedYes)},
        {dialog, dialog, "DialogLayer::tappedYes", static_cast<GxMenuItemSelector>(&DialogLayer::tappedYes)},
        {dialog, share, "tappedNo", nullptr},
        {dialog, dialog, "tappedOk", nullptr},
        {share, share, "tappedTwitter", static_cast<GxMenuItemSelector>(&DialogShareLayer::tappedTwitter)},
        {share, share, "tapped", static_cast<GxMenuItemSelector>(&DialogShareLayer::tappedOk)},
        {share, share, "DialogLayer::tappedYes", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.resolver->resolveMenuSelector(c.target, c.selector), c.expected) << c.selector;
    }
    // A name that binds as a menu handler finds nothing when asked for as a control handler.
    EXPECT_EQ(dialog->resolveControlSelector(dialog, "tappedYes"), nullptr);
}

}  // namespace
}  // namespace gx::test
