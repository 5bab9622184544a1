// GxFileUtilsIOS: the platform's file services behind GxFileUtils. The application bundle is a
// resource root (the checkout's assets/ by default, or the directory named by GX_RESOURCE_ROOT);
// relative candidates are looked up inside it, absolute ones where they are. Only regular files
// count as files. The documents directory follows the desktop's data-directory convention, and
// property lists are read (XML and binary) and written (XML) through libplist.
#pragma once

#include <string>

#include "engine/platform/files/GxFileUtils.h"

namespace gx {

class GxFileUtilsIOS : public GxFileUtils {
public:
    // Environment settings the platform reads at start-up.
    static constexpr const char* kResourceRootSetting = "GX_RESOURCE_ROOT";
    static constexpr const char* kDataDirectorySetting = "GX_DATA_DIR";
    // The application's directory under the user's data directory.
    static constexpr const char* kApplicationDirectoryName = "gx";

    ~GxFileUtilsIOS() override = default;

    bool init() override;
    // GX_DATA_DIR when set, else $XDG_DATA_HOME/gx/, else ~/.local/share/gx/; created when
    // missing. Always ends with "/".
    std::string getWritablePath() override;
    bool fileExists(const std::string& path) override;
    std::string fullPathIfExists(const std::string& directory, const std::string& file) override;
    // Inside the resource root for a relative directory.
    std::string candidatePath(const std::string& directory, const std::string& file) override;

    GxDictionary* readPlistDictionary(const char* name) override;
    bool writePlistDictionary(GxDictionary* dictionary, const std::string& fullPath) override;
    GxArray* readPlistArray(const char* name) override;

    // The absolute resource root, ending with "/".
    const std::string& getResourceRoot() const { return m_resourceRoot; }

private:
    // The bundle's path of a file in a directory relative to the resource root; empty when it is
    // not a regular file there.
    std::string bundlePath(const std::string& directory, const std::string& file) const;

    std::string m_resourceRoot;
};

}  // namespace gx
