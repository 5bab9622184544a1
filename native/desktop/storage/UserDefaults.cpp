/*
 * Holds a JSON object in memory as the working copy of one file. The constructor loads it once,
 * the typed getters read through value, and set and remove touch only the map and the changed
 * flag. Nothing reaches the disk until synchronize serializes the whole map, so changes made after
 * the last call to it are lost at exit.
 */
#include "native/desktop/storage/UserDefaults.h"

#include <utility>

#include "engine/core/base/GxLog.h"
#include "engine/platform/files/GxFileUtils.h"
#include "game/core/services/masterData.h"
#include "engine/platform/files/DataFile.h"
#include "engine/platform/files/atomicFile.h"

UserDefaults* UserDefaults::standard()
{
    // The lambda runs once, on the first call. Without a directory the path stays empty, since the
    // bare file name would land in the working directory.
    static UserDefaults defaults([] {
        const std::string directory = gx::GxFileUtils::getInstance()->getWritablePath();
        return directory.empty() ? std::string() : directory + kFileName;
    }());
    return &defaults;
}

UserDefaults::UserDefaults(std::string path)
    : m_path(std::move(path))
{
    load();
}

void UserDefaults::load()
{
    if (m_path.empty()) {
        return;
    }
    gx::DataFile::removeLeftBeside(m_path);
    gx::DataFile file = gx::DataFile::open(m_path, gx::DataFile::Access::kRead);
    if (file.status() == gx::DataFile::Status::kNotRegular) {
        // What the user keeps under the file's name is theirs: it is never written over.
        m_inMemoryOnly = true;
        return;
    }
    const std::optional<std::string> text = file.isOpen() ? file.readAll(kMaxFileBytes) : std::nullopt;
    if (!text) {
        return;
    }
    picojson::value parsed;
    std::string error;
    // Valid JSON with another top level, such as [1,2], counts as damaged too, because the get
    // below needs an object.
    if (!parseMasterData(*text, parsed, error) || !parsed.is<picojson::object>()) {
        gx::engineLog("defaults: %s is damaged and is read as empty", m_path.c_str());
        return;
    }
    m_values = std::move(parsed.get<picojson::object>());
}

const picojson::value& UserDefaults::value(const std::string& key) const
{
    // Static, so the reference returned for a missing key stays valid after the call.
    static const picojson::value null;
    const auto found = m_values.find(key);
    return found == m_values.end() ? null : found->second;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const
{
    const picojson::value& stored = value(key);
    if (!stored.is<std::string>()) {
        return std::nullopt;
    }
    return stored.get<std::string>();
}

std::optional<double> UserDefaults::number(const std::string& key) const
{
    const picojson::value& stored = value(key);
    if (!stored.is<double>()) {
        return std::nullopt;
    }
    return stored.get<double>();
}

void UserDefaults::set(const std::string& key, picojson::value value)
{
    m_values[key] = std::move(value);
    m_changed = true;
}

void UserDefaults::remove(const std::string& key)
{
    // The erase stands first so that it runs whatever the flag is; the old flag is kept, so
    // removing an absent key does not forget an earlier set.
    m_changed = m_values.erase(key) > 0 || m_changed;
}

bool UserDefaults::synchronize()
{
    if (!m_changed || m_path.empty() || m_inMemoryOnly) {
        return true;
    }
    if (!gx::writeFileAtomically(m_path, picojson::value(m_values).serialize())) {
        return false;
    }
    m_changed = false;
    return true;
}
