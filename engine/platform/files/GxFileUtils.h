// GxFileUtils turns the short resource names engine and game code use (a scene file, an image,
// the master data) into full paths, and reads files. A name is tried in every search path (outer
// order) and, within each, in every resolution directory (inner order), the resolution directory
// sitting inside the name's own directory; the first candidate that exists wins and is cached.
// The game fills both lists once at start-up, so one name picks the language- and screen-specific
// copy of a resource. Besides resolution it reads whole files, one zip member, property lists
// into GxDictionary/GxArray trees, and keeps a name-to-name lookup table. A process-wide
// singleton; the platform subclass supplies existence tests, the writable path and property lists.
//
// Names that come from data files (sheets, fonts, scene files) go through resolveDataPath, which
// never leaves the resource root; the game's own names and absolute paths use resolvePath.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/TypeInfo.h"

namespace gx {

class GxArray;
class GxDictionary;

class GxFileUtils : public TypeInfo {
public:
    // Creation
    // The one file-lookup object (the platform subclass), created and initialised on first use.
    static GxFileUtils* getInstance();
    // Deletes the singleton; a later getInstance builds a fresh one with the initial lists.
    static void destroyInstance();

    GxFileUtils(const GxFileUtils&) = delete;
    GxFileUtils& operator=(const GxFileUtils&) = delete;

    // A hash of the class's type name, computed once.
    uint32_t getTypeId() override;
    ~GxFileUtils() override;

    // Resolution
    virtual void clearPathCache();
    // The full path of a name: an absolute name unchanged; else the first existing candidate of
    // the search order (cached); else the name itself, uncached.
    virtual std::string resolvePath(const char* name);
    // resolvePath for names read from data files: a null or absolute name, or one with a ".."
    // segment, is refused with a log line, and a name found nowhere gives the empty string, so
    // the result is never a path outside the places the game configured.
    std::string resolveDataPath(const char* name);
    // Why resolvePath finds no file for the name, for a log line: the full path of the first
    // candidate of the search order that is there but cannot be read, with the reason; else that
    // the name is in none of the resource directories.
    std::string unresolvedReason(const char* name);
    // The path of `name` beside `referenceFile`: the reference up to and including its last "/"
    // followed by the mapped name, without resolution. The text belongs to an autoreleased
    // GxString. Names come from description files, so an absolute name or one with a ".." segment
    // is refused with a log line and gives the empty text.
    virtual const char* pathRelativeToFile(const char* name, const char* referenceFile);

    // Lookup table
    // Loads the table from a dictionary property list whose "metadata" holds "version" 1; the
    // table is its "filenames" dictionary. Anything else leaves the current table as it is.
    virtual void loadFilenameLookup(const char* fileName);
    // Clears the path cache and replaces the table (retained; null for no mapping).
    virtual void setFilenameLookup(GxDictionary* lookup);
    GxDictionary* getFilenameLookup() const { return m_filenameLookup; }

    // Lists
    // Clears the cache; every non-empty entry ends with "/"; the empty entry is added last
    // unless given.
    virtual void setResolutionDirectories(const std::vector<std::string>& directories);
    // Appends the entry as it is, keeping the cache.
    virtual void addResolutionDirectory(const char* directory);
    virtual const std::vector<std::string>& getResolutionDirectories() const;
    // Clears the cache; relative entries are put under the default root, every non-empty entry
    // ends with "/"; the default root is added last unless given.
    virtual void setSearchPaths(const std::vector<std::string>& paths);
    virtual const std::vector<std::string>& getSearchPaths() const;

    // Platform
    // The documents directory followed by "/".
    virtual std::string getWritablePath() = 0;
    // True only for a regular file, looked up in the bundle when the path is relative.
    virtual bool fileExists(const std::string& path) = 0;
    virtual bool isAbsolutePath(const std::string& path);

    // A process-wide flag, true at start; kept for callers that report missing files.
    virtual void setNotifyMissingFile(bool notify);
    virtual bool isNotifyMissingFile();

    // Reading
    // No file is read whole past this many bytes: twice the most texture data the engine takes from
    // one file, more than any picture within the decoders' bounds holds.
    static constexpr unsigned long kMaxWholeFileBytes = 256ul * 1024 * 1024;
    // The whole file of the resolved name in a new buffer the caller frees with delete[]; the out
    // size is the count actually read. Null with size 0 when the file cannot be opened, is not a
    // regular file or cannot be held; a file larger than kMaxWholeFileBytes is refused by its size,
    // with a log line, before anything is allocated for it or read.
    virtual unsigned char* readWholeFile(const char* name, const char* mode, unsigned long* outSize);
    // The same for a reader with a tighter bound of its own: a file larger than maxSize (or than
    // kMaxWholeFileBytes) is refused by its size before anything is allocated for it or read.
    unsigned char* readWholeFileUpTo(const char* name, const char* mode, unsigned long maxSize, unsigned long* outSize);
    // The resolved file read in binary straight into storage the caller keeps, so that holding it
    // costs the file once: false, with the storage empty and one log line (also for a file that
    // cannot be opened), where readWholeFileUpTo gives null.
    bool readWholeFileInto(const char* name, unsigned long maxSize, std::string* out);
    bool readWholeFileInto(const char* name, unsigned long maxSize, std::vector<uint8_t>* out);
    // One member of the zip archive at the path (not resolved), caller-owned like readWholeFile.
    virtual unsigned char* readZipMember(const char* zipPath, const char* memberName, unsigned long* outSize);
    // A new dictionary (one reference, owned by the caller) from the resolved property list, or
    // null. The base class has no property lists.
    virtual GxDictionary* readPlistDictionary(const char* name);
    // Writes the dictionary to the full path (not resolved); false when the write fails.
    virtual bool writePlistDictionary(GxDictionary* dictionary, const std::string& fullPath);
    // A new array (one reference, owned by the caller); empty when the file cannot be read.
    virtual GxArray* readPlistArray(const char* name);

    // Steps of resolution
    // One empty search path under the default root and one empty resolution directory.
    virtual bool init();
    // The table's non-empty replacement for the name, else the name itself. The table is read
    // from a data file, so a replacement that is absolute or has a ".." segment is ignored with
    // a log line.
    virtual std::string mappedFilename(const char* name);
    // One candidate: the file of the name looked up in search path + the name's own directory +
    // resolution directory; empty when it does not exist.
    virtual std::string composePath(const std::string& name, const std::string& resolutionDirectory,
        const std::string& searchPath);
    // The full path of the file inside the directory when it exists, else empty.
    virtual std::string fullPathIfExists(const std::string& directory, const std::string& file);
    // The full path of the file inside the directory, whether or not anything is there.
    virtual std::string candidatePath(const std::string& directory, const std::string& file);

protected:
    GxFileUtils() = default;
    // Reads a regular file at a full path, as readWholeFile does after resolving; a file larger
    // than maxSize is refused with a log line.
    static unsigned char* readFileAtPath(const std::string& path, const char* mode, unsigned long maxSize,
        unsigned long* outSize);

    // Empty here; a platform may root relative search paths elsewhere.
    std::string m_defaultRootPath;

private:
    template <typename Storage>
    bool readInto(const char* name, unsigned long maxSize, Storage* out);

    GxDictionary* m_filenameLookup = nullptr;
    std::vector<std::string> m_resolutionDirectories;
    std::vector<std::string> m_searchPaths;
    // Name as passed to resolvePath -> full path found; hits only.
    std::map<std::string, std::string> m_fullPathCache;
};

// True when a name from data could leave the directory it is looked up in: it is absolute or has
// a ".." segment.
bool isEscapingPath(const std::string& path);

// Why the file at the full path cannot be read, for a log line: the system's reason when it cannot
// be looked at ("No such file or directory"), or that it is not a regular file; empty for a regular
// file.
std::string unreadableReason(const std::string& path);

}  // namespace gx
