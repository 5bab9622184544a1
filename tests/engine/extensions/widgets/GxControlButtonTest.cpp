// The control button over block labels (colour layers of a fixed size that take a title), so that
// the layout shows in exact numbers and in the drawn pixels, and over real system-font and
// bitmap-font labels for the font operations. Backgrounds are nine-slice sprites of one solid
// colour. Buttons are centred at (160, 240) in the running scene.
#include "engine/extensions/widgets/GxControlButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxString.h"
#include "engine/extensions/widgets/GxScale9Sprite.h"
#include "engine/render/text/GxLabelBMFont.h"
#include "engine/render/text/GxLabelProtocol.h"
#include "engine/render/text/GxLabelTTF.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/extensions/WidgetTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/engine/render/SpriteTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {
namespace {

using extension::GxControlButton;
using extension::GxControlEvent;
using extension::GxControlState;
using extension::GxScale9Sprite;
using extension::kControlStateDisabled;
using extension::kControlStateHighlighted;
using extension::kControlStateNormal;

// Shared by the layout, the pixel probes and the touches, so moving it means recalculating the
// probe coordinates.
constexpr GxPoint kButtonCentre(160, 240);
constexpr Colour kYellow = {255, 255, 0, 255};

// A label of a fixed size, filled with its colour, that keeps the text it is given.
class BlockLabel : public GxLayerColor, public GxLabelProtocol {
public:
    static BlockLabel* create(GxSize size, Colour colour)
    {
        auto* label = new BlockLabel();
        label = gxFinishCreate(label, label->initWithColor({colour[0], colour[1], colour[2], colour[3]}));
        label->setContentSize(size);
        // Makes the position refer to the anchor point. The layout tests expect a centred label's
        // position to equal the centre of the button, and the anchor test moves the label by its
        // anchor alone.
        label->setIgnoreAnchorPointForPosition(false);
        return label;
    }
    // Null is stored as an empty text, since a std::string must not be assigned a null pointer.
    // The pointer from getString is good only until the next setString.
    void setString(const char* text) override { m_text = text != nullptr ? text : ""; }
    const char* getString() const override { return m_text.c_str(); }

private:
    std::string m_text;
};

// A receiver beneath the button that counts the touches nobody swallowed before it.
class CatchingLayer : public GxLayer {
public:
    static CatchingLayer* create()
    {
        auto* layer = new CatchingLayer();
        layer = gxFinishCreate(layer, layer->init());
        layer->setTouchMode(kTouchModeOneByOne);
        // Places the layer after the button in the touch order, so a touch the button swallows
        // does not reach it and leaves the count at 0.
        layer->setTouchPriority(10);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool touchBegan(GxTouch* /*touch*/, GxEvent* /*event*/) override
    {
        ++began;
        // Claims the touch. The count is raised for each touch that begins here, so a test sets it
        // back to 0 before each case.
        return true;
    }
    int began = 0;
};

// Logs every event the button sends as its number, with "H" while the button is highlighted.
class EventLog : public GxObject {
public:
    // The highlight is read while the event is being sent, so an entry also tells whether the
    // button changed its look before or after sending. "1H" means that event 1 arrived with the
    // highlight already on.
    void record(GxObject* sender, GxControlEvent event)
    {
        const auto* button = static_cast<GxControlButton*>(sender);
        entries.push_back(std::to_string(event) + (button->isHighlighted() ? "H" : ""));
    }
    void listenTo(GxControlButton* button)
    {
        // The mask sets the nine lowest bits, which takes in the event numbers 1 to 128 that the
        // tests expect. An unexpected event within the mask is logged too and fails the comparison
        // of the whole list.
        button->addHandler(this, static_cast<extension::GxControlSelector>(&EventLog::record), 0x1FF);
    }
    std::vector<std::string> entries;
};

class GxControlButtonTest : public WidgetTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as the new scene is run on what it sets up. Each helper
        // that builds a button adds it to this scene.
        WidgetTest::SetUp();
        m_scene = runNewScene();
    }

    // Builds the sprite from a 6 x 6 texture with four bytes a pixel. As all nine slices have the
    // same colour, a probe reads that colour wherever it falls on the background, whatever size
    // the sprite is stretched to.
    static GxScale9Sprite* solidBackground(Colour colour)
    {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 6 * 6; ++i) {
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
        GxSpriteFrame* frame = GxSpriteFrame::create(textureOf(6, 6, pixels), GxRect(0, 0, 6, 6));
        GxScale9Sprite* background = GxScale9Sprite::createWithFrame(frame);
        EXPECT_NE(background, nullptr);
        return background;
    }

    // A button over the label and the background, centred in the running scene.
    GxControlButton* buttonWith(GxNode* label, GxScale9Sprite* background)
    {
        auto* button = new GxControlButton();
        // The label must not have a parent yet, or the initialiser refuses it. The same holds for
        // the background, which the button takes as a child.
        button = gxFinishCreate(button, button->initWithLabelAndBackground(label, background));
        EXPECT_NE(button, nullptr);
        button->setPosition(kButtonCentre);
        m_scene->addChild(button);
        return button;
    }
    // A blue 100 x 20 block label over a red background.
    GxControlButton* blockButton()
    {
        // Each call replaces m_label, so in a loop it means the label of the newest button. With
        // the default margins the button measures 100 + 2 * 8 by 20 + 2 * 2, that is 116 x 24, the
        // size many tests start from.
        m_label = BlockLabel::create(GxSize(100, 20), kBlue);
        return buttonWith(m_label, solidBackground(kRed));
    }

    static void expectSize(const GxSize& size, GxSize expected, const std::string& what)
    {
        // The text is added to a failure message, so that a failing row of a table can be told
        // from the others.
        EXPECT_FLOAT_EQ(size.width, expected.width) << what;
        EXPECT_FLOAT_EQ(size.height, expected.height) << what;
    }
    static void expectPoint(const GxPoint& point, GxPoint expected, const std::string& what)
    {
        EXPECT_FLOAT_EQ(point.x, expected.x) << what;
        EXPECT_FLOAT_EQ(point.y, expected.y) << what;
    }
    static void expectColour(const gxColor3B& colour, gxColor3B expected, const std::string& what)
    {
        EXPECT_EQ(colour.r, expected.r) << what;
        EXPECT_EQ(colour.g, expected.g) << what;
        EXPECT_EQ(colour.b, expected.b) << what;
    }

    // Set in SetUp and not released by the fixture.
    GxScene* m_scene = nullptr;
    // The label of the last block button, set by blockButton or by a test that builds its button
    // by hand. It stays null in tests that use neither.
    BlockLabel* m_label = nullptr;
};

TEST_F(GxControlButtonTest, InitialisersMakeATouchableZoomingButtonOverTheirLabel)
{
    // The button is made through a function, so each one is created inside its own turn of the
    // loop and a failure there carries the name of its case.
    struct Case {
        const char* what;
        std::function<GxControlButton*()> make;
        const char* title;
        const char* font;
        float fontSize;
    };
    // The defaults differ by initialiser: a plain button has a 12 point Helvetica label, while one
    // made from a background alone has a 30 point Arial one. All three must still agree on
    // margins, anchors, zoom and title colour.
    const Case cases[] = {
        {"plain", [] { return GxControlButton::create(); }, "", "Helvetica", 12},
        {"title",
         [] {
             auto* button = new GxControlButton();
             return gxFinishCreate(button, button->initWithTitle("Play", "DejaVu Sans", 20));
         },
         "Play", "DejaVu Sans", 20},
        {"background",
         [] {
             auto* button = new GxControlButton();
             return gxFinishCreate(button, button->initWithBackground(GxScale9Sprite::create()));
         },
         "", "Arial", 30},
    };
    for (const Case& c : cases) {
        GxControlButton* button = c.make();
        ASSERT_NE(button, nullptr) << c.what;
        // These values come from the initialisers alone, as nothing is set on the button in
        // between and it is not added to a scene.
        EXPECT_TRUE(button->isTouchEnabled()) << c.what;
        EXPECT_TRUE(button->zoomOnTouchDown()) << c.what;
        EXPECT_FALSE(button->getIgnoreAnchorPointForPosition()) << c.what;
        expectPoint(button->getAnchorPoint(), GxPoint(0.5f, 0.5f), c.what);
        expectPoint(button->labelAnchorPoint(), GxPoint(0.5f, 0.5f), c.what);
        EXPECT_EQ(button->horizontalMargin(), 8) << c.what;
        EXPECT_EQ(button->verticalMargin(), 2) << c.what;
        expectSize(button->preferredSize(), GxSize(0, 0), c.what);
        ASSERT_NE(button->currentTitle(), nullptr) << c.what;
        EXPECT_STREQ(button->currentTitle()->text(), c.title) << c.what;
        expectColour(button->currentTitleColor(), kColorWhite, c.what);
        EXPECT_STREQ(button->stateTitleFont(kControlStateNormal), c.font) << c.what;
        EXPECT_FLOAT_EQ(button->stateTitleFontSize(kControlStateNormal), c.fontSize) << c.what;
        // The background follows the label with the margins, and the button covers both.
        GxNode* label = button->currentLabel();
        ASSERT_NE(label, nullptr) << c.what;
        EXPECT_EQ(label->getParent(), button) << c.what;
        EXPECT_EQ(label->getZOrder(), 1) << c.what;
        EXPECT_EQ(button->currentBackground()->getZOrder(), 0) << c.what;
        // The size of a system-font text depends on the installed fonts, so the expected sizes are
        // worked out from the measured label: twice 8 more in width and twice 2 more in height.
        const GxSize labelSize = label->getContentSize();
        expectSize(button->currentBackground()->getContentSize(), GxSize(labelSize.width + 16, labelSize.height + 4),
                   c.what);
        expectSize(button->getContentSize(), GxSize(labelSize.width + 16, labelSize.height + 4), c.what);
    }
}

TEST_F(GxControlButtonTest, InitialisingWithoutALabelOrBackgroundOrWithTakenNodesFails)
{
    // A node has one parent at a time, so a label that already hangs under another node cannot be
    // taken over.
    GxNode* otherParent = GxNode::create();
    BlockLabel* taken = BlockLabel::create(GxSize(10, 10), kBlue);
    otherParent->addChild(taken);
    struct Case {
        const char* what;
        GxNode* label;
        GxScale9Sprite* background;
    };
    const Case cases[] = {
        {"no label", nullptr, GxScale9Sprite::create()},
        {"no background", BlockLabel::create(GxSize(10, 10), kBlue), nullptr},
        {"label of another node", taken, GxScale9Sprite::create()},
    };
    for (const Case& c : cases) {
        // The object is created by hand, because the test needs it after a failed initialisation.
        // It therefore holds its own reference and gives it back with release at the end of the
        // turn.
        auto* button = new GxControlButton();
        // Captured for the initialiser call only. Each refusal must write exactly one log line, so
        // a second message for the same cause would fail as well.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(button->initWithLabelAndBackground(c.label, c.background)) << c.what;
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << c.what;
        button->release();
    }
    // A refused initialisation must not have detached the label on the way.
    EXPECT_EQ(taken->getParent(), otherParent);
}

TEST_F(GxControlButtonTest, LayoutSizesTheBackgroundAroundTheLabelOrToThePreferredSize)
{
    struct Case {
        GxSize preferred;
        int horizontalMargin;
        int verticalMargin;
        GxSize background;
        GxSize button;
    };
    // With both preferred values 0 the margins count: 100 + 2 * 3 by 20 + 2 * 5 is 106 x 30. Once
    // either value is set the margins no longer count, and the axis left at 0 takes the bare label
    // size, so 200 x 0 gives 200 x 20 and not 200 x 24.
    const Case cases[] = {
        {{0, 0}, 8, 2, {116, 24}, {116, 24}},
        {{0, 0}, 3, 5, {106, 30}, {106, 30}},
        {{200, 0}, 8, 2, {200, 20}, {200, 20}},
        {{0, 50}, 8, 2, {100, 50}, {100, 50}},
        // A preferred size smaller than the label: the button still covers the label.
        {{40, 10}, 8, 2, {40, 10}, {100, 20}},
        {{300, 60}, 0, 0, {300, 60}, {300, 60}},
    };
    for (const Case& c : cases) {
        GxControlButton* button = blockButton();
        // Fetched before the margins and the size change, and checked afterwards, so the same
        // sprite must have been resized in place.
        GxScale9Sprite* background = button->currentBackground();
        button->setMargins(c.horizontalMargin, c.verticalMargin);
        button->setPreferredSize(c.preferred);
        const std::string what = std::to_string(c.preferred.width) + "x" + std::to_string(c.preferred.height) +
                                 " margins " + std::to_string(c.horizontalMargin) + "," +
                                 std::to_string(c.verticalMargin);
        expectSize(background->getContentSize(), c.background, what);
        expectSize(button->getContentSize(), c.button, what);
        // Label and background share the middle of the button even when the button is larger than
        // the background, as with the preferred 40 x 10, where both sit at (50, 10).
        const GxPoint centre(c.button.width / 2, c.button.height / 2);
        expectPoint(m_label->getPosition(), centre, what);
        expectPoint(background->getPosition(), centre, what);
        EXPECT_TRUE(m_label->isVisible() && background->isVisible()) << what;
        // Takes this case's button out of the scene, so the cases do not pile up at the same
        // place.
        button->removeFromParent();
    }
}

TEST_F(GxControlButtonTest, PreferredSizeReachesEveryBackgroundAndZeroFollowsTheTitleAgain)
{
    GxControlButton* button = blockButton();
    GxScale9Sprite* highlighted = solidBackground(kYellow);
    // The highlighted background is not on show here, so the next check proves that the preferred
    // size goes to hidden backgrounds too.
    button->setStateBackground(highlighted, kControlStateHighlighted);
    button->setPreferredSize(GxSize(150, 40));
    expectSize(highlighted->preferredSize(), GxSize(150, 40), "existing background");
    GxScale9Sprite* disabled = solidBackground(kGreen);
    // A background set after the preferred size must receive it on being added. Otherwise the
    // button would change its size on first entering the disabled state.
    button->setStateBackground(disabled, kControlStateDisabled);
    expectSize(disabled->preferredSize(), GxSize(150, 40), "background added later");

    // Zero on both axes ends the fixed size, and the margins count again: 100 + 16 by 20 + 4.
    button->setPreferredSize(GxSize(0, 0));
    expectSize(button->currentBackground()->getContentSize(), GxSize(116, 24), "following the title");
    expectSize(button->getContentSize(), GxSize(116, 24), "following the title");
}

TEST_F(GxControlButtonTest, DrawnButtonShowsTheLabelInsideTheBackgroundAndTheHighlightedLook)
{
    GxControlButton* button = blockButton();
    // With the zoom on, the pressed button would grow and the edge probes would no longer hit the
    // same parts.
    button->setZoomOnTouchDown(false);
    button->setStateTitleColor({0, 255, 0}, kControlStateHighlighted);
    button->setStateBackground(solidBackground(kYellow), kControlStateHighlighted);
    // The button covers x 102..217 and y 228..251; the label x 110..209 and y 230..249.
    struct Probe {
        int x;
        int y;
        Colour normal;
        Colour pressed;
    };
    // The probes sit on the outermost pixels of the label and the background and one pixel beyond
    // them, so a shift of one pixel fails. A 116 wide button centred at 160 starts at 160 - 58 =
    // 102 and ends before 218. The black probes lie just outside it and must not change when it is
    // pressed.
    const Probe probes[] = {
        {160, 240, kBlue, kGreen}, {110, 230, kBlue, kGreen},   {209, 249, kBlue, kGreen},
        {102, 240, kRed, kYellow}, {217, 240, kRed, kYellow},   {160, 228, kRed, kYellow},
        {160, 251, kRed, kYellow}, {109, 240, kRed, kYellow},   {101, 240, kBlack, kBlack},
        {218, 240, kBlack, kBlack}, {160, 227, kBlack, kBlack}, {160, 252, kBlack, kBlack},
    };
    nextFrame();
    for (const Probe& p : probes) {
        EXPECT_EQ(colourAt(p.x, p.y), p.normal) << "normal " << p.x << "," << p.y;
    }
    fingerDown(1, kButtonCentre);
    // The pixels are read from a drawn frame, so the new look has to be drawn before it is probed.
    nextFrame();
    for (const Probe& p : probes) {
        EXPECT_EQ(colourAt(p.x, p.y), p.pressed) << "pressed " << p.x << "," << p.y;
    }
    fingerUp(1, kButtonCentre);
    nextFrame();
    // The label must be blue again after being tinted green. The colour the label came with
    // therefore serves as the Normal title colour, although the test never sets one.
    for (const Probe& p : probes) {
        EXPECT_EQ(colourAt(p.x, p.y), p.normal) << "released " << p.x << "," << p.y;
    }
}

// Each state is given only some values of its own, so every row mixes own values with Normal ones.
// The Disabled state has a title, label and background but no colour, and the Highlighted state
// has only a colour.
TEST_F(GxControlButtonTest, EachStateShowsItsOwnValuesAndFallsBackToTheNormalOnes)
{
    GxControlButton* button = blockButton();
    button->setZoomOnTouchDown(false);
    GxScale9Sprite* normalBackground = button->currentBackground();
    BlockLabel* disabledLabel = BlockLabel::create(GxSize(60, 10), kBlue);
    GxScale9Sprite* disabledBackground = solidBackground(kGreen);
    button->setStateTitle(GxString::create("OK"), kControlStateNormal);
    button->setStateTitleColor({10, 20, 30}, kControlStateNormal);
    button->setStateTitleColor({200, 0, 0}, kControlStateHighlighted);
    button->setStateTitle(GxString::create("No"), kControlStateDisabled);
    button->setStateTitleLabel(disabledLabel, kControlStateDisabled);
    button->setStateBackground(disabledBackground, kControlStateDisabled);

    struct Case {
        const char* what;
        // Run in table order on one button, so each step starts from the state the row before left
        // behind. That is why the disabled step first takes the highlight off.
        std::function<void()> enter;
        GxControlState state;
        const char* title;
        gxColor3B colour;
        GxNode* label;
        GxNode* hiddenLabel;
        GxScale9Sprite* background;
        GxSize size;
    };
    // Disabled shows its own 60 x 10 label, so the size becomes 60 + 16 by 10 + 4, or 76 x 14. Its
    // colour is the Normal {10, 20, 30}, put on the Disabled label.
    const Case cases[] = {
        {"normal", [] {}, kControlStateNormal, "OK", {10, 20, 30}, m_label, disabledLabel, normalBackground,
         {116, 24}},
        {"highlighted", [&] { button->setHighlighted(true); }, kControlStateHighlighted, "OK", {200, 0, 0}, m_label,
         disabledLabel, normalBackground, {116, 24}},
        {"disabled",
         [&] {
             button->setHighlighted(false);
             button->setEnabled(false);
         },
         kControlStateDisabled, "No", {10, 20, 30}, disabledLabel, m_label, disabledBackground, {76, 14}},
        {"enabled again", [&] { button->setEnabled(true); }, kControlStateNormal, "OK", {10, 20, 30}, m_label,
         disabledLabel, normalBackground, {116, 24}},
    };
    for (const Case& c : cases) {
        c.enter();
        EXPECT_EQ(button->state(), c.state) << c.what;
        EXPECT_STREQ(button->currentTitle()->text(), c.title) << c.what;
        expectColour(button->currentTitleColor(), c.colour, c.what);
        // Asserted, not just expected, since the checks after it read the text, colour and
        // visibility through this label and mean nothing if another one is shown.
        ASSERT_EQ(button->currentLabel(), c.label) << c.what;
        // The title and colour must have reached the label node itself, not only the button's
        // record of its current values. The dynamic cast is needed because the table holds plain
        // nodes.
        EXPECT_STREQ(dynamic_cast<GxLabelProtocol*>(c.label)->getString(), c.title) << c.what;
        expectColour(dynamic_cast<GxRGBAProtocol*>(c.label)->getColor(), c.colour, c.what);
        EXPECT_TRUE(c.label->isVisible()) << c.what;
        // Both labels remain children of the button, so the one not in use has to be hidden or the
        // two would be drawn over each other.
        EXPECT_FALSE(c.hiddenLabel->isVisible()) << c.what;
        EXPECT_EQ(button->currentBackground(), c.background) << c.what;
        expectSize(button->getContentSize(), c.size, c.what);
    }
}

TEST_F(GxControlButtonTest, MissingNormalValuesGiveNoTitleWhiteAndNoNodes)
{
    GxControlButton* button = blockButton();
    // Whole tables are replaced by empty ones, which removes the Normal entries too. The fallback
    // then finds nothing, and the getters must answer with null, white, an empty text or 0.
    button->setStateTitles(GxDictionary::create());
    button->setStateTitleColors(GxDictionary::create());
    button->setStateTitleLabels(GxDictionary::create());
    button->setStateBackgrounds(GxDictionary::create());
    EXPECT_EQ(button->stateTitle(kControlStateHighlighted), nullptr);
    expectColour(button->stateTitleColor(kControlStateHighlighted), kColorWhite, "colour");
    EXPECT_EQ(button->stateTitleLabel(kControlStateNormal), nullptr);
    EXPECT_EQ(button->stateBackground(kControlStateDisabled), nullptr);
    EXPECT_STREQ(button->stateTitleFont(kControlStateNormal), "");
    EXPECT_FLOAT_EQ(button->stateTitleFontSize(kControlStateNormal), 0);
    EXPECT_STREQ(button->stateTitleBitmapFont(kControlStateNormal), "");

    // Laying out hides what was shown and leaves a button of no size.
    GxScale9Sprite* shownBackground = button->currentBackground();
    // The margins are the ones already in use; the call is made for the layout it causes, which
    // picks up the emptied tables.
    button->setMargins(8, 2);
    EXPECT_EQ(button->currentLabel(), nullptr);
    EXPECT_EQ(button->currentBackground(), nullptr);
    EXPECT_FALSE(m_label->isVisible());
    EXPECT_FALSE(shownBackground->isVisible());
    expectSize(button->getContentSize(), GxSize(0, 0), "empty button");

    // Null differs from an empty dictionary: it leaves an empty Normal title, whereas the empty
    // dictionary above left none.
    button->setStateTitles(nullptr);
    ASSERT_NE(button->stateTitle(kControlStateNormal), nullptr);
    EXPECT_STREQ(button->stateTitle(kControlStateNormal)->text(), "");

    // Entries of the wrong kind give no value and are passed over.
    GxDictionary* wrongKinds = GxDictionary::create();
    // The entry lies under the key of the Normal state, so the lookup does find it and has to
    // notice that a string is neither a label, a background nor a colour.
    wrongKinds->putInt(GxString::create("not a node"), kControlStateNormal);
    button->setStateTitleLabels(wrongKinds);
    button->setStateBackgrounds(wrongKinds);
    button->setStateTitleColors(wrongKinds);
    EXPECT_EQ(button->stateTitleLabel(kControlStateNormal), nullptr);
    EXPECT_EQ(button->stateBackground(kControlStateNormal), nullptr);
    expectColour(button->stateTitleColor(kControlStateNormal), kColorWhite, "wrong kind");
    // Both calls go through the table of backgrounds, so they meet the string entry and must skip
    // it. With no background to take the 10 x 10, the button keeps its zero size.
    button->setColor({1, 2, 3});
    button->setPreferredSize(GxSize(10, 10));
    expectSize(button->getContentSize(), GxSize(0, 0), "wrong kinds");
}

// A label or background that is replaced must leave the button, or it would stay among the
// children with no state to show it. The replacement is shown at once because the button is in the
// Normal state.
TEST_F(GxControlButtonTest, ReplacingAStatesLabelOrBackgroundRemovesTheOldOneFromTheButton)
{
    GxControlButton* button = blockButton();
    GxScale9Sprite* firstBackground = button->currentBackground();
    BlockLabel* second = BlockLabel::create(GxSize(50, 10), kGreen);
    button->setStateTitleLabel(second, kControlStateNormal);
    EXPECT_EQ(m_label->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), button);
    EXPECT_EQ(button->currentLabel(), second);
    EXPECT_TRUE(second->isVisible());
    // The layout follows the new 50 x 10 label: 50 + 16 by 10 + 4.
    expectSize(button->getContentSize(), GxSize(66, 14), "second label");

    GxScale9Sprite* secondBackground = solidBackground(kYellow);
    button->setStateBackground(secondBackground, kControlStateNormal);
    EXPECT_EQ(firstBackground->getParent(), nullptr);
    EXPECT_EQ(secondBackground->getParent(), button);
    EXPECT_EQ(button->currentBackground(), secondBackground);

    // Setting the state's own label again keeps it.
    button->setStateTitleLabel(second, kControlStateNormal);
    EXPECT_EQ(second->getParent(), button);
    EXPECT_EQ(button->stateTitleLabel(kControlStateNormal), second);
}

TEST_F(GxControlButtonTest, LabelSharedByTwoStatesStaysUntilNoStateUsesIt)
{
    GxControlButton* button = blockButton();
    button->setStateTitleLabel(m_label, kControlStateHighlighted);
    // One label and one background: a label used by a second state is not added a second time.
    EXPECT_EQ(button->getChildrenCount(), 2u);
    // The Normal state gives the label up, but the Highlighted state still uses it, so it has to
    // stay in the button. Only the next replacement takes away its last use.
    button->setStateTitleLabel(BlockLabel::create(GxSize(10, 10), kRed), kControlStateNormal);
    EXPECT_EQ(m_label->getParent(), button);
    button->setStateTitleLabel(BlockLabel::create(GxSize(10, 10), kRed), kControlStateHighlighted);
    EXPECT_EQ(m_label->getParent(), nullptr);
}

TEST_F(GxControlButtonTest, NullNodesAndNodesOfAnotherParentAreRefused)
{
    GxControlButton* button = blockButton();
    GxNode* other = GxNode::create();
    m_scene->addChild(other);
    BlockLabel* foreignLabel = BlockLabel::create(GxSize(10, 10), kRed);
    GxScale9Sprite* foreignBackground = solidBackground(kGreen);
    // Both nodes are valid and differ from acceptable ones only in having a parent, so that alone
    // causes the refusal.
    other->addChild(foreignLabel);
    other->addChild(foreignBackground);
    GxScale9Sprite* background = button->currentBackground();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"null label", [&] { button->setStateTitleLabel(nullptr, kControlStateNormal); }},
        {"null background", [&] { button->setStateBackground(nullptr, kControlStateNormal); }},
        {"label of another node", [&] { button->setStateTitleLabel(foreignLabel, kControlStateNormal); }},
        {"background of another node", [&] { button->setStateBackground(foreignBackground, kControlStateNormal); }},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        // The cases share one button. As each change is refused and leaves the button as it was,
        // every row starts from the same label and background.
        c.change();
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << c.what;
        // A refusal has to come before any change: the state keeps its old node, that node keeps
        // its parent, and the foreign nodes stay where they were.
        EXPECT_EQ(button->stateTitleLabel(kControlStateNormal), m_label) << c.what;
        EXPECT_EQ(button->stateBackground(kControlStateNormal), background) << c.what;
        EXPECT_EQ(m_label->getParent(), button) << c.what;
        EXPECT_EQ(foreignLabel->getParent(), other) << c.what;
        EXPECT_EQ(foreignBackground->getParent(), other) << c.what;
    }
}

TEST_F(GxControlButtonTest, ChangingTheNormalValuesShowsAtOnceInAStateThatFallsBackToThem)
{
    GxControlButton* button = blockButton();
    button->setZoomOnTouchDown(false);
    // The highlight is set directly, with no touch. The Highlighted state has no values of its own
    // yet, so all that it shows comes from the Normal state.
    button->setHighlighted(true);
    BlockLabel* replacement = BlockLabel::create(GxSize(40, 10), kGreen);
    GxScale9Sprite* background = solidBackground(kYellow);
    button->setStateTitleLabel(replacement, kControlStateNormal);
    button->setStateBackground(background, kControlStateNormal);
    // Set after the label, so the text must reach the replacement and not the label that was taken
    // out.
    button->setStateTitle(GxString::create("Go"), kControlStateNormal);
    EXPECT_EQ(button->currentLabel(), replacement);
    EXPECT_TRUE(replacement->isVisible());
    EXPECT_EQ(button->currentBackground(), background);
    EXPECT_STREQ(replacement->getString(), "Go");
    // The 40 x 10 replacement gives 40 + 16 by 10 + 4.
    expectSize(button->getContentSize(), GxSize(56, 14), "replaced");

    // A state with a value of its own is not affected by the Normal one.
    BlockLabel* own = BlockLabel::create(GxSize(30, 10), kRed);
    button->setStateTitleLabel(own, kControlStateHighlighted);
    button->setStateTitle(GxString::create("Own"), kControlStateHighlighted);
    // The Normal title changes after the Highlighted state got its own. The label on show must
    // keep "Own", since the fallback applies only to a state without an entry.
    button->setStateTitle(GxString::create("Later"), kControlStateNormal);
    EXPECT_EQ(button->currentLabel(), own);
    EXPECT_STREQ(own->getString(), "Own");
}

TEST_F(GxControlButtonTest, LabelAnchorPointPlacesTheShownLabel)
{
    GxControlButton* button = blockButton();
    button->setZoomOnTouchDown(false);
    button->setLabelAnchorPoint(GxPoint(0, 0.5f));
    // The anchor goes to the label on show straight away, without waiting for a change of state.
    expectPoint(m_label->getAnchorPoint(), GxPoint(0, 0.5f), "current label");
    // The label starts at the centre: it covers x 58..158 of a 158 wide button, the background
    // x 0..116.
    button->setMargins(8, 2);
    // The button covers the label and the background together. Half of the 116 wide background is
    // 58, and the label runs on for 100 from there, which gives 158; the height is still the 24 of
    // the background.
    expectSize(button->getContentSize(), GxSize(158, 24), "left-anchored label");

    BlockLabel* highlighted = BlockLabel::create(GxSize(20, 10), kRed);
    button->setStateTitleLabel(highlighted, kControlStateHighlighted);
    // The label's own anchor is left alone while another state is shown. The button keeps the
    // point it was given and puts it on a label when that label comes into use, as the next step
    // shows.
    expectPoint(highlighted->getAnchorPoint(), GxPoint(0.5f, 0.5f), "label not yet shown");
    button->setHighlighted(true);
    expectPoint(highlighted->getAnchorPoint(), GxPoint(0, 0.5f), "label shown by the new state");
}

TEST_F(GxControlButtonTest, ColourAndOpacityReachTheBackgroundsButNotTheLabels)
{
    GxControlButton* button = blockButton();
    GxScale9Sprite* normal = button->currentBackground();
    // This background stays hidden throughout, so the loop below also proves that colour and
    // opacity do not stop at the one on show.
    GxScale9Sprite* highlighted = solidBackground(kYellow);
    button->setStateBackground(highlighted, kControlStateHighlighted);
    button->setStateTitleColor({1, 2, 3}, kControlStateNormal);
    button->setColor({40, 50, 60});
    button->setOpacity(100);
    expectColour(button->getColor(), {40, 50, 60}, "button");
    EXPECT_EQ(button->getOpacity(), 100);
    for (GxScale9Sprite* background : {normal, highlighted}) {
        expectColour(background->getColor(), {40, 50, 60}, "background");
        EXPECT_EQ(background->getOpacity(), 100);
    }
    // The label takes its colour from the title colour of the state, and the button's own colour
    // must not overwrite it. Its opacity likewise stays at the full 255.
    expectColour(m_label->getColor(), {1, 2, 3}, "label");
    EXPECT_EQ(m_label->getOpacity(), 255);
}

// Each case replays a finger's path on one button and compares the full list of events, so order,
// missing events and extra ones all count.
TEST_F(GxControlButtonTest, TouchesSendTheControlEventsAndFollowTheHighlight)
{
    GxControlButton* button = blockButton();
    EventLog log;
    log.listenTo(button);
    const GxPoint in = kButtonCentre;
    // Inside the button, which covers x 102 to 218 and y 228 to 252, but away from the centre so
    // that it is a real move.
    const GxPoint alsoIn(200, 245);
    // 60 above the centre. Half the height is 12, or 13.2 with the button zoomed to 1.1, so the
    // point is outside at either size.
    const GxPoint out(160, 300);
    struct Step {
        char kind;  // d(own), m(ove), u(p), c(ancel)
        GxPoint at;
    };
    struct Case {
        const char* what;
        bool selected;
        std::vector<Step> steps;
        std::vector<std::string> events;
    };
    // In "out and back in", leaving sends 16 with the highlight already off, a further move
    // outside sends 4, coming back sends 8 with the highlight on, and the release inside sends 32.
    // The release is logged without "H" in each case, so the highlight goes off before that event
    // is sent.
    const Case cases[] = {
        {"tap", false, {{'d', in}, {'u', in}}, {"1H", "32"}},
        {"move inside", false, {{'d', in}, {'m', alsoIn}, {'u', alsoIn}}, {"1H", "2H", "32"}},
        {"out and back in", false, {{'d', in}, {'m', out}, {'m', out}, {'m', in}, {'u', in}},
         {"1H", "16", "4", "8H", "32"}},
        {"release outside", false, {{'d', in}, {'m', out}, {'u', out}}, {"1H", "16", "64"}},
        {"cancel", false, {{'d', in}, {'c', in}}, {"1H", "128"}},
        // A selected button drops its highlight at the first move and sends nothing for it.
        {"selected", true, {{'d', in}, {'m', alsoIn}, {'m', alsoIn}, {'u', in}}, {"1H", "32"}},
    };
    for (const Case& c : cases) {
        // Set for every case, false included, because the same button is used again and would
        // otherwise keep the value of the case before.
        button->setSelected(c.selected);
        // Cleared after the setter and before the touches, so the list holds only what this case's
        // path sends.
        log.entries.clear();
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case 'd': fingerDown(1, step.at); break;
            case 'm': fingerMove(1, step.at); break;
            case 'u': fingerUp(1, step.at); break;
            default: fingerCancel(1, step.at); break;
            }
        }
        // The frame after the touches, which delivers a release that came with its press.
        nextFrame();
        EXPECT_EQ(log.entries, c.events) << c.what;
        // However the touch ends, by release inside, outside or by cancelling, the button must be
        // back in its Normal look for the next case.
        EXPECT_FALSE(button->isHighlighted()) << c.what;
        EXPECT_EQ(button->state(), kControlStateNormal) << c.what;
    }
}

// The layer beneath tells whether the button let a touch pass. A refused touch must do two things:
// send no event and still arrive at the layer.
TEST_F(GxControlButtonTest, TouchOnADisabledOrHiddenButtonIsRefusedAndNotSwallowed)
{
    CatchingLayer* beneath = CatchingLayer::create();
    m_scene->addChild(beneath);
    GxNode* grandparent = GxNode::create();
    GxNode* parent = GxNode::create();
    m_scene->addChild(grandparent);
    grandparent->addChild(parent);
    m_label = BlockLabel::create(GxSize(100, 20), kBlue);
    // Built by hand because buttonWith adds the button straight to the scene, and here it needs
    // two nodes above it. Those two have their default position, so the button is still centred at
    // the same point.
    auto* button = new GxControlButton();
    button = gxFinishCreate(button, button->initWithLabelAndBackground(m_label, solidBackground(kRed)));
    ASSERT_NE(button, nullptr);
    button->setPosition(kButtonCentre);
    parent->addChild(button);
    EventLog log;
    log.listenTo(button);

    struct Case {
        const char* what;
        std::function<void(bool)> apply;
        GxPoint at;
        bool swallowed;
    };
    // In the last case the button and its parent keep their own visible flags; only the node two
    // levels up is hidden. The button therefore has to look at all its ancestors. The touch
    // outside passes although the button is enabled.
    const Case cases[] = {
        {"enabled and visible", [](bool) {}, kButtonCentre, true},
        {"outside", [](bool) {}, GxPoint(50, 50), false},
        {"disabled", [&](bool on) { button->setEnabled(!on); }, kButtonCentre, false},
        {"invisible", [&](bool on) { button->setVisible(!on); }, kButtonCentre, false},
        {"invisible grandparent", [&](bool on) { grandparent->setVisible(!on); }, kButtonCentre, false},
    };
    for (const Case& c : cases) {
        // Puts the condition in place; the call with false at the end of the turn takes it back,
        // so each case differs from a usable button in one respect only.
        c.apply(true);
        beneath->began = 0;
        log.entries.clear();
        fingerDown(1, c.at);
        fingerUp(1, c.at);
        nextFrame();
        EXPECT_EQ(beneath->began, c.swallowed ? 0 : 1) << c.what;
        // A swallowed touch must have sent something, and one that passed must have sent nothing.
        EXPECT_EQ(log.entries.empty(), !c.swallowed) << c.what;
        c.apply(false);
    }
}

TEST_F(GxControlButtonTest, PressingZoomsTheButtonUnlessSelectedOrZoomIsOff)
{
    struct Case {
        const char* what;
        bool zoom;
        bool selected;
        float pressedScale;
    };
    const Case cases[] = {
        {"zoom", true, false, 1.1f},
        {"selected", true, true, 1.0f},
        {"zoom off", false, false, 1.0f},
    };
    for (const Case& c : cases) {
        GxControlButton* button = blockButton();
        button->setZoomOnTouchDown(c.zoom);
        button->setSelected(c.selected);
        fingerDown(1, kButtonCentre);
        // The action is found by its tag right after the press. It runs whenever the zoom is on,
        // even for a selected button, where it ends at a scale of 1.0. The cast is needed because
        // the number is above the largest int32_t.
        EXPECT_EQ(button->getActionByTag(static_cast<int32_t>(0xCCCB0001u)) != nullptr, c.zoom) << c.what;
        // Gives the action time to finish, since the check below expects the exact end value and
        // not one on the way.
        runFrames(6);
        EXPECT_FLOAT_EQ(button->getScale(), c.pressedScale) << c.what;
        fingerUp(1, kButtonCentre);
        runFrames(6);
        // The release must undo the zoom fully, or repeated taps would change the size of the
        // button for good.
        EXPECT_FLOAT_EQ(button->getScale(), 1.0f) << c.what;
        // The next case puts its button in the same place, so this one must not be there to take
        // the touch.
        button->removeFromParent();
    }
}

TEST_F(GxControlButtonTest, DisablingAPressedButtonKeepsItsDisabledLookAfterTheTouch)
{
    struct Case {
        const char* what;
        bool moveFirst;
    };
    const Case cases[] = {{"release", false}, {"move then release", true}};
    for (const Case& c : cases) {
        GxControlButton* button = blockButton();
        fingerDown(1, kButtonCentre);
        // The button is disabled while the finger is still down, after it has claimed the touch.
        // It goes on receiving the rest of that touch, which must not bring back the Highlighted
        // or the Normal look.
        button->setEnabled(false);
        if (c.moveFirst) {
            // The move stays inside the button, where a finger would normally keep the highlight
            // on. For a disabled button it must not.
            fingerMove(1, kButtonCentre);
            EXPECT_FALSE(button->isHighlighted()) << c.what;
        }
        fingerUp(1, kButtonCentre);
        nextFrame();
        EXPECT_FALSE(button->isEnabled()) << c.what;
        EXPECT_FALSE(button->isHighlighted()) << c.what;
        EXPECT_EQ(button->state(), kControlStateDisabled) << c.what;
        runFrames(6);
        // The press had started the zoom before the button was disabled, so the button must still
        // return to its normal scale.
        EXPECT_FLOAT_EQ(button->getScale(), 1.0f) << c.what;
        button->removeFromParent();
    }
}

TEST_F(GxControlButtonTest, SystemFontOperationsActOnlyOnSystemFontLabels)
{
    GxControlButton* button = GxControlButton::create();
    ASSERT_NE(button, nullptr);
    button->setStateTitle(GxString::create("Play"), kControlStateNormal);
    // The Highlighted state has no label of its own, and this call gives it one instead of
    // changing the Normal label: the table below finds DejaVu Sans at 12 here and Helvetica still
    // on the Normal state. The new label carries the title found through the fallback.
    button->setStateTitleFont("DejaVu Sans", kControlStateHighlighted);
    auto* highlighted = dynamic_cast<GxLabelTTF*>(button->stateTitleLabel(kControlStateHighlighted));
    ASSERT_NE(highlighted, nullptr);
    EXPECT_STREQ(highlighted->getString(), "Play");

    // Through the fallback, a state without a label of its own sizes the Normal label; the shown
    // label grows and the background and the button follow it.
    GxNode* normal = button->stateTitleLabel(kControlStateNormal);
    const float smallWidth = normal->getContentSize().width;
    // Setting the size works differently from setting the font: it acts on the label the state
    // falls back to. Disabled has none, so the Normal label grows, and as that is the one on show
    // the layout follows.
    button->setStateTitleFontSize(30, kControlStateDisabled);
    const GxSize large = normal->getContentSize();
    EXPECT_GT(large.width, smallWidth);
    expectSize(button->currentBackground()->getContentSize(), GxSize(large.width + 16, large.height + 4), "grown");
    expectSize(button->getContentSize(), GxSize(large.width + 16, large.height + 4), "grown");

    // A block label answers no font and keeps its size.
    button->setStateTitleLabel(BlockLabel::create(GxSize(30, 10), kRed), kControlStateDisabled);
    // Now the state does have a label, but not a system-font one. The call must neither change
    // that label nor reach past it to the Normal one, whose size stays 30 in the table below.
    button->setStateTitleFontSize(40, kControlStateDisabled);
    expectSize(button->stateTitleLabel(kControlStateDisabled)->getContentSize(), GxSize(30, 10), "block label");
    struct Case {
        GxControlState state;
        const char* font;
        float size;
    };
    // Disabled answers with an empty name and 0 because its own block label has no font. It does
    // not report the font of the Normal label, as the fallback covers a missing label and not one
    // without a font.
    const Case cases[] = {
        {kControlStateNormal, "Helvetica", 30},
        {kControlStateHighlighted, "DejaVu Sans", 12},
        {kControlStateDisabled, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(button->stateTitleFont(c.state), c.font) << c.state;
        EXPECT_FLOAT_EQ(button->stateTitleFontSize(c.state), c.size) << c.state;
    }
}

TEST_F(GxControlButtonTest, BitmapFontLabelsTakeTheStatesTitleAndReportTheirFont)
{
    TemporaryDirectory root;
    // Declared after the directory and so destroyed before it: the old resource root is back in
    // place before the files are removed.
    ScopedSetting resourceRoot{GxFileUtilsIOS::kResourceRootSetting, root.path()};
    // Drops the existing instance so that the next use creates one under the new setting. It has
    // to come after the setting and before the first font is loaded.
    GxFileUtils::destroyInstance();
    const Bytes encoded = pngOf(32, 16, solidPixels(32, 16, {255, 255, 255, 255}));
    root.write("blocks.png", std::string(encoded.begin(), encoded.end()));
    // Two glyphs, O and K, each 10 x 16 advancing 12.
    root.write("blocks.fnt", "info face=\"Blocks\" size=16 padding=0,0,0,0 spacing=1,1\n"
                             "common lineHeight=16 base=16 scaleW=32 scaleH=16 pages=1\n"
                             "page id=0 file=\"blocks.png\"\n"
                             "chars count=2\n"
                             "char id=79 x=0 y=0 width=10 height=16 xoffset=0 yoffset=0 xadvance=12 page=0\n"
                             "char id=75 x=12 y=0 width=10 height=16 xoffset=0 yoffset=0 xadvance=12 page=0\n");

    GxControlButton* button = blockButton();
    // Set before the font, so the label created for the Highlighted state has a title to take from
    // the Normal state.
    button->setStateTitle(GxString::create("OK"), kControlStateNormal);
    button->setStateTitleBitmapFont("blocks.fnt", kControlStateHighlighted);
    auto* label = dynamic_cast<GxLabelBMFont*>(button->stateTitleLabel(kControlStateHighlighted));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "OK");
    EXPECT_EQ(label->getParent(), button);
    // Each font getter answers only for its own kind of label. The bitmap label names its file but
    // no system font, and the Normal block label has neither.
    EXPECT_STREQ(button->stateTitleBitmapFont(kControlStateHighlighted), "blocks.fnt");
    EXPECT_STREQ(button->stateTitleBitmapFont(kControlStateNormal), "");
    EXPECT_STREQ(button->stateTitleFont(kControlStateHighlighted), "");

    // A font that cannot be loaded changes nothing.
    testing::internal::CaptureStdout();
    // The state already has a bitmap label, so a failed load must leave that label in place and
    // not an empty entry. The output is captured only to keep it out of the test log.
    button->setStateTitleBitmapFont("missing.fnt", kControlStateHighlighted);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(button->stateTitleLabel(kControlStateHighlighted), label);
    // The font and the file lookups refer to a directory that is about to vanish. Both are dropped
    // here so that later tests start with nothing cached from it.
    GxLabelBMFont::purgeCachedData();
    GxFileUtils::destroyInstance();
}

TEST_F(GxControlButtonTest, BackgroundFrameBecomesANineSliceBackgroundOnlyWhenThereIsAFrame)
{
    GxControlButton* button = blockButton();
    GxScale9Sprite* normal = button->currentBackground();
    testing::internal::CaptureStdout();
    // Without a frame there is nothing to build a sprite from, and the background already set has
    // to survive the call.
    button->setStateBackgroundFrame(nullptr, kControlStateNormal);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(button->stateBackground(kControlStateNormal), normal);

    // Set before the frame, so the sprite made from it must receive the size on being added. The 4
    // x 4 frame is thus shown at 150 x 40.
    button->setPreferredSize(GxSize(150, 40));
    // Sixteen pixels of four bytes, all 255, which is opaque white.
    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    button->setStateBackgroundFrame(GxSpriteFrame::create(textureOf(4, 4, pixels), GxRect(0, 0, 4, 4)),
                                    kControlStateNormal);
    GxScale9Sprite* framed = button->stateBackground(kControlStateNormal);
    // Asserted because the checks below compare the new sprite with the old one: the new one must
    // be in the button and the old one out of it.
    ASSERT_NE(framed, normal);
    EXPECT_EQ(framed->getParent(), button);
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_EQ(button->currentBackground(), framed);
    expectSize(framed->getContentSize(), GxSize(150, 40), "framed background");
}

}  // namespace
}  // namespace gx::test
