#include "native/desktop/net/CurlLibrary.h"

#include <dlfcn.h>

#include <string>

namespace {

// The file name of the library's interface version 4, the one this build was compiled against.
constexpr const char* kLibraryName = "libcurl.so.4";

std::string& problemText()
{
    static std::string problem;
    return problem;
}

template <class Function>
bool lookUp(void* library, const char* name, Function* slot)
{
    *slot = reinterpret_cast<Function>(dlsym(library, name));
    if (*slot == nullptr) {
        problemText() = std::string(kLibraryName) + " has no " + name;
        return false;
    }
    return true;
}

}  // namespace

const CurlLibrary* CurlLibrary::get()
{
    // Made once, by whichever thread asks first; the others wait for it. libcurl's global set-up
    // must come before any transfer and run once, which this gives it.
    static const CurlLibrary* const library = [] {
        auto* loaded = new CurlLibrary();
        if (!loaded->load()) {
            delete loaded;
            return static_cast<CurlLibrary*>(nullptr);
        }
        if (loaded->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            problemText() = "libcurl cannot be set up";
            delete loaded;
            return static_cast<CurlLibrary*>(nullptr);
        }
        return loaded;
    }();
    return library;
}

const char* CurlLibrary::loadProblem()
{
    return problemText().c_str();
}

bool CurlLibrary::load()
{
    // Never closed: the functions are used for the rest of the run.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        problemText() = std::string(kLibraryName) + " cannot be loaded (" + (reason != nullptr ? reason : "no reason given") + ")";
        return false;
    }
    return lookUp(library, "curl_global_init", &globalInit) && lookUp(library, "curl_easy_init", &easyInit) &&
           lookUp(library, "curl_easy_setopt", &easySetOption) && lookUp(library, "curl_easy_perform", &easyPerform) &&
           lookUp(library, "curl_easy_cleanup", &easyCleanup) && lookUp(library, "curl_easy_strerror", &easyErrorText);
}
