// The screen check itself, on small screens made for each fault a tester met: a count label whose
// text needs more than its box, a name wider than its card, a close button past the screen's edge
// (a picture's clear margin may lie past it), a question mark alone on its line, a Japanese phrase
// broken across two lines, white text on cream, an English word in the Japanese game; and screens
// that fit, which it passes.
#include "tests/game/session/ScreenFitCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene/GxScene.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/text/GxLabelTTF.h"
#include "engine/render/textures/GxTexture2D.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace gx::test {
namespace {

// The card pixels below hold this same colour, so a label meets the same contrast on a card as on
// the bare screen.
constexpr gxColor4B kCream = {255, 246, 224, 255};
// Dark enough on cream to pass the contrast check (a ratio of about 9.3, where 3.0 is the least
// allowed), so cases about other faults add no colour fault.
constexpr gxColor3B kInk = {90, 60, 30};
constexpr gxColor3B kWhiteText = {255, 255, 255};
// "あいうえお かきくけこ": two phrases of five kana, a space between them.
constexpr const char* kTwoPhrases = "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A "
                                    "\xE3\x81\x8B\xE3\x81\x8D\xE3\x81\x8F\xE3\x81\x91\xE3\x81\x93";

// A card of one opaque colour, its bottom-left corner at the point, inside a clear margin of its
// picture that many pixels wide.
GxSprite* card(const GxRect& rect, int clearMargin = 0)
{
    // One pixel per point: the card's size in points also gives its bitmap's size, so its sides
    // should be whole numbers.
    const int width = static_cast<int>(rect.size.width);
    const int height = static_cast<int>(rect.size.height);
    // Read as RGBA bytes on a little-endian machine this is 255, 246, 224, 255, the values of
    // kCream.
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0xFFE0F6FFu);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A margin of 0 clears nothing. A 40 x 40 card with a margin of 12 keeps columns and
            // rows 12 to 27, an opaque square of 16 x 16 in its middle.
            if (x < clearMargin || y < clearMargin || x >= width - clearMargin || y >= height - clearMargin) {
                pixels[static_cast<size_t>(y * width + x)] = 0;
            }
        }
    }
    auto* texture = new GxTexture2D();
    texture->initWithData(pixels.data(), kGxTexturePixelFormatRGBA8888, static_cast<uint32_t>(rect.size.width),
        static_cast<uint32_t>(rect.size.height), rect.size);
    GxSprite* sprite = GxSprite::createWithTexture(texture);
    // Gives up the reference that new took, leaving the texture to the sprite, which must already
    // hold it by now.
    texture->release();
    // With the anchor at the corner, the position is the card's bottom-left corner, as in the
    // rect.
    sprite->setAnchorPoint(GxPoint(0, 0));
    sprite->setPosition(rect.origin);
    return sprite;
}

// The point is where the label's centre goes, as its anchor is left alone. A 0 in the box leaves
// that side open: GxSize(0, 0) keeps the text on one line, GxSize(70, 0) wraps it at 70 points
// with no limit of height.
GxLabelTTF* label(const char* text, float size, const GxSize& box, const gxColor3B& colour, const GxPoint& at)
{
    GxLabelTTF* made = GxLabelTTF::createWithDimensions(text, "Helvetica", size, box, kTextHAlignCenter);
    made->setColor(colour);
    made->setPosition(at);
    return made;
}

// Turns a case's build function into a scene on the test surface, runs it through the director and
// hands the drawn scene to the check.
class ScreenFitCheckTest : public DirectorGLTest {
protected:
    void SetUp() override
    {
        DirectorGLTest::SetUp();
        m_director->setGLView(&m_view);
    }

    // The faults of a screen of cream holding what the case builds.
    std::vector<std::string> faultsOf(const std::function<void(GxNode*)>& build, ScreenLanguage language)
    {
        GxScene* scene = GxScene::create();
        // Added before the case's nodes so that it is drawn beneath them and is what lies behind
        // their text.
        scene->addChild(GxLayerColor::createWithColor(kCream));
        build(scene);
        // The cases share one director: the first starts it, each later one replaces the scene
        // before it.
        if (m_director->getRunningScene() == nullptr) {
            m_director->runWithScene(scene);
        } else {
            m_director->replaceScene(scene);
        }
        // The check looks at what is on show, so the new scene has to be taken up and drawn first.
        drawFrame();
        drawFrame();
        // With no areas in the table, a text's frame is its nearest picture ancestor, or the
        // screen when it has none.
        const ScreenFitCheck check({});
        return check.faults({scene}, GxSize(kTestSurfaceWidth, kTestSurfaceHeight), language,
            [this](Backdrop& backdrop) {
                // The check calls this with the labels hidden. The frame must be drawn anew before
                // it is read, or the surface would still show the text and its colour would be
                // compared with itself.
                drawFrame();
                readBackdrop(backdrop, kTestSurfaceWidth, kTestSurfaceHeight);
            });
    }

    void drawFrame()
    {
        m_clock.advance(16667);
        m_director->mainLoop();
    }
};

TEST_F(ScreenFitCheckTest, EachFaultATesterMetIsFoundAndAScreenThatFitsPasses)
{
    // Each faulty screen breaks one rule and keeps all the others, since the loop below accepts
    // exactly one fault line.
    const struct {
        const char* what;
        ScreenLanguage language;
        std::function<void(GxNode*)> build;
        // A part of the one fault line expected; empty for none.
        const char* fault;
    } cases[] = {
        {"\"1 servings\" at 18 points in a 90 x 24 box", ScreenLanguage::kOther,
            [](GxNode* screen) { screen->addChild(label("1 servings", 18, GxSize(90, 24), kInk, GxPoint(160, 240))); },
            "the text needs 44 points of height, its box has 24"},
        {"\"1 serving\" at 16 points in a 100 x 24 box", ScreenLanguage::kOther,
            [](GxNode* screen) { screen->addChild(label("1 serving", 16, GxSize(100, 24), kInk, GxPoint(160, 240))); },
            ""},
        {"a name wider than its card", ScreenLanguage::kOther,
            [](GxNode* screen) {
                GxSprite* slot = card(GxRect(100, 200, 88, 120));
                // 44 is half of the card's 88 points, so the text is centred and sticks out on
                // both sides once it is wider than 84, the card less a margin of 2 at each edge.
                slot->addChild(label("A very long name", 14, GxSize(0, 0), kInk, GxPoint(44, 30)));
                screen->addChild(slot);
            },
            "reaches out of GxSprite"},
        {"a name inside its card", ScreenLanguage::kOther,
            [](GxNode* screen) {
                GxSprite* slot = card(GxRect(100, 200, 88, 120));
                slot->addChild(label("Clover", 14, GxSize(0, 0), kInk, GxPoint(44, 30)));
                screen->addChild(slot);
            },
            ""},
        {"a button past the screen's right edge", ScreenLanguage::kOther,
            [](GxNode* screen) { screen->addChild(card(GxRect(300, 400, 40, 40))); }, "leaves the screen"},
        {"pictures whose clear margins alone lie past the screen's corners", ScreenLanguage::kOther,
            [](GxNode* screen) {
                // The opaque part of this card spans 302 to 318 across and 462 to 478 up, though
                // its picture reaches 330 and 490. The card at -10 draws from 2 to 18. In the next
                // case the opaque part runs from 312 to 328 and crosses the edge.
                screen->addChild(card(GxRect(290, 450, 40, 40), 12));
                screen->addChild(card(GxRect(-10, -10, 40, 40), 12));
            },
            ""},
        {"a picture whose drawn part, inside its clear margin, lies past the screen's edge", ScreenLanguage::kOther,
            [](GxNode* screen) { screen->addChild(card(GxRect(300, 400, 40, 40), 12)); }, "leaves the screen"},
        {"a question mark alone on its last line", ScreenLanguage::kJapanese,
            [](GxNode* screen) {
                // Five full-width glyphs of 20 points in a width of 40: two fit on a line, so the
                // three question marks cannot all stay beside the kana.
                screen->addChild(label("\xE3\x81\x82\xE3\x81\x84\xEF\xBC\x9F\xEF\xBC\x9F\xEF\xBC\x9F", 20,
                    GxSize(40, 0), kInk, GxPoint(160, 240)));
            },
            "its closing punctuation stands alone on the last line"},
        {"a Japanese phrase broken across two lines", ScreenLanguage::kJapanese,
            [](GxNode* screen) {
                // A phrase of five kana needs 100 points and the box has 70, so a line ends after
                // three of them at most. The open height keeps the box from being too low as well.
                screen->addChild(label(kTwoPhrases, 20, GxSize(70, 0), kInk, GxPoint(160, 240)));
            },
            "a line of its text breaks inside a phrase"},
        {"Japanese phrases each on a line of their own", ScreenLanguage::kJapanese,
            [](GxNode* screen) {
                // 110 points hold one phrase of 100 but not the space and another kana, so the
                // break falls at the space.
                screen->addChild(label(kTwoPhrases, 20, GxSize(110, 0), kInk, GxPoint(160, 240)));
            },
            ""},
        {"white text on cream", ScreenLanguage::kOther,
            [](GxNode* screen) {
                // White on cream has a contrast ratio of about 1.08, far below 3.0.
                screen->addChild(label("Living here", 18, GxSize(0, 0), kWhiteText, GxPoint(160, 240)));
            },
            "its colour stands out from what lies behind it"},
        {"an English word in the Japanese game", ScreenLanguage::kJapanese,
            [](GxNode* screen) { screen->addChild(label("TAP TO START", 20, GxSize(0, 0), kInk, GxPoint(160, 240))); },
            "a Latin word in a game playing in Japanese"},
        {"OK and a unit in the Japanese game", ScreenLanguage::kJapanese,
            [](GxNode* screen) { screen->addChild(label("OK 10G", 20, GxSize(0, 0), kInk, GxPoint(160, 240))); }, ""},
        {"Japanese in the English game", ScreenLanguage::kOther,
            [](GxNode* screen) {
                screen->addChild(label("\xE3\x81\x8B\xE3\x81\x86", 20, GxSize(0, 0), kInk, GxPoint(160, 240)));
            },
            "Japanese in a game playing in another language"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> faults = faultsOf(c.build, c.language);
        // Screens that fit are handled apart, because searching for an empty string succeeds in
        // any fault line.
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : faults.front());
            continue;
        }
        // An assertion that ends the test, since the next line reads the first fault and there may
        // be none. A wrong text there fails the test but lets the remaining cases run.
        ASSERT_EQ(faults.size(), 1u) << c.what << (faults.empty() ? "" : ": " + faults.front());
        EXPECT_NE(faults.front().find(c.fault), std::string::npos) << c.what << ": " << faults.front();
    }
}

}  // namespace
}  // namespace gx::test
