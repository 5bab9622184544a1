// The numbers and texts of the master data as the game reads them. Each single setting of the
// "config" table has a rule: the type it is read as and, for numbers, the values the game can use
// and the value the game ships with. Each number of the other tables (a price, a reward, a count,
// a weight, a love level) has a rule of the same kind, named by its table and field with the row
// indices left out ("gohan[].price", "love[][]", "child_rate[][].*" for every weight of a cell).
// Common's lookups check a value against its rule and answer a default, with one log line per
// key or place, when it is of another type or outside its range (a font size of a million, a
// speed of 0, a price of -100); the master-data tests check the shipped files against the same
// rules.
#pragma once

#include <cstddef>
#include <string>

enum class SettingType {
    kNumber,
    kText,
    kNumberList,
    kTextList,
};

struct SettingRule {
    const char* key;
    SettingType type;
    // The closed range of a number, or of every number of a list; unused for texts.
    double min;
    double max;
    // What a number of the rule reads as when the document's value cannot be used and the
    // caller's own default lies outside the range (a font size of 0 that no font takes): the
    // value the game ships with, always inside the range. 0 for lists and texts.
    double fallback;
};

// The rule of the key; null for a key the game does not read through these lookups.
const SettingRule* findSettingRule(const std::string& key);
// Every rule, for the tests that check the shipped files.
const SettingRule* settingRules(size_t* count);
// The rule of a number of the tables by its table and field ("gohan[].price"); null for none.
const SettingRule* findTableRule(const std::string& field);
// Every rule of the tables' numbers, for the tests.
const SettingRule* tableRules(size_t* count);
// True when the number lies inside the rule's range (a rule for texts takes any number).
bool settingNumberFits(const SettingRule& rule, double number);
// The caller's default when the rule takes it, else the rule's own.
double usableFallback(const SettingRule& rule, double fallback);

// A table of the document the game reads, by name: a list of rows, or an object of rows by key.
struct MasterTable {
    const char* name;
    bool keyed;
};
// Every table the game reads.
const MasterTable* masterTables(size_t* count);
