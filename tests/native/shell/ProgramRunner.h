// Runs a program as a child process for the tests of the play program: with extra environment
// variables, its standard output and error caught in one text, and its exit code.
#pragma once

#include <string>
#include <vector>

namespace native::test {

struct ProgramResult {
    // The exit code, or 128 + the signal that ended the program.
    int exitCode = -1;
    std::string output;
};

// `arguments` starts with the program (looked up in PATH when it has no slash). Each entry of
// `environment` is "NAME=value" and replaces the variable of that name. The program's documents
// directory (GX_DATA_DIR) is a fresh one of the test's unless `environment` names one.
ProgramResult runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

// The full path of a program found in PATH, or "" when there is none.
std::string findInPath(const std::string& program);

}  // namespace native::test
