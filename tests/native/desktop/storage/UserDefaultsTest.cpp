// The user defaults file: values survive a new reading, a damaged file reads as empty, a name taken
// by something that is not a regular file is read as empty and never written over, and a write
// killed at any moment leaves the old or the new file, never a torn one.
#include "native/desktop/storage/UserDefaults.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "native/desktop/storage/atomicFile.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/native/desktop/DesktopTestSupport.h"
#include "tests/support/NotAFileSupport.h"
#include "tests/support/Watchdog.h"

namespace desktop::test {
namespace {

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
        defaults.remove("gone");
        EXPECT_TRUE(UserDefaults(path).value("day").is<picojson::null>()) << "not written before synchronize";
        ASSERT_TRUE(defaults.synchronize());
    }
    const UserDefaults reread(path);
    EXPECT_EQ(reread.string("day"), std::optional<std::string>("2013-06-01"));
    EXPECT_EQ(reread.number("when"), std::optional<double>(1370088000.0));
    EXPECT_EQ(reread.value("list").serialize(), "[\"a\",2]");
    EXPECT_TRUE(reread.value("gone").is<picojson::null>());
    EXPECT_EQ(reread.number("day"), std::nullopt) << "a value of another type reads as missing";
    EXPECT_FALSE(std::ifstream(path + ".new").good()) << "no temporary file is left";
}

TEST(UserDefaultsTest, ADamagedFileReadsAsEmptyWithOneLineAndIsReplacedByTheNextWrite)
{
    TemporaryDirectory directory;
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
        UserDefaults defaults(path);
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1) << c.name;
        EXPECT_TRUE(defaults.value("day").is<picojson::null>()) << c.name;
        defaults.set("day", picojson::value("2013-06-02"));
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
            gx::test::Watchdog watchdog(std::string("the user defaults in ") + kind.name);
            UserDefaults defaults(path);
            EXPECT_TRUE(defaults.value("day").is<picojson::null>());
            // The game goes on with its defaults in memory.
            defaults.set("day", picojson::value("2013-06-02"));
            EXPECT_TRUE(defaults.synchronize());
            EXPECT_EQ(defaults.string("day"), std::optional<std::string>("2013-06-02"));
        }
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
        EXPECT_TRUE(isLeftAsMade(path, kind.kind));
        EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    }
}

TEST(UserDefaultsTest, AWriteOverWhatIsNoLongerOrNotYetARegularFileIsRefused)
{
    const struct {
        const char* name;
        // Made after the defaults were read: the file's own name, or the temporary name beside it.
        const char* takenName;
    } places[] = {
        {"the file", ""},
        {"the temporary file", ".new"},
    };
    for (const auto& place : places) {
        for (const auto& kind : kNotAFiles) {
            SCOPED_TRACE(std::string(place.name) + " as " + kind.name);
            TemporaryDirectory directory;
            const std::string path = directory.path() + UserDefaults::kFileName;
            UserDefaults defaults(path);
            const std::string taken = path + place.takenName;
            ASSERT_TRUE(makeNotAFile(taken, kind.kind));
            defaults.set("day", picojson::value("2013-06-02"));
            testing::internal::CaptureStdout();
            {
                gx::test::Watchdog watchdog(std::string("writing the user defaults over ") + kind.name);
                EXPECT_FALSE(defaults.synchronize());
            }
            EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
            EXPECT_TRUE(isLeftAsMade(taken, kind.kind));
        }
    }
}

TEST(UserDefaultsTest, AWriteKilledAtAnyMomentLeavesTheOldOrTheNewFile)
{
    TemporaryDirectory directory;
    const std::string path = directory.path() + UserDefaults::kFileName;
    // Each generation is a large value of one repeated digit, so a torn file shows as mixed digits.
    const auto generation = [](int n) { return std::string(200000, static_cast<char>('0' + n % 10)); };
    {
        UserDefaults first(path);
        first.set("value", picojson::value(generation(0)));
        ASSERT_TRUE(first.synchronize());
    }
    for (int round = 0; round < 8; ++round) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            UserDefaults defaults(path);
            for (int n = 1;; ++n) {
                defaults.set("value", picojson::value(generation(n)));
                defaults.synchronize();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        testing::internal::CaptureStdout();
        const UserDefaults after(path);
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 0) << "round " << round;
        const std::optional<std::string> value = after.string("value");
        ASSERT_TRUE(value.has_value()) << "round " << round;
        ASSERT_EQ(value->size(), 200000u);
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
    // The temporary file's name taken by a directory makes the write fail.
    directory.makeDirectory(std::string(UserDefaults::kFileName) + ".new");
    defaults.set("day", picojson::value("new"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    EXPECT_EQ(UserDefaults(path).string("day"), std::optional<std::string>("old"));
    std::filesystem::remove(path + ".new");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(path).string("day"), std::optional<std::string>("new"));
}

}  // namespace
}  // namespace desktop::test
