// Small files the desktop's services keep in the data directory, written so that a kill or a power
// cut at any moment leaves either the old file or the new one, never a torn mix: the new contents
// go to a temporary file beside it, are flushed to the disk, and replace the old file by a rename,
// whose directory entry is flushed too.
#pragma once

#include <optional>
#include <string>

// Writes the contents as the file at the path; false (with a log line) when any step fails, and
// then the old file is untouched and no temporary file is left behind.
bool writeFileAtomically(const std::string& path, const std::string& contents);

// The whole file when it is a regular file of at most maxBytes; nullopt when it is missing (no log
// line) or cannot be read or is larger (one log line).
std::optional<std::string> readSmallFile(const std::string& path, size_t maxBytes);

// Appends one line (a line feed is added) to the file, created with the owner's rights only when
// missing; the line goes out in one write, so lines of two writers never interleave. False with
// a log line when the file cannot be written.
bool appendLine(const std::string& path, const std::string& line);
