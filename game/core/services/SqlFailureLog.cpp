/*
 * Each failing statement has one entry, keyed by its text: isNew adds or rewrites it and succeeded
 * removes it.
 */
#include "game/core/services/SqlFailureLog.h"

bool SqlFailureLog::isNew(std::string_view statement, std::string_view reason)
{
    const auto found = m_lastReasons.find(statement);
    if (found != m_lastReasons.end()) {
        if (found->second == reason) {
            return false;
        }
        found->second.assign(reason);
        return true;
    }
    // Only a statement not in the map gets here: the 65th distinct one empties it and is then
    // stored alone.
    if (m_lastReasons.size() >= kMaxRemembered) {
        m_lastReasons.clear();
    }
    m_lastReasons.emplace(std::string(statement), std::string(reason));
    return true;
}

void SqlFailureLog::succeeded(const char* statement)
{
    if (m_lastReasons.empty() || statement == nullptr) {
        return;
    }
    const auto found = m_lastReasons.find(std::string_view(statement));
    if (found != m_lastReasons.end()) {
        m_lastReasons.erase(found);
    }
}
