// The checked open of the data directory's files: only regular files open; a FIFO, a device, a
// directory or a link to one is refused at once with one log line, for every kind of access,
// and left as it was; a missing file is created only for writing.
#include "engine/platform/files/DataFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/files/atomicFile.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/support/NotAFileSupport.h"
#include "tests/support/Watchdog.h"

namespace gx::test {
namespace {

// Each kind of thing that is not a file is tried with all three accesses, because opening to read
// and opening to write can behave differently on a FIFO or a device. The names serve the failure
// messages.
const struct {
    const char* name;
    DataFile::Access access;
} kAccesses[] = {
    {"read", DataFile::Access::kRead},
    {"append", DataFile::Access::kAppend},
    {"write", DataFile::Access::kWrite},
};

TEST(DataFileTest, WhatIsNotARegularFileIsRefusedAtOnceWithOneLineAndLeftAlone)
{
    for (const auto& kind : kNotAFiles) {
        for (const auto& access : kAccesses) {
            SCOPED_TRACE(std::string(kind.name) + ", " + access.name);
            // A new directory for each combination, so makeNotAFile finds the path free and a
            // change made by one access cannot show up in the next.
            TemporaryDirectory directory;
            const std::string path = directory.path() + "defaults.json";
            ASSERT_TRUE(makeNotAFile(path, kind.kind));
            // The log goes to standard output, so it is captured to count its lines.
            // GetCapturedStdout ends the capture and must run before the next round starts
            // another.
            testing::internal::CaptureStdout();
            {
                // A plain open of a FIFO waits until the other end is opened, so a missing check
                // would hang the test rather than fail it.
                gx::test::Watchdog watchdog(std::string("opening ") + kind.name + " to " + access.name);
                const DataFile file = DataFile::open(path, access.access);
                EXPECT_EQ(file.status(), DataFile::Status::kNotRegular);
                EXPECT_FALSE(file.isOpen());
            }
            const std::string log = testing::internal::GetCapturedStdout();
            EXPECT_EQ(countLogLines(log), 1) << log;
            EXPECT_NE(log.find("is not a regular file"), std::string::npos) << log;
            EXPECT_TRUE(isLeftAsMade(path, kind.kind));
        }
    }
}

TEST(DataFileTest, ThePathsHelpersRefuseWhatIsNotARegularFileToo)
{
    for (const auto& kind : kNotAFiles) {
        SCOPED_TRACE(kind.name);
        TemporaryDirectory directory;
        const std::string path = directory.path() + "defaults.json";
        ASSERT_TRUE(makeNotAFile(path, kind.kind));
        testing::internal::CaptureStdout();
        {
            gx::test::Watchdog watchdog(std::string("the helpers on ") + kind.name);
            EXPECT_FALSE(DataFile::isRegularOrMissing(path));
            EXPECT_EQ(readSmallFile(path, 100), std::nullopt);
            EXPECT_FALSE(writeFileAtomically(path, "{}"));
        }
        // Three helpers refuse the path and each logs one line of its own.
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 3);
        EXPECT_TRUE(isLeftAsMade(path, kind.kind));
        EXPECT_FALSE(std::filesystem::exists(path + ".new")) << "nothing is written beside it";
    }
}

TEST(DataFileTest, RegularFilesOpenAndMissingOnesAreCreatedOnlyToBeWritten)
{
    TemporaryDirectory directory;
    const std::string missing = directory.path() + "missing.log";
    testing::internal::CaptureStdout();
    // A missing file has its own status, kMissing, so a caller can tell it from something that is
    // there but refused with kNotRegular.
    EXPECT_EQ(DataFile::open(missing, DataFile::Access::kRead).status(), DataFile::Status::kMissing);
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 0) << "a missing file is no fault";
    EXPECT_FALSE(std::filesystem::exists(missing));

    {
        // The append creates the file. The block ends the life of the DataFile before the mode and
        // the contents are looked at.
        DataFile log = DataFile::open(missing, DataFile::Access::kAppend);
        ASSERT_TRUE(log.isOpen());
        EXPECT_TRUE(log.writeAll("one\n"));
    }
    struct stat info {};
    ASSERT_EQ(stat(missing.c_str(), &info), 0);
    // st_mode also holds the file type, so the mask keeps the permission bits alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the owner's only";
    {
        DataFile log = DataFile::open(missing, DataFile::Access::kAppend);
        ASSERT_TRUE(log.isOpen());
        EXPECT_TRUE(log.writeAll("two\n"));
    }
    EXPECT_EQ(readFile(missing), "one\ntwo\n");

    // A link to a regular file is read and written through.
    const std::string link = directory.path() + "link.log";
    ASSERT_EQ(symlink(missing.c_str(), link.c_str()), 0);
    // The old contents are read before the write below replaces them; the bound of 100 leaves
    // ample room for the 8 bytes.
    DataFile read = DataFile::open(link, DataFile::Access::kRead);
    ASSERT_TRUE(read.isOpen());
    EXPECT_EQ(read.readAll(100), std::optional<std::string>("one\ntwo\n"));
    {
        DataFile write = DataFile::open(link, DataFile::Access::kWrite);
        ASSERT_TRUE(write.isOpen());
        EXPECT_TRUE(write.writeAll("new"));
    }
    // Three bytes written over the old eight without emptying would leave "new\ntwo\n". The check
    // reads the target and not the link, so it also shows that the link was followed.
    EXPECT_EQ(readFile(missing), "new") << "writing empties the file first";
}

}  // namespace
}  // namespace gx::test
