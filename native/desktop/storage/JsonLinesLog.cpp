#include "native/desktop/storage/JsonLinesLog.h"

#include <utility>

#include "engine/core/base/GxLog.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/DataFile.h"

JsonLinesLog::JsonLinesLog(std::string fileName)
    : m_fileName(std::move(fileName))
{
}

std::string JsonLinesLog::path() const
{
    const std::string directory = gx::GxFileUtils::getInstance()->getWritablePath();
    return directory.empty() ? std::string() : directory + m_fileName;
}

bool JsonLinesLog::append(picojson::object record) const
{
    // A log that could not be written has said why once; it stays off for the run instead of a
    // line for every record, whatever the reason was.
    if (m_off) {
        return false;
    }
    const std::string file = path();
    if (file.empty()) {
        gx::engineLog("log: no data directory; %s not written", m_fileName.c_str());
        m_off = true;
        return false;
    }
    record["time"] = picojson::value(timeText(std::time(nullptr)));
    gx::DataFile log = gx::DataFile::open(file, gx::DataFile::Access::kAppend);
    // One write per line, so the lines of two writers never interleave.
    if (!log.isOpen() || !log.writeAll(picojson::value(record).serialize() + "\n")) {
        m_off = true;
        return false;
    }
    return true;
}

std::string JsonLinesLog::timeText(std::time_t time)
{
    std::tm parts {};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}
