/*
 * Checks how a resource name becomes a path and how the file behind it is read. A name goes
 * through the lookup table, then through search paths and resolution directories, and a path that
 * is found is cached under the name that was asked for. The tests share the fixture's files object
 * and the temporary directory root, which serves as the resource root. Many of them delete a file
 * after resolving it, since only a cached answer can still name it. Reads are checked for
 * refusals, sizes and ownership of the result.
 */
#include "engine/platform/files/GxFileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxString.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/support/Watchdog.h"

namespace gx::test {
namespace {

using Paths = std::vector<std::string>;

// The directories the game's settings try for a name, in the order they must be tried.
const Paths kGameSearchPaths = {"Published-iOS-eng", "Published-iOS"};
// The setters add an empty entry to each list. Three search paths times three resolution
// directories give the nine candidates of each case below.
const Paths kGameResolutionDirectories = {"resources-iphonehd568", "resources-iphonehd"};

// The resolution directory goes between the name's own directory and its last part:
// fonts/title.fnt under Published-iOS becomes Published-iOS/fonts/resources-iphonehd/title.fnt,
// not Published-iOS/resources-iphonehd/fonts/title.fnt.
TEST_F(FileUtilsTest, SearchPathsAreOuterAndResolutionDirectoriesInnerInsideTheNamesDirectory)
{
    struct Case {
        const char* name;
        Paths candidates;
    };
    const Case cases[] = {
        {"Top.gxbi",
            {"Published-iOS-eng/resources-iphonehd568/Top.gxbi", "Published-iOS-eng/resources-iphonehd/Top.gxbi",
                "Published-iOS-eng/Top.gxbi", "Published-iOS/resources-iphonehd568/Top.gxbi",
                "Published-iOS/resources-iphonehd/Top.gxbi", "Published-iOS/Top.gxbi",
                "resources-iphonehd568/Top.gxbi", "resources-iphonehd/Top.gxbi", "Top.gxbi"}},
        {"fonts/title.fnt",
            {"Published-iOS-eng/fonts/resources-iphonehd568/title.fnt",
                "Published-iOS-eng/fonts/resources-iphonehd/title.fnt", "Published-iOS-eng/fonts/title.fnt",
                "Published-iOS/fonts/resources-iphonehd568/title.fnt", "Published-iOS/fonts/resources-iphonehd/title.fnt",
                "Published-iOS/fonts/title.fnt", "fonts/resources-iphonehd568/title.fnt",
                "fonts/resources-iphonehd/title.fnt", "fonts/title.fnt"}},
    };
    files->setSearchPaths(kGameSearchPaths);
    files->setResolutionDirectories(kGameResolutionDirectories);
    for (const Case& c : cases) {
        // All candidates exist before the first lookup, so the first answer is a choice among nine
        // files and not the only match.
        for (const std::string& candidate : c.candidates) {
            root.write(candidate, candidate);
        }
        // Removing the winner each round shows the next candidate in the order.
        for (const std::string& candidate : c.candidates) {
            // Without this the first winner would come back from the cache in each later round.
            files->clearPathCache();
            EXPECT_EQ(files->resolvePath(c.name), root.path() + candidate) << c.name;
            root.remove(candidate);
        }
        files->clearPathCache();
        EXPECT_EQ(files->resolvePath(c.name), c.name) << "found nowhere";
    }
}

TEST_F(FileUtilsTest, AHitIsCachedAndAMissIsNot)
{
    files->setSearchPaths(kGameSearchPaths);
    files->setResolutionDirectories(kGameResolutionDirectories);
    const std::string rootOnly = root.write("only-in-root.png", "x");
    EXPECT_EQ(files->resolvePath("only-in-root.png"), rootOnly);
    // The second request is answered from the cache, even after the file went away.
    root.remove("only-in-root.png");
    EXPECT_EQ(files->resolvePath("only-in-root.png"), rootOnly);
    files->clearPathCache();
    EXPECT_EQ(files->resolvePath("only-in-root.png"), "only-in-root.png");

    // The order matters: the name is asked for while the file does not exist, and the file is
    // created afterwards with no clearPathCache in between.
    EXPECT_EQ(files->resolvePath("late.png"), "late.png");
    const std::string late = root.write("Published-iOS/late.png", "x");
    EXPECT_EQ(files->resolvePath("late.png"), late) << "a miss must not be remembered";
}

TEST_F(FileUtilsTest, AbsoluteNamesComeBackUnchanged)
{
    const std::string absolute = root.write("abs.png", "x");
    EXPECT_EQ(files->resolvePath(absolute.c_str()), absolute);
    // An absolute name skips the search, so it comes back even though no such file exists. Getting
    // a path back is therefore no proof of a file.
    EXPECT_EQ(files->resolvePath("/no/such/file.png"), "/no/such/file.png");
    EXPECT_TRUE(files->isAbsolutePath("/a"));
    EXPECT_FALSE(files->isAbsolutePath("a/b"));
    EXPECT_FALSE(files->isAbsolutePath(""));
}

TEST_F(FileUtilsTest, SearchPathSetterAddsSlashesAndTheRootOnce)
{
    struct Case {
        Paths given;
        Paths expected;
    };
    // An empty entry stands for the resource root. It is appended when the list has none, so {"a",
    // "b/"} becomes {"a/", "b/", ""}. One that is given keeps its place and gets no slash, so a
    // caller can have the root tried first.
    const Case cases[] = {
        {{}, {""}},
        {{"a", "b/"}, {"a/", "b/", ""}},
        {{"", "a"}, {"", "a/"}},
        {{"/abs", "rel"}, {"/abs/", "rel/", ""}},
    };
    EXPECT_EQ(files->getSearchPaths(), Paths{""});
    for (const Case& c : cases) {
        files->setSearchPaths(c.given);
        EXPECT_EQ(files->getSearchPaths(), c.expected);
    }
}

TEST_F(FileUtilsTest, ResolutionDirectorySetterAddsTheEmptyEntryAndAddingKeepsTheCache)
{
    struct Case {
        Paths given;
        Paths expected;
    };
    const Case cases[] = {
        {{}, {""}},
        {{"hd"}, {"hd/", ""}},
        {{"", "hd/"}, {"", "hd/"}},
    };
    EXPECT_EQ(files->getResolutionDirectories(), Paths{""});
    for (const Case& c : cases) {
        files->setResolutionDirectories(c.given);
        EXPECT_EQ(files->getResolutionDirectories(), c.expected);
    }

    files->setResolutionDirectories({"hd"});
    const std::string cached = root.write("hd/a.png", "x");
    EXPECT_EQ(files->resolvePath("a.png"), cached);
    root.remove("hd/a.png");
    // Adding stores the text as given, after the empty entry and without a slash, unlike the
    // setter, which turns "hd" into "hd/".
    files->addResolutionDirectory("x");
    EXPECT_EQ(files->getResolutionDirectories(), (Paths{"hd/", "", "x"}));
    EXPECT_EQ(files->resolvePath("a.png"), cached) << "adding a directory keeps the cache";
    // The same list is set again, so the changed answer comes from the cleared cache and not from
    // other directories. The file was removed above, so the new search finds nothing.
    files->setResolutionDirectories({"hd"});
    EXPECT_EQ(files->resolvePath("a.png"), "a.png") << "setting the directories clears the cache";
}

TEST_F(FileUtilsTest, LookupTableRenamesBeforeSearchingAndCachesUnderTheRequestedName)
{
    const std::string renamed = root.write("new.png", "x");
    const std::string blank = root.write("blank.png", "x");
    const std::string escaping = root.write("escaping.png", "x");
    GxDictionary* table = GxDictionary::create();
    // put takes the value first and the key second: a request for old.png is answered with
    // new.png.
    table->put(GxString::create("new.png"), "old.png");
    table->put(GxString::create(""), "blank.png");
    table->put(GxString::create("../outside.png"), "escaping.png");
    // The files blank.png and escaping.png exist under their own names, so ignoring a bad
    // replacement shows as a normal hit on the requested name.
    files->setFilenameLookup(table);

    EXPECT_EQ(files->mappedFilename("old.png"), "new.png");
    EXPECT_EQ(files->resolvePath("old.png"), renamed);
    root.remove("new.png");
    EXPECT_EQ(files->resolvePath("old.png"), renamed) << "cached under old.png";
    EXPECT_EQ(files->resolvePath("blank.png"), blank) << "an empty replacement is ignored";
    EXPECT_EQ(files->resolvePath("escaping.png"), escaping) << "a replacement leaving the root is ignored";

    files->setFilenameLookup(nullptr);
    EXPECT_EQ(files->resolvePath("old.png"), "old.png") << "replacing the table clears the cache";
}

TEST_F(FileUtilsTest, LookupFileIsTakenOnlyWithVersionOne)
{
    // A format string: %d takes the version and %s the replacement for old.png.
    const char* const lookupFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>metadata</key><dict><key>version</key><integer>%d</integer></dict>
  <key>filenames</key><dict><key>old.png</key><string>%s</string></dict>
</dict></plist>)";
    struct Case {
        int version;
        const char* replacement;
        const char* expectedMapping;
    };
    // The rows build on each other. Version 2 is refused and leaves the table of the first row in
    // place, so old.png still maps to first.png; the third row then shows that a later good file
    // does replace it.
    const Case cases[] = {
        {1, "first.png", "first.png"},
        {2, "second.png", "first.png"},
        {1, "third.png", "third.png"},
    };
    for (const Case& c : cases) {
        char text[512];
        std::snprintf(text, sizeof text, lookupFile, c.version, c.replacement);
        // The same file name is rewritten each round, so loadFilenameLookup has to read it again
        // and not reuse an earlier result.
        root.write("lookup.plist", text);
        files->loadFilenameLookup("lookup.plist");
        EXPECT_EQ(files->mappedFilename("old.png"), c.expectedMapping) << "version " << c.version;
    }
    // A file that cannot be found keeps the current table, just like one with the wrong version.
    files->loadFilenameLookup("missing.plist");
    EXPECT_EQ(files->mappedFilename("old.png"), "third.png");
}

TEST_F(FileUtilsTest, PathRelativeToFileRefusesNamesLeavingTheDirectory)
{
    GxDictionary* table = GxDictionary::create();
    table->put(GxString::create("b.png"), "mapped.png");
    files->setFilenameLookup(table);
    struct Case {
        const char* name;
        const char* reference;
        const char* expected;
    };
    // The result is the directory of the reference plus the name, after the lookup table has had
    // its turn: mapped.png beside /full/sheet.plist gives /full/b.png. A refusal is the empty
    // string. The fifth row enters x, leaves it and then climbs out of fonts, so looking at the
    // start of the name would not be enough.
    const Case cases[] = {
        {"a.png", "fonts/title.fnt", "fonts/a.png"},
        {"a.png", "title.fnt", "a.png"},
        {"mapped.png", "/full/sheet.plist", "/full/b.png"},
        {"../a.png", "fonts/title.fnt", ""},
        {"x/../../a.png", "fonts/title.fnt", ""},
        {"/etc/passwd", "fonts/title.fnt", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(files->pathRelativeToFile(c.name, c.reference), c.expected) << c.name;
    }
}

TEST_F(FileUtilsTest, DataPathsStayInsideTheResourceDirectories)
{
    TemporaryDirectory outside;
    const std::string secret = outside.write("secret.txt", "x");
    const std::string inside = root.write("inside.png", "x");
    files->setSearchPaths({"Published-iOS"});
    const std::string published = root.write("Published-iOS/sub/data.png", "x");
    struct Case {
        std::string name;
        std::string expected;
    };
    // The sixth row must be refused for its form, not for want of a file: from Published-iOS it
    // leads to inside.png in the root, which exists. A refused name and a missing one both give
    // the empty string, where resolvePath would return the name itself.
    const Case cases[] = {
        {"inside.png", inside},
        {"sub/data.png", published},
        {"missing.png", ""},
        {secret, ""},
        {"../" + secret.substr(secret.rfind('/') + 1), ""},
        {"sub/../../inside.png", ""},
        {"..", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files->resolveDataPath(c.name.c_str()), c.expected) << c.name;
    }
    EXPECT_EQ(files->resolveDataPath(nullptr), "");
    EXPECT_EQ(files->resolvePath(secret.c_str()), secret) << "the game's own absolute paths still work";
}

TEST_F(FileUtilsTest, OnlyRegularFilesAreFiles)
{
    // The directory is named like an image, so its kind has to be checked and not its name.
    const std::string directory = root.makeDirectory("folder.png");
    EXPECT_FALSE(files->fileExists("folder.png"));
    EXPECT_FALSE(files->fileExists(directory));
    EXPECT_FALSE(files->fileExists(""));
    EXPECT_EQ(files->resolvePath("folder.png"), "folder.png");
    // The size starts at 1 so that the 0 below proves the failed read wrote it.
    unsigned long size = 1;
    EXPECT_EQ(files->readWholeFile(directory.c_str(), "rb", &size), nullptr);
    EXPECT_EQ(size, 0ul);
    // A named pipe nobody writes to is refused at once, not waited on.
    const std::string pipe = root.path() + "pipe.png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    {
        const Watchdog watchdog("reading a named pipe");
        size = 1;
        EXPECT_EQ(files->readWholeFile(pipe.c_str(), "rb", &size), nullptr);
        EXPECT_EQ(size, 0ul);
    }

    const std::string file = root.write("sub/file.txt", "x");
    EXPECT_TRUE(files->fileExists("sub/file.txt"));
    EXPECT_TRUE(files->fileExists(file));
    EXPECT_FALSE(files->fileExists("sub/other.txt"));
}

TEST_F(FileUtilsTest, ReadWholeFileReturnsTheBytesActuallyRead)
{
    struct Case {
        const char* name;
        std::string contents;
    };
    // The length is passed for the binary contents because a plain literal would end at its zero
    // byte; the four bytes are a, 0, b and 0xff.
    const Case cases[] = {
        {"text.txt", "hello"},
        {"binary.bin", std::string("a\0b\xff", 4)},
        {"empty.txt", ""},
    };
    for (const Case& c : cases) {
        root.write(c.name, c.contents);
        unsigned long size = 99;
        // The caller owns the buffer and frees it with delete[]. An empty file still gives a
        // buffer, with size 0, so a null pointer means failure and nothing else.
        const std::unique_ptr<unsigned char[]> data(files->readWholeFile(c.name, "rb", &size));
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), size), c.contents);
    }
    unsigned long size = 99;
    EXPECT_EQ(files->readWholeFile("missing.txt", "rb", &size), nullptr);
    EXPECT_EQ(size, 0ul);
    EXPECT_EQ(files->readWholeFile(nullptr, "rb", &size), nullptr);
}

// A file read whole costs its size, which is the one thing about it a reader cannot check before
// reading it: a sparse file takes no room on the disk and reads as that many zeros. So a file larger
// than a whole read may hold is refused by its size, with one log line, before a buffer is allocated
// or a byte is read.
TEST_F(FileUtilsTest, FilesLargerThanAWholeReadMayHoldAreRefusedBeforeTheyAreRead)
{
    static_assert(GxFileUtils::kMaxWholeFileBytes == 268435456, "the bound the cases are built on");
    const std::string path = root.write("sparse.bin", "");
    // One byte over the bound, the smallest size that must be refused. Growing the file this way
    // writes no data.
    std::filesystem::resize_file(path, 268435457);
    unsigned long size = 99;
    expectRefusedBeforeReading([this, &size] { return files->readWholeFile("sparse.bin", "rb", &size) == nullptr; },
        "268435457 bytes is more than 268435456");
    EXPECT_EQ(size, 0ul);

    // The same name is read again once the file is small, so a refusal for size is not remembered.
    std::filesystem::resize_file(path, 8);
    const std::unique_ptr<unsigned char[]> data(files->readWholeFile("sparse.bin", "rb", &size));
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 8ul);
}

TEST_F(FileUtilsTest, StringsAndDictionariesReadResolvedFiles)
{
    files->setSearchPaths({"Published-iOS"});
    root.write("Published-iOS/note.txt", std::string("ab\0cd", 5));
    root.write("sheet.plist",
        "<plist version=\"1.0\"><dict><key>name</key><string>sheet</string></dict></plist>");

    // The bound counts bytes of the file, and a file of exactly that size is accepted. The string
    // still ends at the first zero byte, so five bytes read give a length of 2.
    const GxString* note = GxString::createWithFile("note.txt", 5);
    ASSERT_NE(note, nullptr);
    EXPECT_STREQ(note->text(), "ab");
    EXPECT_EQ(note->length(), 2u);
    // A string read from a file is refused with one log line, which says why.
    const struct {
        const char* name;
        unsigned long bound;
        const char* logged;
    } refusals[] = {
        {"missing.txt", 5, "cannot be opened"},
        {"note.txt", 4, "5 bytes is more than 4"},
        {"", 5, "needs a name"},
    };
    for (const auto& refusal : refusals) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(GxString::createWithFile(refusal.name, refusal.bound), nullptr) << refusal.logged;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLogLines(log), 1) << log;
        EXPECT_EQ(countOf(log, refusal.logged), 1) << log;
    }

    // readFile hands over a reference the caller must release, with nothing pending in the pool.
    // createWithFile below returns an autoreleased object, which the test must not release itself.
    GxDictionary* owned = GxDictionary::readFile("sheet.plist");
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->getReferenceCount(), 1u);
    EXPECT_EQ(owned->getAutoreleaseCount(), 0u);
    EXPECT_STREQ(owned->lookupString("name")->text(), "sheet");
    owned->release();

    const GxDictionary* pooled = GxDictionary::createWithFile("sheet.plist");
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->getAutoreleaseCount(), 1u);
    EXPECT_EQ(GxDictionary::createWithFile("missing.plist"), nullptr);
}

TEST_F(FileUtilsTest, WritablePathFollowsTheDataDirectorySettings)
{
    TemporaryDirectory home;
    struct Case {
        std::optional<std::string> dataDirectory;
        std::optional<std::string> dataHome;
        std::string expected;
    };
    // The explicit setting wins and is used as it is; XDG_DATA_HOME gets gx/ appended. A relative
    // XDG_DATA_HOME counts as unset, so the third and fourth rows both fall back to
    // .local/share/gx/ under HOME.
    const Case cases[] = {
        {home.path() + "explicit", home.path() + "xdg", home.path() + "explicit/"},
        {std::nullopt, home.path() + "xdg", home.path() + "xdg/gx/"},
        {std::nullopt, std::string("relative"), home.path() + ".local/share/gx/"},
        {std::nullopt, std::nullopt, home.path() + ".local/share/gx/"},
    };
    // getWritablePath creates the directory it returns, so HOME points into the temporary
    // directory to keep the real one untouched.
    const ScopedSetting homeSetting("HOME", home.path());
    for (const Case& c : cases) {
        const ScopedSetting dataDirectory(GxFileUtilsIOS::kDataDirectorySetting, c.dataDirectory);
        const ScopedSetting dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(files->getWritablePath(), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << "the directory is created";
    }
}

TEST_F(FileUtilsTest, ResourceRootDefaultsToTheBuiltAssets)
{
    const ScopedSetting unset(GxFileUtilsIOS::kResourceRootSetting, std::nullopt);
    // The root setting has to be unset before the next getInstance builds a new object. The test
    // then uses that object and no longer the fixture's files.
    GxFileUtils::destroyInstance();
    const auto* platform = dynamic_cast<GxFileUtilsIOS*>(GxFileUtils::getInstance());
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->getResourceRoot(), std::string(GX_TEST_BUILT_ASSETS_DIR) + "/");
}

TEST_F(FileUtilsTest, TypeIdIsTheHashOfTheTypeName)
{
    // The number is pinned, so a change to what getTypeId computes shows up here.
    EXPECT_EQ(files->getTypeId(), 1932625984u);
}

TEST_F(FileUtilsTest, NotifyMissingFileIsAProcessWideFlag)
{
    EXPECT_TRUE(files->isNotifyMissingFile());
    files->setNotifyMissingFile(false);
    // The flag is set through one instance and read through the next, so it cannot be an ordinary
    // member of the object.
    GxFileUtils::destroyInstance();
    EXPECT_FALSE(GxFileUtils::getInstance()->isNotifyMissingFile());
}

}  // namespace
}  // namespace gx::test
