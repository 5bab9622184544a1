// JsonLinesLog: a log file in the data directory that the desktop's services append records to,
// one JSON object per line, each stamped with the time it was written ("time", UTC, ISO 8601).
// The share log and the analytics log are of this kind; other programs can read them line by
// line. Without a data directory nothing is written (one log line per record). A log whose name
// is taken by something other than a regular file (a FIFO, a device, a directory) is left alone:
// one log line says so, and the log is not written for the rest of the run.
#pragma once

#include <picojson.h>

#include <ctime>
#include <string>

class JsonLinesLog {
public:
    explicit JsonLinesLog(std::string fileName);

    // Appends the record with its "time" field set, to the file created with the owner's rights
    // only when missing; false (with a log line) when it cannot be written, and false without one
    // once the log has been refused.
    bool append(picojson::object record) const;
    // The full path of the file; empty without a data directory.
    std::string path() const;
    const std::string& fileName() const { return m_fileName; }

    // "2013-06-01T12:00:00Z" for a time.
    static std::string timeText(std::time_t time);

private:
    std::string m_fileName;
    // The file was found not to be a regular file. Refusing changes nothing a caller sees, so a
    // const append may set it.
    mutable bool m_refused = false;
};
