/*
 * Checks how a number is laid out as sprites cut from a digit strip, with an optional unit picture
 * on the right and a minus on the left. The fixture writes small grey pictures of known size into
 * a temporary resource root, so each expected edge can be worked out from 20-point cells. Tests
 * set numbers, collect the digit sprites from the children, ones first, and compare the strip cell
 * and the position of each. The pictures are uniform, so cells are told apart by texture rectangle
 * and not by pixels. The last test leaves the fixture aside and looks at the strip the build made.
 */
#include "game/core/ui/NumberSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/director/GxConfiguration.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/engine/render/TextureTestSupport.h"
#include "tests/support/ImageTestSupport.h"
#include "tests/support/PngFileSupport.h"

namespace gx::test {
namespace {

// A digit strip of 5 x 2 cells of 20 x 30 points, a unit picture 40 wide and a minus 10 wide.
constexpr int kCellWidth = 20;
constexpr int kCellHeight = 30;

float maxX(const GxRect& rect)
{
    return rect.origin.x + rect.size.width;
}

float midX(const GxRect& rect)
{
    return rect.origin.x + rect.size.width / 2.0f;
}

// What one digit position shows: whether it is visible, the strip cell it shows (column, row)
// and where its right edge stands.
struct DigitView {
    bool visible;
    int column;
    int row;
    // Measured in the number sprite's own coordinates. Right-aligned digits without a unit end at
    // 0, -20, -40 and so on.
    float rightEdge;
};

class NumberSpriteTest : public DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        startResourceTest();
        write("numberfont-point.png", solidGreyPng(5 * kCellWidth, 2 * kCellHeight, 200));
        write("point-unit.png", solidGreyPng(40, kCellHeight, 200));
        write("point-minus.png", solidGreyPng(10, kCellHeight, 200));
    }
    // Undoes SetUp in the opposite order, so the resource set-up ends while the drawing fixture
    // still stands.
    void TearDown() override
    {
        endResourceTest();
        DrawingTest::TearDown();
    }
    void write(const std::string& name, const Bytes& bytes) const
    {
        root.write(name, std::string(bytes.begin(), bytes.end()));
    }

    // The digit sprites, ones first: the children after the batch that are neither the unit nor
    // the minus picture.
    static std::vector<GxSprite*> digitsOf(NumberSprite* number, const std::vector<GxNode*>& others)
    {
        std::vector<GxSprite*> digits;
        // Relies on the child order: digit sprites are appended as longer numbers need them, so
        // index 0 is the ones digit. The cast drops the batch, which is not a GxSprite.
        for (GxObject* child : *number->getChildren()) {
            auto* sprite = dynamic_cast<GxSprite*>(child);
            if (sprite != nullptr && std::find(others.begin(), others.end(), sprite) == others.end()) {
                digits.push_back(sprite);
            }
        }
        return digits;
    }
    static DigitView viewOf(GxSprite* digit)
    {
        // The cell follows from the rectangle's origin by whole division: a 7 starts at (40, 30),
        // which gives column 40 / 20 = 2 and row 30 / 30 = 1.
        const GxRect& rect = digit->getTextureRect();
        return {digit->isVisible(), static_cast<int>(rect.origin.x) / kCellWidth,
            static_cast<int>(rect.origin.y) / kCellHeight, maxX(digit->getBoundingBox())};
    }
    // The cast is unchecked, so the index must be that of a sprite. Index 0 is the batch, and a
    // picture set right after create() is at 1.
    static GxSprite* childNamed(NumberSprite* number, size_t index)
    {
        return static_cast<GxSprite*>(number->getChildren()->at(index));
    }

    // Must be declared before resourceRoot, whose initialiser reads its path. Destruction runs the
    // other way, so the setting is gone before the directory is.
    TemporaryDirectory root;
    ScopedSetting resourceRoot{GxFileUtilsIOS::kResourceRootSetting, root.path()};
};

TEST_F(NumberSpriteTest, DigitsShowTheirCellsFromTheOnesDigitLeftwardAndShorterNumbersHideTheSurplus)
{
    struct Case {
        const char* what;
        std::vector<int> values;
        bool withUnit;
        std::vector<DigitView> digits;
    };
    // Digits 0 to 4 lie in the upper row and 5 to 9 in the lower, so 7 is column 2, row 1. After
    // 12345 the sprites hold 5, 4, 3, 2, 1 from the ones up. Setting 7 changes only the first, and
    // the other four are hidden but keep their old cells, which is why the hidden rows still list
    // 4, 3, 2 and 1.
    const Case cases[] = {
        {"zero is one 0", {0}, false, {{true, 0, 0, 0.0f}}},
        {"1000 is four cells, ones rightmost", {1000}, false,
         {{true, 0, 0, 0.0f}, {true, 0, 0, -20.0f}, {true, 0, 0, -40.0f}, {true, 1, 0, -60.0f}}},
        {"7 after 12345 reuses the ones sprite, 7 from the lower half's third cell", {12345, 7}, false,
         {{true, 2, 1, 0.0f}, {false, 4, 0, -20.0f}, {false, 3, 0, -40.0f}, {false, 2, 0, -60.0f},
          {false, 1, 0, -80.0f}}},
        {"the digits end where a 40-point unit begins", {12}, true, {{true, 2, 0, -40.0f}, {true, 1, 0, -60.0f}}},
        {"a negative value shows its magnitude", {-98}, false, {{true, 3, 1, 0.0f}, {true, 4, 1, -20.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NumberSprite* number = NumberSprite::create();
        ASSERT_NE(number, nullptr);
        std::vector<GxNode*> others;
        if (c.withUnit) {
            // Set before the first number, so that the unit is found at child 1 and not behind the
            // digits.
            number->setUnitImage("point-unit.png");
            others.push_back(childNamed(number, 1));
        }
        for (int value : c.values) {
            number->setNumber(value);
        }
        // The value keeps its sign even where the digits show only the magnitude.
        EXPECT_EQ(number->getNumber(), c.values.back());
        const std::vector<GxSprite*> digits = digitsOf(number, others);
        // Stops the case here on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(digits.size(), c.digits.size());
        for (size_t i = 0; i < digits.size(); ++i) {
            const DigitView view = viewOf(digits[i]);
            EXPECT_EQ(view.visible, c.digits[i].visible) << "digit " << i;
            EXPECT_EQ(view.column, c.digits[i].column) << "digit " << i;
            EXPECT_EQ(view.row, c.digits[i].row) << "digit " << i;
            EXPECT_FLOAT_EQ(view.rightEdge, c.digits[i].rightEdge) << "digit " << i;
        }
    }
}

TEST_F(NumberSpriteTest, MinusStandsLeftOfTheDigitsOnlyWhileTheValueIsNegative)
{
    NumberSprite* number = NumberSprite::create();
    ASSERT_NE(number, nullptr);
    number->setMinusImage("point-minus.png");
    // Fetched before any number is set, while the minus is still the child next to the batch.
    GxSprite* minus = childNamed(number, 1);
    EXPECT_FALSE(minus->isVisible());
    number->setNumber(-5);
    EXPECT_TRUE(minus->isVisible());
    EXPECT_FLOAT_EQ(maxX(minus->getBoundingBox()), -20.0f) << "ends where the 5 begins";
    EXPECT_EQ(number->getNumber(), -5);
    number->setNumber(5);
    EXPECT_FALSE(minus->isVisible());

    // The most negative int has a magnitude beyond int: all ten digits and the minus show.
    number->setNumber(INT_MIN);
    EXPECT_EQ(number->getNumber(), INT_MIN);
    EXPECT_TRUE(minus->isVisible());
    // Ten digits of 20 points take up 200, and the minus ends where they begin.
    EXPECT_FLOAT_EQ(maxX(minus->getBoundingBox()), -200.0f);
    const std::vector<GxSprite*> digits = digitsOf(number, {minus});
    // Guards the access to index 9 below.
    ASSERT_EQ(digits.size(), 10u);
    EXPECT_EQ(viewOf(digits[0]).column, 3) << "2147483648 ends in 8";
    EXPECT_EQ(viewOf(digits[0]).row, 1);
    EXPECT_EQ(viewOf(digits[9]).column, 2) << "and begins with 2";
}

TEST_F(NumberSpriteTest, CentredDigitsStandOnTheOriginAndRightAlignedOnesReturnToTheirEdges)
{
    NumberSprite* number = NumberSprite::create();
    ASSERT_NE(number, nullptr);
    // Called while there are no digits yet: the choice has to be remembered and applied to the
    // numbers that follow.
    number->layoutDigits(true);
    number->setNumber(25);
    std::vector<GxSprite*> digits = digitsOf(number, {});
    ASSERT_EQ(digits.size(), 2u);
    // Two cells are 40 wide and centred on 0, so their middles lie at 10 and -10. With four digits
    // the row is 80 wide and the outer middles move to 30 and -30.
    EXPECT_FLOAT_EQ(digits[0]->getPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(digits[1]->getPosition().x, -10.0f);
    EXPECT_FLOAT_EQ(midX(digits[0]->getBoundingBox()), 10.0f) << "centred on its place";

    number->setNumber(1000);
    // Collected again because the longer number has added two sprites. The ones digit is reused
    // and has to move from 10 to 30.
    digits = digitsOf(number, {});
    ASSERT_EQ(digits.size(), 4u);
    EXPECT_FLOAT_EQ(midX(digits[0]->getBoundingBox()), 30.0f);
    EXPECT_FLOAT_EQ(midX(digits[3]->getBoundingBox()), -30.0f);

    // Takes effect at once on the digits already shown, without another setNumber.
    number->layoutDigits(false);
    for (size_t i = 0; i < digits.size(); ++i) {
        EXPECT_FLOAT_EQ(maxX(digits[i]->getBoundingBox()), -20.0f * static_cast<float>(i)) << "digit " << i;
    }
}

TEST_F(NumberSpriteTest, MissingPicturesAreRefusedWithALogLine)
{
    testing::internal::CaptureStdout();
    // Made with new instead of create() so that a strip of another name can be passed. The test
    // therefore owns the reference and releases it after the failed init.
    auto* broken = new NumberSprite();
    EXPECT_FALSE(broken->initWithDigitImage("no-such-strip.png"));
    broken->release();
    NumberSprite* number = NumberSprite::create();
    ASSERT_NE(number, nullptr);
    number->setUnitImage("no-such-unit.png");
    number->setNumber(3);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("no-such-strip.png"), std::string::npos);
    EXPECT_NE(output.find("no-such-unit.png"), std::string::npos);
    // With a 40-point unit in place this edge would be at -40, so 0 shows that the failed picture
    // reserves no room.
    EXPECT_FLOAT_EQ(maxX(digitsOf(number, {})[0]->getBoundingBox()), 0.0f) << "no unit, no gap";
}

TEST(GameDigitStripTest, TheBuiltStripHoldsTenInkedCellsInTwoRowsOfFive)
{
    PngPixels strip;
    ASSERT_TRUE(readPngFile(std::string(GX_TEST_BUILT_ASSETS_DIR) + "/resources-iphonehd/numberfont-point.png", &strip));
    // If the sizes did not divide evenly, the cell size would be rounded down and the later cells
    // would be read from shifted places.
    ASSERT_EQ(strip.width % 5, 0);
    ASSERT_EQ(strip.height % 2, 0);
    const int cellWidth = strip.width / 5;
    const int cellHeight = strip.height / 2;
    for (int digit = 0; digit < 10; ++digit) {
        // The same cell order as in the tests above: digit 7 starts two cells from the left, in
        // the second row.
        const int left = cellWidth * (digit % 5);
        const int top = cellHeight * (digit / 5);
        int inked = 0;
        for (int y = top; y < top + cellHeight; ++y) {
            for (int x = left; x < left + cellWidth; ++x) {
                // Counts a pixel as inked by its fourth channel alone, whatever its colour. A cell
                // needs more than 20 of them, so a blank or nearly blank one fails.
                inked += strip.at(x, y)[3] > 128 ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 20) << "digit " << digit;
    }
}

}  // namespace
}  // namespace gx::test
