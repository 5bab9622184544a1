// Runs the session program (gx_session) as a child process over the build's resources and a data
// directory of the test's, the way a player starts the game again and again: its standard output
// is kept for the test, and a run the test leaves unfinished is killed.
// A program that already ended answers -1 to wait and ended.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace gx::test {

// The day a session test's first start plays on: 2013-06-01 12:00:00 UTC as a Julian day number.
constexpr double kFirstDay = 2456445.0;

// The whole of a file the program wrote ("" when there is none).
inline std::string readAll(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What the session program is started with besides its arguments.
struct SessionSetting {
    // The resource root.
    std::string resources = GX_TEST_BUILT_ASSETS_DIR;
    // "NAME=value" entries in place of the test's own (the machine's locale, say).
    std::vector<std::string> environment;
};

class SessionProgram {
public:
    // Starts gx_session with these arguments after the resource root and data directory; its
    // output goes to `outputPath`. False when it cannot start.
    bool start(const std::string& data, const std::vector<std::string>& arguments, const std::string& outputPath,
               const SessionSetting& setting = SessionSetting())
    {
        std::vector<std::string> all = {GX_SESSION_PROGRAM, "--resources", setting.resources, "--data", data};
        all.insert(all.end(), arguments.begin(), arguments.end());
        ChildProcess::Options options;
        options.output = ChildProcess::Stream::toFile(outputPath);
        options.environment = setting.environment;
        return m_process.start(all, options);
    }
    // Waits for the end; the exit code, or 128 + the signal that ended it.
    int wait() { return m_process.wait(); }
    // The exit code (as wait) when the program has ended, -1 while it runs.
    int ended() { return m_process.ended(); }
    // Kills the program at once, as a power cut would, and waits for it.
    void kill() { m_process.kill(); }

private:
    ChildProcess m_process;
};

}  // namespace gx::test
