// The GL calls of the render tests, as text: the test executable routes the state- and uniform-
// cache entry points through recording wrappers that call the real Mesa functions, so tests see
// exactly which calls reached GL while the drawing still happens for real.
#pragma once

#include <string>
#include <vector>

namespace gx::test {

// Every recorded call since the last clear, e.g. "glBlendFunc(1, 771)".
const std::vector<std::string>& glCalls();
void clearGLCalls();
// How many recorded calls went to the function.
int glCallCount(const std::string& function);

// The text a recorded call has: call("glBlendFunc", GL_ONE, GL_ONE_MINUS_SRC_ALPHA).
template <class... Arguments>
std::string call(const std::string& function, Arguments... arguments)
{
    std::string text = function + "(";
    std::string separator;
    ((text += separator + std::to_string(arguments), separator = ", "), ...);
    return text + ")";
}

}  // namespace gx::test
