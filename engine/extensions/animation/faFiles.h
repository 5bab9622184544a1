// Where the frame-animation player finds its files: a name from the game or from an animation's
// image list, put behind an optional directory and looked up through the file utilities. Names
// come from data, so they may not leave the resource directories.
#pragma once

#include <string>

namespace gx::extension {

// The full path of the directory (null for none) followed by the name; empty when the name is
// null, absolute or has a ".." segment, or when no such file exists.
std::string resolveAnimationFile(const char* name, const char* directory);

}  // namespace gx::extension
