// StillPainter: paints one posed frame of a creature into a picture, in software, from the
// rendered parts sheets: the kind's thumbnail and its secret silhouette (every part in one flat
// colour, with a mark on top). The rig's "still" settings give the picture's size in points,
// where the figure's origin (the feet) lies in it, the parts left out (the ground shadow), the
// silhouette colour and the mark:
//
//   "still": {"size": [104, 108], "origin": [52, 107], "leaveOut": ["shadow"],
//             "silhouette": [94, 86, 122], "mark": {"cell": "effects:question", "at": [0, -46]}}
#pragma once

#include <picojson.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/PngFile.h"
#include "tools/creatures/Affine.h"
#include "tools/creatures/Poser.h"

namespace creatures {

using gxtool::RgbaImage;

struct StillSettings {
    double width = 0.0;
    double height = 0.0;
    Point2 origin;
    std::vector<std::string> leaveOut;
    double silhouette[3] = {0.0, 0.0, 0.0};
    std::string markCell;
    Point2 markAt;

    // The "still" member of the rig.
    bool read(const picojson::value& rig, std::string* error);
};

class StillPainter {
public:
    // A clear picture of the size in points, drawn at the zoom (pixels per point).
    StillPainter(double width, double height, Point2 origin, double zoom);

    // Paints the part from its sheet, drawn at the same zoom; with a silhouette colour every
    // pixel takes that colour, keeping its coverage.
    void paint(const PlacedPart& part, const RgbaImage& sheet, const double* silhouette);
    RgbaImage result() const;

private:
    // The sheet's colour at a point in pixels, premultiplied, clamped to the cell's pixels.
    void sample(const RgbaImage& sheet, double x, double y, const int bounds[4], float out[4]) const;

    int m_width;
    int m_height;
    Point2 m_origin;
    double m_zoom;
    // Premultiplied RGBA, 0 to 1.
    std::vector<float> m_pixels;
};

}  // namespace creatures
