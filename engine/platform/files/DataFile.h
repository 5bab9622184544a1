// DataFile: a file of the data directory opened by the game and the desktop's services (the note of
// a carry from a damaged save, the user defaults, their temporary file, the share and analytics
// logs, the full-screen ad's local picture), always through this one checked open. The data directory is the user's, so whatever stands under one of
// our names may be anything: a FIFO (whose open waits for a writer, or a reader, for good), a
// device, a directory, or a symbolic link to one of these. Only a regular file is opened; anything
// else is refused with one log line and never blocks: the path is looked at before it is opened,
// the open itself does not wait (O_NONBLOCK, cleared again for the regular file), and the opened
// file is checked once more, in case the path changed in between. A file that is missing is
// created for writing and appending, and reported without a log line for reading.
#pragma once

#include <optional>
#include <string>

namespace gx {

class DataFile {
public:
    enum class Access {
        kRead,
        // Writes at the end, created with the owner's rights only when missing.
        kAppend,
        // Writes from the start, created with the owner's rights when missing, emptied otherwise.
        kWrite,
    };
    enum class Status {
        kOpen,
        // Nothing at the path (reading only; no log line).
        kMissing,
        // Something other than a regular file at the path: left alone (one log line).
        kNotRegular,
        // The open failed for another reason (one log line).
        kFailed,
    };

    // Creation: the checked open.
    static DataFile open(const std::string& path, Access access);
    // A new, empty file beside the path, opened for writing, under a name made for it alone (the
    // path followed by a dot and six random characters) and created with the owner's rights only.
    // Nothing already in the directory is opened or followed, so no leftover of an earlier run can
    // block or redirect it. Not open, with a log line, when it cannot be made.
    static DataFile createBeside(const std::string& path);
    // Removes the files createBeside made beside the path that a run ended between making and
    // renaming (killed, the power cut) left for good: regular files under such a name only, with
    // one log line when there were any. Called before the path's file is read at a start.
    static void removeLeftBeside(const std::string& path);
    ~DataFile();
    DataFile(DataFile&& other) noexcept;
    DataFile& operator=(DataFile&& other) noexcept;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // True when the path names a regular file or nothing; otherwise false with the refusal's log
    // line. For a file about to be replaced, which is not opened itself.
    static bool isRegularOrMissing(const std::string& path);

    // Properties
    const std::string& path() const { return m_path; }
    Status status() const { return m_status; }
    bool isOpen() const { return m_descriptor >= 0; }

    // Behaviour (on an open file; false, or nullopt, with a log line when it fails)
    // The whole rest of the file when it has at most maxBytes.
    std::optional<std::string> readAll(size_t maxBytes);
    // All of the bytes, in as few writes as the system takes.
    bool writeAll(const std::string& bytes);
    // Flushes what was written to the disk.
    bool sync();
    // False when closing reports a failed write; true for a file that is not open.
    bool close();

private:
    DataFile(std::string path, Status status, int descriptor);
    static DataFile refuse(std::string path);
    static DataFile fail(std::string path, Access access, int error);

    std::string m_path;
    Status m_status;
    int m_descriptor;
};

}  // namespace gx
