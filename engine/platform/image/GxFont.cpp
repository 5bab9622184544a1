/*
 * Turns a font name and pixel size into line metrics and glyphs, with one process-wide registry
 * behind all fonts. GxFont::create asks the registry for a family, which is resolved through
 * fontconfig on the first request and then kept, failures included. The registry owns the FreeType
 * library, the faces and the families, while a GxFont holds only a raw pointer to its family.
 * glyphFor tries the family's own face and then its ranked fallbacks. Since fonts of different
 * sizes share a face, loadGlyph sets the size before it loads, and the face's glyph slot keeps the
 * result only until the next load.
 */
#include "engine/platform/image/GxFont.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <map>

#include "engine/core/base/GxLog.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__. The
// tests are nested because a compiler without __has_feature could not parse its use in a single
// condition.
#define GX_LEAK_CHECKER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GX_LEAK_CHECKER 1
#endif
#if defined(GX_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

namespace gx {

namespace {

// The family fontconfig resolves to the system's default sans font.
constexpr const char* kSystemFontFamily = "sans-serif";

// unique_ptr calls these deleters only for a non-null pointer, so a failed fontconfig call can be
// wrapped directly and tested afterwards.
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
using PatternRef = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetRef = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSetRef = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

// fontconfig (2.14) loses a few blocks while it parses its configuration files; they are not
// ours to free, so the leak checker of the sanitizer build is told to look away meanwhile.
bool initialiseFontconfig()
{
#if defined(GX_LEAK_CHECKER)
    __lsan::ScopedDisabler parserLeaks;
#endif
    return FcInit() == FcTrue;
}

// 26.6 fixed point up to whole pixels; negative values count as 0.
int ceilPixels(FT_Pos value)
{
    // Adding 63 before the division rounds up: 64 (one pixel) gives 127 / 64 = 1, and 65 gives 128
    // / 64 = 2.
    return value <= 0 ? 0 : static_cast<int>((value + 63) / 64);
}

// The returned text belongs to the pattern: it must not be freed and is valid only while the
// pattern lives. Null means that the property has no value at this index, which is how fontIsNamed
// finds the end of a list.
const char* stringOf(const FcPattern* pattern, const char* property, int index)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, property, index, &value) != FcResultMatch) {
        return nullptr;
    }
    return reinterpret_cast<const char*>(value);
}

// True when the font carries the name as one of its families, full names or PostScript names.
bool fontIsNamed(const FcPattern* font, const std::string& name)
{
    for (const char* property : {FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME}) {
        for (int i = 0; const char* value = stringOf(font, property, i); ++i) {
            if (strcasecmp(value, name.c_str()) == 0) {
                return true;
            }
        }
    }
    return false;
}

// A request for a family with fontconfig's configured substitutions and defaults applied.
PatternRef familyRequest(const char* family)
{
    // The order matters: the family has to be in the pattern before the configured substitutions
    // can act on it, and the defaults then fill in what is still unset. Matching and sorting both
    // expect a pattern prepared this way.
    PatternRef request(FcPatternCreate());
    if (!request) {
        return nullptr;
    }
    FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    return request;
}

// fontconfig returns the closest font it has, even when no installed font carries the requested
// name, so a caller that needs the named font must check the result with fontIsNamed.
PatternRef bestMatch(const FcPattern* request)
{
    FcResult result = FcResultNoMatch;
    return PatternRef(FcFontMatch(nullptr, const_cast<FcPattern*>(request), &result));
}

// An installed font with this full or PostScript name ("DejaVu Sans Bold", "DejaVuSans-Bold").
PatternRef fontWithFaceName(const std::string& name)
{
    // An empty pattern matches every installed font. The listed properties are the only ones the
    // results carry: the names for the comparison, and the file and index that faceFor needs.
    PatternRef everything(FcPatternCreate());
    ObjectSetRef properties(FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_FILE, FC_INDEX, nullptr));
    if (!everything || !properties) {
        return nullptr;
    }
    FontSetRef fonts(FcFontList(nullptr, everything.get(), properties.get()));
    if (!fonts) {
        return nullptr;
    }
    for (int i = 0; i < fonts->nfont; ++i) {
        if (fontIsNamed(fonts->fonts[i], name)) {
            // The font set owns its patterns and is destroyed on return, so the match has to be
            // duplicated to outlive it.
            return PatternRef(FcPatternDuplicate(fonts->fonts[i]));
        }
    }
    return nullptr;
}

}  // namespace

// What one requested name resolved to. The faces are borrowed from the registry, which may share
// them between families, so they are not released here; the fallback set is owned.
struct GxFontFamily {
    FT_Face face = nullptr;
    std::string familyName;
    // fontconfig's ranking of the installed fonts for this one, best first.
    FontSetRef fallbacks;
    // The fallback face of each character met so far; null when no font has it.
    std::map<char32_t, FT_Face> fallbackFaces;
};

namespace {

class FontRegistry {
public:
    static FontRegistry& instance()
    {
        static FontRegistry registry;
        return registry;
    }
    ~FontRegistry()
    {
        // The families only borrow faces, so they go first. Faces must be released before the
        // library, because FT_Done_FreeType destroys the faces still open and a later FT_Done_Face
        // would touch freed memory.
        m_families.clear();
        for (auto& entry : m_faces) {
            if (entry.second != nullptr) {
                FT_Done_Face(entry.second);
            }
        }
        if (m_library != nullptr) {
            FT_Done_FreeType(m_library);
        }
    }
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    FT_Library library() const { return m_library; }

    // Resolved once per name; null when neither the name nor the system font can be loaded.
    GxFontFamily* familyFor(const std::string& name)
    {
        auto found = m_families.find(name);
        if (found == m_families.end()) {
            // A null result is stored as well, so a name that cannot be resolved is not searched
            // for again. Map entries are never erased before the registry ends, which keeps the
            // returned pointer valid for the fonts holding it.
            found = m_families.emplace(name, resolve(name)).first;
        }
        return found->second.get();
    }

    FT_Face fallbackFaceFor(GxFontFamily& family, char32_t character)
    {
        auto found = family.fallbackFaces.find(character);
        if (found != family.fallbackFaces.end()) {
            return found->second;
        }
        FT_Face face = nullptr;
        // Walks the ranking from best to worst and stops at the first usable face. Without a
        // ranking the loop does not run, and the character is remembered as having no fallback.
        for (int i = 0; family.fallbacks && i < family.fallbacks->nfont && face == nullptr; ++i) {
            const FcPattern* font = family.fallbacks->fonts[i];
            FcCharSet* characters = nullptr;
            // The character set stored in the pattern rules out most fonts without opening their
            // files.
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch ||
                !FcCharSetHasChar(characters, character)) {
                continue;
            }
            FT_Face candidate = faceFor(font);
            // The opened face is asked too, since the file may fail to load or its active
            // character map may lack the character. glyphFor relies on this for a non-zero index.
            if (candidate != nullptr && FT_Get_Char_Index(candidate, character) != 0) {
                face = candidate;
            }
        }
        family.fallbackFaces.emplace(character, face);
        return face;
    }

private:
    FontRegistry()
    {
        if (FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
        }
        m_fontconfigReady = initialiseFontconfig();
    }

    // Tries the name as a family, then as a full or PostScript name, and last the system font.
    // Null is left for the case where the system font fails too.
    std::unique_ptr<GxFontFamily> resolve(const std::string& name)
    {
        if (m_library == nullptr || !m_fontconfigReady) {
            return nullptr;
        }
        if (!name.empty()) {
            PatternRef request = familyRequest(name.c_str());
            PatternRef match = request ? bestMatch(request.get()) : nullptr;
            // For "DejaVuSans-Bold" the family search may return an unrelated font, so the face
            // names are searched next. The request is then rebuilt from the found font's family,
            // so that the fallbacks are ranked for that family and not for an unknown name.
            if (!match || !fontIsNamed(match.get(), name)) {
                match = fontWithFaceName(name);
                const char* family = match ? stringOf(match.get(), FC_FAMILY, 0) : nullptr;
                request = family != nullptr ? familyRequest(family) : nullptr;
            }
            if (std::unique_ptr<GxFontFamily> resolved = familyOf(request.get(), match.get())) {
                return resolved;
            }
        }
        PatternRef request = familyRequest(kSystemFontFamily);
        PatternRef match = request ? bestMatch(request.get()) : nullptr;
        return familyOf(request.get(), match.get());
    }

    std::unique_ptr<GxFontFamily> familyOf(const FcPattern* request, const FcPattern* font)
    {
        // Accepts null for either pattern, so resolve can pass on a failed lookup and simply move
        // to its next choice.
        if (request == nullptr || font == nullptr) {
            return nullptr;
        }
        FT_Face face = faceFor(font);
        if (face == nullptr) {
            return nullptr;
        }
        auto family = std::make_unique<GxFontFamily>();
        family->face = face;
        family->familyName = face->family_name != nullptr ? face->family_name : "";
        FcResult result = FcResultNoMatch;
        // FcTrue drops fonts that add no characters beyond those ranked before them, which keeps
        // the fallback search short.
        family->fallbacks.reset(FcFontSort(nullptr, const_cast<FcPattern*>(request), FcTrue, nullptr, &result));
        return family;
    }

    // Only scalable faces: text is drawn at any size and stroked along its outlines.
    FT_Face faceFor(const FcPattern* font)
    {
        const char* file = stringOf(font, FC_FILE, 0);
        if (file == nullptr) {
            return nullptr;
        }
        int index = 0;
        // A pattern without an index leaves 0, the first face of the file. The index is part of
        // the key because a font collection holds several faces in one file.
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        const std::string key = std::string(file) + "#" + std::to_string(index);
        auto found = m_faces.find(key);
        if (found != m_faces.end()) {
            return found->second;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, file, index, &face) != 0) {
            face = nullptr;
        } else if (!FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            face = nullptr;
        }
        // Failures are stored as null, so a broken or bitmap-only file is opened only once.
        m_faces.emplace(key, face);
        return face;
    }

    FT_Library m_library = nullptr;
    bool m_fontconfigReady = false;
    // By file and face index; null for a file that could not be loaded.
    std::map<std::string, FT_Face> m_faces;
    // By the name asked for.
    std::map<std::string, std::unique_ptr<GxFontFamily>> m_families;
};

}  // namespace

std::unique_ptr<GxFont> GxFont::create(const std::string& name, int pixelSize)
{
    if (pixelSize < 1 || pixelSize > kMaxPixelSize) {
        engineLog("font \"%s\" refused: size %d is outside 1..%d pixels", name.c_str(), pixelSize, kMaxPixelSize);
        return nullptr;
    }
    GxFontFamily* family = FontRegistry::instance().familyFor(name);
    if (family == nullptr) {
        engineLog("font \"%s\": neither it nor the system font can be loaded", name.c_str());
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<GxFont> font(new GxFont(family, pixelSize));
    if (!font->useSize(family->face)) {
        engineLog("font \"%s\" cannot be set to %d pixels", name.c_str(), pixelSize);
        return nullptr;
    }
    // These metrics belong to the shared face and change when another font sets its size, so they
    // are read right after useSize and kept as whole pixels.
    const FT_Size_Metrics& metrics = family->face->size->metrics;
    font->m_ascent = ceilPixels(metrics.ascender);
    // The descender is negative below the baseline, hence the sign change. With an ascent of 16, a
    // descent of 4 and a face height of 18 pixels, the line height is max(18, 20) = 20, so
    // adjacent lines do not overlap.
    font->m_lineHeight = std::max(ceilPixels(metrics.height), font->m_ascent + ceilPixels(-metrics.descender));
    return font;
}

GxFont::GxFont(GxFontFamily* family, int pixelSize)
    : m_family(family)
    , m_pixelSize(pixelSize)
{
}

const std::string& GxFont::familyName() const
{
    return m_family->familyName;
}

GxGlyphRef GxFont::glyphFor(char32_t character)
{
    GxGlyphRef glyph{m_family->face, FT_Get_Char_Index(m_family->face, character), 0};
    // Index 0 is the missing-glyph box. It stays in place, with the font's own face, when no
    // fallback covers the character.
    if (glyph.index == 0) {
        if (FT_Face fallback = FontRegistry::instance().fallbackFaceFor(*m_family, character)) {
            glyph.face = fallback;
            glyph.index = FT_Get_Char_Index(fallback, character);
        }
    }
    if (loadGlyph(glyph.face, glyph.index, FT_LOAD_DEFAULT)) {
        glyph.advance = glyph.face->glyph->advance.x;
    }
    return glyph;
}

bool GxFont::loadGlyph(FT_Face face, FT_UInt index, FT_Int32 flags) const
{
    return useSize(face) && FT_Load_Glyph(face, index, flags) == 0;
}

FT_Library GxFont::library()
{
    return FontRegistry::instance().library();
}

bool GxFont::useSize(FT_Face face) const
{
    // The face may still have the size of another font that used it last. Setting the size is
    // skipped when it already matches; a width of 0 in the call means the same as the height.
    if (face->size->metrics.x_ppem == m_pixelSize && face->size->metrics.y_ppem == m_pixelSize) {
        return true;
    }
    return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(m_pixelSize)) == 0;
}

}  // namespace gx
