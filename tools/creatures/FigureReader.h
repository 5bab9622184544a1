// FigureReader: builds a Figure from the generator's readable sources. The rig (rig.json) lists
// the creature's parts, parents first, and its views ({"order": [...], "cells": {"head":
// "head_back"}, "offsets": {"tail": [dx, dy]}}); a kind (kinds/<image>.json) names its parts
// sheet and moves, drops or reorders parts to fit its drawing; a motion template adds parts of its
// own and the channels that animate them. An effect is a template without rig or kind. Mistakes
// are refused with where they are ("template, channels, earL, rotation: ...").
//
// Part: {"name": "earL", "parent": "head", "cell": "ear", "at": [x, y], "rotation": 0,
//        "mirror": false}; a template's parts may also say where they are drawn ("after" or
//        "before" a part; at the end otherwise) and come in copies: "copies": n, "angle":
//        [first, step] in degrees, "delay": frames per copy, and lists "tints" ([r, g, b]),
//        "scales" and "rotations" the copies take in turn.
// Kind:  {"sheet": "pomvi00-parts.png", "thumbnail": "pomvi00", "secret": "secret00",
//         "parts": {"earL": {"at": [x, y], "rotation": r, "swing": s}}, "without": ["crest"],
//         "drawAfter": {"crest": "head"}}; a part's swing (1 when not given) multiplies the turns
//         the templates give it (lop ears hanging down swing back the other way).
// Template: {"frames": 30, "loop": true, "sheet": "kind", "view": "front" or [[frame, view]],
//            "parts": [...], "channels": {"<part>": {"x", "y", "rotation", "scale", "scaleX",
//            "scaleY", "opacity", "radius", "angle": channel, "cell": text channel, "tint": [r, g, b] or
//            [[frame, [r, g, b], "ease"], ...]}}}
#pragma once

#include <picojson.h>

#include <string>

#include "tools/creatures/Figure.h"
#include "tools/creatures/SheetLayout.h"

namespace creatures {

class FigureReader {
public:
    FigureReader(const SheetLayout& layout, std::string* error)
        : m_layout(layout)
        , m_error(error)
    {
    }

    bool readRig(const picojson::value& rig, Figure* figure);
    bool readKind(const picojson::value& kind, Figure* figure);
    bool readTemplate(const picojson::value& motion, Figure* figure);
    // Every picture the figure can show exists, and each part keeps to one sheet.
    bool check(const Figure& figure);

private:
    const SheetLayout& m_layout;
    std::string* m_error;
};

}  // namespace creatures
