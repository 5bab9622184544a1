// The desktop's alert in the game's own look: the message dialog's frame and the game's buttons,
// drawn opaque over whatever the game shows, as tall as its texts need and never taller than the
// screen, and a save message holding a kept file's path wrapped without cutting a name, on each
// phone's screen.
#include "game/platform/views/AlertView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/platform/app/GxDevice.h"
#include "engine/platform/image/GxFont.h"
#include "engine/platform/image/GxTextLayout.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/text/GxLabelTTF.h"
#include "game/app/resourceLayout.h"
#include "tests/native/desktop/DesktopTestSupport.h"

namespace native::test {
namespace {

using gx::GxPoint;
using gx::GxRect;
using gx::test::Rgba;

class AlertViewLookTest : public desktop::test::DesktopServiceTest {
protected:
    void SetUp() override
    {
        DesktopServiceTest::SetUp();
        useGamePictures();
    }
    void TearDown() override
    {
        dismissAlerts();
        DesktopServiceTest::TearDown();
    }
    // The colour of the game under the alert.
    void paintGame(const gx::gxColor3B& colour)
    {
        auto* game = static_cast<gx::GxLayerColor*>(m_director->getRunningScene()->getChildren()->at(0));
        game->setColor(colour);
        frame();
    }
    Rgba drawnAt(const GxPoint& point) { return pixelAt(static_cast<int>(point.x), static_cast<int>(point.y)); }

    // Lays the game out for a phone's screen as start-up does: its pictures, content scale and
    // design size, on a view of the screen's size.
    void useScreen(const gx::GxScreenMode& mode, bool japanese)
    {
        m_view.setFrameSize(static_cast<float>(mode.width), static_cast<float>(mode.height));
        const ResourceLayout layout = chooseResourceLayout(m_view.getFrameSize(), 0, japanese);
        gx::GxFileUtils::getInstance()->setResolutionDirectories(layout.resolutionDirectories);
        m_director->setContentScaleFactor(layout.contentScale);
        m_view.setDesignResolutionSize(layout.designSize.width, layout.designSize.height, gx::kResolutionShowAll);
        auto* game = static_cast<gx::GxLayerColor*>(m_director->getRunningScene()->getChildren()->at(0));
        game->setContentSize(m_director->getWinSize());
    }
};

// The label of the alert's texts that shows this text; null when none does.
gx::GxLabelTTF* labelShowing(gx::GxNode* node, const std::string& text)
{
    auto* label = dynamic_cast<gx::GxLabelTTF*>(node);
    if (label != nullptr && text == label->getString()) {
        return label;
    }
    gx::GxArray* children = node->getChildren();
    for (uint32_t i = 0; children != nullptr && i < children->count(); ++i) {
        if (gx::GxLabelTTF* found = labelShowing(static_cast<gx::GxNode*>(children->at(i)), text)) {
            return found;
        }
    }
    return nullptr;
}

// The lines a label draws its (one-paragraph) text in, as the renderer lays them out: its font
// at its size in pixels, wrapped at its width in pixels. Each line is given as the index of the
// character it ends before.
std::vector<size_t> lineEnds(gx::GxLabelTTF* label, const std::u32string& text, int* lineHeight)
{
    const gx::GxTextFormat format = label->makeTextFormat(true);
    const std::unique_ptr<gx::GxFont> font = gx::GxFont::create(format.fontName, format.fontSize);
    if (!font) {
        return {};
    }
    *lineHeight = font->lineHeight();
    std::vector<size_t> ends;
    size_t cursor = 0;
    for (const gx::GxTextLine& line : gx::GxTextLayout(*font).wrap(text, format.dimensions.width)) {
        cursor += line.glyphs.size();
        ends.push_back(cursor);
        while (cursor < text.size() && text[cursor] == U' ') {
            ++cursor;
        }
    }
    return ends;
}

TEST_F(AlertViewLookTest, TheCardIsTheDialogFrameWithTheGamesButtonsAndHidesTheGame)
{
    testing::internal::CaptureStdout();
    AlertView* alert = AlertView::show("300 gold", "A bag of 300 gold.", {"Buy", "Cancel"});
    testing::internal::GetCapturedStdout();
    ASSERT_NE(alert, nullptr);
    const GxRect card = alert->panelRect();
    const GxRect buy = alert->buttonRect(0);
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
            EXPECT_GT(pixel[1], pixel[0] + 20) << spots[i].what;
            EXPECT_GT(pixel[1], pixel[2] + 60) << spots[i].what;
            break;
        case Look::kCream:
            EXPECT_GT(pixel[0], 240) << spots[i].what;
            EXPECT_GT(pixel[2], 200) << spots[i].what;
            break;
        case Look::kButton:
            EXPECT_GT(pixel[0], 220) << spots[i].what;
            EXPECT_LT(pixel[2], 140) << spots[i].what;
            break;
        }
    }
}

TEST_F(AlertViewLookTest, TheCardGrowsWithItsTextsAndStaysOnTheScreen)
{
    const std::string longMessage(3000, 'w');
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
        AlertView* alert = AlertView::show("Title", c.message,
            std::vector<std::string>(titles.begin(), titles.begin() + static_cast<long>(c.buttons)));
        testing::internal::GetCapturedStdout();
        ASSERT_NE(alert, nullptr) << c.what;
        frame();
        const GxRect card = alert->panelRect();
        EXPECT_GE(card.size.height, lastHeight + (c.message == longMessage ? 0.0f : 1.0f))
            << c.what << ": more text, a taller card";
        lastHeight = card.size.height;
        EXPECT_GE(card.origin.y, 0.0f) << c.what;
        EXPECT_LE(card.origin.y + card.size.height, static_cast<float>(gx::test::kTestSurfaceHeight)) << c.what;
        for (size_t button = 0; button < c.buttons; ++button) {
            const GxRect rect = alert->buttonRect(button);
            EXPECT_GE(rect.origin.y, card.origin.y) << c.what << ", button " << button;
            EXPECT_LE(rect.origin.y + rect.size.height, card.origin.y + card.size.height) << c.what;
        }
        dismissAlerts();
    }
}

TEST_F(AlertViewLookTest, ASavedFilesPathEndsItsLinesOnlyAtSlashesInBothLanguagesOnEveryScreen)
{
    namespace fs = std::filesystem;
    for (const char* folder : {"resources-iphonehd", "resources-iphonehd568"}) {
        fs::copy(fs::path(GX_TEST_BUILT_ASSETS_DIR) / folder, fs::path(resources.path()) / folder,
            fs::copy_options::recursive);
    }
    // A kept save's path as a player is shown it: root's data directory (~/.local/share/gx/) with a
    // folder of its own per screen, as GX_DATA_DIR may name one.
    const std::string path = "/root/.local/share/gx/save-640x1136/sqlite.db.damaged";
    const struct {
        const char* name;
        bool japanese;
        const char* title;
        // The message, the path in its place; the Japanese one sets no space around it.
        std::string message;
    } languages[] = {
        {"en", false, "Pomvi Garden",
            "Part of your saved game was damaged. It is kept untouched as " + path +
                ", and everything that could still be read has been carried into a new save."},
        {"ja", true, "ポムヴィのおにわ",
            "保存されたデータの一部がこわれていました。元のファイルは" + path +
                "としてそのまま残し、読み取れた内容を新しいデータに引き継ぎました。"},
    };
    for (const auto& language : languages) {
        const std::u32string message = gx::GxTextLayout::paragraphsOf(language.message.c_str()).front();
        const std::u32string path32 = gx::GxTextLayout::paragraphsOf(path.c_str()).front();
        const size_t pathStart = message.find(path32);
        const size_t pathEnd = pathStart + path32.size();
        for (const gx::GxScreenMode& mode : gx::kScreenModes) {
            const std::string screen =
                std::string(language.name) + "-" + std::to_string(mode.width) + "x" + std::to_string(mode.height);
            SCOPED_TRACE(screen);
            useScreen(mode, language.japanese);
            testing::internal::CaptureStdout();
            AlertView* alert = AlertView::show(language.title, language.message, {"OK"});
            testing::internal::GetCapturedStdout();
            ASSERT_NE(alert, nullptr);
            frame();
            gx::GxLabelTTF* label = labelShowing(alert, language.message);
            ASSERT_NE(label, nullptr);
            int lineHeight = 0;
            const std::vector<size_t> ends = lineEnds(label, message, &lineHeight);
            EXPECT_EQ(ends.back(), message.size());
            EXPECT_NEAR(label->getContentSize().height * m_director->getContentScaleFactor(),
                static_cast<float>(ends.size() * static_cast<size_t>(lineHeight)), 1.0f)
                << "the label draws these lines";
            size_t endsInPath = 0;
            for (const size_t end : ends) {
                if (end > pathStart && end < pathEnd) {
                    ++endsInPath;
                    EXPECT_EQ(message[end - 1], U'/') << "a line ends inside a name, before character " << end;
                }
            }
            EXPECT_GE(endsInPath, 1u) << "the path is wider than a line, so a line ends in it";
            dismissAlerts();
        }
    }
}

}  // namespace
}  // namespace native::test
