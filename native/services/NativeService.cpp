/*
 * Prints each request to the engine log before moving it into the request log, which may be null.
 */
#include "native/services/NativeService.h"

#include <utility>

#include "engine/core/base/GxLog.h"

void NativeService::record(const char* operation, const std::string& argument)
{
    NativeRequest request{m_name, operation, argument};
    gx::engineLog("native: %s", describe(request).c_str());
    if (m_log != nullptr) {
        m_log->append(std::move(request));
    }
}
