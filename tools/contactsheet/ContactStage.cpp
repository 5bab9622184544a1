/*
 * Turns one scene node at a time into a tile of pixels. The stage must be opened first: that sets
 * up the surface, hands the view to the shared director and fixes the scale and design size the
 * later arithmetic relies on. Each photograph then replaces the director's scene, runs one turn of
 * its main loop and reads back the rectangle around the node, converted from points to pixels. The
 * destructor asks the director to shut down only if the stage was opened.
 */
#include "tools/contactsheet/ContactStage.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "engine/platform/app/GxDevice.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/view/GxEGLView.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/text/GxLabelTTF.h"

namespace contactsheet {

using namespace gx;

namespace {

constexpr float kCaptionHeight = 16.0f;
constexpr float kCaptionFontSize = 9.0f;
constexpr const char* kCaptionFont = "DejaVu Sans";
const gxColor4B kBackground{236, 242, 228, 255};
const gxColor3B kCaptionColour{70, 64, 88};

}  // namespace

ContactStage::~ContactStage()
{
    if (!m_open) {
        return;
    }
    GxDirector* director = GxDirector::getInstance();
    director->requestShutdown();
    director->mainLoop();
}

bool ContactStage::open()
{
    const GxScreenMode mode{static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale), kScale};
    if (!m_surface.init(mode)) {
        return false;
    }
    GxEGLView* view = GxEGLView::getInstance();
    GxDirector* director = GxDirector::getInstance();
    director->setGLView(view);
    // As the game sets itself up on a retina screen of a Japanese device.
    GxFileUtils::getInstance()->setSearchPaths({"Published-iOS"});
    GxFileUtils::getInstance()->setResolutionDirectories({"resources-iphonehd"});
    director->setContentScaleFactor(kScale);
    view->setDesignResolutionSize(kWidth, kHeight, kResolutionShowAll);
    director->setDisplayStats(false);
    m_open = true;
    return true;
}

Tile ContactStage::photograph(GxNode* node, GxSize box, const std::string& caption)
{
    // Raised by half the caption so that box and caption together sit in the middle: the box is
    // centred at y 328, and with the caption's 16 points below it the whole is centred at 320.
    const GxPoint centre(kWidth / 2.0f, kHeight / 2.0f + kCaptionHeight / 2.0f);
    GxScene* scene = GxScene::create();
    scene->addChild(GxLayerColor::createWithColor(kBackground));
    // Replaces whatever position the node had, so a caller that wants an offset puts the node in a
    // holder first.
    node->setPosition(centre);
    scene->addChild(node);
    GxLabelTTF* label = GxLabelTTF::createWithFont(caption.c_str(), kCaptionFont, kCaptionFontSize);
    label->setColor(kCaptionColour);
    label->setPosition(GxPoint(centre.x, centre.y - box.height / 2.0f - kCaptionHeight / 2.0f));
    scene->addChild(label);
    GxDirector* director = GxDirector::getInstance();
    director->replaceScene(scene);
    director->mainLoop();
    // Widened for a caption longer than the box, with 4 points to spare on each side, but never
    // past the stage.
    const float width = std::min(kWidth, std::max(box.width, label->getContentSize().width + 8.0f));
    const float height = std::min(kHeight, box.height + kCaptionHeight);
    return readBox(centre.x - width / 2.0f, centre.y - box.height / 2.0f - kCaptionHeight, width, height);
}

Tile ContactStage::readBox(float left, float bottom, float width, float height) const
{
    Tile tile;
    const int x = std::max(0, static_cast<int>(left * kScale));
    const int y = std::max(0, static_cast<int>(bottom * kScale));
    tile.width = std::min(static_cast<int>(width * kScale), m_surface.pixelWidth() - x);
    tile.height = std::min(static_cast<int>(height * kScale), m_surface.pixelHeight() - y);
    std::vector<uint8_t> rows(static_cast<size_t>(tile.width) * static_cast<size_t>(tile.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, tile.width, tile.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows start at the bottom.
    tile.pixels.resize(rows.size());
    const size_t stride = static_cast<size_t>(tile.width) * 4;
    for (int row = 0; row < tile.height; ++row) {
        std::copy_n(&rows[static_cast<size_t>(tile.height - 1 - row) * stride], stride,
            &tile.pixels[static_cast<size_t>(row) * stride]);
    }
    // Whatever alpha the drawing left in the framebuffer is overwritten, so the tile is opaque.
    for (size_t pixel = 3; pixel < tile.pixels.size(); pixel += 4) {
        tile.pixels[pixel] = 255;
    }
    return tile;
}

}  // namespace contactsheet
