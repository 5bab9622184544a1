// Every text and picture the game shows fits its frame and the screen and reads clearly, in both
// languages and on every phone: the tour opens every screen, popup, dialog and alert of the real
// game over its own resources and master data, and at each stop the screen check walks every
// label and picture on show (ScreenFitCheck.h says what it checks). The frames are the panels of
// the game's pictures, listed below in the pictures' own points as their sources draw them; a
// node on none of them belongs to the picture it hangs on, or to the screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "game/core/services/NativeAccess.h"
#include "game/platform/views/NativeOverlay.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/game/session/ScreenFitCheck.h"
#include "tools/session/GameSession.h"
#include "tools/session/SessionTour.h"

namespace gx::test {
namespace {

// The panels of the pictures that hold more than one: what lies on such a picture lies inside
// the panel under its centre.
const std::vector<PictureAreas> kPictureAreas = {
    // The parents' board: a card for each parent's texts, the stage above them (the spotlights
    // reach down over the cards).
    {"parents-board.png", 0.0f, {{6, 4, 150, 60}, {164, 4, 150, 60}, {0, 40, 320, 130}}},
    // The parent selection's shelves: the floor under the buttons, a bay above each of the four
    // shelves up to the next one (the figures stand on the shelf's top), the board's place.
    {"parents-back.png", 480.0f, {{0, 0, 320, 48}, {0, 52, 320, 56}, {0, 116, 320, 56}, {0, 180, 320, 56},
                                     {0, 244, 320, 66}, {0, 310, 320, 170}}},
    {"parents-back.png", 568.0f, {{0, 0, 320, 66}, {0, 70, 320, 76}, {0, 150, 320, 76}, {0, 230, 320, 76},
                                     {0, 310, 320, 88}, {0, 398, 320, 170}}},
    // The shop's cards: the thumbnail's window, the name's row (between the card's sides, above
    // the dashed line), the price's row (left of its coin or tag, below the line).
    {"shop_back_food.png", 0.0f, {{6, 62, 76, 46}, {2, 26, 84, 35}, {2, 2, 73, 23}}},
    {"shop_back_garden.png", 0.0f, {{6, 62, 76, 46}, {2, 26, 84, 35}, {2, 2, 73, 23}}},
    {"shop_back_gold.png", 0.0f, {{6, 62, 76, 46}, {2, 26, 84, 35}, {2, 2, 73, 23}}},
    // The item popup: the header, the picture's window, the description's box, the unit price,
    // the held count, the count between its - and + buttons, the total, the buttons.
    {"shopDetail-back.png", 0.0f, {{0, 356, 280, 44}, {60, 266, 160, 80}, {14, 198, 252, 60}, {20, 168, 240, 24},
                                      {20, 138, 240, 22}, {88, 98, 104, 34}, {20, 66, 240, 26}, {0, 8, 280, 50}}},
    {"shopDetail-back-single.png", 0.0f, {{0, 356, 280, 44}, {60, 266, 160, 80}, {14, 198, 252, 60},
                                             {20, 168, 240, 24}, {0, 8, 280, 150}}},
    // The message dialog: inside its stitched border.
    {"common-dialog-frame.png", 0.0f, {{9, 12, 262, 132}}},
    // The share dialog: the title band, the message.
    {"dialog-share-frame.png", 0.0f, {{0, 216, 280, 44}, {10, 100, 260, 112}}},
    // The collection detail: the back tab, the name ribbon, the birth line, the round stage, the
    // price and shipped rows, the speech box.
    {"dicdetail-back.png", 480.0f, {{10, 430, 80, 36}, {108, 430, 176, 36}, {110, 404, 176, 22}, {64, 164, 192, 192},
                                       {20, 138, 280, 24}, {20, 108, 280, 24}, {16, 12, 288, 88}}},
    {"dicdetail-back.png", 568.0f, {{10, 518, 80, 36}, {108, 518, 176, 36}, {110, 492, 176, 22}, {64, 252, 192, 192},
                                       {20, 226, 280, 24}, {20, 196, 280, 24}, {16, 12, 288, 176}}},
    // The picker: the tab bar, the list's frame, the detail panel inside its stitched border.
    {"gohan-back-gohan.png", 480.0f, {{0, 424, 320, 56}, {8, 210, 304, 220}, {14, 14, 292, 182}}},
    {"gohan-back-oniwa.png", 480.0f, {{0, 424, 320, 56}, {8, 210, 304, 220}, {14, 14, 292, 182}}},
    {"gohan-back-gohan.png", 568.0f, {{0, 512, 320, 56}, {8, 214, 304, 304}, {14, 14, 292, 186}}},
    {"gohan-back-oniwa.png", 568.0f, {{0, 512, 320, 56}, {8, 214, 304, 304}, {14, 14, 292, 186}}},
};

struct FitCase {
    const char* language;
    int width;
    int height;
};

// The test's name shows the case, not the record's bytes (which hold an address that changes from
// run to run, so CTest could not recognise the test to schedule it by its last time).
void PrintTo(const FitCase& fit, std::ostream* out)
{
    *out << fit.language << " " << fit.width << "x" << fit.height;
}

const FitCase kCases[] = {
    {"ja", 640, 1136},
    {"ja", 640, 960},
    {"ja", 320, 480},
    {"en", 640, 1136},
    {"en", 640, 960},
    {"en", 320, 480},
};

// The one text whose language is not the game's to choose: the master data's parse error, shown
// exactly as the parser words it when no master data could be read.
bool isOthersText(const std::string& stop, const std::string& fault)
{
    const bool languageFault = fault.find("in a game playing in") != std::string::npos;
    return languageFault && stop == "alert-config-error";
}

// A frame drawn with the labels hidden, read back from the surface into `backdrop`.
void drawBackdrop(GameSession& session, Backdrop& backdrop)
{
    session.runFramesToRead(1);
    const GxSize pixels = GxDirector::getInstance()->getWinSizeInPixels();
    readBackdrop(backdrop, static_cast<int>(pixels.width), static_cast<int>(pixels.height));
}

class TextFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFitTest, EveryLabelAndPictureOfEveryScreenFitsItsFrameAndReads)
{
    const FitCase& fit = GetParam();
    TemporaryDirectory data;
    GameSession session;
    GameSession::Options options;
    options.resources = GX_TEST_BUILT_ASSETS_DIR;
    options.data = data.path();
    options.language = fit.language;
    options.screenWidth = fit.width;
    options.screenHeight = fit.height;
    options.drawWholeScreen = true;
    options.drawWholeScreenOnlyToRead = true;
    ASSERT_TRUE(session.launch(options));
    const bool japanese = std::string(fit.language) == "ja";
    ASSERT_EQ(NativeAccess::getInstance()->isJapanese(), japanese) << "the game plays in the language asked for";

    const ScreenFitCheck check(kPictureAreas);
    const ScreenLanguage language = japanese ? ScreenLanguage::kJapanese : ScreenLanguage::kOther;
    std::string faults;
    SessionTour tour(session);
    const bool reached = tour.run([&](const std::string& stop) {
        const std::vector<GxNode*> roots = {GxDirector::getInstance()->getRunningScene(), NativeOverlay::root()};
        const std::vector<std::string> found = check.faults(roots, session.designSize(), language,
            [&](Backdrop& backdrop) { drawBackdrop(session, backdrop); });
        for (const std::string& fault : found) {
            if (!isOthersText(stop, fault)) {
                faults += stop + ": " + fault + "\n";
            }
        }
    });
    EXPECT_TRUE(reached) << "the tour reached every screen";
    EXPECT_TRUE(faults.empty()) << faults;
}

std::string caseName(const ::testing::TestParamInfo<FitCase>& test)
{
    return std::string(test.param.language == std::string("ja") ? "Japanese" : "English") +
           std::to_string(test.param.width) + "x" + std::to_string(test.param.height);
}

INSTANTIATE_TEST_SUITE_P(, TextFitTest, ::testing::ValuesIn(kCases), caseName);

}  // namespace
}  // namespace gx::test
