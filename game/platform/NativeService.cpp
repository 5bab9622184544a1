/*
 * Turns each request into a log line and an entry in the shared request log.
 */
#include "game/platform/NativeService.h"

#include <utility>

#include "engine/core/base/GxLog.h"

void NativeService::record(const char* operation, const std::string& argument)
{
    gx::engineLog("native: %s", describe(NativeRequest{m_name, operation, argument}).c_str());
    remember(operation, argument);
}

void NativeService::remember(const char* operation, const std::string& argument)
{
    // Without a request log the line from record is still written; only the entry is dropped.
    if (m_log != nullptr) {
        m_log->append(NativeRequest{m_name, operation, argument});
    }
}
