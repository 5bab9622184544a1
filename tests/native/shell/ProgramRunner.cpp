/*
 * Runs a child process to its end and gathers its result. The child writes to a temporary file,
 * which is read and removed only after the wait, and its data directory is made before the start
 * and removed last. The PATH search stands apart, for tests that need a helper program's location
 * first.
 */
#include "tests/native/shell/ProgramRunner.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/ChildProcess.h"
#include "tests/support/PngFileSupport.h"

namespace native::test {

namespace {

// The setting is passed with its "=", so "GX_DATA_DIR=" does not match an entry such as
// "GX_DATA_DIR_2=x".
bool names(const std::vector<std::string>& environment, const std::string& setting)
{
    for (const std::string& entry : environment) {
        if (entry.compare(0, setting.size(), setting) == 0) {
            return true;
        }
    }
    return false;
}

// A file that cannot be opened gives an empty text.
std::string readAndRemove(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    file.close();
    std::remove(path.c_str());
    return text.str();
}

}  // namespace

std::string findInPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    // A stream cannot be built from a null pointer, so an unset PATH is searched as an empty one.
    std::stringstream directories(path != nullptr ? path : "");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        const std::string candidate = directory + "/" + program;
        // An empty entry, as in "/bin::/usr/bin", is skipped; it would otherwise look in the root
        // directory.
        if (!directory.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

ProgramResult runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    using gx::test::ChildProcess;
    ChildProcess::Options options;
    const std::string outputPath = gx::test::temporaryPath("program-output.txt");
    options.output = ChildProcess::Stream::toFile(outputPath);
    options.error = ChildProcess::Stream::toOutput();
    options.inputDiscarded = true;
    options.environment = environment;
    // The program's game state lives in a directory of the test's own, never the user's.
    const std::string dataDirectory = gx::test::temporaryPath("program-data");
    std::filesystem::create_directories(dataDirectory);
    const std::string dataSetting = "GX_DATA_DIR=";
    if (!names(environment, dataSetting)) {
        options.environment.push_back(dataSetting + dataDirectory);
    }

    ProgramResult result;
    ChildProcess program;
    const std::string name = arguments.empty() ? std::string() : arguments.front();
    // When the start fails, exitCode keeps its -1 and the output says why.
    if (!program.start(arguments, options)) {
        result.output = "cannot start " + name;
    } else {
        result.exitCode = program.wait();
        // Read before the exit code is checked, so the file is removed for a lost program too.
        const std::string output = readAndRemove(outputPath);
        result.output = result.exitCode >= 0 ? output : "lost " + name;
    }
    // With an error code remove_all reports a failure instead of throwing, so the result is still
    // returned.
    std::error_code ignored;
    std::filesystem::remove_all(dataDirectory, ignored);
    return result;
}

}  // namespace native::test
