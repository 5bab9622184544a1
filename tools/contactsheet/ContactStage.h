// ContactStage: draws single nodes with the engine on the headless GL context, the way the game
// shows them on a retina screen (content scale 2, the game's search paths and the
// "resources-iphonehd" pictures of the resource root), and hands back the pixels around them.
// The contact-sheet tool photographs every creature and picture with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/GxGeometry.h"
#include "engine/platform/view/GxHeadlessGLView.h"
#include "tools/common/PngFile.h"

namespace gx {
class GxNode;
}

namespace contactsheet {

// A photographed tile.
using Tile = gxtool::RgbaImage;

class ContactStage {
public:
    // The stage's size in points; at scale 2 its surface is twice that in pixels.
    static constexpr float kWidth = 512.0f;
    static constexpr float kHeight = 640.0f;
    static constexpr float kScale = 2.0f;

    ContactStage() = default;
    ~ContactStage();
    ContactStage(const ContactStage&) = delete;
    ContactStage& operator=(const ContactStage&) = delete;

    // Opens the surface and sets the engine up; false (with a log line) when it cannot.
    bool open();

    // Draws the node alone over the background colour, its position at the stage's centre, and
    // returns the box of that size (points) centred there, with a caption under it.
    Tile photograph(gx::GxNode* node, gx::GxSize box, const std::string& caption);

private:
    Tile readBox(float left, float bottom, float width, float height) const;

    gx::GxHeadlessGLView m_surface;
    bool m_open = false;
};

}  // namespace contactsheet
