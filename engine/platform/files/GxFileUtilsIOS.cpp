/*
 * Fixes an absolute resource root at start-up and looks relative paths up under it by plain
 * joining of root, directory and file, while absolute ones are tested where they stand. The root
 * is set in init and read by the later lookups, so init has to come first. The property list
 * readers resolve a name, load its bytes under the size cap of GxPropertyList and hand them over
 * for parsing. The writable path is worked out anew from the environment on each call, and its
 * directories are created on the way.
 */
#include "engine/platform/files/GxFileUtilsIOS.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxLog.h"
#include "engine/platform/files/GxPropertyList.h"

#ifndef GX_DEFAULT_RESOURCE_ROOT
#error "GX_DEFAULT_RESOURCE_ROOT names the built assets directory"
#endif

namespace gx {

namespace {

// Owner-only access, since the directories hold one user's data. It applies to directories created
// here; ones already there keep their mode.
constexpr mode_t kDataDirectoryMode = 0700;

bool isRegularFile(const std::string& path)
{
    // stat follows symbolic links, so a link to a regular file passes, while a directory or a
    // dangling link does not.
    struct stat status {};
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A setting's value, or the empty text when it is unset.
std::string setting(const char* name)
{
    // getenv gives null for an unset name. A variable set to nothing ends up the same as an unset
    // one, so callers need only test for empty.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string withTrailingSlash(std::string path)
{
    // An empty path stays empty; a slash added to it would name the root of the file system.
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

// Creates every missing directory of the path, like mkdir -p.
bool makeDirectories(const std::string& path)
{
    // Starting at 1 skips the leading slash of an absolute path, whose prefix would be empty. Only
    // parts followed by a slash are created: "/a/b/" makes "/a" and then "/a/b", but "/a/b" makes
    // only "/a".
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // Parents that already exist answer EEXIST, which is the normal case and not a failure.
        if (mkdir(prefix.c_str(), kDataDirectoryMode) != 0 && errno != EEXIST) {
            engineLog("GxFileUtils: cannot create \"%s\": %s", prefix.c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

}  // namespace

bool GxFileUtilsIOS::init()
{
    std::string root = setting(kResourceRootSetting);
    if (root.empty()) {
        root = GX_DEFAULT_RESOURCE_ROOT;
    }
    // Hits must be full paths, whatever directory the program was started in.
    if (root.front() != '/') {
        // With a null buffer getcwd allocates one of the needed size with malloc, hence the free
        // below. Started in "/work", the root "assets" becomes "/work/assets".
        char* workingDirectory = getcwd(nullptr, 0);
        if (workingDirectory != nullptr) {
            root = withTrailingSlash(workingDirectory) + root;
            std::free(workingDirectory);
        }
    }
    m_resourceRoot = withTrailingSlash(root);
    return GxFileUtils::init();
}

std::string GxFileUtilsIOS::getWritablePath()
{
    // This setting names the documents directory itself, so the application's directory name is
    // added only to the fallbacks below.
    std::string path = setting(kDataDirectorySetting);
    if (path.empty()) {
        const std::string dataHome = setting("XDG_DATA_HOME");
        const std::string home = setting("HOME");
        // Relative data homes are invalid by the convention and are ignored.
        if (!dataHome.empty() && dataHome.front() == '/') {
            path = withTrailingSlash(dataHome) + kApplicationDirectoryName;
        } else if (!home.empty()) {
            path = withTrailingSlash(home) + ".local/share/" + kApplicationDirectoryName;
        } else {
            engineLog("GxFileUtils: neither XDG_DATA_HOME nor HOME is set; no documents directory");
            return std::string();
        }
    }
    // The slash has to be there before makeDirectories runs, or the last directory would not be
    // created. When creation fails the reason is logged there and the path is returned all the
    // same.
    path = withTrailingSlash(path);
    makeDirectories(path);
    return path;
}

std::string GxFileUtilsIOS::bundlePath(const std::string& directory, const std::string& file) const
{
    // Nothing is put between the parts, so the directory must be empty or end with "/".
    std::string path = m_resourceRoot + directory + file;
    return isRegularFile(path) ? path : std::string();
}

bool GxFileUtilsIOS::fileExists(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    if (isAbsolutePath(path)) {
        return isRegularFile(path);
    }
    // The slash stays with the directory part, as bundlePath needs: "ui/icons/a.png" splits into
    // "ui/icons/" and "a.png".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return !bundlePath(std::string(), path).empty();
    }
    return !bundlePath(path.substr(0, slash + 1), path.substr(slash + 1)).empty();
}

std::string GxFileUtilsIOS::fullPathIfExists(const std::string& directory, const std::string& file)
{
    // Built by candidatePath so that the path tested here and the one it gives for the same
    // arguments cannot drift apart.
    std::string path = candidatePath(directory, file);
    return isRegularFile(path) ? path : std::string();
}

std::string GxFileUtilsIOS::candidatePath(const std::string& directory, const std::string& file)
{
    return isAbsolutePath(directory) ? directory + file : m_resourceRoot + directory + file;
}

GxDictionary* GxFileUtilsIOS::readPlistDictionary(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    unsigned long size = 0;
    // The array form of unique_ptr releases the buffer with delete[] on every return, so the
    // parsed dictionary is all that is left to the caller.
    const std::unique_ptr<unsigned char[]> bytes(
        readFileAtPath(resolvePath(name), "rb", GxPropertyList::kMaxBytes, &size));
    if (!bytes) {
        return nullptr;
    }
    return GxPropertyList::dictionaryFromMemory(bytes.get(), size);
}

GxArray* GxFileUtilsIOS::readPlistArray(const char* name)
{
    unsigned long size = 0;
    const std::unique_ptr<unsigned char[]> bytes(
        name != nullptr ? readFileAtPath(resolvePath(name), "rb", GxPropertyList::kMaxBytes, &size) : nullptr);
    GxArray* array = bytes ? GxPropertyList::arrayFromMemory(bytes.get(), size) : nullptr;
    // A null name, an unreadable file and bytes that hold no array all end here, so the caller can
    // loop over the result without a null test and has one reference to release either way.
    return array != nullptr ? array : new GxArray();
}

bool GxFileUtilsIOS::writePlistDictionary(GxDictionary* dictionary, const std::string& fullPath)
{
    return GxPropertyList::writeDictionary(dictionary, fullPath);
}

}  // namespace gx
