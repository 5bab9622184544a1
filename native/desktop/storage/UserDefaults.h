// UserDefaults: the desktop's persistent user defaults, a small key-value store of JSON values
// (texts, numbers, dates as seconds since 1970, lists) kept in one file in the data directory,
// "defaults.json". Changes are kept in memory until synchronize writes the whole file atomically
// (see atomicFile.h), so a kill at any moment leaves the old or the new file, never a torn one.
// A file that cannot be read or parsed is reported once and read as empty. Something other than a
// regular file under the name (a FIFO, a device, a directory) is reported once, read as empty and
// never written over: the defaults then live in memory only for the run. Used by the daily
// recommendation and the music volume; main thread only.
#pragma once

#include <picojson.h>

#include <optional>
#include <string>

class UserDefaults {
public:
    static constexpr const char* kFileName = "defaults.json";
    // A larger file is not read.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    // Creation
    // The defaults of the data directory, read on first use; with no data directory they live in
    // memory only.
    static UserDefaults* standard();
    // The defaults of the file at the path (empty for memory only), read now.
    explicit UserDefaults(std::string path);

    // Properties
    // The value of the key; the null value when it is missing.
    const picojson::value& value(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;
    std::optional<double> number(const std::string& key) const;
    const std::string& path() const { return m_path; }

    // Behaviour
    void set(const std::string& key, picojson::value value);
    void remove(const std::string& key);
    // Writes the file when anything changed since it was read or written; false with a log line
    // when the write fails (the changes stay in memory and the next synchronize tries again).
    // Defaults kept in memory only write nothing and answer true.
    bool synchronize();

private:
    void load();

    std::string m_path;
    picojson::object m_values;
    bool m_changed = false;
    // The file's name was found taken by something that is not a regular file.
    bool m_inMemoryOnly = false;
};
