// SheetLayout: where each picture lies in the sheets the creatures and effects are cut from. The
// layout file lists the sheets in the order the animations list their images: "kind", whose
// picture each creature kind draws in its own SVG on the same grid, then sheets with fixed
// picture names. A sheet marked "always" (the shared effects) is listed by every animation, so
// all motions of a kind list the same images; any other is listed only by the animations that
// show it (a milestone banner). A cell is [x, y, width, height, pivot x, pivot y] in points: its
// rectangle in the sheet and, inside it, the point the picture turns about and is placed by.
//
//   {"sheets": [{"name": "kind", "cells": {"head": [0, 0, 64, 58, 32, 52]}},
//               {"name": "effects", "image": "pomvi-effects.png", "always": true, "cells": {...}},
//               {"name": "banner", "image": "wonderful1.png", "cells": {"banner": [...]}}],
//    "atlas": {"image": "pomvi-creatures.png", "size": [1024, 800],
//              "places": {"pomvi00-parts.png": [0, 0], "pomvi-effects.png": [768, 640]}}}
//
// The optional atlas gathers sheet pictures into one picture, so that every creature and effect
// draws from one texture and a screen of them takes one draw call: each picture named in
// "places" is copied whole to its place (the top-left corner, in whole points) in a picture of
// "size" points, and an animation lists the atlas instead of those sheets, its rectangles moved by
// the place. Pictures not placed (the banners) stay pictures of their own.
#pragma once

#include <picojson.h>

#include <map>
#include <string>
#include <vector>

namespace creatures {

// A whole point of the atlas.
struct AtlasPlace {
    int x = 0;
    int y = 0;
};

struct Cell {
    int sheet = 0;
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double pivotX = 0.0;
    double pivotY = 0.0;
};

class SheetLayout {
public:
    // The sheet whose picture each kind supplies.
    static constexpr const char* kKindSheet = "kind";

    bool read(const picojson::value& root, std::string* error);

    // A reference is "sheet:cell", or a plain cell name of the default sheet. Null when unknown.
    const Cell* find(const std::string& reference, const std::string& defaultSheet) const;
    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    const std::string& sheetName(int sheet) const { return m_sheets[static_cast<size_t>(sheet)].name; }
    // The fixed picture of a shared sheet; empty for the kind sheet.
    const std::string& sheetImage(int sheet) const { return m_sheets[static_cast<size_t>(sheet)].image; }
    // Listed by every animation.
    bool isAlwaysListed(int sheet) const { return m_sheets[static_cast<size_t>(sheet)].always; }
    int sheetIndex(const std::string& name) const;

    // The atlas: its picture (empty without an atlas), its size in points and where each sheet
    // picture lies in it, by picture name.
    const std::string& atlasImage() const { return m_atlasImage; }
    int atlasWidth() const { return m_atlasWidth; }
    int atlasHeight() const { return m_atlasHeight; }
    const std::map<std::string, AtlasPlace>& atlasPlaces() const { return m_atlasPlaces; }
    // Where the picture lies in the atlas; null when it is not in it.
    const AtlasPlace* atlasPlace(const std::string& image) const;

private:
    struct Sheet {
        std::string name;
        std::string image;
        bool always = false;
        std::map<std::string, Cell> cells;
    };
    std::vector<Sheet> m_sheets;
    std::string m_atlasImage;
    int m_atlasWidth = 0;
    int m_atlasHeight = 0;
    std::map<std::string, AtlasPlace> m_atlasPlaces;
};

}  // namespace creatures
