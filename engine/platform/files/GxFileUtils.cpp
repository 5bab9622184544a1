/*
 * Turns resource names into full paths and reads whole files into memory. A relative name passes
 * through the optional lookup table and is then tried in the search paths, combined with the
 * resolution directories, until a candidate exists. Hits are cached under the name as it was asked
 * for, so replacing the table or one of the lists empties the cache. Reads of plain files go
 * through openToRead, which admits regular files up to a size limit, and end in a new buffer or
 * the caller's container. init seeds both lists and has to run before the first lookup.
 */
#include "engine/platform/files/GxFileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/base/GxString.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/platform/files/GxZipMemberReader.h"

namespace gx {

namespace {

GxFileUtils* s_instance = nullptr;
bool s_notifyMissingFile = true;

constexpr char kTypeName[] = "N2gx11GxFileUtilsE";

constexpr int kFilenameLookupVersion = 1;

bool endsWithSlash(const std::string& text)
{
    return !text.empty() && text.back() == '/';
}

// The directory part up to and including the last "/" (empty without one), and the rest.
void splitAtLastSlash(const std::string& name, std::string* directory, std::string* file)
{
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
        directory->clear();
        *file = name;
        return;
    }
    *directory = name.substr(0, slash + 1);
    *file = name.substr(slash + 1);
}

// Lets a unique_ptr close the file on every way out of the readers.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Whether a file that cannot be opened at all gets a log line: the readers of raw buffers say so
// themselves, naming what they were loading.
enum class Unopened { Silent, Logged };

// The regular file at the full path opened to read, with its size, or null: a file larger than
// maxSize is refused by its size, with a log line, before anything is read.
std::unique_ptr<FILE, FileCloser> openToRead(const std::string& path, const char* mode, unsigned long maxSize,
    Unopened unopened, unsigned long* outSize)
{
    *outSize = 0;
    // Opened without waiting: a named pipe in the file's place would block an ordinary open for
    // good. What was opened is then checked to be a regular file before anything is read.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        if (unopened == Unopened::Logged) {
            engineLog("GxFileUtils: \"%s\" cannot be opened: %s", path.c_str(), std::strerror(errno));
        }
        return nullptr;
    }
    struct stat status {};
    // fstat asks about what was opened and not about the path, so replacing the file afterwards
    // changes nothing. No FILE owns the descriptor yet, so it is closed by hand. This refusal is
    // logged even for callers that asked for silence.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        engineLog("GxFileUtils: \"%s\" is not a regular file", path.c_str());
        return nullptr;
    }
    // On success the FILE takes over the descriptor and fclose closes both. On failure, such as a
    // mode it does not know, fdopen leaves the descriptor open and it has to be closed here.
    std::unique_ptr<FILE, FileCloser> file(fdopen(descriptor, mode));
    if (!file) {
        close(descriptor);
        if (unopened == Unopened::Logged) {
            engineLog("GxFileUtils: \"%s\" cannot be opened with mode \"%s\"", path.c_str(), mode);
        }
        return nullptr;
    }
    const auto size = static_cast<unsigned long>(status.st_size);
    // A file of exactly maxSize passes. On refusal the unique_ptr closes the file and the reported
    // size stays 0.
    if (size > maxSize) {
        engineLog("GxFileUtils: refused \"%s\": %lu bytes is more than %lu", path.c_str(), size, maxSize);
        return nullptr;
    }
    *outSize = size;
    return file;
}

}  // namespace

bool isEscapingPath(const std::string& path)
{
    if (!path.empty() && path.front() == '/') {
        return true;
    }
    size_t start = 0;
    // Start may equal the size, which examines the empty component after a trailing slash; going
    // further would make compare throw.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        // The whole component is compared, so "a/../b" is refused while "a..b/c" passes.
        if (path.compare(start, end - start, "..") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// An empty result means that the path, with links followed, leads to a regular file; otherwise the
// text is meant for a log line or message.
std::string unreadableReason(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return std::strerror(errno);
    }
    return S_ISREG(status.st_mode) ? std::string() : "not a regular file";
}

GxFileUtils* GxFileUtils::getInstance()
{
    if (s_instance == nullptr) {
        // The concrete class is the platform's own. It is initialised at once, so callers get an
        // object whose lists are filled.
        s_instance = new GxFileUtilsIOS();
        s_instance->init();
    }
    return s_instance;
}

void GxFileUtils::destroyInstance()
{
    delete s_instance;
    // Cleared so that the next getInstance builds a new object, with the default paths, instead of
    // returning the deleted one.
    s_instance = nullptr;
}

GxFileUtils::~GxFileUtils()
{
    // Gives back the reference that setFilenameLookup took.
    gxSafeRelease(m_filenameLookup);
}

uint32_t GxFileUtils::getTypeId()
{
    // Computed on the first call and kept for the later ones.
    static const uint32_t typeId = typeNameHash(kTypeName);
    return typeId;
}

bool GxFileUtils::init()
{
    // The default root has to be set before this runs. The single empty resolution directory means
    // that a file is looked for directly in the directory its name gives.
    m_searchPaths.assign(1, m_defaultRootPath);
    m_resolutionDirectories.assign(1, std::string());
    return true;
}

void GxFileUtils::clearPathCache()
{
    m_fullPathCache.clear();
}

std::string GxFileUtils::resolvePath(const char* name)
{
    if (name == nullptr) {
        engineLog("GxFileUtils: no name to resolve");
        return std::string();
    }
    // Absolute names skip the table, the search and the cache, and are returned without a check
    // that the file exists.
    if (isAbsolutePath(name)) {
        return name;
    }
    // The key is the name before mapping, so a hit saves the table lookup as well. The file is not
    // checked again.
    const auto cached = m_fullPathCache.find(name);
    if (cached != m_fullPathCache.end()) {
        return cached->second;
    }
    const std::string mapped = mappedFilename(name);
    // All resolution directories of one search path are tried before the next search path. With
    // "/a/" and "/b/" and the directories "hd/" and "", the order for "x.png" is "/a/hd/x.png",
    // "/a/x.png", "/b/hd/x.png", "/b/x.png", so an earlier search path wins even with a plain
    // file.
    for (const std::string& searchPath : m_searchPaths) {
        for (const std::string& resolutionDirectory : m_resolutionDirectories) {
            std::string candidate = composePath(mapped, resolutionDirectory, searchPath);
            if (!candidate.empty()) {
                m_fullPathCache.emplace(name, candidate);
                return candidate;
            }
        }
    }
    // A miss is not cached, so a file that appears later is found by the next call.
    return name;
}

std::string GxFileUtils::resolveDataPath(const char* name)
{
    if (name == nullptr) {
        engineLog("GxFileUtils: no data path to resolve");
        return std::string();
    }
    // This covers the name as given; a name the table puts in its place is checked in
    // mappedFilename.
    if (isEscapingPath(name)) {
        engineLog("GxFileUtils: refused data path \"%s\": it leaves the resource directories", name);
        return std::string();
    }
    std::string path = resolvePath(name);
    // Every hit is a full path; a name found nowhere would come back as itself and be opened
    // relative to the working directory.
    return isAbsolutePath(path) ? path : std::string();
}

// Walks the same candidates in the same order as resolvePath, looking for the first that is there
// but cannot be used. A directory in a file's place, for example, gives its path followed by "not
// a regular file".
std::string GxFileUtils::unresolvedReason(const char* name)
{
    std::string nameDirectory;
    std::string file;
    splitAtLastSlash(mappedFilename(name != nullptr ? name : ""), &nameDirectory, &file);
    for (const std::string& searchPath : m_searchPaths) {
        for (const std::string& resolutionDirectory : m_resolutionDirectories) {
            const std::string path = candidatePath(searchPath + nameDirectory + resolutionDirectory, file);
            // Nothing at a candidate, or no directory for it, is the ordinary miss of a search.
            struct stat status {};
            // lstat sees a symbolic link itself, so a link that leads nowhere counts as present.
            // unreadableReason follows the link and then reports the system's error for it.
            if (lstat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
                continue;
            }
            const std::string reason = unreadableReason(path);
            if (!reason.empty()) {
                return path + ": " + reason;
            }
        }
    }
    return "in none of the resource directories";
}

std::string GxFileUtils::mappedFilename(const char* name)
{
    if (m_filenameLookup == nullptr) {
        return name;
    }
    // The cast gives null for an entry that is not a string, which then counts as no mapping, as
    // an empty replacement does.
    const auto* replacement = dynamic_cast<const GxString*>(m_filenameLookup->lookup(name));
    if (replacement == nullptr || replacement->length() == 0) {
        return name;
    }
    // The table is read from a data file, so its names obey the data-path rule.
    if (isEscapingPath(replacement->text())) {
        engineLog("GxFileUtils: ignored lookup entry \"%s\" -> \"%s\": it leaves the resource directories",
            name, replacement->text());
        return name;
    }
    return replacement->text();
}

std::string GxFileUtils::composePath(const std::string& name, const std::string& resolutionDirectory,
    const std::string& searchPath)
{
    std::string nameDirectory;
    std::string file;
    splitAtLastSlash(name, &nameDirectory, &file);
    // The resolution directory goes between the name's own directory and the file: "ui/x.png" with
    // "hd/" under "/res/" becomes "/res/ui/hd/x.png".
    return fullPathIfExists(searchPath + nameDirectory + resolutionDirectory, file);
}

std::string GxFileUtils::fullPathIfExists(const std::string& directory, const std::string& file)
{
    std::string path = candidatePath(directory, file);
    // An empty string tells the search to go on with the next candidate.
    return fileExists(path) ? path : std::string();
}

std::string GxFileUtils::candidatePath(const std::string& directory, const std::string& file)
{
    // Nothing is inserted between the parts, so the directory has to be empty or end with "/".
    return directory + file;
}

bool GxFileUtils::isAbsolutePath(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

const char* GxFileUtils::pathRelativeToFile(const char* name, const char* referenceFile)
{
    if (name == nullptr || referenceFile == nullptr) {
        engineLog("GxFileUtils: no name or reference file for a relative path");
        return "";
    }
    if (isEscapingPath(name)) {
        engineLog("GxFileUtils: refused relative name \"%s\": it leaves the directory of \"%s\"", name,
            referenceFile);
        return "";
    }
    std::string directory;
    std::string unused;
    splitAtLastSlash(referenceFile, &directory, &unused);
    // A reference file "a/b.plist" and the name "c.png" give "a/c.png", and no check is made that
    // it exists. The pointer returned is the text of the GxString, since the local strings end
    // with this function.
    return GxString::create(directory + mappedFilename(name))->text();
}

void GxFileUtils::loadFilenameLookup(const char* fileName)
{
    const std::string path = resolvePath(fileName);
    // A null name has been logged by resolvePath and arrives here as an empty path.
    if (path.empty()) {
        return;
    }
    GxDictionary* root = GxDictionary::readFile(path.c_str());
    if (root == nullptr) {
        return;
    }
    const auto* metadata = dynamic_cast<const GxDictionary*>(root->lookup("metadata"));
    // Without metadata, or with another version, the current table stays in use. With the right
    // version but no dictionary under "filenames", the cast gives null and the current table is
    // removed.
    if (metadata != nullptr && metadata->lookupString("version")->toInt() == kFilenameLookupVersion) {
        setFilenameLookup(dynamic_cast<GxDictionary*>(root->lookup("filenames")));
    }
    // Released last: the table belongs to the root, and setFilenameLookup has taken its own
    // reference by now.
    root->release();
}

void GxFileUtils::setFilenameLookup(GxDictionary* lookup)
{
    // Cached paths were found through the old table and may be wrong under the new one.
    clearPathCache();
    // Retain first: the new table may be the one held now.
    gxSafeRetain(lookup);
    gxSafeRelease(m_filenameLookup);
    m_filenameLookup = lookup;
}

void GxFileUtils::setResolutionDirectories(const std::vector<std::string>& directories)
{
    clearPathCache();
    m_resolutionDirectories.clear();
    bool sawEmpty = false;
    // Taken by value because the text may gain a slash and is then moved into the list.
    for (std::string directory : directories) {
        sawEmpty = sawEmpty || directory.empty();
        // "hd" becomes "hd/". An empty entry stays empty, since it stands for no subdirectory at
        // all.
        if (!directory.empty() && !endsWithSlash(directory)) {
            directory += '/';
        }
        m_resolutionDirectories.push_back(std::move(directory));
    }
    // The plain directory is added at the end as the last resort, so {"hd"} becomes {"hd/", ""}
    // and files without a variant are still found. When the caller lists an empty entry, its
    // position is kept.
    if (!sawEmpty) {
        m_resolutionDirectories.emplace_back();
    }
}

void GxFileUtils::addResolutionDirectory(const char* directory)
{
    // Appended as it stands and tried after the entries already there; the caller supplies the
    // closing "/". Null counts as the empty entry.
    m_resolutionDirectories.emplace_back(directory != nullptr ? directory : "");
}

const std::vector<std::string>& GxFileUtils::getResolutionDirectories() const
{
    return m_resolutionDirectories;
}

void GxFileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    clearPathCache();
    m_searchPaths.clear();
    bool sawRoot = false;
    for (const std::string& path : paths) {
        // Relative paths are taken from the default root. With the root "/res/", {"dlc"} becomes
        // {"/res/dlc/", "/res/"}.
        std::string fullPath = isAbsolutePath(path) ? path : m_defaultRootPath + path;
        if (!fullPath.empty() && !endsWithSlash(fullPath)) {
            fullPath += '/';
        }
        // Compared after the slash is added, so a root given without its closing slash is still
        // recognised and not appended again.
        sawRoot = sawRoot || fullPath == m_defaultRootPath;
        m_searchPaths.push_back(std::move(fullPath));
    }
    if (!sawRoot) {
        m_searchPaths.push_back(m_defaultRootPath);
    }
}

const std::vector<std::string>& GxFileUtils::getSearchPaths() const
{
    return m_searchPaths;
}

void GxFileUtils::setNotifyMissingFile(bool notify)
{
    s_notifyMissingFile = notify;
}

bool GxFileUtils::isNotifyMissingFile()
{
    return s_notifyMissingFile;
}

unsigned char* GxFileUtils::readWholeFile(const char* name, const char* mode, unsigned long* outSize)
{
    return readWholeFileUpTo(name, mode, kMaxWholeFileBytes, outSize);
}

unsigned char* GxFileUtils::readWholeFileUpTo(const char* name, const char* mode, unsigned long maxSize,
    unsigned long* outSize)
{
    // Set before the arguments are checked, so that a caller reads 0 after any failure.
    if (outSize != nullptr) {
        *outSize = 0;
    }
    if (name == nullptr || mode == nullptr || outSize == nullptr) {
        engineLog("GxFileUtils: readWholeFile needs a name, a mode and a size");
        return nullptr;
    }
    // The caller's limit can lower the general one but not raise it.
    return readFileAtPath(resolvePath(name), mode, std::min(maxSize, kMaxWholeFileBytes), outSize);
}

bool GxFileUtils::readWholeFileInto(const char* name, unsigned long maxSize, std::string* out)
{
    return readInto(name, maxSize, out);
}

bool GxFileUtils::readWholeFileInto(const char* name, unsigned long maxSize, std::vector<uint8_t>* out)
{
    return readInto(name, maxSize, out);
}

// One body serves both std::string and the byte vector, which share clear, resize and data.
template <typename Storage>
bool GxFileUtils::readInto(const char* name, unsigned long maxSize, Storage* out)
{
    // Cleared first, so a failed read leaves empty storage and not the contents of an earlier one.
    // An empty file also leaves it empty but returns true.
    if (out != nullptr) {
        out->clear();
    }
    if (name == nullptr || *name == '\0' || out == nullptr) {
        engineLog("GxFileUtils: readWholeFileInto needs a name and storage to read into");
        return false;
    }
    unsigned long size = 0;
    const std::unique_ptr<FILE, FileCloser> file =
        openToRead(resolvePath(name), "rb", std::min(maxSize, kMaxWholeFileBytes), Unopened::Logged, &size);
    if (!file) {
        return false;
    }
    // Sized in advance so that fread can write straight into the storage without a second buffer.
    out->resize(size);
    // The file may have shrunk since it was measured; only what was read is kept, and a shorter
    // size leaves the storage where it is.
    out->resize(std::fread(out->data(), 1, size, file.get()));
    return true;
}

unsigned char* GxFileUtils::readFileAtPath(const std::string& path, const char* mode, unsigned long maxSize,
    unsigned long* outSize)
{
    *outSize = 0;
    unsigned long size = 0;
    const std::unique_ptr<FILE, FileCloser> file = openToRead(path, mode, maxSize, Unopened::Silent, &size);
    if (!file) {
        return nullptr;
    }
    // The nothrow form turns a lack of memory into null instead of an exception. For an empty file
    // the zero-length array is still not null, so callers can tell it from a failure.
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[size]);
    if (!buffer) {
        engineLog("GxFileUtils: no memory for the %lu bytes of \"%s\"", size, path.c_str());
        return nullptr;
    }
    // The file may have shrunk since it was measured; only what was read counts.
    *outSize = std::fread(buffer.get(), 1, size, file.get());
    // Ownership passes to the caller, who frees the buffer with delete[].
    return buffer.release();
}

unsigned char* GxFileUtils::readZipMember(const char* zipPath, const char* memberName, unsigned long* outSize)
{
    // The zip path goes on as given, without the search through the resource directories.
    return GxZipMemberReader::readFromFile(zipPath, memberName, outSize);
}

GxDictionary* GxFileUtils::readPlistDictionary(const char* /*name*/)
{
    return nullptr;
}

bool GxFileUtils::writePlistDictionary(GxDictionary* /*dictionary*/, const std::string& /*fullPath*/)
{
    return false;
}

GxArray* GxFileUtils::readPlistArray(const char* /*name*/)
{
    return nullptr;
}

}  // namespace gx
