// gx-fabagen: writes a ".faba" frame animation from its JSON description, so that the game's
// animations are kept as readable sources and built with the game.
//
//   gx-fabagen IN.json OUT.faba
//
// The description (lengths, positions and origins in points, multiples of 0.25; y downwards, but
// an origin's y counts up from the rectangle's bottom edge, as the player makes it the part
// sprite's anchor; rotations in degrees counter-clockwise; optional keys take the player's
// defaults):
//   {"framesPerSecond": 30, "blendProgram": false,
//    "images": ["body.png"],
//    "parts": [{"name": "body", "image": 0}],
//    "frames": [{"parts": [{"part": 0, "rect": [x, y, w, h], "position": [x, y],
//                           "origin": [x, y], "rotation": 30, "scale": [sx, sy], "opacity": 255,
//                           "flipX": false, "flipY": false,
//                           "corners": {"topLeft": [dx, dy], "bottomRight": [dx, dy]},
//                           "blend": 0, "colors": [[r, g, b]]}],
//                "userData": [{"part": 0, "integer": 1, "rect": [x, y, w, h], "point": [x, y],
//                              "string": "text"}]}]}
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/ToolFiles.h"
#include "tools/fabagen/FabaWriter.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gx-fabagen IN.json OUT.faba\n");
        return 2;
    }
    std::string text;
    if (!gxtool::readWholeFile(argv[1], &text)) {
        std::fprintf(stderr, "gx-fabagen: cannot read %s\n", argv[1]);
        return 1;
    }
    fabagen::Animation animation;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!fabagen::readAnimationJson(text, &animation, &error) || !fabagen::writeFaba(animation, &bytes, &error)) {
        std::fprintf(stderr, "gx-fabagen: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!gxtool::writeWholeFile(argv[2], bytes)) {
        std::fprintf(stderr, "gx-fabagen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
