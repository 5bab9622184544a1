/*
 * Parses the text description of a bitmap font into hash tables of glyphs and kerning pairs, and
 * keeps the parsed configurations by file name for the whole process. fontConfigurationFor looks
 * there first and otherwise calls create, which loads the file and passes its text to
 * initWithText. That splits the text into lines, and parseLine picks a parser by how a line
 * begins. The parsers read through LineValues into locals and change members only when the whole
 * line is good, so a refused line is logged and skipped without partial effects.
 */
#include "engine/render/text/GxBMFontConfiguration.h"

#include <charconv>
#include <cmath>

#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/base/GxString.h"
#include "engine/platform/files/GxFileUtils.h"

namespace gx {

namespace {

// parseCharLine narrows values within this limit to int16_t, which needs the limit to be at most
// 32767.
constexpr int kMaxPixels = GxBMFontConfiguration::kMaxAtlasPixels;
// Longest value text worth scanning; every well-formed value is far shorter.
constexpr size_t kMaxValueLength = 64;
constexpr size_t kPaddingFields = 4;

GxDictionary* s_configurations = nullptr;

// A text shorter than the prefix is no special case: compare clamps the length, and the shorter
// piece is simply unequal.
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Scans the whole text as one number of the type; anything left over means it does not scan.
template <class Number>
bool scanNumber(std::string_view text, Number* out)
{
    // from_chars skips no leading spaces and takes no plus sign. It fails on empty text and on a
    // number too large for the type; "12px" stops at the "p" and is refused by the end test.
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, *out);
    return result.ec == std::errc() && result.ptr == end;
}

// Reads the values of one description line. A key counts only at the start of a word, and its
// value runs to the next space or the line's end (a carriage return there is dropped). The first
// failure is kept as the reason the line is refused.
class LineValues {
public:
    // Only a view is kept, so the line's text must outlive this object.
    explicit LineValues(std::string_view line)
        : m_line(line)
    {
    }

    // A later failed read would overwrite the text. The parsers chain their reads with && and stop
    // at the first failure, so what they log is that one.
    const std::string& failure() const { return m_failure; }

    // After false, *out may still have been written: "12px" stores 12 before the leftover is
    // noticed. The parsers therefore read into locals and drop them on failure.
    bool readUnsigned(std::string_view key, uint32_t* out)
    {
        std::string_view text;
        return find(key, &text) && check(key, text, scanNumber(text, out), true);
    }

    bool readInt(std::string_view key, int min, int max, int* out)
    {
        std::string_view text;
        return find(key, &text) && readIntText(key, text, min, max, out);
    }

    bool readFloat(std::string_view key, float min, float max, float* out)
    {
        std::string_view text;
        if (!find(key, &text) || !check(key, text, scanNumber(text, out), true)) {
            return false;
        }
        // from_chars accepts "inf" and "nan" for a float, so such a value gets this far and is
        // reported as out of range.
        return check(key, text, std::isfinite(*out) && *out >= min && *out <= max, false);
    }

    // A list of integers separated by commas, exactly `count` of them.
    bool readIntList(std::string_view key, int min, int max, int* out, size_t count)
    {
        std::string_view text;
        if (!find(key, &text)) {
            return false;
        }
        std::string_view rest = text;
        for (size_t i = 0; i < count; ++i) {
            const size_t comma = rest.find(',');
            const bool last = i + 1 == count;
            // Each field but the last needs a comma after it, and the last must have none. With a
            // count of 4, "1,2,3" fails at its third field and "1,2,3,4,5" at its fourth.
            if (last != (comma == std::string_view::npos)) {
                return check(key, text, false, true);
            }
            if (!readIntText(key, rest.substr(0, comma), min, max, &out[i])) {
                return false;
            }
            rest = last ? std::string_view() : rest.substr(comma + 1);
        }
        return true;
    }

private:
    bool find(std::string_view key, std::string_view* value)
    {
        for (size_t at = m_line.find(key); at != std::string_view::npos; at = m_line.find(key, at + 1)) {
            // Skips a key found inside a longer word: in "max=9 x=5", the first "x=" follows an
            // "a", so the search goes on and answers "5".
            if (at != 0 && m_line[at - 1] != ' ' && m_line[at - 1] != '\t') {
                continue;
            }
            const size_t start = at + key.size();
            const size_t space = m_line.find(' ', start);
            std::string_view text = m_line.substr(start, space == std::string_view::npos ? space : space - start);
            // Lines are split at the newline alone, so with Windows line endings the last value
            // still has its carriage return. Left in place, "7\r" would not scan.
            while (!text.empty() && (text.back() == '\r' || text.back() == '\t')) {
                text.remove_suffix(1);
            }
            *value = text;
            return true;
        }
        m_failure = "no \"" + std::string(key) + "\"";
        return false;
    }

    bool readIntText(std::string_view key, std::string_view text, int min, int max, int* out)
    {
        // The && order matters: the range may be tested only once scanning has given *out a value.
        // Both limits are inclusive.
        return check(key, text, scanNumber(text, out), true) && check(key, text, *out >= min && *out <= max, false);
    }

    // Records why a value was refused: it does not scan, or it is out of range.
    bool check(std::string_view key, std::string_view text, bool passed, bool scanning)
    {
        if (passed) {
            return true;
        }
        // Cuts the quoted value, so that a damaged file cannot fill the log with one endless word.
        const std::string shown(text.substr(0, kMaxValueLength));
        m_failure = "\"" + std::string(key) + "\" value \"" + shown + "\"" +
            (scanning ? " does not scan" : " is out of range");
        return false;
    }

    std::string_view m_line;
    std::string m_failure;
};

}  // namespace

GxBMFontConfiguration::~GxBMFontConfiguration()
{
    BMFontGlyph* glyph = nullptr;
    BMFontGlyph* nextGlyph = nullptr;
    // The hash tables link the entries but do not own them. HASH_ITER fetches the next entry
    // before the body runs, which allows deleting the current one; it is unlinked first because
    // the links lie inside it.
    HASH_ITER(hh, m_glyphs, glyph, nextGlyph)
    {
        HASH_DEL(m_glyphs, glyph);
        delete glyph;
    }
    KerningEntry* entry = nullptr;
    KerningEntry* nextEntry = nullptr;
    HASH_ITER(hh, m_kerning, entry, nextEntry)
    {
        HASH_DEL(m_kerning, entry);
        delete entry;
    }
}

GxBMFontConfiguration* GxBMFontConfiguration::create(const char* fntFile)
{
    auto* configuration = new GxBMFontConfiguration();
    return gxFinishCreate(configuration, configuration->initWithFntFile(fntFile) != nullptr);
}

const BMFontCharacterSet* GxBMFontConfiguration::initWithFntFile(const char* fntFile)
{
    if (fntFile == nullptr) {
        engineLog("bitmap font: no description file named");
        return nullptr;
    }
    const std::string fullPath = GxFileUtils::getInstance()->resolvePath(fntFile);
    // Refused by its size before it is read; the file utilities give the one log line.
    const GxString* text = GxString::createWithFile(fullPath.c_str(), kMaxDescriptionBytes);
    if (text == nullptr) {
        return nullptr;
    }
    // The name as given, not the resolved path, is passed on: it appears in log lines, and the
    // page's file name is resolved against it.
    return initWithText(text->text(), text->length(), fntFile);
}

const BMFontCharacterSet* GxBMFontConfiguration::initWithText(const char* text, size_t length, const char* fntFile)
{
    if (text == nullptr || fntFile == nullptr) {
        engineLog("bitmap font: no description text or file name to parse");
        return nullptr;
    }
    // The character set doubles as the mark that parsing has begun. It is made before the first
    // line is read, so even a text without one good line uses up the object and still returns a
    // set.
    if (m_characterSet) {
        engineLog("bitmap font: \"%s\" is parsed already", m_sourceName.c_str());
        return nullptr;
    }
    m_characterSet = std::make_unique<BMFontCharacterSet>();
    m_sourceName = fntFile;
    const std::string_view all(text, length);
    m_lineNumber = 0;
    size_t start = 0;
    while (start < all.size()) {
        const size_t end = all.find('\n', start);
        const size_t stop = end == std::string_view::npos ? all.size() : end;
        ++m_lineNumber;
        parseLine(all.substr(start, stop - start), fntFile);
        // Steps over the newline. For "a\nb" the lines start at 0 and 2, and the next start, 4,
        // ends the loop; a newline at the very end adds no empty line.
        start = stop + 1;
    }
    return m_characterSet.get();
}

// The parsers' results are not used: a refused line has been logged and the next one is parsed all
// the same. A line with an unknown beginning is passed over silently.
void GxBMFontConfiguration::parseLine(std::string_view line, const char* fntFile)
{
    // The order matters: "chars c" must be tested before "char".
    if (startsWith(line, "info face")) {
        parseInfoLine(line);
    } else if (startsWith(line, "common lineHeight")) {
        parseCommonLine(line);
    } else if (startsWith(line, "page id")) {
        parseImageFileName(line, fntFile);
    } else if (startsWith(line, "chars c")) {
        // A line such as "chars count=95" also begins with "char" and would be refused there for
        // its missing id. The count is not needed, as the hash table grows by itself.
        return;
    } else if (startsWith(line, "char")) {
        parseCharLine(line);
    } else if (startsWith(line, "kerning first")) {
        parseKerningLine(line);
    }
}

void GxBMFontConfiguration::refuseLine(const char* kind, const std::string& reason) const
{
    engineLog("bitmap font \"%s\": refused %s line %u: %s", m_sourceName.c_str(), kind, m_lineNumber,
        reason.c_str());
}

bool GxBMFontConfiguration::parseInfoLine(std::string_view line)
{
    LineValues values(line);
    int padding[kPaddingFields] = {};
    if (!values.readIntList("padding=", 0, kMaxPixels, padding, kPaddingFields)) {
        refuseLine("info", values.failure());
        return false;
    }
    // The file gives them clockwise from the top.
    m_padding.top = padding[0];
    // With "padding=1,2,3,4", top is 1, right 2, bottom 3 and left 4.
    m_padding.right = padding[1];
    m_padding.bottom = padding[2];
    m_padding.left = padding[3];
    return true;
}

bool GxBMFontConfiguration::parseCommonLine(std::string_view line)
{
    LineValues values(line);
    int lineHeight = 0;
    if (!values.readInt("lineHeight=", 0, kMaxPixels, &lineHeight)) {
        refuseLine("common", values.failure());
        return false;
    }
    m_lineHeight = lineHeight;
    return true;
}

bool GxBMFontConfiguration::parseImageFileName(std::string_view line, const char* fntFile)
{
    const size_t open = line.find('"');
    // Without an opening quote this is npos as well, so one test covers both missing quotes. The
    // name is taken between quotes rather than through LineValues because it may hold spaces.
    const size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
    if (close == std::string_view::npos) {
        refuseLine("page", "no quoted file name");
        return false;
    }
    const std::string name(line.substr(open + 1, close - open - 1));
    // The name is passed on as a C string, which would end at a zero byte; the path used would
    // then differ from the one checked below.
    if (name.empty() || name.find('\0') != std::string::npos) {
        refuseLine("page", "the file name is empty or holds a zero byte");
        return false;
    }
    // The name comes from the file: it may only name something beside the description.
    if (isEscapingPath(name)) {
        refuseLine("page", "the file name \"" + name.substr(0, kMaxValueLength) + "\" leaves its directory");
        return false;
    }
    // With several page lines, the last good one stands.
    m_atlasName = GxFileUtils::getInstance()->pathRelativeToFile(name.c_str(), fntFile);
    return true;
}

bool GxBMFontConfiguration::parseCharLine(std::string_view line)
{
    LineValues values(line);
    uint32_t id = 0;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    const float maxPixels = static_cast<float>(kMaxPixels);
    // All eight values are required. Positions and sizes may not be negative; offsets and the
    // advance may.
    const bool read = values.readUnsigned("id=", &id) && values.readFloat("x=", 0, maxPixels, &x) &&
        values.readFloat("y=", 0, maxPixels, &y) && values.readFloat("width=", 0, maxPixels, &width) &&
        values.readFloat("height=", 0, maxPixels, &height) &&
        values.readInt("xoffset=", -kMaxPixels, kMaxPixels, &xOffset) &&
        values.readInt("yoffset=", -kMaxPixels, kMaxPixels, &yOffset) &&
        values.readInt("xadvance=", -kMaxPixels, kMaxPixels, &xAdvance);
    if (!read) {
        refuseLine("char", values.failure());
        return false;
    }

    auto* glyph = new BMFontGlyph();
    glyph->id = id;
    glyph->rect = GxRect(x, y, width, height);
    glyph->xOffset = static_cast<int16_t>(xOffset);
    glyph->yOffset = static_cast<int16_t>(yOffset);
    glyph->xAdvance = static_cast<int16_t>(xAdvance);
    // A later line for the same id wins.
    BMFontGlyph* replaced = nullptr;
    // HASH_REPLACE unlinks an older glyph of the same id and hands it back through `replaced`,
    // which stays null if there was none. The table does not free it, hence the delete, which does
    // nothing for null.
    HASH_REPLACE(hh, m_glyphs, id, sizeof(glyph->id), glyph, replaced);
    delete replaced;
    m_characterSet->insert(id);
    return true;
}

bool GxBMFontConfiguration::parseKerningLine(std::string_view line)
{
    LineValues values(line);
    uint32_t first = 0;
    uint32_t second = 0;
    int amount = 0;
    const bool read = values.readUnsigned("first=", &first) && values.readUnsigned("second=", &second) &&
        values.readInt("amount=", -kMaxPixels, kMaxPixels, &amount);
    if (!read) {
        refuseLine("kerning", values.failure());
        return false;
    }

    auto* entry = new KerningEntry();
    // kerningAmount builds its key with the same function and argument order; the two must stay
    // alike, or stored pairs are no longer found.
    entry->key = kerningKey(first, second);
    entry->amount = amount;
    KerningEntry* replaced = nullptr;
    HASH_REPLACE(hh, m_kerning, key, sizeof(entry->key), entry, replaced);
    delete replaced;
    return true;
}

// The glyph stays owned by the configuration and is gone when that is destroyed or a new glyph
// replaces it. An unknown id gives null.
const BMFontGlyph* GxBMFontConfiguration::glyphFor(uint32_t id) const
{
    BMFontGlyph* glyph = nullptr;
    HASH_FIND(hh, m_glyphs, &id, sizeof(id), glyph);
    return glyph;
}

int GxBMFontConfiguration::kerningAmount(uint32_t first, uint32_t second) const
{
    const uint64_t key = kerningKey(first, second);
    KerningEntry* entry = nullptr;
    HASH_FIND(hh, m_kerning, &key, sizeof(key), entry);
    // A pair that is not listed counts as 0, so callers can add the amount without a test.
    return entry != nullptr ? entry->amount : 0;
}

unsigned GxBMFontConfiguration::getGlyphCount() const
{
    return HASH_COUNT(m_glyphs);
}

unsigned GxBMFontConfiguration::getKerningCount() const
{
    return HASH_COUNT(m_kerning);
}

GxBMFontConfiguration* fontConfigurationFor(const char* fntFile)
{
    if (fntFile == nullptr) {
        engineLog("bitmap font: no description file named");
        return nullptr;
    }
    if (s_configurations == nullptr) {
        s_configurations = new GxDictionary();
    }
    // The cast holds because this function alone fills the dictionary. The key is the name as
    // passed, so two spellings of one file are parsed separately.
    if (auto* cached = static_cast<GxBMFontConfiguration*>(s_configurations->lookup(fntFile))) {
        return cached;
    }
    GxBMFontConfiguration* configuration = GxBMFontConfiguration::create(fntFile);
    // A failure is not remembered: the next call for the name reads the file again.
    if (configuration != nullptr) {
        s_configurations->put(configuration, fntFile);
    }
    return configuration;
}

void purgeFontConfigurationCache()
{
    if (s_configurations == nullptr) {
        return;
    }
    s_configurations->clear();
    s_configurations->release();
    // Without this, the next fontConfigurationFor would use the released dictionary instead of
    // making a new one.
    s_configurations = nullptr;
}

}  // namespace gx
