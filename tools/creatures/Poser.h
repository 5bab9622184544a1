// Poser: lays out one frame of a figure. Each part hangs from its parent: its pivot sits at its
// rest offset from the parent's pivot moved by the x and y channels (and, for copies, by the
// radius along the copy's angle), turned by its rest rotation and the rotation channel, and
// scaled; its opacity multiplies its parent's. The frame lists the pictures of the view's parts
// in drawing order with the placement a sprite takes, leaving out joints and invisible parts.
#pragma once

#include <vector>

#include "tools/creatures/Affine.h"
#include "tools/creatures/Figure.h"
#include "tools/creatures/SheetLayout.h"

namespace creatures {

struct PlacedPart {
    // Index into the figure's parts.
    int part = 0;
    const Cell* cell = nullptr;
    Placement placement;
    // Where in the picture the placement's position lies: the pivot, mirrored with the picture.
    Point2 origin;
    // 0 to 1.
    double opacity = 1.0;
    bool flipX = false;
    bool tinted = false;
    double tint[3] = {255.0, 255.0, 255.0};
};

class Poser {
public:
    Poser(const Figure& figure, const SheetLayout& layout);

    std::vector<PlacedPart> frame(int index) const;

private:
    struct Joint {
        Affine map;
        double opacity = 0.0;
    };

    // The part's own frame number: a copy starts late; in a loop it wraps, otherwise a copy that
    // has not started yet is not shown (negative result).
    double localFrame(const FigurePart& part, int frame) const;
    Joint place(int index, const FigureView& view, const Joint& parent, double frame) const;
    const Cell* cellOf(int index, const FigureView& view, double frame) const;

    const Figure& m_figure;
    const SheetLayout& m_layout;
};

}  // namespace creatures
