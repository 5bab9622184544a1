// Where the frame-animation player finds its files: a name from the game or from an animation's
// image list, put behind an optional directory and looked up through the file utilities. Names
// come from data, so they may not leave the resource directories.
#pragma once

#include <string>

namespace gx::extension {

// The directory (null for none) followed by the name, not looked up.
std::string animationFileName(const char* name, const char* directory);
// The full path of animationFileName's file; empty when the name is null, absolute or has a ".."
// segment, or when no such file exists.
std::string resolveAnimationFile(const char* name, const char* directory);

}  // namespace gx::extension
