// FabaDescription: writes the posed frames of a figure as the JSON description gx-fabagen turns
// into a ".faba" file. The image list holds, in the layout's order, the kind's parts sheet (when
// there is a kind), the sheets every animation lists and those the figure shows, so every motion
// of a kind lists the same images in the same order; a sheet the layout's atlas holds is listed as
// the atlas (once), its rectangles moved to their place in it. The part table holds every part
// that has a picture. Values are rounded to what the file stores: quarter points, hundredths of a
// degree.
#pragma once

#include <picojson.h>

#include <vector>

#include "tools/creatures/Figure.h"
#include "tools/creatures/Poser.h"
#include "tools/creatures/SheetLayout.h"

namespace creatures {

class FabaDescription {
public:
    static constexpr int kFramesPerSecond = 30;

    FabaDescription(const Figure& figure, const SheetLayout& layout);

    // The picture names, in image-index order.
    const std::vector<std::string>& images() const { return m_images; }
    picojson::value describe(const std::vector<std::vector<PlacedPart>>& frames) const;

private:
    picojson::value record(const PlacedPart& placed, bool withColour) const;

    const Figure& m_figure;
    const SheetLayout& m_layout;
    std::vector<std::string> m_images;
    // Image index of each sheet, -1 for a sheet the animation does not list.
    std::vector<int> m_sheetImages;
    // Where each sheet lies in its image: its place in the atlas, or the origin.
    std::vector<AtlasPlace> m_sheetPlaces;
    // Table index of each figure part, -1 for a joint.
    std::vector<int> m_tableIndex;
};

}  // namespace creatures
