#include "native/desktop/storage/JsonLinesLog.h"

#include <utility>

#include "engine/core/base/GxLog.h"
#include "engine/platform/files/GxFileUtils.h"
#include "native/desktop/storage/DataFile.h"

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
    const std::string file = path();
    if (file.empty()) {
        gx::engineLog("log: no data directory; %s not written", m_fileName.c_str());
        return false;
    }
    if (m_refused) {
        return false;
    }
    DataFile log = DataFile::open(file, DataFile::Access::kAppend);
    if (log.status() == DataFile::Status::kNotRegular) {
        // Said once: the log stays off for the run instead of a line for every record.
        m_refused = true;
    }
    if (!log.isOpen()) {
        return false;
    }
    record["time"] = picojson::value(timeText(std::time(nullptr)));
    // One write per line, so the lines of two writers never interleave.
    return log.writeAll(picojson::value(record).serialize() + "\n");
}

std::string JsonLinesLog::timeText(std::time_t time)
{
    std::tm parts {};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}
