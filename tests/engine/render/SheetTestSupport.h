// Property lists written by the sheet and animation tests, as readable XML text: a few builders for
// strings, numbers, dictionaries and arrays, and the document around a root dictionary.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace gx::test {

using PlistEntries = std::vector<std::pair<std::string, std::string>>;

inline std::string plistString(const std::string& text)
{
    return "<string>" + text + "</string>";
}

inline std::string plistInteger(int value)
{
    return "<integer>" + std::to_string(value) + "</integer>";
}

inline std::string plistReal(const std::string& value)
{
    return "<real>" + value + "</real>";
}

inline std::string plistBool(bool value)
{
    return value ? "<true/>" : "<false/>";
}

inline std::string plistDict(const PlistEntries& entries)
{
    std::string text = "<dict>";
    for (const auto& [key, value] : entries) {
        text += "<key>" + key + "</key>" + value;
    }
    return text + "</dict>";
}

inline std::string plistArray(const std::vector<std::string>& items)
{
    std::string text = "<array>";
    for (const std::string& item : items) {
        text += item;
    }
    return text + "</array>";
}

inline std::string plistDocument(const std::string& root)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           root + "</plist>\n";
}

// A sheet of the given format whose frames are the entries; "metadata" carries the format and,
// when given, the texture's file name.
inline std::string sheetDocument(int format, const PlistEntries& frames, const std::string& textureFileName = "")
{
    PlistEntries metadata = {{"format", plistInteger(format)}};
    if (!textureFileName.empty()) {
        metadata.emplace_back("textureFileName", plistString(textureFileName));
    }
    return plistDocument(plistDict({{"frames", plistDict(frames)}, {"metadata", plistDict(metadata)}}));
}

}  // namespace gx::test
