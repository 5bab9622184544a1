/*
 * Places tiles as they arrive and paints them only at the end. A running cursor (next free x, row
 * top, tallest tile so far) fixes each tile's place, and a full row or a new section moves it
 * down. Writing sizes the canvas from the placed tiles, fills it with the paper colour and copies
 * them in.
 */
#include "tools/contactsheet/ContactSheet.h"

#include <algorithm>

#include "tools/common/PngFile.h"

namespace contactsheet {

namespace {

constexpr int kGap = 4;
const uint8_t kPaper[4] = {250, 250, 246, 255};

}  // namespace

void ContactSheet::startSection()
{
    // The row is still empty, so repeated calls, or one before the first tile, add no gap.
    if (m_x == 0) {
        return;
    }
    m_y += m_rowHeight + kGap * 4;
    m_x = 0;
    m_rowHeight = 0;
}

void ContactSheet::add(Tile tile)
{
    // A tile wider than the sheet is still accepted at the start of a row; the image then grows to
    // hold it.
    if (m_x > 0 && m_x + tile.width > m_width) {
        m_y += m_rowHeight + kGap;
        m_x = 0;
        m_rowHeight = 0;
    }
    const int x = m_x;
    m_x += tile.width + kGap;
    m_rowHeight = std::max(m_rowHeight, tile.height);
    m_tiles.push_back({std::move(tile), x, m_y});
}

bool ContactSheet::write(const std::string& path) const
{
    int width = 1;
    int height = 1;
    for (const Placed& placed : m_tiles) {
        width = std::max(width, placed.x + placed.tile.width);
        height = std::max(height, placed.y + placed.tile.height);
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t pixel = 0; pixel < pixels.size(); pixel += 4) {
        std::copy_n(kPaper, 4, &pixels[pixel]);
    }
    for (const Placed& placed : m_tiles) {
        const size_t stride = static_cast<size_t>(placed.tile.width) * 4;
        for (int row = 0; row < placed.tile.height; ++row) {
            std::copy_n(&placed.tile.pixels[static_cast<size_t>(row) * stride], stride,
                &pixels[(static_cast<size_t>(placed.y + row) * static_cast<size_t>(width) + static_cast<size_t>(placed.x)) * 4]);
        }
    }
    return gxtool::writeRgbaPng(path, width, height, pixels, "gx-contact-sheet");
}

}  // namespace contactsheet
