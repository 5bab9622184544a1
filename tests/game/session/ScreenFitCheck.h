// ScreenFitCheck: looks at what a screen shows, as a tester does, and says what does not fit. It
// walks the nodes on show (visible up to their root, not faded out, not clipped away by a list)
// in drawing order and checks:
//   - every system-font label: its text is in the player's language (no Latin word in a Japanese
//     game but "OK", no kana or ideograph in another); the text, wrapped in the label's box, needs
//     no more than the box
//     (a box too low drops lines, one too narrow cuts a word); the text lies inside its frame with
//     a margin; no paragraph leaves its closing punctuation alone on a line of its own; a Japanese
//     text that sets spaces between its phrases wraps only at them or after a sentence or clause
//     mark, never inside a phrase; and its colour stands out from what is drawn behind it;
//   - every picture (a sprite, a creature's animation as a whole, a nine-slice sprite, a colour
//     panel smaller than the screen): inside its frame;
//   - everything: inside the screen.
// The frame of a node is the panel it belongs to: the area (from the table of areas) of the last
// picture drawn before it that has areas and lies under its centre; else its nearest ancestor
// that is a picture; else the screen. The text-fit test runs it at every stop of the tour; its own
// test runs it on small screens made for each fault.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math/GxGeometry.h"

namespace gx {
class GxNode;
}

namespace gx::test {

// The panels drawn into a picture, in the picture's points (origin at its bottom-left corner).
struct PictureAreas {
    // The picture's resource name.
    const char* picture;
    // The picture's height in points, telling a full-height variant apart; 0 for any.
    float height;
    std::vector<GxRect> areas;
};

// The screen drawn without its labels: RGBA rows from the bottom, `width` x `height` pixels.
struct Backdrop {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// The frame the bound surface holds now, `width` x `height` pixels from its bottom-left corner,
// into `backdrop`, whose pixels are written over (a new buffer for every frame was most of a
// tour's reading time).
void readBackdrop(Backdrop& backdrop, int width, int height);

// The language the game plays in, as the texts on the screen should show.
enum class ScreenLanguage { kJapanese, kOther };

class ScreenFitCheck {
public:
    // Room a text keeps from its frame's edges, in points.
    static constexpr float kTextMargin = 2.0f;
    // The least contrast ratio of a text's colour to what lies behind it (the ratio of the two
    // relative luminances, each plus 0.05: 1 for equal colours, 21 for black on white).
    static constexpr double kMinContrast = 3.0;

    explicit ScreenFitCheck(std::vector<PictureAreas> areas);

    // The faults of what the roots show (the running scene, then the overlay) on a screen of that
    // size in points, in a game playing in that language, one line each. `drawBackdrop` draws a
    // frame with the labels hidden and reads it into the backdrop it is given (readBackdrop);
    // without one the colours are not checked.
    std::vector<std::string> faults(const std::vector<GxNode*>& roots, const GxSize& screen, ScreenLanguage language,
        const std::function<void(Backdrop&)>& drawBackdrop) const;

private:
    std::vector<PictureAreas> m_areas;
    // What the last check read, the texels of a texture and the frame behind the labels, kept
    // to be written over by the next one's reads.
    mutable std::vector<uint8_t> m_texels;
    mutable Backdrop m_backdrop;
};

}  // namespace gx::test
