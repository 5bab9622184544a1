/*
 * Turns the posed frames of one figure into a JSON tree. The constructor settles the numbering
 * once: which image and atlas place belong to each sheet, and which table row belongs to each
 * part. describe then writes the image list, the part table and the frames, and record looks those
 * numbers up for each placed part, so the frames have to be posed from the same figure and layout.
 * Both are held by reference and must outlive the object.
 */
#include "tools/creatures/FabaDescription.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace creatures {

namespace {

// Rounds to the nearest multiple of step, halves away from zero: 0.375 with step 0.25 gives 1.5,
// then 2, then 0.5.
double rounded(double value, double step)
{
    const double result = std::round(value / step) * step;
    return result == 0.0 ? 0.0 : result;  // no "-0"
}

double quarters(double points)
{
    return rounded(points, 0.25);
}

picojson::value pair(double first, double second)
{
    return picojson::value(picojson::array{picojson::value(first), picojson::value(second)});
}

// The sheets of every picture the figure can show.
std::set<int> shownSheets(const Figure& figure, const SheetLayout& layout)
{
    std::set<int> sheets;
    auto add = [&](const std::string& reference) {
        if (const Cell* cell = layout.find(reference, figure.defaultSheet)) {
            sheets.insert(cell->sheet);
        }
    };
    for (const FigurePart& part : figure.parts) {
        if (part.cell.empty()) {
            continue;
        }
        add(part.cell);
        if (part.channels != nullptr) {
            for (const std::string& reference : part.channels->cell.values()) {
                add(reference);
            }
        }
    }
    // Swapped pictures count for each view, even one this motion does not show, so the image list
    // does not depend on the view channel.
    for (const auto& [name, view] : figure.views) {
        for (const auto& [part, reference] : view.cells) {
            add(reference);
        }
    }
    return sheets;
}

}  // namespace

FabaDescription::FabaDescription(const Figure& figure, const SheetLayout& layout)
    : m_figure(figure)
    , m_layout(layout)
{
    const std::set<int> shown = shownSheets(figure, layout);
    // Both sheet vectors get one entry per pass, listed or not, so a sheet number indexes them
    // directly.
    for (int sheet = 0; sheet < layout.sheetCount(); ++sheet) {
        const bool isKind = layout.sheetName(sheet) == SheetLayout::kKindSheet;
        const bool listed = isKind ? !figure.kindImage.empty() : layout.isAlwaysListed(sheet) || shown.count(sheet) > 0;
        const std::string& picture = isKind ? figure.kindImage : layout.sheetImage(sheet);
        const AtlasPlace* place = listed ? layout.atlasPlace(picture) : nullptr;
        m_sheetPlaces.push_back(place != nullptr ? *place : AtlasPlace());
        if (!listed) {
            m_sheetImages.push_back(-1);
            continue;
        }
        const std::string& image = place != nullptr ? layout.atlasImage() : picture;
        const auto known = std::find(m_images.begin(), m_images.end(), image);
        // For a new image, known is the end, so the index equals the current size, the slot
        // push_back fills next. It is taken first because push_back can invalidate known. Sheets
        // held by the atlas share one index.
        m_sheetImages.push_back(static_cast<int>(known - m_images.begin()));
        if (known == m_images.end()) {
            m_images.push_back(image);
        }
    }
    int next = 0;
    for (const FigurePart& part : figure.parts) {
        // Parts with the pictures "a", none and "b" get 0, -1 and 1.
        m_tableIndex.push_back(part.cell.empty() ? -1 : next++);
    }
}

picojson::value FabaDescription::record(const PlacedPart& placed, bool withColour) const
{
    picojson::object out;
    const Cell& cell = *placed.cell;
    const AtlasPlace& place = m_sheetPlaces[static_cast<size_t>(cell.sheet)];
    out["part"] = picojson::value(static_cast<double>(m_tableIndex[static_cast<size_t>(placed.part)]));
    out["rect"] = picojson::value(picojson::array{picojson::value(quarters(cell.x + place.x)),
        picojson::value(quarters(cell.y + place.y)), picojson::value(quarters(cell.width)),
        picojson::value(quarters(cell.height))});
    out["position"] = pair(quarters(placed.placement.position.x), quarters(placed.placement.position.y));
    // The file measures the origin from the rectangle's bottom edge, as a sprite's anchor is.
    out["origin"] = pair(quarters(placed.origin.x), quarters(cell.height - placed.origin.y));
    // The file turns counter-clockwise.
    const double rotation = rounded(-placed.placement.rotation, 0.01);
    // Turns under half a hundredth of a degree have become 0 here and are left out.
    if (rotation != 0.0) {
        out["rotation"] = picojson::value(rotation);
    }
    const double scaleX = rounded(placed.placement.scaleX, 0.0001);
    const double scaleY = rounded(placed.placement.scaleY, 0.0001);
    if (scaleX != 1.0 || scaleY != 1.0) {
        out["scale"] = pair(scaleX, scaleY);
    }
    // An opacity of 0.5 gives 127.5 and is written as 128; 0.999 rounds up to 255 and is left out
    // like full opacity.
    const double opacity = std::round(placed.opacity * 255.0);
    if (opacity < 255.0) {
        out["opacity"] = picojson::value(opacity);
    }
    if (placed.flipX) {
        out["flipX"] = picojson::value(true);
    }
    if (withColour) {
        picojson::array rgb;
        for (const double component : placed.tint) {
            rgb.push_back(picojson::value(std::round(component)));
        }
        out["colors"] = picojson::value(picojson::array{picojson::value(rgb)});
    }
    return picojson::value(out);
}

picojson::value FabaDescription::describe(const std::vector<std::vector<PlacedPart>>& frames) const
{
    // A pooled sprite keeps the colour of the last record that set one, so once any part is
    // tinted every record states its colour.
    bool withColour = false;
    // All frames are scanned before the first record is written, since a tint in the last frame
    // changes the records of the first.
    for (const auto& frame : frames) {
        for (const PlacedPart& placed : frame) {
            withColour = withColour || placed.tinted;
        }
    }
    picojson::array images;
    for (const std::string& image : m_images) {
        images.push_back(picojson::value(image));
    }
    picojson::array parts;
    for (size_t index = 0; index < m_figure.parts.size(); ++index) {
        const FigurePart& part = m_figure.parts[index];
        // Skipping joints keeps the rows in step with m_tableIndex, which counts only parts with a
        // picture.
        if (m_tableIndex[index] < 0) {
            continue;
        }
        // The lookup has to succeed, which FigureReader::check establishes for the same layout.
        // The row's image comes from the rest picture and serves the swapped ones too, because
        // check keeps a part on one sheet.
        const Cell* cell = m_layout.find(part.cell, m_figure.defaultSheet);
        picojson::object entry;
        // Copies share a name and find returns the first, so three copies of "heart" are listed as
        // "heart", "heart.1" and "heart.2".
        const bool copied = m_figure.find(part.name) != static_cast<int>(index) || part.copy > 0;
        entry["name"] = picojson::value(copied ? part.name + "." + std::to_string(part.copy) : part.name);
        entry["image"] = picojson::value(static_cast<double>(m_sheetImages[static_cast<size_t>(cell->sheet)]));
        parts.push_back(picojson::value(entry));
    }
    picojson::array frameList;
    for (const auto& frame : frames) {
        picojson::array records;
        for (const PlacedPart& placed : frame) {
            records.push_back(record(placed, withColour));
        }
        picojson::object entry;
        entry["parts"] = picojson::value(records);
        frameList.push_back(picojson::value(entry));
    }
    picojson::object description;
    description["framesPerSecond"] = picojson::value(static_cast<double>(kFramesPerSecond));
    description["images"] = picojson::value(images);
    description["parts"] = picojson::value(parts);
    description["frames"] = picojson::value(frameList);
    return picojson::value(description);
}

}  // namespace creatures
