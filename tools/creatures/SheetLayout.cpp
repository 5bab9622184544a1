/*
 * Reads the layout JSON into sheets and atlas places, then answers lookups by name. LayoutReader
 * checks the input and fills plain lists, and SheetLayout::read() moves on to its members only
 * once both the sheets and the optional atlas have been accepted, so a refused layout leaves the
 * earlier contents in place. Lookups go from a reference to a sheet index to a cell, and return
 * pointers into the stored maps. Those pointers last until the next successful read() or the end
 * of the layout.
 */
#include "tools/creatures/SheetLayout.h"

#include "tools/common/JsonChecker.h"

namespace creatures {

namespace {

class LayoutReader : public gxtool::JsonChecker {
public:
    using gxtool::JsonChecker::JsonChecker;

    bool cells(const std::string& where, const picojson::value& value, int sheet, std::map<std::string, Cell>* out)
    {
        const Object* byName = nullptr;
        if (!object(where, value, &byName)) {
            return false;
        }
        for (const auto& [name, geometry] : *byName) {
            // The order in the file is x, y, width, height, pivot x, pivot y, which is also the
            // order of Cell's members after the sheet index. Changing either one means changing
            // both.
            double values[6] = {};
            if (!numbers(where + " " + name, geometry, 6, values)) {
                return false;
            }
            // Only the size is tested. A pivot may lie outside its cell, and whether the rectangle
            // fits its picture cannot be told here, as no picture is open.
            if (values[2] <= 0.0 || values[3] <= 0.0) {
                return fail(where + " " + name, "a cell has a positive width and height");
            }
            (*out)[name] = Cell{sheet, values[0], values[1], values[2], values[3], values[4], values[5]};
        }
        return true;
    }

    bool sheetEntry(const std::string& where, const picojson::value& value, int sheet, std::string* name,
        std::string* image, bool* always, std::map<std::string, Cell>* cellsOut)
    {
        const Object* entry = nullptr;
        if (!object(where, value, &entry)) {
            return false;
        }
        const picojson::value* nameValue = member(*entry, "name");
        const picojson::value* cellsValue = member(*entry, "cells");
        if (nameValue == nullptr || cellsValue == nullptr) {
            return fail(where, "\"name\" and \"cells\" are required");
        }
        if (!text(where, *nameValue, name)) {
            return false;
        }
        const picojson::value* imageValue = member(*entry, "image");
        const bool isKind = *name == SheetLayout::kKindSheet;
        // The two sides must agree: the kind sheet has no image and every other sheet has one. So
        // "kind" with an image is refused, and so is "effects" without one.
        if (isKind != (imageValue == nullptr)) {
            return fail(where, "every sheet but \"kind\" names its \"image\"");
        }
        if (imageValue != nullptr && !text(where, *imageValue, image)) {
            return false;
        }
        // The flag may be left out, in which case the caller's initial false stands.
        const picojson::value* alwaysValue = member(*entry, "always");
        if (alwaysValue != nullptr && !boolean(where + ", always", *alwaysValue, always)) {
            return false;
        }
        return cells(where + ", cell", *cellsValue, sheet, cellsOut);
    }

    // "atlas": {"image": ..., "size": [w, h], "places": {picture: [x, y]}}, each place inside.
    bool atlas(const picojson::value& value, std::string* image, int size[2], std::map<std::string, AtlasPlace>* places)
    {
        const Object* entry = nullptr;
        if (!object("atlas", value, &entry) || !onlyKeys("atlas", *entry, {"image", "size", "places"})) {
            return false;
        }
        const picojson::value* imageValue = member(*entry, "image");
        const picojson::value* sizeValue = member(*entry, "size");
        const picojson::value* placesValue = member(*entry, "places");
        if (imageValue == nullptr || sizeValue == nullptr || placesValue == nullptr) {
            return fail("atlas", "\"image\", \"size\" and \"places\" are required");
        }
        long long wholeSize[2] = {};
        if (!text("atlas, image", *imageValue, image) || !integers("atlas, size", *sizeValue, 2, wholeSize)) {
            return false;
        }
        // A positive size is established before the places are read, because each of them is
        // tested against it below.
        if (image->empty() || wholeSize[0] <= 0 || wholeSize[1] <= 0) {
            return fail("atlas", "a picture name and a positive size are expected");
        }
        size[0] = static_cast<int>(wholeSize[0]);
        size[1] = static_cast<int>(wholeSize[1]);
        const Object* byPicture = nullptr;
        if (!object("atlas, places", *placesValue, &byPicture) || byPicture->empty()) {
            return fail("atlas, places", "the pictures the atlas holds are expected");
        }
        for (const auto& [picture, corner] : *byPicture) {
            const std::string where = "atlas, places, " + picture;
            long long at[2] = {};
            if (!integers(where, corner, 2, at)) {
                return false;
            }
            // Only the corner can be tested, since the picture's size is not known until
            // paintAtlas() reads it. In an atlas of 1024 by 800, [768, 640] passes and [1024, 0]
            // is refused, because the last column is 1023.
            if (at[0] < 0 || at[1] < 0 || at[0] >= size[0] || at[1] >= size[1]) {
                return fail(where, "a place inside the atlas is expected");
            }
            (*places)[picture] = AtlasPlace{static_cast<int>(at[0]), static_cast<int>(at[1])};
        }
        return true;
    }

    // Fills four parallel lists in which one index stands for one sheet; the same number is stored
    // in the sheet's cells. The file's order must therefore be kept. After a failure the lists may
    // hold a partly read entry, and read() drops them.
    bool layout(const picojson::value& root, std::vector<std::string>* names, std::vector<std::string>* images,
        std::vector<bool>* always, std::vector<std::map<std::string, Cell>>* cellMaps)
    {
        const Object* top = nullptr;
        const Array* sheets = nullptr;
        if (!object("layout", root, &top)) {
            return false;
        }
        const picojson::value* list = member(*top, "sheets");
        if (list == nullptr || !array("sheets", *list, &sheets) || sheets->empty()) {
            return fail("layout", "a list \"sheets\" is required");
        }
        for (size_t index = 0; index < sheets->size(); ++index) {
            names->emplace_back();
            images->emplace_back();
            cellMaps->emplace_back();
            // std::vector<bool> packs its values and has no bool whose address could be passed, so
            // the flag is read into a local and appended after the entry succeeds.
            bool listedAlways = false;
            if (!sheetEntry("sheet " + std::to_string(index), (*sheets)[index], static_cast<int>(index),
                    &names->back(), &images->back(), &listedAlways, &cellMaps->back())) {
                return false;
            }
            always->push_back(listedAlways);
        }
        return true;
    }
};

}  // namespace

bool SheetLayout::read(const picojson::value& root, std::string* error)
{
    std::vector<std::string> names;
    std::vector<std::string> images;
    std::vector<bool> always;
    std::vector<std::map<std::string, Cell>> cellMaps;
    LayoutReader reader(error);
    if (!reader.layout(root, &names, &images, &always, &cellMaps)) {
        return false;
    }
    std::string atlasImage;
    int atlasSize[2] = {0, 0};
    std::map<std::string, AtlasPlace> places;
    // Without an "atlas" entry the locals stay empty and zero, and assigning them below also
    // clears an atlas from an earlier read.
    const picojson::value* atlas = root.is<picojson::object>()
        ? gxtool::JsonChecker::member(root.get<picojson::object>(), "atlas") : nullptr;
    if (atlas != nullptr && !reader.atlas(*atlas, &atlasImage, atlasSize, &places)) {
        return false;
    }
    m_atlasImage = atlasImage;
    m_atlasWidth = atlasSize[0];
    m_atlasHeight = atlasSize[1];
    m_atlasPlaces = places;
    m_sheets.clear();
    for (size_t index = 0; index < names.size(); ++index) {
        m_sheets.push_back({names[index], images[index], always[index], cellMaps[index]});
    }
    return true;
}

const AtlasPlace* SheetLayout::atlasPlace(const std::string& image) const
{
    const auto found = m_atlasPlaces.find(image);
    return found != m_atlasPlaces.end() ? &found->second : nullptr;
}

// A linear search in which the first sheet of a name wins, so a later sheet with the same name
// cannot be reached by name. Returns -1 when there is none, which callers must test before using
// it as an index.
int SheetLayout::sheetIndex(const std::string& name) const
{
    for (size_t index = 0; index < m_sheets.size(); ++index) {
        if (m_sheets[index].name == name) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

const Cell* SheetLayout::find(const std::string& reference, const std::string& defaultSheet) const
{
    // The first colon splits the reference: "effects:star" looks for "star" in "effects", while
    // "head" looks in the default sheet. With "a:b:c" the cell name is "b:c". A named sheet that
    // lacks the cell gives null, with no second try in the default sheet.
    const size_t colon = reference.find(':');
    const std::string sheetName = colon == std::string::npos ? defaultSheet : reference.substr(0, colon);
    const std::string cellName = colon == std::string::npos ? reference : reference.substr(colon + 1);
    const int sheet = sheetIndex(sheetName);
    if (sheet < 0) {
        return nullptr;
    }
    const auto& cells = m_sheets[static_cast<size_t>(sheet)].cells;
    const auto found = cells.find(cellName);
    return found != cells.end() ? &found->second : nullptr;
}

}  // namespace creatures
