// Small files the game and the desktop's services keep in the data directory, written so that a kill or a power
// cut at any moment leaves either the old file or the new one, never a torn mix: the new contents
// go to a temporary file beside it, made fresh under a name of its own (DataFile::createBeside),
// are flushed to the disk, and replace the old file by a rename, whose directory entry is flushed
// too. Every file is opened through DataFile, so anything but a regular file under one of these
// names is refused without blocking.
#pragma once

#include <optional>
#include <string>

namespace gx {

// Writes the contents as the file at the path; false (with a log line) when any step fails, and
// then the old file is untouched and no temporary file is left behind. Something other than a
// regular file at the path is left as it is, and nothing is written.
bool writeFileAtomically(const std::string& path, const std::string& contents);

// The whole file when it is a regular file of at most maxBytes; nullopt when it is missing (no log
// line), is not a regular file, cannot be read or is larger (one log line).
std::optional<std::string> readSmallFile(const std::string& path, size_t maxBytes);

// Removes the regular file at the path, its removal flushed to the disk; true when it was removed.
// Something other than a regular file at the path is not the file, and is left as it is.
bool removeFileDurably(const std::string& path);

}  // namespace gx
