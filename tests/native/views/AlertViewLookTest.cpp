// The desktop's alert in the game's own look: the message dialog's frame and the game's buttons,
// drawn opaque over whatever the game shows, as tall as its texts need and never taller than the
// screen.
#include "native/views/AlertView.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/base/GxArray.h"
#include "engine/render/layers/GxLayerColor.h"
#include "tests/native/desktop/DesktopTestSupport.h"

namespace native::test {
namespace {

using gx::GxPoint;
using gx::GxRect;
using gx::test::Rgba;

// Both tests open alerts over a running scene and read positions or pixels back. useGamePictures
// follows the base SetUp.
class AlertViewLookTest : public desktop::test::DesktopServiceTest {
protected:
    void SetUp() override
    {
        DesktopServiceTest::SetUp();
        useGamePictures();
    }
    void TearDown() override
    {
        // Runs ahead of the base TearDown because alerts can still be open here: the first test
        // never answers its own, and a failed ASSERT in the second skips its dismissal.
        dismissAlerts();
        DesktopServiceTest::TearDown();
    }
    // The colour of the game under the alert.
    void paintGame(const gx::gxColor3B& colour)
    {
        // The cast is unchecked, so the running scene's first child has to be the colour layer.
        auto* game = static_cast<gx::GxLayerColor*>(m_director->getRunningScene()->getChildren()->at(0));
        game->setColor(colour);
        // The new colour reaches the pixels only once a frame is drawn; drawnAt before this would
        // read the old one.
        frame();
    }
    // The casts drop fractions, so a point at 12.7 reads column 12.
    Rgba drawnAt(const GxPoint& point) { return pixelAt(static_cast<int>(point.x), static_cast<int>(point.y)); }
};

TEST_F(AlertViewLookTest, TheCardIsTheDialogFrameWithTheGamesButtonsAndHidesTheGame)
{
    testing::internal::CaptureStdout();
    AlertView* alert = AlertView::show("300 gold", "A bag of 300 gold.", {"Buy", "Cancel"});
    testing::internal::GetCapturedStdout();
    ASSERT_NE(alert, nullptr);
    const GxRect card = alert->panelRect();
    const GxRect buy = alert->buttonRect(0);
    // Half the height up from the button's lower edge: with origin y 100 and height 40 this is
    // 120, and the button's spot below is read at 114, six points lower.
    const float buttonMiddle = buy.origin.y + buy.size.height / 2;
    enum class Look { kBand, kCream, kButton };
    const struct {
        const char* what;
        GxPoint point;
        Look look;
    } spots[] = {
        {"the frame's leaf-green band across the top", {card.origin.x + 40, card.origin.y + card.size.height - 8},
            Look::kBand},
        {"the card's cream beside the buttons", {card.origin.x + 12, buttonMiddle}, Look::kCream},
        {"the game's plain (sun) button, under its gloss", {buy.origin.x + 12, buttonMiddle - 6}, Look::kButton},
    };
    // The same three spots are read over white and then over black. A half-transparent pixel would
    // differ by about 127 per channel between the two, so equality shows the card is opaque there.
    paintGame({255, 255, 255});
    Rgba overWhite[3];
    for (size_t i = 0; i < 3; ++i) {
        overWhite[i] = drawnAt(spots[i].point);
    }
    paintGame({0, 0, 0});
    for (size_t i = 0; i < 3; ++i) {
        const Rgba pixel = drawnAt(spots[i].point);
        EXPECT_EQ(pixel, overWhite[i]) << spots[i].what << ": nothing of the game shows through";
        switch (spots[i].look) {
        case Look::kBand:
            // Compares channels with each other rather than with one exact colour: 150, 200, 100
            // passes, while a grey fails.
            EXPECT_GT(pixel[1], pixel[0] + 20) << spots[i].what;
            EXPECT_GT(pixel[1], pixel[2] + 60) << spots[i].what;
            break;
        case Look::kCream:
            EXPECT_GT(pixel[0], 240) << spots[i].what;
            EXPECT_GT(pixel[2], 200) << spots[i].what;
            break;
        case Look::kButton:
            // High red with limited blue; the 140 limit keeps the button apart from the cream,
            // whose blue must exceed 200.
            EXPECT_GT(pixel[0], 220) << spots[i].what;
            EXPECT_LT(pixel[2], 140) << spots[i].what;
            break;
        }
    }
}

TEST_F(AlertViewLookTest, TheCardGrowsWithItsTextsAndStaysOnTheScreen)
{
    // One unbroken word, so the text offers no space to wrap at.
    const std::string longMessage(3000, 'w');
    // The order matters: each card is compared with the one before it.
    const struct {
        const char* what;
        std::string message;
        size_t buttons;
    } cases[] = {
        {"a short message, one button", "Done.", 1},
        {"a longer message, three buttons", std::string(60, 'a') + " " + std::string(60, 'b'), 3},
        {"a message longer than the screen", longMessage, 2},
    };
    const std::vector<std::string> titles = {"First", "Second", "Third"};
    float lastHeight = 0.0f;
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        // Takes the first c.buttons titles, so a case may ask for three at most.
        AlertView* alert = AlertView::show("Title", c.message,
            std::vector<std::string>(titles.begin(), titles.begin() + static_cast<long>(c.buttons)));
        testing::internal::GetCapturedStdout();
        ASSERT_NE(alert, nullptr) << c.what;
        frame();
        const GxRect card = alert->panelRect();
        // The second card must gain at least one point over the first. The last may merely equal
        // it, since the screen's height limits its growth.
        EXPECT_GE(card.size.height, lastHeight + (c.message == longMessage ? 0.0f : 1.0f))
            << c.what << ": more text, a taller card";
        lastHeight = card.size.height;
        EXPECT_GE(card.origin.y, 0.0f) << c.what;
        EXPECT_LE(card.origin.y + card.size.height, static_cast<float>(gx::test::kTestSurfaceHeight)) << c.what;
        // Even the card of the overlong message has to keep its buttons within its own top and
        // bottom edges.
        for (size_t button = 0; button < c.buttons; ++button) {
            const GxRect rect = alert->buttonRect(button);
            EXPECT_GE(rect.origin.y, card.origin.y) << c.what << ", button " << button;
            EXPECT_LE(rect.origin.y + rect.size.height, card.origin.y + card.size.height) << c.what;
        }
        // Answered here so the next case is measured with no earlier alert open.
        dismissAlerts();
    }
}

}  // namespace
}  // namespace native::test
