#include "engine/platform/view/GxGLDriverPin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace gx {

namespace {

constexpr const char* kDriverDirectory = "/dri/";
constexpr const char* kDriverSuffix = "_dri.so";

bool isDriDriver(const char* path)
{
    if (path == nullptr || std::strstr(path, kDriverDirectory) == nullptr) {
        return false;
    }
    const size_t length = std::strlen(path);
    const size_t suffixLength = std::strlen(kDriverSuffix);
    return length > suffixLength && std::strcmp(path + length - suffixLength, kDriverSuffix) == 0;
}

int pinIfDriver(dl_phdr_info* info, size_t /*size*/, void* /*data*/)
{
    if (isDriDriver(info->dlpi_name)) {
        // RTLD_NOLOAD only finds the mapped library; RTLD_NODELETE keeps it mapped. The handle
        // is never closed: it has nothing left to release.
        dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

}  // namespace

void keepGLDriverLoaded()
{
    dl_iterate_phdr(pinIfDriver, nullptr);
}

}  // namespace gx
