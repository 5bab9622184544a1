/*
 * Writes a service's operation to the engine log, and also appends it to m_log when one is set.
 */
#include "game/core/NativeService.h"

#include "engine/core/GxLog.h"

void NativeService::record(const char* operation, const std::string& argument)
{
    gx::engineLog("native: %s %s %s", m_name.c_str(), operation, argument.c_str());
    if (m_log != nullptr) {
        m_log->append({m_name, operation, argument});
    }
}
