/*
 * Turns gaps in the master data and the pictures into empty values. The row readers pass their
 * faults to report, whose set of past texts decides whether a line is written.
 */
#include "game/screens/common/ScreenDataFaults.h"

#include <utility>

#include "engine/core/base/GxLog.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/Common.h"
#include "game/core/services/masterData.h"

ScreenDataFaults::ScreenDataFaults(std::string screen)
    : m_screen(std::move(screen))
{
}

bool ScreenDataFaults::report(const std::string& text)
{
    if (!m_reported.insert(text).second) {
        return false;
    }
    gx::engineLog("%s: %s", m_screen.c_str(), text.c_str());
    return true;
}

std::vector<picojson::value> ScreenDataFaults::copyRows(const char* table)
{
    const picojson::value& rows = masterMember(Common::getInstance()->config, table);
    if (!rows.is<picojson::array>()) {
        report(std::string("the master data has no list \"") + table + "\"");
        return {};
    }
    return rows.get<picojson::array>();
}

std::string ScreenDataFaults::rowText(const picojson::value& row, const char* table, size_t index, const char* field)
{
    const picojson::value& value = masterMember(row, field);
    if (value.is<std::string>()) {
        return value.get<std::string>();
    }
    // The index is part of the text, so the same field missing in rows 3 and 7 gives two lines,
    // while drawing row 3 again adds none.
    report(std::string("row ") + std::to_string(index) + " of \"" + table + "\" has no text \"" + field + "\"");
    return std::string();
}

gx::GxTexture2D* ScreenDataFaults::picture(const std::string& fileName)
{
    // An empty name is not remembered as missing; a name that failed once stays refused for this
    // object's life.
    if (fileName.empty() || m_missingPictures.count(fileName) != 0) {
        return nullptr;
    }
    // The texture cache has said why, once for the run; the screen only stops asking.
    gx::GxTexture2D* texture = gx::GxTextureCache::getInstance()->loadTexture(fileName.c_str());
    if (texture == nullptr) {
        m_missingPictures.insert(fileName);
    }
    return texture;
}
