/*
 * Feeds the button loader one named property at a time and reads the effect back through the
 * button's own getters. The fixture makes one loader for each test and newButton has it build the
 * buttons, while two tables drive the per-state tests: one lists the states to read back, the
 * other pairs a name suffix with its state. Log lines are counted around many of the apply calls,
 * because an unknown name surfaces in one of two ways: a colour is logged, and a text is stored in
 * the loader's custom properties.
 */
#include "engine/extensions/loaders/GxControlButtonLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxString.h"
#include "engine/extensions/widgets/GxControlButton.h"
#include "engine/extensions/widgets/GxScale9Sprite.h"
#include "tests/engine/extensions/LoaderTestSupport.h"
#include "tests/support/ImageTestSupport.h"

namespace gx::test {
namespace {

using extension::GxBControlCallbackRecord;
using extension::GxControlButton;
using extension::GxControlButtonLoader;
using extension::GxControlEvent;
using extension::GxControlSelector;
using extension::GxControlState;
using extension::kControlStateDisabled;
using extension::kControlStateHighlighted;
using extension::kControlStateNormal;

// Read back in full after a value is set, so that a value landing in a wrong state is noticed as
// well as one missing from the right state.
constexpr GxControlState kStates[] = {kControlStateNormal, kControlStateHighlighted, kControlStateDisabled};

// The per-state names and the state each suffix selects.
struct StateName {
    // Appended to a base name, so "titleColor" with "|2" addresses the highlighted state.
    const char* suffix;
    GxControlState state;
};
constexpr StateName kStateNames[] = {
    {"|1", kControlStateNormal},
    {"|2", kControlStateHighlighted},
    {"|3", kControlStateDisabled},
};

// Records the events its handler receives.
class EventRecorder : public GxObject {
public:
    // The bits are ORed in, not assigned, so several calls add up to the union of their events.
    void received(GxObject* /*sender*/, GxControlEvent event) { events |= event; }
    uint32_t events = 0;
};

class GxControlButtonLoaderTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        m_loader = GxControlButtonLoader::create();
    }

    // Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a pointer.
    GxControlButton* newButton()
    {
        auto* button = dynamic_cast<GxControlButton*>(m_loader->loadNode(nullptr, nullptr));
        EXPECT_NE(button, nullptr);
        return button;
    }

    // A value set for the state shows in that state only, unless it is the normal state's, which
    // every other state falls back to.
    static bool showsIn(GxControlState shown, GxControlState set)
    {
        // A title set for normal shows in all three states, while one set for disabled shows in
        // disabled alone. This holds only as long as the other states have no value of their own,
        // so the tests that use it need a fresh button for each value.
        return shown == set || set == kControlStateNormal;
    }

    // Borrowed: the fixture neither retains nor releases it.
    GxControlButtonLoader* m_loader = nullptr;
};

TEST_F(GxControlButtonLoaderTest, TitleAndTitleColourSuffixesSelectTheirStates)
{
    for (const StateName& name : kStateNames) {
        // A new button for each suffix, since the normal title from the first round would
        // otherwise show through in the later ones.
        GxControlButton* button = newButton();
        const std::string title = std::string("title") + name.suffix;
        const std::string colour = std::string("titleColor") + name.suffix;
        const int lines = logLinesOf([&] {
            m_loader->applyString(button, nullptr, title.c_str(), "Go", nullptr);
            m_loader->applyColor3(button, nullptr, colour.c_str(), gxColor3B{0, 0, 255}, nullptr);
        });
        EXPECT_EQ(lines, 0) << name.suffix;
        for (const GxControlState state : kStates) {
            GxString* shown = button->stateTitle(state);
            const bool expected = showsIn(state, name.state);
            // A state may have no title at all, so the pointer is tested before its text is read;
            // null counts as not shown.
            EXPECT_EQ(shown != nullptr && std::string(shown->text()) == "Go", expected) << name.suffix << " " << state;
            // White also has blue at 255, so it is red at 0 that tells the applied blue from a
            // white title.
            EXPECT_EQ(button->stateTitleColor(state).b == 255 && button->stateTitleColor(state).r == 0, expected)
                << name.suffix << " " << state;
        }
        // Nothing was kept as the game's own property.
        EXPECT_EQ(m_loader->customProperties()->count(), 0u) << name.suffix;
    }
}

TEST_F(GxControlButtonLoaderTest, TitleFontFontSizeAndBackgroundSuffixesSelectTheirStates)
{
    for (const StateName& name : kStateNames) {
        GxControlButton* button = newButton();
        const std::string font = std::string("titleTTF") + name.suffix;
        const std::string size = std::string("titleTTFSize") + name.suffix;
        const std::string background = std::string("backgroundSpriteFrame") + name.suffix;
        m_loader->applyString(button, nullptr, (std::string("title") + name.suffix).c_str(), "Go", nullptr);
        m_loader->applyFontName(button, nullptr, font.c_str(), "DejaVu Serif", nullptr);
        m_loader->applyScaledFloat(button, nullptr, size.c_str(), 21.0f, nullptr);
        m_loader->applySpriteFrame(button, nullptr, background.c_str(), solidFrame(8, 8, kWhite), nullptr);
        EXPECT_STREQ(button->stateTitleFont(name.state), "DejaVu Serif") << name.suffix;
        // An exact comparison works here because 21 has an exact float representation.
        EXPECT_EQ(button->stateTitleFontSize(name.state), 21.0f) << name.suffix;
        extension::GxScale9Sprite* set = button->stateBackground(name.state);
        // Stops the test on null, as the next check reads through the pointer.
        ASSERT_NE(set, nullptr) << name.suffix;
        // The width of 8 identifies the 8 x 8 frame applied above.
        EXPECT_EQ(set->sourceSize().width, 8.0f) << name.suffix;
        // A missing frame keeps the state's background, silently.
        EXPECT_EQ(logLinesOf([&] {
            m_loader->applySpriteFrame(button, nullptr, background.c_str(), nullptr, nullptr);
        }),
            0);
        // Compares pointers, so even an equal replacement sprite would fail: the very same
        // background object must stay.
        EXPECT_EQ(button->stateBackground(name.state), set) << name.suffix;
    }
}

TEST_F(GxControlButtonLoaderTest, NamesWithoutAKnownStateSuffixGoToTheBase)
{
    GxControlButton* button = newButton();
    const gxColor3B white = button->stateTitleColor(kControlStateNormal);
    // Colours and frames the base does not take are reported.
    const char* const reported[] = {"titleColor", "titleColor|0", "titleColor|4", "titleColor|12", "titleColor|1 "};
    // Each name misses differently: no suffix, a digit below 1, a digit above 3, a second digit, a
    // trailing space. The suffix therefore has to match as a whole; "|12" is not read as state 1
    // with something after it.
    for (const char* name : reported) {
        EXPECT_EQ(logLinesOf([&] { m_loader->applyColor3(button, nullptr, name, gxColor3B{1, 2, 3}, nullptr); }), 1)
            << name;
    }
    // The refused colour has red at 1, so comparing red with the value read before the calls shows
    // whether it reached a state.
    for (const GxControlState state : kStates) {
        EXPECT_EQ(button->stateTitleColor(state).r, white.r) << state;
    }
    // A text the base does not take is kept as the game's own property.
    m_loader->applyString(button, nullptr, "title|4", "Gone", nullptr);
    EXPECT_NE(m_loader->customProperties()->lookup("title|4"), nullptr);
    for (const GxControlState state : kStates) {
        GxString* title = button->stateTitle(state);
        // A state may have no title or some other one; only the refused text must not appear.
        EXPECT_TRUE(title == nullptr || std::string(title->text()) != "Gone") << state;
    }
}

TEST_F(GxControlButtonLoaderTest, ZoomLabelAnchorAndPreferredSizeComeFromTheirProperties)
{
    GxControlButton* button = newButton();
    const int lines = logLinesOf([&] {
        m_loader->applyBool(button, nullptr, "zoomOnTouchDown", false, nullptr);
        m_loader->applyPoint(button, nullptr, "labelAnchorPoint", GxPoint(0.0f, 1.0f), nullptr);
        m_loader->applySize(button, nullptr, "preferedSize", GxSize(90.0f, 30.0f), nullptr);
    });
    EXPECT_EQ(lines, 0);
    EXPECT_FALSE(button->zoomOnTouchDown());
    EXPECT_EQ(button->labelAnchorPoint().x, 0.0f);
    EXPECT_EQ(button->labelAnchorPoint().y, 1.0f);
    EXPECT_EQ(button->preferredSize().width, 90.0f);
    // The content size follows the preferred size straight away, 90 x 30, without a layout call in
    // between.
    EXPECT_EQ(button->getContentSize().width, 90.0f);
    EXPECT_EQ(button->getContentSize().height, 30.0f);
}

TEST_F(GxControlButtonLoaderTest, ControlFlagsAndHandlersComeFromTheControlProperties)
{
    GxControlButton* button = newButton();
    auto* recorder = new EventRecorder();
    m_loader->applyBool(button, nullptr, "selected", true, nullptr);
    EXPECT_TRUE(button->isSelected());
    m_loader->applyBool(button, nullptr, "enabled", false, nullptr);
    EXPECT_FALSE(button->isEnabled());
    // Selected was switched on above, yet the state reads as exactly disabled, so being disabled
    // takes precedence.
    EXPECT_EQ(button->state(), kControlStateDisabled);
    m_loader->applyBool(button, nullptr, "enabled", true, nullptr);
    // The cast turns a member of EventRecorder into the general selector type, so the target
    // stored beside it has to be an EventRecorder. The mask asks for two events, released-inside
    // and pressed.
    const GxBControlCallbackRecord record{static_cast<GxControlSelector>(&EventRecorder::received), recorder,
        extension::kControlEventReleasedInside | extension::kControlEventPressed};
    m_loader->applyControlCallback(button, nullptr, "gxControl", record, nullptr);
    // Fires one event the record asked for and one it did not. Only the overlap may arrive:
    // released-inside is in both masks, cancelled is not in the record's, and pressed is not
    // fired.
    button->fireEvents(extension::kControlEventReleasedInside | extension::kControlEventCancelled);
    EXPECT_EQ(recorder->events, static_cast<uint32_t>(extension::kControlEventReleasedInside));
    // Gives back the reference from new, after the last read of the recorder.
    recorder->release();
}

}  // namespace
}  // namespace gx::test
