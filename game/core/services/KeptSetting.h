// KeptSetting: a value the game reads from the master data at its first use and keeps for the
// life of the process (the creatures' scales, speeds and rates, the garden's box, the effect
// extension...), so that frames never search the master data. A process that plays more than one
// game over different master data (the test programs, which run one test after another) calls
// KeptSettings::forgetAll before the next one: every kept value is read again at its next use.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class KeptSettings {
public:
    // Every kept value, of every type, is read again at its next use.
    static void forgetAll() { ++generation(); }

protected:
    // Counts the forgetAll calls of the process.
    static uint32_t& generation()
    {
        static uint32_t current = 0;
        return current;
    }
};

template <class T>
class KeptSetting : private KeptSettings {
public:
    explicit KeptSetting(std::function<T()> read)
        : m_read(std::move(read))
    {
    }
    KeptSetting(const KeptSetting&) = delete;
    KeptSetting& operator=(const KeptSetting&) = delete;

    // The value read at the first use since the process started or since forgetAll.
    const T& get()
    {
        if (!m_value || m_generation != generation()) {
            m_value = m_read();
            m_generation = generation();
        }
        return *m_value;
    }

private:
    std::function<T()> m_read;
    std::optional<T> m_value;
    uint32_t m_generation = 0;
};
