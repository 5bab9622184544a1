// Common: the game-state singleton every screen reaches. It holds the game's database connection
// and the master data: every tuning value, price, probability table, position and text of the
// game, one JSON document (comments allowed) read once at start-up and never written. Settings
// are read through getConfigString and getConfigNumber with the caller's default; tables are
// walked directly in `config` (safely with the helpers of masterData.h).
//
// The master data is outside input: a document that does not parse is refused with the text
// "syntax error at line N near: " and the rest of that line, logged and kept in configError
// (start-up shows it and stops); lookups in a missing or damaged tree give their defaults.
#pragma once

#include <picojson.h>

#include <optional>
#include <string>

#include "game/core/SqlDatabase.h"

class Common {
public:
    // Creation
    // The one instance, created on first use: seeds the random generator and opens the database.
    static Common* getInstance();
    virtual ~Common();
    Common(const Common&) = delete;
    Common& operator=(const Common&) = delete;

    // The game's only seeding of rand(): all 32 bits set.
    static constexpr unsigned kRandomSeed = 4294967295u;
    // The master data of a device whose first language is Japanese, and of every other device.
    static constexpr const char* kConfigFileJapanese = "config.json";
    static constexpr const char* kConfigFileOther = "config.eng.json";
    // The table of single settings inside the document.
    static constexpr const char* kSettingsTable = "config";

    // Master data
    // Chooses the file by the device language, reads it through the file utilities and parses
    // it (parseConfig). A missing file reads as an empty text, which does not parse.
    bool loadConfig();
    // Strips the comments and parses the first JSON value of the text into `config`; text after
    // it is ignored. On failure `config` stays as it was, `configError` gets the error text and
    // the engine log a line; false.
    bool parseConfig(std::string text);
    // Shows configError in a plain alert with one "OK" button.
    void showConfigError();

    // The string setting of that key; when it is missing or null, the fallback, or without one
    // the key text itself. A value of another type reads as missing, with a log line.
    std::string getConfigString(const std::string& key, const std::optional<std::string>& fallback = std::nullopt) const;
    // The number setting of that key; the fallback when it is missing, null or not a number.
    double getConfigNumber(const std::string& key, double fallback) const;

    // Clock
    // The current UTC time as a Julian day number from the database's clock; -1.0 without one.
    double getJulianNow();

    // State
    SqlDatabase database;
    // The root of the master data; null until a document has parsed.
    picojson::value config;
    // Empty while the master data is good; the error text of the document otherwise.
    std::string configError;

    // Sound
    // Plays the effect file of the base name followed by "SE_EXT" once, without looping.
    void playSE(const std::string& name);

private:
    Common();
    // The setting's value, or null when it (or the settings table) is missing.
    const picojson::value& setting(const std::string& key) const;
};
