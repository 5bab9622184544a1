// Helpers of the file tests: a temporary directory that removes itself, an environment setting
// that is put back afterwards, the whole of a file as bytes, and a fixture whose file utilities use
// a fresh temporary resource root.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {

// A file's bytes, or a buffer's.
using Bytes = std::vector<uint8_t>;

class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "gx-test-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) != nullptr) {
            m_path = name.data();
        }
    }
    ~TemporaryDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    // The directory's full path, ending with "/".
    std::string path() const { return m_path + "/"; }
    // Writes a file (creating its directories) and returns its full path.
    std::string write(const std::string& relative, const std::string& contents) const
    {
        const std::filesystem::path full = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << contents;
        return full.string();
    }
    std::string makeDirectory(const std::string& relative) const
    {
        const std::filesystem::path full = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(full);
        return full.string();
    }
    void remove(const std::string& relative) const { std::filesystem::remove(std::filesystem::path(m_path) / relative); }

private:
    std::string m_path;
};

// Sets (or, with nullopt, unsets) an environment setting for the scope.
class ScopedSetting {
public:
    ScopedSetting(const char* name, std::optional<std::string> value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        apply(value);
    }
    ~ScopedSetting() { apply(m_old); }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    void apply(const std::optional<std::string>& value) const
    {
        if (value) {
            setenv(m_name, value->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

    const char* m_name;
    std::optional<std::string> m_old;
};

// How far the memory the process holds resident rose above what it held when this was made, at its
// highest: the kernel's own peak (VmHWM), which writing 5 to /proc/self/clear_refs brings down to
// what is resident now. For what reading a file costs at its peak, in bytes.
class ResidentPeak {
public:
    ResidentPeak()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_startKib = statusKib("VmRSS:");
        m_ready = m_startKib > 0 && statusKib("VmHWM:") >= m_startKib;
    }
    // False when the peak cannot be read or brought down here.
    bool ready() const { return m_ready; }
    uint64_t riseBytes() const
    {
        const uint64_t peakKib = statusKib("VmHWM:");
        return peakKib > m_startKib ? (peakKib - m_startKib) * 1024 : 0;
    }

private:
    // A "<key> <n> kB" line of /proc/self/status; 0 when missing.
    static uint64_t statusKib(const std::string& key)
    {
        std::ifstream status("/proc/self/status");
        std::string word;
        while (status >> word) {
            if (word == key) {
                uint64_t kib = 0;
                status >> kib;
                return kib;
            }
        }
        return 0;
    }

    uint64_t m_startKib = 0;
    bool m_ready = false;
};

// A reader that holds what it reads once is tried with a file of kHeldOnceFileBytes, which may
// raise the resident peak by kMostRiseHeldOnce at most: a second copy would be 12 MiB more.
constexpr uint64_t kHeldOnceFileBytes = 12 * 1024 * 1024;
constexpr uint64_t kMostRiseHeldOnce = 18 * 1024 * 1024;

// Expects `refuse` to refuse a file by its size before reading any of it (it returns true when it
// refused): the resident peak hardly rises, and one log line says so with `logged`.
template <typename Refuse>
void expectRefusedBeforeReading(Refuse refuse, const std::string& logged)
{
    constexpr uint64_t kMostRiseRefused = 4 * 1024 * 1024;
    const ResidentPeak peak;
    ASSERT_TRUE(peak.ready());
    testing::internal::CaptureStdout();
    const bool refused = refuse();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(refused);
    EXPECT_LT(peak.riseBytes(), kMostRiseRefused);
    EXPECT_EQ(countLogLines(log), 1) << log;
    EXPECT_EQ(countOf(log, logged), 1) << log;
}

// The whole file byte for byte; "" when it cannot be read.
inline std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The file utilities rebuilt over a temporary resource root for each test.
class FileUtilsTest : public PoolTest {
protected:
    void SetUp() override
    {
        PoolTest::SetUp();
        ASSERT_FALSE(root.path() == "/");
        GxFileUtils::destroyInstance();
        files = GxFileUtils::getInstance();
        // The flag is the process's: as a new process starts, whatever an earlier test set.
        files->setNotifyMissingFile(true);
    }
    void TearDown() override
    {
        GxFileUtils::destroyInstance();
        PoolTest::TearDown();
    }

    TemporaryDirectory root;
    ScopedSetting resourceRoot{GxFileUtilsIOS::kResourceRootSetting, root.path()};
    GxFileUtils* files = nullptr;
};

}  // namespace gx::test
