// JsonLinesLog: a log file in the data directory that the desktop's services append records to,
// one JSON object per line, each stamped with the time it was written ("time", UTC, ISO 8601).
// The share log and the analytics log are of this kind; other programs can read them line by
// line. A log that cannot be written, whatever the reason (no data directory, its name taken by
// something other than a regular file, a link that leads nowhere, a failed write), is reported
// with one log line and then left alone: nothing more is written or logged for it in the run.
#pragma once

#include <picojson.h>

#include <ctime>
#include <string>

class JsonLinesLog {
public:
    explicit JsonLinesLog(std::string fileName);

    // Appends the record with its "time" field set, to the file created with the owner's rights
    // only when missing; false (with a log line) when it cannot be written, and false without one
    // once it could not be written before.
    bool append(picojson::object record) const;
    // The full path of the file; empty without a data directory.
    std::string path() const;
    const std::string& fileName() const { return m_fileName; }

    // "2013-06-01T12:00:00Z" for a time.
    static std::string timeText(std::time_t time);

private:
    std::string m_fileName;
    // The file could not be written and has been reported. Turning the log off changes nothing a
    // caller sees, so a const append may set it.
    mutable bool m_off = false;
};
