// The demo's labels: one of each kind, Latin and Japanese text, a counter of the seconds; and the
// play program's frames showing them with the statistics in the bottom-left corner.
#include "native/demo/DemoLabels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/base/GxArray.h"
#include "engine/render/text/GxLabelAtlas.h"
#include "engine/render/text/GxLabelBMFont.h"
#include "engine/render/text/GxLabelTTF.h"
#include "native/demo/PlayScene.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/native/shell/ProgramRunner.h"
#include "tests/support/PngFileSupport.h"

namespace native::test {
namespace {

using namespace gx;

// How far a channel may be from a text colour for the pixel to count as the text's.
constexpr int kNear = 40;

template <class Label>
Label* childOf(GxNode* node, int nth)
{
    int seen = 0;
    for (GxObject* child : *node->getChildren()) {
        if (auto* label = dynamic_cast<Label*>(child); label != nullptr && seen++ == nth) {
            return label;
        }
    }
    return nullptr;
}

class DemoLabelsTest : public gx::test::DirectorGLTest {
protected:
    void SetUp() override
    {
        DirectorGLTest::SetUp();
        m_director->setGLView(&m_view);
    }
};

TEST_F(DemoLabelsTest, OneLabelOfEachKindShowsLatinAndJapaneseText)
{
    DemoLabels* labels = DemoLabels::create();
    ASSERT_NE(labels, nullptr);
    const GxLabelTTF* title = childOf<GxLabelTTF>(labels, 0);
    const GxLabelTTF* japanese = childOf<GxLabelTTF>(labels, 1);
    GxLabelBMFont* sentence = childOf<GxLabelBMFont>(labels, 0);
    GxLabelAtlas* counter = childOf<GxLabelAtlas>(labels, 0);
    ASSERT_TRUE(title != nullptr && japanese != nullptr && sentence != nullptr && counter != nullptr);

    EXPECT_STREQ(title->getString(), kDemoTitle);
    EXPECT_STREQ(japanese->getString(), kDemoJapanese);
    // Twelve full-width characters of 18 points.
    EXPECT_EQ(japanese->getContentSize().width, 12 * 18);
    EXPECT_GT(title->getContentSize().height, 0);

    EXPECT_STREQ(sentence->getString(), kDemoSentence);
    const gx::Utf16Text& shown = sentence->getShownText();
    EXPECT_GE(std::count(shown.begin(), shown.end(), '\n'), 2) << "wrapped into three lines or more";

    EXPECT_STREQ(counter->getString(), "0.0");
    labels->update(0.5f);
    labels->update(0.7f);
    EXPECT_STREQ(counter->getString(), "1.2");
}

TEST(DemoLabelsProgramTest, FrameShowsTheLabelsAndTheStatistics)
{
    const std::string path = gx::test::temporaryPath("labels.png");
    const ProgramResult result = runProgram({GX_DEMO_PROGRAM, "--headless", "--frames", "3", "--screenshot", path});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    gx::test::PngPixels image;
    ASSERT_TRUE(gx::test::readPngFile(path, &image));
    std::remove(path.c_str());
    // The 640 x 960 window shows the design area at twice its size. Rows from the top: the title's
    // colour in its band, white text in the bands below it and in the statistics' corner (cells of
    // 12 x 32 scaled by 480 / 320). Edges of glyphs blend into the backdrop, so colours count when
    // every channel is near.
    struct Band {
        const char* what;
        int left;
        int right;
        int top;
        int bottom;
        std::array<uint8_t, 4> colour;
        int least;
    };
    const Band bands[] = {
        {"title", 160, 480, 20, 80, {255, 230, 120, 255}, 200},
        {"Japanese line", 80, 560, 90, 130, {255, 255, 255, 255}, 200},
        {"bitmap-font sentence", 40, 600, 140, 260, {255, 255, 255, 255}, 400},
        {"statistics", 0, 180, 762, 960, {255, 255, 255, 255}, 1000},
    };
    for (const Band& band : bands) {
        int matching = 0;
        for (int y = band.top; y < band.bottom; ++y) {
            for (int x = band.left; x < band.right; ++x) {
                const std::array<uint8_t, 4> pixel = image.at(x, y);
                bool near = true;
                for (int channel = 0; channel < 3; ++channel) {
                    near = near && std::abs(pixel[channel] - band.colour[channel]) <= kNear;
                }
                matching += near ? 1 : 0;
            }
        }
        EXPECT_GE(matching, band.least) << band.what;
    }
}

}  // namespace
}  // namespace native::test
