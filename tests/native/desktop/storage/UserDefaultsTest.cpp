// The user defaults file: values survive a new reading, a damaged file reads as empty, a name taken
// by something that is not a regular file is read as empty and never written over, a leftover
// beside it never stands in the way of a write, and a write killed at any moment leaves the old or
// the new file, never a torn one.
#include "native/desktop/storage/UserDefaults.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "engine/platform/files/atomicFile.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/native/desktop/DesktopTestSupport.h"
#include "tests/support/NotAFileSupport.h"
#include "tests/support/Watchdog.h"

namespace desktop::test {
namespace {

// Changes live in the object until synchronize writes them. Every check of the file therefore goes
// through a second UserDefaults on the same path, which sees only what is on the disk.
TEST(UserDefaultsTest, ValuesAreKeptAcrossReadingsOnlyOnceSynchronized)
{
    TemporaryDirectory directory;
    const std::string path = directory.path() + UserDefaults::kFileName;
    {
        UserDefaults defaults(path);
        defaults.set("day", picojson::value("2013-06-01"));
        defaults.set("when", picojson::value(1370088000.0));
        defaults.set("list", picojson::value(picojson::array{picojson::value("a"), picojson::value(2.0)}));
        defaults.set("gone", picojson::value(true));
        // Removed before the first write, so the key must not turn up in the file at all.
        defaults.remove("gone");
        EXPECT_TRUE(UserDefaults(path).value("day").is<picojson::null>()) << "not written before synchronize";
        ASSERT_TRUE(defaults.synchronize());
    }
    const UserDefaults reread(path);
    EXPECT_EQ(reread.string("day"), std::optional<std::string>("2013-06-01"));
    EXPECT_EQ(reread.number("when"), std::optional<double>(1370088000.0));
    // Numbers are stored as doubles, and picojson writes a whole one without a fraction, so 2.0
    // comes back as 2.
    EXPECT_EQ(reread.value("list").serialize(), "[\"a\",2]");
    EXPECT_TRUE(reread.value("gone").is<picojson::null>());
    EXPECT_EQ(reread.number("day"), std::nullopt) << "a value of another type reads as missing";
    EXPECT_FALSE(std::ifstream(path + ".new").good()) << "no temporary file is left";
}

TEST(UserDefaultsTest, ADamagedFileReadsAsEmptyWithOneLineAndIsReplacedByTheNextWrite)
{
    TemporaryDirectory directory;
    // The contents are a cut-off object, valid JSON of the wrong type, bytes that are not text,
    // and a file one byte over the limit. The binary one needs its length of 4 spelled out, since
    // it begins with a zero byte and would otherwise be an empty string.
    const struct {
        const char* name;
        std::string contents;
    } cases[] = {
        {"torn", "{\"day\": \"2013-06"},
        {"not an object", "[1, 2, 3]"},
        {"binary", std::string("\0\xff\x01{", 4)},
        {"too large", std::string(UserDefaults::kMaxFileBytes + 1, ' ')},
    };
    for (const auto& c : cases) {
        const std::string path = directory.write(std::string(c.name) + ".json", c.contents);
        testing::internal::CaptureStdout();
        // The file is read, and the line logged, while the object is made, so the capture has to
        // start before it.
        UserDefaults defaults(path);
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << c.name;
        EXPECT_TRUE(defaults.value("day").is<picojson::null>()) << c.name;
        defaults.set("day", picojson::value("2013-06-02"));
        // Damage does not block writing: the contents could not be used, so the next write may
        // replace them. This differs from a name that is not a regular file, tested below.
        ASSERT_TRUE(defaults.synchronize()) << c.name;
        EXPECT_EQ(UserDefaults(path).string("day"), std::optional<std::string>("2013-06-02")) << c.name;
    }
}

TEST(UserDefaultsTest, ANameTakenByWhatIsNotARegularFileReadsAsEmptyAndIsNeverWrittenOver)
{
    for (const auto& kind : kNotAFiles) {
        SCOPED_TRACE(kind.name);
        TemporaryDirectory directory;
        const std::string path = directory.path() + UserDefaults::kFileName;
        ASSERT_TRUE(makeNotAFile(path, kind.kind));
        testing::internal::CaptureStdout();
        {
            // Reading or writing a FIFO could wait forever; the watchdog ends the test in that
            // case.
            gx::test::Watchdog watchdog(std::string("the user defaults in ") + kind.name);
            UserDefaults defaults(path);
            EXPECT_TRUE(defaults.value("day").is<picojson::null>());
            // The game goes on with its defaults in memory.
            defaults.set("day", picojson::value("2013-06-02"));
            // Returns true although nothing reaches the disk. An object that found something other
            // than a regular file when it was made works in memory only, and its caller is not
            // told of a failed write each time. The next test has the opposite result, because
            // there the name was free at that moment.
            EXPECT_TRUE(defaults.synchronize());
            EXPECT_EQ(defaults.string("day"), std::optional<std::string>("2013-06-02"));
        }
        // One line for the reading and the synchronize together, so the write that is left out
        // adds no line of its own.
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
        EXPECT_TRUE(isLeftAsMade(path, kind.kind));
        EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    }
}

TEST(UserDefaultsTest, AWriteOverWhatIsNoLongerARegularFileIsRefused)
{
    for (const auto& kind : kNotAFiles) {
        SCOPED_TRACE(kind.name);
        TemporaryDirectory directory;
        const std::string path = directory.path() + UserDefaults::kFileName;
        // Made while the name is still free, so the object expects to write there. What is at the
        // path must be checked again at the time of the write.
        UserDefaults defaults(path);
        ASSERT_TRUE(makeNotAFile(path, kind.kind));
        defaults.set("day", picojson::value("2013-06-02"));
        testing::internal::CaptureStdout();
        {
            gx::test::Watchdog watchdog(std::string("writing the user defaults over ") + kind.name);
            // Here the caller is told: the object was meant to keep its values on the disk and
            // could not.
            EXPECT_FALSE(defaults.synchronize());
        }
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
        EXPECT_TRUE(isLeftAsMade(path, kind.kind));
    }
}

// How many entries the directory holds: a temporary file left behind shows as one more.
long entriesIn(const std::string& directory)
{
    return static_cast<long>(
        std::distance(std::filesystem::directory_iterator(directory), std::filesystem::directory_iterator()));
}

// Whatever a killed run or the user left beside the file under a name a write might have used is
// never opened (a FIFO there is not waited on) nor followed, and the writes still land.
TEST(UserDefaultsTest, LeftoversBesideTheFileNeitherBlockNorReceiveTheWrite)
{
    const std::string leftover = std::string(UserDefaults::kFileName) + ".new";
    // Each function makes one kind of leftover at the given path and says whether it succeeded.
    // Links are included because opening one for writing would reach its target: through the
    // dangling link a write would create a new file named nowhere in the directory, which the
    // count of entries would show.
    const struct {
        const char* name;
        std::function<bool(const std::string&)> make;
    } cases[] = {
        {"a FIFO", [](const std::string& at) { return makeNotAFile(at, gx::test::NotAFile::kFifo); }},
        {"a directory", [](const std::string& at) { return makeNotAFile(at, gx::test::NotAFile::kDirectory); }},
        {"a link to the null device", [](const std::string& at) { return makeNotAFile(at, gx::test::NotAFile::kDevice); }},
        {"a link to a FIFO", [](const std::string& at) { return makeNotAFile(at, gx::test::NotAFile::kLinkToFifo); }},
        {"a dangling link", [](const std::string& at) { return symlink("nowhere", at.c_str()) == 0; }},
        {"a link to itself", [](const std::string& at) { return symlink(at.c_str(), at.c_str()) == 0; }},
        {"a file no one may open",
            [](const std::string& at) { return (std::ofstream(at) << "old").good() && chmod(at.c_str(), 0) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory directory;
        const std::string path = directory.path() + UserDefaults::kFileName;
        ASSERT_TRUE(c.make(directory.path() + leftover));
        // Counted with the leftover in place and before the defaults file exists, so the right
        // result afterwards is exactly one more.
        const long before = entriesIn(directory.path());
        testing::internal::CaptureStdout();
        // The first day creates the defaults file and the second replaces it, both with the
        // leftover still in the way.
        for (const char* day : {"2013-06-02", "2013-06-03"}) {
            UserDefaults defaults(path);
            defaults.set("day", picojson::value(day));
            EXPECT_TRUE(defaults.synchronize()) << day;
            EXPECT_EQ(UserDefaults(path).string("day"), std::optional<std::string>(day));
        }
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 0);
        EXPECT_EQ(entriesIn(directory.path()), before + 1) << "the file beside the leftover, no temporary file";
        struct stat at {};
        // lstat looks at the leftover itself; stat would follow a link and fail on the dangling
        // one and on the link to itself.
        EXPECT_EQ(lstat((directory.path() + leftover).c_str(), &at), 0);
        // Only the last case leaves a regular file, and its 3 bytes are the "old" it was made
        // with.
        EXPECT_TRUE(!S_ISREG(at.st_mode) || at.st_size == 3) << "nothing was written into it";
    }
}

TEST(UserDefaultsTest, AWriteKilledAtAnyMomentLeavesTheOldOrTheNewFile)
{
    TemporaryDirectory directory;
    const std::string path = directory.path() + UserDefaults::kFileName;
    // Each generation is a large value of one repeated digit, so a torn file shows as mixed digits.
    const auto generation = [](int n) { return std::string(200000, static_cast<char>('0' + n % 10)); };
    {
        // A complete file exists before the first kill, so even a writer killed before its first
        // write leaves something whole to read.
        UserDefaults first(path);
        first.set("value", picojson::value(generation(0)));
        ASSERT_TRUE(first.synchronize());
    }
    for (int round = 0; round < 8; ++round) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        // The child writes without end and leaves the loop only by being killed, so it never
        // returns into the test framework and runs no further tests.
        if (writer == 0) {
            UserDefaults defaults(path);
            for (int n = 1;; ++n) {
                defaults.set("value", picojson::value(generation(n)));
                defaults.synchronize();
            }
        }
        // The waits run from 5 to 54 milliseconds in steps of 7, so the kills fall at different
        // points of a write.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
        kill(writer, SIGKILL);
        // Waits until the writer is gone, so that nothing changes the directory while it is
        // checked.
        waitpid(writer, nullptr, 0);
        testing::internal::CaptureStdout();
        const UserDefaults after(path);
        // A kill between making the temporary file and renaming it leaves the file; the next load
        // removes it, with its one line.
        const std::string output = testing::internal::GetCapturedStdout();
        // Every line logged must be the one about temporary files. A line about a damaged file
        // would make the two counts differ, and a round without leftovers gives 0 on both sides.
        EXPECT_EQ(countLogLines(output), countOf(output, "temporary file(s) of " + path + " that an earlier run left"))
            << "round " << round << output;
        EXPECT_EQ(entriesIn(directory.path()), 1) << "round " << round << ": no temporary file left for good";
        const std::optional<std::string> value = after.string("value");
        ASSERT_TRUE(value.has_value()) << "round " << round;
        ASSERT_EQ(value->size(), 200000u);
        // Together with the full length, a single repeated digit shows that the value comes from
        // one generation. Which one it is depends on when the kill came, so the digit is not
        // checked.
        EXPECT_EQ(value->find_first_not_of(value->front()), std::string::npos) << "round " << round;
    }
}

TEST(UserDefaultsTest, AFailedWriteKeepsTheOldFileAndTheChangesForTheNextTry)
{
    TemporaryDirectory directory;
    const std::string path = directory.path() + UserDefaults::kFileName;
    UserDefaults defaults(path);
    defaults.set("day", picojson::value("old"));
    ASSERT_TRUE(defaults.synchronize());
    // With the directory moved away, no temporary file can be made beside the file.
    const std::string home = directory.path().substr(0, directory.path().size() - 1);
    // The directory's path ends with a slash, which home leaves out. The new name is then a
    // sibling such as dir.moved and not an entry inside the directory itself.
    const std::string moved = home + ".moved";
    std::filesystem::rename(home, moved);
    defaults.set("day", picojson::value("new"));
    testing::internal::CaptureStdout();
    // The new value is now only in memory, and the old file lies untouched in the moved directory.
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    // Moved back before the checks, since path is valid again only then.
    std::filesystem::rename(moved, home);
    EXPECT_EQ(UserDefaults(path).string("day"), std::optional<std::string>("old"));
    EXPECT_EQ(entriesIn(directory.path()), 1) << "no temporary file is left";
    // Nothing was set since the failure, so this write can succeed with "new" only if the failed
    // one left the change marked as unwritten.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(path).string("day"), std::optional<std::string>("new"));
}

}  // namespace
}  // namespace desktop::test
