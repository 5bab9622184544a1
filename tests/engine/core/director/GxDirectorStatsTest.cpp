// The director's statistics display on the headless context: three character-map labels over the
// built-in glyph strip in the bottom-left corner, refreshed every half second of the frame clock,
// made again whenever the view's scale or the content scale changes.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "engine/render/text/GxLabelAtlas.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace gx::test {
namespace {

// Gives the director a view and a flat projection, so that the labels exist before a test begins
// and one design point maps evenly to pixels.
class GxDirectorStatsTest : public DirectorGLTest {
protected:
    void SetUp() override
    {
        DirectorGLTest::SetUp();
        // Set before setGLView, because that call makes the labels and their strip. RGB5A1 differs
        // from the strip's own format, so a test can tell whether the default was put back
        // afterwards.
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormatRGB5A1);
        m_director->setGLView(&m_view);
        m_director->setProjection(kProjection2D);
    }
    void TearDown() override
    {
        DirectorGLTest::TearDown();
        // The default format is shared by the whole process and would carry over into later tests.
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormatRGBA8888);
    }

    // Moves the clock before each pass of the main loop, so the given microseconds are the time
    // that frame measures.
    void frames(int count, int32_t microseconds)
    {
        for (int i = 0; i < count; ++i) {
            m_clock.advance(microseconds);
            m_director->mainLoop();
        }
    }
    // Needs a director with a view, since the label is used without a null check.
    const char* shown(GxStatsLine line) const { return m_director->getStatsLabel(line)->getString(); }

    // Lit pixels inside and outside the box from the bottom-left corner.
    struct Ink {
        int inside = 0;
        int outside = 0;
        std::vector<uint8_t> box;
    };
    // Reads back the whole surface and sorts its pixels by position. Row 0 is the bottom one, so
    // small x and y mean the bottom-left corner. A pixel is lit if red, green or blue is not zero;
    // alpha does not count. The box keeps the corner's raw bytes, so that two frames can be
    // compared.
    Ink inkOfCorner(int width, int height) const
    {
        const std::vector<uint8_t> pixels = m_gl->readPixels(0, 0, kTestSurfaceWidth, kTestSurfaceHeight);
        Ink ink;
        for (int y = 0; y < kTestSurfaceHeight; ++y) {
            for (int x = 0; x < kTestSurfaceWidth; ++x) {
                // Four bytes a pixel, row after row: the pixel at x = 2, y = 1 starts at byte
                // (kTestSurfaceWidth + 2) * 4.
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * kTestSurfaceWidth + static_cast<size_t>(x)) * 4];
                const bool lit = p[0] != 0 || p[1] != 0 || p[2] != 0;
                const bool inside = x < width && y < height;
                (inside ? ink.inside : ink.outside) += lit ? 1 : 0;
                if (inside) {
                    ink.box.insert(ink.box.end(), p, p + 4);
                }
            }
        }
        return ink;
    }
};

TEST_F(GxDirectorStatsTest, DigitsShowInTheBottomLeftCornerAndChangeEveryHalfSecond)
{
    // A 480-point-high design scales the 12 x 32 cells by 1.5: the labels reach 5 cells across
    // and 34 + 32 points up.
    constexpr int kCornerWidth = 90;
    // (34 + 32) * 1.5 is 99, and the width above is 5 * 12 * 1.5, which is 90.
    constexpr int kCornerHeight = 99;
    m_director->setDisplayStats(true);
    m_director->runWithScene(GxScene::create());
    frames(1, 40000);
    // One frame of 0.04 s is short of the half second, so the labels still show the texts they
    // were made with.
    EXPECT_STREQ(shown(kStatsFrameRate), "00.0");
    EXPECT_STREQ(shown(kStatsSecondsPerFrame), "0.000");
    EXPECT_STREQ(shown(kStatsDrawCalls), "000");
    const Ink first = inkOfCorner(kCornerWidth, kCornerHeight);
    EXPECT_GT(first.inside, 200) << "eleven digits and points";
    EXPECT_EQ(first.outside, 0);

    // 25 frames a second: the twelfth frame reaches 0.48 s, the thirteenth passes the half second;
    // then at 33.3 frames a second the seventeenth frame, at 0.51 s.
    struct Step {
        int frames;
        int32_t microseconds;
        const char* frameRate;
    };
    // The frame already run counts as the first of the thirteen. The rate is frames over collected
    // time, 13 / 0.52 = 25.0, and the collection then starts again, giving 17 / 0.51 = 33.3.
    const Step steps[] = {{11, 40000, "00.0"}, {1, 40000, "25.0"}, {16, 30000, "25.0"}, {1, 30000, "33.3"}};
    for (const Step& step : steps) {
        frames(step.frames, step.microseconds);
        EXPECT_STREQ(shown(kStatsFrameRate), step.frameRate) << step.frames << " frames of " << step.microseconds;
    }
    EXPECT_STREQ(shown(kStatsSecondsPerFrame), "0.000") << "the fixed clock stands still within a frame";
    // The labels are drawn in these frames too, yet their own draw calls are not in the number.
    EXPECT_STREQ(shown(kStatsDrawCalls), "   0") << "the empty scene draws nothing";
    const Ink later = inkOfCorner(kCornerWidth, kCornerHeight);
    EXPECT_GT(later.inside, 200);
    EXPECT_EQ(later.outside, 0);
    EXPECT_NE(later.box, first.box) << "other digits are drawn";

    m_director->setDisplayStats(false);
    // The labels disappear with the next drawn frame, so one has to run before the pixels are
    // read.
    frames(1, 40000);
    EXPECT_EQ(inkOfCorner(kCornerWidth, kCornerHeight).inside, 0);
}

TEST_F(GxDirectorStatsTest, LabelsFollowTheViewsDesignHeightAndVisibleOrigin)
{
    struct Case {
        GxSize design;
        DesignResolutionPolicy policy;
        float scale;
        GxPoint origin;
    };
    // The expected scale is the design height over 320, as in 480 / 320 = 1.5. In the cropped case
    // the view enlarges by 480 / 320 = 1.5, which leaves 320 / 1.5 = 213.33 of 320 points visible
    // across; half of the missing 106.67 is the origin's 53.33.
    const Case cases[] = {
        {{320, 480}, kResolutionShowAll, 1.5f, {0, 0}},
        {{160, 320}, kResolutionShowAll, 1.0f, {0, 0}},
        // Filling the 320 x 480 frame crops the sides: the visible area starts 53.33 points in.
        {{320, 320}, kResolutionFill, 1.0f, {53.333332f, 0}},
    };
    for (const Case& c : cases) {
        // The labels must fit the new design size at once, without a frame being run.
        m_view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        // Indexed by the GxStatsLine value, so the order must match that enumeration. At scale 1.5
        // the lines sit at 0, 25.5 and 51.
        const float rises[] = {0, 17, 34};
        for (const GxStatsLine line : {kStatsFrameRate, kStatsSecondsPerFrame, kStatsDrawCalls}) {
            const GxLabelAtlas* label = m_director->getStatsLabel(line);
            ASSERT_NE(label, nullptr) << line;
            EXPECT_FLOAT_EQ(label->getScale(), c.scale) << c.design.height << ", line " << line;
            EXPECT_FLOAT_EQ(label->getPositionX(), c.origin.x) << c.design.height << ", line " << line;
            EXPECT_FLOAT_EQ(label->getPositionY(), c.origin.y + rises[line] * c.scale) << c.design.height;
            EXPECT_TRUE(label->isMeasureInPixels());
            EXPECT_EQ(label->getItemWidth(), 12u);
            EXPECT_EQ(label->getItemHeight(), 32u);
            EXPECT_EQ(label->getFirstCharacter(), '.');
        }
    }
    const GxTexture2D* strip = GxTextureCache::getInstance()->findTextureByKey(kStatsTextureKey);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(m_director->getStatsLabel(kStatsFrameRate)->getTexture(), strip);
    // The strip has its own format although the default was RGB5A1 when it was made; the next
    // check shows that the default was put back.
    EXPECT_EQ(strip->getPixelFormat(), kGxTexturePixelFormatRGBA4444);
    EXPECT_EQ(GxTexture2D::getDefaultAlphaPixelFormat(), kGxTexturePixelFormatRGB5A1) << "restored";
}

TEST_F(GxDirectorStatsTest, NewContentScaleMakesTheLabelsAgainAndShutdownReleasesThem)
{
    GxLabelAtlas* label = m_director->getStatsLabel(kStatsFrameRate);
    GxTexture2D* strip = GxTextureCache::getInstance()->findTextureByKey(kStatsTextureKey);
    ASSERT_TRUE(label != nullptr && strip != nullptr);
    // Held, so new ones cannot take their addresses.
    label->retain();
    strip->retain();
    m_director->setContentScaleFactor(1);
    EXPECT_EQ(m_director->getStatsLabel(kStatsFrameRate), label) << "the same factor keeps them";

    m_director->setContentScaleFactor(2);
    EXPECT_NE(m_director->getStatsLabel(kStatsFrameRate), label);
    // The one reference left is the test's.
    EXPECT_EQ(label->getReferenceCount(), 1u) << "the director let go of the old label";
    GxTexture2D* newStrip = GxTextureCache::getInstance()->findTextureByKey(kStatsTextureKey);
    EXPECT_NE(newStrip, nullptr);
    EXPECT_NE(newStrip, strip) << "the old strip left the cache";
    label->release();
    strip->release();

    GxLabelAtlas* last = m_director->getStatsLabel(kStatsDrawCalls);
    // Keeps the label readable after the shutdown. A count of 1 then means that the director and
    // its parts have let go of it.
    last->retain();
    shutDownDirector();
    EXPECT_EQ(last->getReferenceCount(), 1u);
    last->release();
}

}  // namespace
}  // namespace gx::test
