// ContactSheet: lays photographed tiles out in rows, left to right, each section starting on a
// new row, and writes the result as one PNG.
#pragma once

#include <string>
#include <vector>

#include "tools/contactsheet/ContactStage.h"

namespace contactsheet {

class ContactSheet {
public:
    // Rows are filled up to this many pixels.
    explicit ContactSheet(int width)
        : m_width(width)
    {
    }

    // The following tiles start on a new row.
    void startSection();
    void add(Tile tile);
    bool empty() const { return m_tiles.empty(); }
    // False, with a message on standard error, when the file cannot be written.
    bool write(const std::string& path) const;

private:
    struct Placed {
        Tile tile;
        int x = 0;
        int y = 0;
    };

    int m_width;
    std::vector<Placed> m_tiles;
    int m_x = 0;
    int m_y = 0;
    int m_rowHeight = 0;
};

}  // namespace contactsheet
