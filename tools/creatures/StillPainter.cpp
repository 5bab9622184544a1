/*
 * Reads the settings for a still picture and paints posed parts into one in software. Each paint()
 * call blends a part over what is already there, so parts must come in drawing order, back to
 * front. It walks the still's pixels, maps each back into the part's cell and lets sample() fetch
 * the colour there. The shared buffer holds floating-point colours already multiplied by their
 * alpha, which makes filtering and blending plain sums; result() divides the alpha out again and
 * rounds to bytes.
 */
#include "tools/creatures/StillPainter.h"

#include <algorithm>
#include <cmath>

#include "tools/common/JsonChecker.h"

namespace creatures {

namespace {

class StillReader : public gxtool::JsonChecker {
public:
    using gxtool::JsonChecker::JsonChecker;

    // Values go straight into the settings as they are read, so after a failure some are already
    // set. The names to leave out are optional; the other entries are required.
    bool settings(const picojson::value& rig, StillSettings* out)
    {
        const Object* top = nullptr;
        const Object* still = nullptr;
        if (!object("rig", rig, &top)) {
            return false;
        }
        const picojson::value* value = member(*top, "still");
        if (value == nullptr || !object("rig, still", *value, &still)) {
            return fail("rig", "the \"still\" settings are required");
        }
        double pair[2] = {};
        const picojson::value* size = member(*still, "size");
        const picojson::value* origin = member(*still, "origin");
        if (size == nullptr || origin == nullptr || !numbers("still, size", *size, 2, pair)) {
            return fail("rig, still", "\"size\" and \"origin\" are required");
        }
        // The size must be copied out before the origin is read, because both pass through the
        // same pair.
        out->width = pair[0];
        out->height = pair[1];
        if (!numbers("still, origin", *origin, 2, pair)) {
            return false;
        }
        out->origin = {pair[0], pair[1]};
        if (const picojson::value* leaveOut = member(*still, "leaveOut")) {
            const Array* names = nullptr;
            if (!array("still, leaveOut", *leaveOut, &names)) {
                return false;
            }
            for (const picojson::value& name : *names) {
                out->leaveOut.emplace_back();
                if (!text("still, leaveOut", name, &out->leaveOut.back())) {
                    return false;
                }
            }
        }
        const picojson::value* silhouette = member(*still, "silhouette");
        const picojson::value* mark = member(*still, "mark");
        const Object* markSpec = nullptr;
        if (silhouette == nullptr || mark == nullptr || !numbers("still, silhouette", *silhouette, 3, out->silhouette) ||
            !object("still, mark", *mark, &markSpec)) {
            return fail("rig, still", "\"silhouette\" [r, g, b] and \"mark\" are required");
        }
        const picojson::value* cell = member(*markSpec, "cell");
        const picojson::value* at = member(*markSpec, "at");
        if (cell == nullptr || at == nullptr || !text("still, mark, cell", *cell, &out->markCell) ||
            !numbers("still, mark, at", *at, 2, pair)) {
            return fail("still, mark", "\"cell\" and \"at\" are required");
        }
        out->markAt = {pair[0], pair[1]};
        return true;
    }
};

}  // namespace

bool StillSettings::read(const picojson::value& rig, std::string* error)
{
    return StillReader(error).settings(rig, this);
}

StillPainter::StillPainter(double width, double height, Point2 origin, double zoom)
    : m_width(static_cast<int>(std::lround(width * zoom)))
    , m_height(static_cast<int>(std::lround(height * zoom)))
    , m_origin(origin)
    , m_zoom(zoom)
    , m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0.0f)
{
}

// Takes a position in sheet pixels and gives a colour multiplied by its alpha. Bounds are left,
// top, right and bottom, the last two exclusive.
void StillPainter::sample(const RgbaImage& sheet, double x, double y, const int bounds[4], float out[4]) const
{
    // Bilinear between the four nearest pixel centres inside the cell.
    const double fx = x - 0.5;
    const double fy = y - 0.5;
    // Pixel centres lie at halves, so x = 10.75 becomes 10.25: pixel 10 weighs 0.75 and pixel 11
    // weighs 0.25. std::floor is needed because a plain cast would turn -0.25 into 0 instead of -1
    // and make the weight negative.
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const double tx = fx - x0;
    const double ty = fy - y0;
    std::fill(out, out + 4, 0.0f);
    for (int corner = 0; corner < 4; ++corner) {
        // The low bit of the corner steps right and the high bit steps down, so 0 to 3 cover the
        // square of four pixels.
        const int px = x0 + (corner & 1);
        const int py = y0 + (corner >> 1);
        // A skipped corner still takes its share of the weight, so the edge fades out and a
        // neighbouring cell's picture does not bleed in.
        if (px < bounds[0] || py < bounds[1] || px >= bounds[2] || py >= bounds[3]) {
            continue;  // outside the cell: clear
        }
        const double weight = ((corner & 1) ? tx : 1.0 - tx) * ((corner >> 1) ? ty : 1.0 - ty);
        const uint8_t* texel = &sheet.pixels[(static_cast<size_t>(py) * static_cast<size_t>(sheet.width) +
                                                 static_cast<size_t>(px)) * 4];
        const double alpha = texel[3] / 255.0;
        for (int channel = 0; channel < 3; ++channel) {
            // Weighting by alpha keeps the hidden colour of clear pixels from staining the edges.
            out[channel] += static_cast<float>(weight * alpha * texel[channel] / 255.0);
        }
        out[3] += static_cast<float>(weight * alpha);
    }
}

// The sheet must be rendered at the painter's zoom, since cell positions are multiplied by it to
// find pixels. A silhouette, when given, replaces the part's colours but keeps its shape and
// opacity.
void StillPainter::paint(const PlacedPart& part, const RgbaImage& sheet, const double* silhouette)
{
    const Cell& cell = *part.cell;
    // Picture points (inside the cell) to picture points (in the still).
    const Placement& placed = part.placement;
    // Applied to a point from last to first: the pivot moves to zero, then the part is scaled,
    // turned and carried to its place. Another order would turn it about the wrong point.
    const Affine toStill = Affine::translation(m_origin.x + placed.position.x, m_origin.y + placed.position.y)
                               .then(Affine::rotation(placed.rotation))
                               .then(Affine::scaling(placed.scaleX, placed.scaleY))
                               .then(Affine::translation(-part.origin.x, -part.origin.y));
    // Going backwards from the still gives each pixel one answer, so an enlarged part leaves no
    // holes.
    const Affine toCell = toStill.inverse();
    // Rounded outwards to whole pixels, then held inside the picture so that sample() cannot read
    // past it. At zoom 1.5, a cell from 10.5 to 30.5 spans 15.75 to 45.75 and gets the bounds 15
    // and 46.
    const int bounds[4] = {std::max(0, static_cast<int>(std::floor(cell.x * m_zoom))),
        std::max(0, static_cast<int>(std::floor(cell.y * m_zoom))),
        std::min(sheet.width, static_cast<int>(std::ceil((cell.x + cell.width) * m_zoom))),
        std::min(sheet.height, static_cast<int>(std::ceil((cell.y + cell.height) * m_zoom)))};
    // The still's pixels the part can touch.
    double left = m_width;
    double top = m_height;
    double right = 0.0;
    double bottom = 0.0;
    // All four corners are needed because a turned or flipped cell may have any of them outermost.
    for (int corner = 0; corner < 4; ++corner) {
        const Point2 point = toStill.apply({(corner & 1) ? cell.width : 0.0, (corner >> 1) ? cell.height : 0.0});
        left = std::min(left, point.x * m_zoom);
        right = std::max(right, point.x * m_zoom);
        top = std::min(top, point.y * m_zoom);
        bottom = std::max(bottom, point.y * m_zoom);
    }
    // The extra pixel on each side leaves room for the filter, which reaches half a sheet pixel
    // beyond the cell. Clamping to the still keeps the writes below inside the buffer.
    const int fromX = std::max(0, static_cast<int>(std::floor(left)) - 1);
    const int toX = std::min(m_width, static_cast<int>(std::ceil(right)) + 1);
    const int fromY = std::max(0, static_cast<int>(std::floor(top)) - 1);
    const int toY = std::min(m_height, static_cast<int>(std::ceil(bottom)) + 1);
    for (int y = fromY; y < toY; ++y) {
        for (int x = fromX; x < toX; ++x) {
            Point2 inCell = toCell.apply({(x + 0.5) / m_zoom, (y + 0.5) / m_zoom});
            // This agrees with the mirrored origin from Poser: with a width of 64 and a pivot at
            // 20, the origin is 44, and 64 - 44 leads back to 20.
            if (part.flipX) {
                inCell.x = cell.width - inCell.x;
            }
            float colour[4];
            sample(sheet, (cell.x + inCell.x) * m_zoom, (cell.y + inCell.y) * m_zoom, bounds, colour);
            const float alpha = colour[3] * static_cast<float>(part.opacity);
            if (alpha <= 0.0f) {
                continue;
            }
            float* pixel = &m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
            for (int channel = 0; channel < 3; ++channel) {
                // The sampled colour already carries its own alpha, so only the opacity and the
                // tint are multiplied in. The tint leaves alpha alone.
                float value = colour[channel] * static_cast<float>(part.opacity * part.tint[channel] / 255.0);
                if (silhouette != nullptr) {
                    value = alpha * static_cast<float>(silhouette[channel] / 255.0);
                }
                // The new colour covers its share and the old keeps the rest: 0.3 at alpha 0.5
                // over 0.4 gives 0.3 + 0.2 = 0.5.
                pixel[channel] = value + pixel[channel] * (1.0f - alpha);
            }
            pixel[3] = alpha + pixel[3] * (1.0f - alpha);
        }
    }
}

RgbaImage StillPainter::result() const
{
    RgbaImage image;
    image.width = m_width;
    image.height = m_height;
    image.pixels.resize(m_pixels.size());
    for (size_t pixel = 0; pixel < m_pixels.size(); pixel += 4) {
        const float alpha = m_pixels[pixel + 3];
        for (int channel = 0; channel < 3; ++channel) {
            // A stored 0.25 at alpha 0.5 is a true 0.5, written as 128. Clear pixels have nothing
            // to divide by and become black with zero alpha.
            const float straight = alpha > 0.0f ? m_pixels[pixel + static_cast<size_t>(channel)] / alpha : 0.0f;
            image.pixels[pixel + static_cast<size_t>(channel)] =
                static_cast<uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255.0f));
        }
        image.pixels[pixel + 3] = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    }
    return image;
}

}  // namespace creatures
