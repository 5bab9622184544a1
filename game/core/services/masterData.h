// Safe steps through the master-data tree. The tree is read from a file shipped beside the
// program, so code that walks it never assumes a shape: a member of something that is not an
// object, an element past the end of an array or of something that is not one, gives the shared
// null value; a field read as a number or a string gives the caller's default when it is missing,
// null or of the other type. Nothing here throws or reads outside the tree.
#pragma once

#include <picojson.h>

#include <string>

// Strips the comments of the document text and parses its first JSON value into `out`; text after
// it is ignored. On failure `out` is left as it was and `error` gets "syntax error at line N
// near: " followed by the rest of that line without its control bytes; false.
bool parseMasterData(std::string text, picojson::value& out, std::string& error);

// The member of an object by key, or the shared null value.
const picojson::value& masterMember(const picojson::value& object, const std::string& key);
// The element of an array by index, or the shared null value.
const picojson::value& masterElement(const picojson::value& array, long index);
// The number of elements of an array; 0 for anything else.
size_t masterCount(const picojson::value& array);
// The value as a number, or the fallback.
double masterNumber(const picojson::value& value, double fallback);
// A number of the master data as an int, truncated toward zero: the game's integer reading of a
// setting. Values beyond the range of an int are clamped to it and NaN reads as 0, so no value of
// the file can make the conversion undefined.
int masterInt(double number);
// The value as a string, or the fallback.
std::string masterString(const picojson::value& value, const std::string& fallback);

// A number as the player reads an amount: its whole part in plain decimal digits at any size
// (1000000, never 1e+06), "-" before a negative one.
std::string wholeNumberText(double value);
