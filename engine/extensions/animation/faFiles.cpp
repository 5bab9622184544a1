#include "engine/extensions/animation/faFiles.h"

#include "engine/platform/files/GxFileUtils.h"

namespace gx::extension {

std::string animationFileName(const char* name, const char* directory)
{
    return directory != nullptr ? std::string(directory) + name : std::string(name);
}

std::string resolveAnimationFile(const char* name, const char* directory)
{
    if (name == nullptr || isEscapingPath(name)) {
        return std::string();
    }
    GxFileUtils* files = GxFileUtils::getInstance();
    std::string path = files->resolvePath(animationFileName(name, directory).c_str());
    // A name found nowhere comes back as itself, which would be opened from the working directory.
    return files->isAbsolutePath(path) ? path : std::string();
}

}  // namespace gx::extension
