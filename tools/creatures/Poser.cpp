/*
 * Turns a figure and a frame number into the pictures to draw. The public frame() first walks the
 * parts in index order, where place() builds each joint from its parent's finished one, then walks
 * the view's drawing order and pairs each joint with the cell cellOf() picks. Both passes share
 * the frame numbers localFrame() gives, so a delayed copy moves, tints and swaps its picture by
 * its own clock. The poser keeps references only, so the figure and the layout must outlive it.
 */
#include "tools/creatures/Poser.h"

#include <algorithm>
#include <cmath>

namespace creatures {

namespace {

// Below this a part is not drawn.
constexpr double kInvisible = 1.0 / 512.0;

}  // namespace

Poser::Poser(const Figure& figure, const SheetLayout& layout)
    : m_figure(figure)
    , m_layout(layout)
{
}

double Poser::localFrame(const FigurePart& part, int frame) const
{
    const double shifted = frame - part.copyDelay;
    if (!m_figure.loop) {
        return shifted;
    }
    const double frames = m_figure.frames;
    // std::fmod keeps the sign of its first operand, hence the added length and second fmod. With
    // 30 frames, frame 0 and a delay of 4: -4 becomes 26, so the copy starts near the end of its
    // loop.
    return std::fmod(std::fmod(shifted, frames) + frames, frames);
}

Poser::Joint Poser::place(int index, const FigureView& view, const Joint& parent, double frame) const
{
    const FigurePart& part = m_figure.parts[static_cast<size_t>(index)];
    Point2 offset = part.at;
    // Rest positions share one coordinate system, whereas the map needs the step from the parent.
    // A parent at (10, 20) and a child at (14, 15) give (4, -5).
    if (part.parent >= 0) {
        const Point2& parentAt = m_figure.parts[static_cast<size_t>(part.parent)].at;
        offset = {part.at.x - parentAt.x, part.at.y - parentAt.y};
    }
    const auto moved = view.offsets.find(index);
    if (moved != view.offsets.end()) {
        offset.x += moved->second.x;
        offset.y += moved->second.y;
    }
    double rotation = part.rotation + part.copyRotation;
    double scaleX = part.copyScale;
    double scaleY = part.copyScale;
    double opacity = 1.0;
    if (const PartChannels* channels = part.channels) {
        const double radius = channels->radius.valueAt(frame);
        const double angle = (part.copyAngle + channels->angle.valueAt(frame)) * kDegrees;
        offset.x += channels->x.valueAt(frame) + radius * std::cos(angle);
        offset.y += channels->y.valueAt(frame) + radius * std::sin(angle);
        rotation += part.swing * channels->rotation.valueAt(frame);
        const double scale = channels->scale.valueAt(frame);
        scaleX *= scale * channels->scaleX.valueAt(frame);
        scaleY *= scale * channels->scaleY.valueAt(frame);
        opacity = std::clamp(channels->opacity.valueAt(frame), 0.0, 1.0);
    }
    Joint joint;
    // The order matters: the offset is turned and scaled by the parent's map but not by the part's
    // own rotation and scale, which act about its pivot.
    joint.map = parent.map.then(Affine::translation(offset.x, offset.y))
                    .then(Affine::rotation(rotation))
                    .then(Affine::scaling(scaleX, scaleY));
    joint.opacity = parent.opacity * opacity;
    return joint;
}

const Cell* Poser::cellOf(int index, const FigureView& view, double frame) const
{
    const FigurePart& part = m_figure.parts[static_cast<size_t>(index)];
    if (part.cell.empty()) {
        return nullptr;
    }
    // Later choices win: the part's own cell, then the view's swap, then the cell channel. A part
    // without a cell of its own returns above, so neither can give it a picture.
    std::string reference = part.cell;
    const auto swapped = view.cells.find(index);
    if (swapped != view.cells.end()) {
        reference = swapped->second;
    }
    if (part.channels != nullptr && part.channels->cell.isSet()) {
        reference = part.channels->cell.valueAt(frame);
    }
    return m_layout.find(reference, m_figure.defaultSheet);
}

std::vector<PlacedPart> Poser::frame(int index) const
{
    const std::string& viewName = m_figure.view.isSet() ? m_figure.view.valueAt(index) : Figure::kFrontView;
    const FigureView& view = m_figure.views.at(viewName);
    // Parents come before their children, so one pass places every joint.
    std::vector<Joint> joints(m_figure.parts.size());
    std::vector<double> frames(m_figure.parts.size());
    const Joint origin{Affine(), 1.0};
    for (size_t part = 0; part < m_figure.parts.size(); ++part) {
        const FigurePart& placed = m_figure.parts[part];
        const Joint& parent = placed.parent >= 0 ? joints[static_cast<size_t>(placed.parent)] : origin;
        frames[part] = localFrame(placed, index);
        // A copy not yet started is posed at frame 0 but given no opacity. Its children multiply
        // that zero into their own, so they stay hidden with it.
        joints[part] = place(static_cast<int>(part), view, parent, std::max(frames[part], 0.0));
        if (frames[part] < 0.0) {
            joints[part].opacity = 0.0;
        }
    }
    std::vector<PlacedPart> drawn;
    for (const int part : view.order) {
        const auto at = static_cast<size_t>(part);
        const FigurePart& placed = m_figure.parts[at];
        const Cell* cell = cellOf(part, view, frames[at]);
        if (cell == nullptr || joints[at].opacity < kInvisible) {
            continue;
        }
        PlacedPart record;
        record.part = part;
        record.cell = cell;
        record.placement = decompose(joints[at].map);
        // Mirroring moves the pivot too: in a cell 64 wide with its pivot at 20, it lies at 44.
        record.origin = {placed.mirror ? cell->width - cell->pivotX : cell->pivotX, cell->pivotY};
        record.opacity = joints[at].opacity;
        record.flipX = placed.mirror;
        const PartChannels* channels = placed.channels;
        record.tinted = placed.copyTinted || (channels != nullptr && channels->tinted);
        for (int component = 0; component < 3; ++component) {
            const double own = channels != nullptr ? channels->tint[component].valueAt(frames[at]) : 255.0;
            // The two tints multiply, with 255 as neutral: 128 over 128 gives about 64.
            record.tint[component] = std::clamp(own * placed.copyTint[component] / 255.0, 0.0, 255.0);
        }
        drawn.push_back(record);
    }
    return drawn;
}

}  // namespace creatures
