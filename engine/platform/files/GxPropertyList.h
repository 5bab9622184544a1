// GxPropertyList converts property lists (XML or binary, through libplist) to and from the
// engine's containers: dictionaries become GxDictionary, arrays GxArray, and strings, numbers and
// booleans GxString (numbers as their shortest text, booleans as "1" and "0"); dates and data are
// left out. The file utilities read sprite sheets, animation lists and the filename lookup table
// through it. Property lists are outside input: the size, nesting depth and node count are
// bounded before and while converting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gx {

class GxArray;
class GxDictionary;

class GxPropertyList {
public:
    // Larger files are refused. It also bounds the nesting an XML file can reach, which libplist
    // tears down recursively, and the text and data a binary file's shared references expand
    // into, which an XML file holds itself.
    static constexpr size_t kMaxBytes = 1024 * 1024;
    static constexpr int kMaxDepth = 128;
    static constexpr uint64_t kMaxNodes = 262144;

    // Each result comes with one reference owned by the caller; null (with a log line) for data
    // that is not a property list of that root kind.
    static GxDictionary* dictionaryFromMemory(const void* data, size_t size);
    static GxArray* arrayFromMemory(const void* data, size_t size);

    // Writes the dictionary as an XML property list, atomically: the file is complete or left as
    // it was. Values that are not dictionaries, arrays or strings are left out; a null dictionary
    // writes an empty one. False, with a log line, when the write fails.
    static bool writeDictionary(const GxDictionary* dictionary, const std::string& path);
};

}  // namespace gx
