// gx-gxbigen: writes a ".gxbi" scene file from its JSON description, so that the game's screens
// are kept as readable sources and built with the game.
//
//   gx-gxbigen IN.json OUT.gxbi
//
// The description (optional keys may be left out; "target" is "root" for the document's root or
// "owner" for the object the document is loaded for):
//   {"scriptStyle": false,
//    "sequences": [{"name": "Show", "id": 0, "duration": 1.5, "chainedId": -1,
//                   "callbacks": [{"time": 1.5, "name": "onShown", "target": "root"}],
//                   "sounds": [{"time": 0, "file": "se.wav", "pitch": 1, "pan": 0, "gain": 1}]}],
//    "autoPlay": 0,
//    "root": {"class": "GxLayer", "member": {"target": "root", "name": "panel"},
//             "properties": [{"name": "position", "kind": "Position", "value": [10, 20, 0]},
//                            {"name": "visible", "kind": "Bool", "value": true, "platform": 0}],
//             "extraProperties": [],
//             "timelines": [{"sequence": 0, "properties": [
//                 {"name": "position", "kind": "Position",
//                  "keyframes": [{"time": 0, "easing": 1, "value": [0, 0]},
//                                {"time": 1.5, "easing": 2, "option": 2.0, "value": [100, 0]}]}]}],
//             "children": []}}
//
// Values by kind: Position, Size, Scale [x, y, type]; Point, PointAlt, FloatVariance, FloatPair
// [x, y]; ScaledFloat [value, type]; Degrees, Float a number; Integer, IntegerChoice a whole
// number; Bool true/false; Byte 0-255; Color3 [r, g, b]; Color4Variance eight numbers; Flip
// [x, y] of true/false; BlendFunc [source, destination]; SpriteFrame and Animation [file, name];
// Texture, FontFile, Text, FontName, SceneFile, String a text; Callback [handler, target type];
// ControlCallback [handler, target type, control events]. Keyframes of Position, Scale and
// FloatPair carry [x, y]; Degrees a number; Bool true/false; Byte 0-255; Color3 [r, g, b];
// SpriteFrame [sheet, image]; other kinds no value.
#include <cstdio>
#include <string>

#include "tools/common/ToolFiles.h"
#include "tools/gxbigen/GxbiJson.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gx-gxbigen IN.json OUT.gxbi\n");
        return 2;
    }
    std::string text;
    if (!gxtool::readWholeFile(argv[1], &text)) {
        std::fprintf(stderr, "gx-gxbigen: cannot read %s\n", argv[1]);
        return 1;
    }
    gxbi::Document document;
    std::string error;
    if (!gxbi::readDocumentJson(text, &document, &error)) {
        std::fprintf(stderr, "gx-gxbigen: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!gxtool::writeWholeFile(argv[2], gxbi::writeDocument(document))) {
        std::fprintf(stderr, "gx-gxbigen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
