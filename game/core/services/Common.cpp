/*
 * Holds the game's parsed master data and its database in one instance made on first use, and
 * gives checked access to them. loadConfig picks the file by language; parseConfig replaces the
 * document and reports its damaged tables. Number reads then share one path: a lookup that yields
 * null for what is absent, checkedNumber for kind and range, reportFallback for the log line and
 * numberOr for the substitute. Lookups return references into config, so these must not be kept
 * across a new parse. The rest passes sound, analytics and advert calls on to the platform.
 */
#include "game/core/services/Common.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/base/GxLog.h"
#include "engine/core/scene/GxNode.h"
#include "engine/extensions/audio/SimpleAudioEngine.h"
#include "engine/platform/files/GxFileUtils.h"
#include "game/core/services/GameRandom.h"
#include "game/core/services/KeptSetting.h"
#include "game/core/services/NativeAccess.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameStatements.h"
#include "game/core/services/masterData.h"
#include "game/core/services/masterSettings.h"

namespace {

constexpr const char* kReadMode = "rb";
// A seed has been set (by the creation of Common, or before it by a test or a replay).
bool s_randomSeeded = false;

// The whole file of the name as text; empty when it cannot be read.
std::string readTextFile(const char* name)
{
    gx::GxFileUtils* files = gx::GxFileUtils::getInstance();
    const std::string path = files->resolvePath(name);
    unsigned long size = 0;
    // The buffer belongs to this function, and the unique_ptr frees it with delete[] on both
    // returns.
    const std::unique_ptr<unsigned char[]> bytes(files->readWholeFile(path.c_str(), kReadMode, &size));
    if (!bytes) {
        gx::engineLog("Common: cannot read the master data %s", path.c_str());
        return std::string();
    }
    // The length is passed on, so the bytes need no closing zero.
    return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

// A number as a log line shows it: short, in full up to ten digits.
std::string numberText(double number)
{
    // The longest "%.10g" result, with sign and exponent, fits well within 32 characters. 2.5
    // gives "2.5", and 12345678901 is rounded to "1.23456789e+10".
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", number);
    return text;
}

}  // namespace

// The instance is constructed by the first call, which therefore also seeds the random numbers and
// opens the database.
Common* Common::getInstance()
{
    static Common instance;
    return &instance;
}

// Seeds both std::rand and the game's own generator, so the two repeat together for the same seed.
// The flag tells the constructor that a seed has been chosen.
void Common::seedRandom(uint32_t seed)
{
    s_randomSeeded = true;
    std::srand(seed);
    GameRandom::game() = GameRandom(seed);
}

Common::Common()
{
    // Without this test, creating the instance would overwrite a seed set beforehand and a replay
    // would not repeat.
    if (!s_randomSeeded) {
        seedRandom(GameRandom::freshSeed());
    }
    database.openDefault();
}

Common::~Common() = default;

// An unreadable file arrives here as empty text, which is no JSON value, so it ends as a parse
// error with configError set and false returned.
bool Common::loadConfig()
{
    const bool japanese = NativeAccess::getInstance()->isJapanese();
    const char* fileName = japanese ? kConfigFileJapanese : kConfigFileOther;
    return parseConfig(readTextFile(fileName), fileName);
}

bool Common::parseConfig(std::string text, const std::string& fileName)
{
    // Set before parsing, because the log lines below and those of reportFallback name this file.
    configFile = fileName;
    // Places already reported for the previous document must be reported afresh for this one.
    m_reportedFallbacks.clear();
    std::string error;
    // On failure config keeps what it held before, since parseMasterData writes it only on
    // success.
    if (!parseMasterData(std::move(text), config, error)) {
        configError = error;
        gx::engineLog("%s: %s", configFile.c_str(), configError.c_str());
        return false;
    }
    // Drops the message of an earlier failed parse, so that showConfigError does not show it for a
    // good document.
    configError.clear();
    reportDamagedTables();
    return true;
}

// Only reports and repairs nothing: the lookups themselves make a missing or wrong table read as
// empty. It must run after config is filled, since it reads the tables from there.
void Common::reportDamagedTables() const
{
    size_t count = 0;
    const MasterTable* tables = masterTables(&count);
    for (const MasterTable* table = tables; table != tables + count; ++table) {
        const picojson::value& value = masterMember(config, table->name);
        const bool rightKind = table->keyed ? value.is<picojson::object>() : value.is<picojson::array>();
        // The rightKind test guards the get, which is valid only on an object. masterCount needs
        // no guard, as it gives 0 for whatever is no list.
        const bool empty = table->keyed ? rightKind && value.get<picojson::object>().empty() : masterCount(value) == 0;
        // The order of the tests matters. A null also fails rightKind, and a text in place of a
        // list also counts as empty, so the most exact problem has to be tested first.
        if (value.is<picojson::null>()) {
            reportFallback(table->name, "is missing", kReadAsEmpty);
        } else if (!rightKind) {
            reportFallback(table->name, table->keyed ? "is not an object" : "is not a list", kReadAsEmpty);
        } else if (empty) {
            reportFallback(table->name, "is empty", kReadAsEmpty);
        }
    }
}

void Common::showConfigError()
{
    NativeAccess::getInstance()->showAlert(configError);
}

// The insert succeeds only for a name not yet in the set, so a setting read over and over is
// logged once per document, with the first problem found. The set changes although the method is
// const, which lets the const getters report.
void Common::reportFallback(const std::string& what, const std::string& problem, const char* outcome) const
{
    // A document that did not parse has been reported once already; everything falls back.
    if (config.is<picojson::null>() || !m_reportedFallbacks.insert(what).second) {
        return;
    }
    gx::engineLog("%s: %s %s; %s", configFile.c_str(), what.c_str(), problem.c_str(), outcome);
}

// Two lookups in a row: a missing settings table gives null, and looking the key up in that null
// gives null again.
const picojson::value& Common::setting(const std::string& key) const
{
    return masterMember(masterMember(config, kSettingsTable), key);
}

// The one gate for numbers from the document. It tells missing, wrong kind and out of range apart
// and returns nullopt for each, leaving the substitute to the caller. Without a rule only the kind
// is checked. If a rule of 1 to 10 refuses 12, the log reads "is 12, outside 1 to 10".
std::optional<double> Common::checkedNumber(const std::string& place, const SettingRule* rule,
    const picojson::value& value, const char* outcome) const
{
    if (value.is<picojson::null>()) {
        reportFallback(place, "is missing", outcome);
        return std::nullopt;
    }
    if (!value.is<double>()) {
        reportFallback(place, "is not a number", outcome);
        return std::nullopt;
    }
    const double number = value.get<double>();
    if (rule != nullptr && !settingNumberFits(*rule, number)) {
        reportFallback(place,
            "is " + numberText(number) + ", outside " + numberText(rule->min) + " to " + numberText(rule->max),
            outcome);
        return std::nullopt;
    }
    return number;
}

// The fallback is fitted to the rule too, through usableFallback; without a rule it is returned as
// given.
double Common::numberOr(const std::optional<double>& number, const SettingRule* rule, double fallback)
{
    if (number) {
        return *number;
    }
    return rule != nullptr ? usableFallback(*rule, fallback) : fallback;
}

std::string Common::getConfigString(const std::string& key, const std::optional<std::string>& fallback) const
{
    const picojson::value& value = setting(key);
    if (value.is<std::string>()) {
        return value.get<std::string>();
    }
    reportFallback(key, value.is<picojson::null>() ? "is missing" : "is not a text");
    // With no fallback the key itself is returned, so a missing text shows up on screen under its
    // own name. An empty fallback counts as given and yields empty text.
    return fallback.value_or(key);
}

double Common::getConfigNumber(const std::string& key, double fallback) const
{
    const SettingRule* rule = findSettingRule(key);
    return numberOr(checkedNumber(key, rule, setting(key)), rule, fallback);
}

// Reports the problem itself, so callers only have to return their own substitute.
bool Common::isListSetting(const std::string& key) const
{
    const picojson::value& list = setting(key);
    if (list.is<picojson::array>()) {
        return true;
    }
    reportFallback(key, list.is<picojson::null>() ? "is missing" : "is not a list");
    return false;
}

// For "PRICES" and 2 this gives "PRICES[2]". reportFallback remembers that name, so each bad
// element gets its own log line.
std::string Common::settingName(const std::string& key, long index)
{
    return key + "[" + std::to_string(index) + "]";
}

size_t Common::getConfigListCount(const std::string& key) const
{
    if (!isListSetting(key)) {
        return 0;
    }
    const size_t count = masterCount(setting(key));
    // The list is known to be one here, so 0 means it has no elements.
    if (count == 0) {
        reportFallback(key, "is empty");
    }
    return count;
}

double Common::getConfigListNumber(const std::string& key, long index, double fallback) const
{
    if (!isListSetting(key)) {
        return fallback;
    }
    // The rule is looked up by the list's key, without the index, so one rule covers every
    // element. An index outside the list reads as null and is reported as missing.
    const SettingRule* rule = findSettingRule(key);
    return numberOr(checkedNumber(settingName(key, index), rule, masterElement(setting(key), index)), rule, fallback);
}

// Unlike getConfigString, a bad element gives empty text and not its name.
std::string Common::getConfigListString(const std::string& key, long index) const
{
    if (!isListSetting(key)) {
        return std::string();
    }
    const picojson::value& element = masterElement(setting(key), index);
    if (!element.is<std::string>()) {
        reportFallback(settingName(key, index), element.is<picojson::null>() ? "is missing" : "is not a text");
        return std::string();
    }
    return element.get<std::string>();
}

// Two names travel together: `place` is the exact spot for the log, such as "items[3].price",
// while `field` is the pattern the rule is found by, such as "items[].price". The find methods
// return nullopt for a bad value; the get methods put a number in its place.
std::optional<double> Common::findTableNumber(const picojson::value& value, const std::string& place,
    const std::string& field) const
{
    return checkedNumber(place, findTableRule(field), value, kNotUsed);
}

double Common::getTableNumber(const picojson::value& value, const std::string& place, const std::string& field) const
{
    const SettingRule* rule = findTableRule(field);
    // The substitute starts from 0.0, but a field with a rule gets what usableFallback makes of
    // it.
    return numberOr(checkedNumber(place, rule, value), rule, 0.0);
}

std::optional<double> Common::findRowNumber(const std::string& table, long row, const std::string& field) const
{
    return findRowNumber(masterMember(config, table), table, row, field);
}

double Common::getRowNumber(const std::string& table, long row, const std::string& field) const
{
    return getRowNumber(masterMember(config, table), table, row, field);
}

// The rows are passed in, so they need not be a table at the top of config; `table` serves only to
// build the place and the rule's name.
std::optional<double> Common::findRowNumber(const picojson::value& rows, const std::string& table, long row,
    const std::string& field) const
{
    return findTableNumber(rowField(rows, row, field), rowPlace(table, row, field), table + "[]." + field);
}

double Common::getRowNumber(const picojson::value& rows, const std::string& table, long row,
    const std::string& field) const
{
    return getTableNumber(rowField(rows, row, field), rowPlace(table, row, field), table + "[]." + field);
}

int Common::getRowInt(const std::string& table, long row, const std::string& field) const
{
    return masterInt(getRowNumber(table, row, field));
}

// For tables whose rows are lists. Row 2, column 0 of "costs" is logged as "costs[2][0]", and all
// its cells share the rule "costs[][]".
int Common::getCellInt(const std::string& table, long row, long column) const
{
    const picojson::value& cell = masterElement(masterElement(masterMember(config, table), row), column);
    const std::string place = table + "[" + std::to_string(row) + "][" + std::to_string(column) + "]";
    return masterInt(getTableNumber(cell, place, table + "[][]"));
}

// A bad weight stays in the map under its key with the substitute number, so no key is lost.
// Weights that are not an object give an empty map, with no log line from here. The keys are free
// names, so their rule ends in ".*".
std::map<std::string, double> Common::getTableWeights(const picojson::value& weights, const std::string& place,
    const std::string& field) const
{
    std::map<std::string, double> checked;
    if (!weights.is<picojson::object>()) {
        return checked;
    }
    for (const auto& [key, value] : weights.get<picojson::object>()) {
        checked[key] = getTableNumber(value, place + "." + key, field + ".*");
    }
    return checked;
}

std::map<std::string, double> Common::getRowWeights(const std::string& table, long row, const std::string& field) const
{
    return getTableWeights(rowField(masterMember(config, table), row, field), rowPlace(table, row, field),
        table + "[]." + field);
}

// Safe to call with a row that does not exist: the null element gives a null field.
const picojson::value& Common::rowField(const picojson::value& rows, long row, const std::string& field)
{
    return masterMember(masterElement(rows, row), field);
}

std::string Common::rowPlace(const std::string& table, long row, const std::string& field)
{
    return table + "[" + std::to_string(row) + "]." + field;
}

std::optional<double> Common::getJulianNow()
{
    SqlStatement now(sql::kSelectNow);
    // The column may be read only once step has delivered a row. Without a connection the
    // statement fails and the caller gets nullopt.
    if (!now.step()) {
        return std::nullopt;
    }
    return now.getDoubleAt(0);
}

void Common::playSE(const std::string& name)
{
    // The extension is read once and kept for the life of the process.
    static KeptSetting<std::string> extension([] { return getInstance()->getConfigString("SE_EXT"); });
    // Nothing is put between the two parts, so the setting must bring its own dot: "tap" and
    // ".ogg" make "tap.ogg".
    const std::string fileName = name + extension.get();
    gxaudio::SimpleAudioEngine::getInstance()->playEffect(fileName.c_str(), false);
}

// From here to showTextAd each method hands its call straight to NativeAccess and keeps no state
// in Common.
void Common::setMusicVolume(double volume)
{
    NativeAccess::getInstance()->setMusicVolume(volume);
}

double Common::getMusicVolume()
{
    return NativeAccess::getInstance()->getMusicVolume();
}

void Common::startAnalytics()
{
    NativeAccess::getInstance()->startAnalytics();
}

void Common::sendScreenView(const std::string& screenName)
{
    NativeAccess::getInstance()->sendScreenView(screenName);
}

void Common::showWebApp(bool show)
{
    NativeAccess::getInstance()->showWebApp(show);
}

void Common::showWebOssm()
{
    NativeAccess::getInstance()->showWebOssm();
}

void Common::initFullAd()
{
    NativeAccess::getInstance()->initFullAd();
}

void Common::initIconAd()
{
    NativeAccess::getInstance()->initIconAd();
}

void Common::showIconAd()
{
    NativeAccess::getInstance()->showIconAd();
}

void Common::hideIconAd()
{
    NativeAccess::getInstance()->hideIconAd();
}

void Common::initWallAdButton()
{
    NativeAccess::getInstance()->initWallAdButton();
}

void Common::showWallAdButton()
{
    NativeAccess::getInstance()->showWallAdButton();
}

void Common::hideWallAdButton()
{
    NativeAccess::getInstance()->hideWallAdButton();
}

void Common::showTextAd()
{
    NativeAccess::getInstance()->showTextAd();
}

void Common::nodeHook(gx::GxNode* /*node*/) {}

// Treats the node's position as the middle of its right edge, so the box reaches a full width to
// the left and half a height up and down. At position (100, 50) with size 40 by 20 it covers x 60
// to 100 and y 40 to 60, edges included. The point must be in the same coordinates as the node's
// position, and scale or rotation is not taken into account.
bool hitTestNode(const gx::GxNode* node, const gx::GxPoint& point)
{
    if (node == nullptr) {
        return false;
    }
    const gx::GxPoint& position = node->getPosition();
    const gx::GxSize& size = node->getContentSize();
    return point.x >= position.x - size.width && point.x <= position.x && point.y >= position.y - size.height / 2.0f
           && point.y <= position.y + size.height / 2.0f;
}
