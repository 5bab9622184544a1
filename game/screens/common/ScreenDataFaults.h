// ScreenDataFaults: what a screen that lists master-data rows needs to show whatever the data
// lacks as an empty text or no picture, never as a crash, and to say so once. Lists draw their
// rows again on every reload and scroll, so a row without a field or a picture that the resources
// do not hold would otherwise be reported over and over: each fault is logged the first time it is
// met, and a picture found missing is not looked for again (the texture cache names it, once for
// the run). The food picker and the parent selection each keep one for their visit.
#pragma once

#include <picojson.h>

#include <set>
#include <string>
#include <vector>

namespace gx {
class GxTexture2D;
}

class ScreenDataFaults {
public:
    // Creation: `screen` opens every log line ("GohanLayer: ...").
    explicit ScreenDataFaults(std::string screen);

    // Behaviour
    // Writes "<screen>: <text>" to the engine log the first time this text is reported; true then.
    bool report(const std::string& text);
    // Copies of the rows of the master table; an empty list, with a log line, when the table is
    // missing or not a list. Rows that are not objects are kept (their fields read as missing).
    std::vector<picojson::value> copyRows(const char* table);
    // The text field of a row; the empty text, with a log line naming the table and the row, when
    // it is missing or not a text.
    std::string rowText(const picojson::value& row, const char* table, size_t index, const char* field);
    // The picture through the texture cache; null when it has no name or cannot be loaded (and
    // it is not looked for again).
    gx::GxTexture2D* picture(const std::string& fileName);

    // Properties
    size_t reportCount() const { return m_reported.size(); }

private:
    std::string m_screen;
    std::set<std::string> m_reported;
    std::set<std::string> m_missingPictures;
};
