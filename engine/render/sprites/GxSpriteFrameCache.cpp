/*
 * Turns sprite sheet dictionaries into named frames. addFramesFromFile resolves the path, reads
 * the sheet, loads its texture and hands both to addFramesFromDictionary, which settles the format
 * once for the sheet and calls readFrame for names not yet known. readFrame lets a format reader
 * fill a FrameValues through a GxPlistEntryReader, which gathers failures, so it is asked once
 * after the keys were read. Frames live in one dictionary by name; a second one maps an alias to a
 * frame's name, not to the frame, so findFrame takes two steps for an alias.
 */
#include "engine/render/sprites/GxSpriteFrameCache.h"

#include <cstdlib>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/base/GxString.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxPlistEntryReader.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "engine/render/textures/GxTextureCache.h"

namespace gx {

namespace {

GxSpriteFrameCache* s_instance = nullptr;

// One frame as a sheet describes it, in pixels.
struct FrameValues {
    GxRect rect;
    bool rotated = false;
    GxPoint offset;
    GxSize originalSize;
};

// A failed read does not stop this function: readFrame asks the reader once at the end and drops
// the values if anything went wrong.
void readFormat0(GxPlistEntryReader& reader, FrameValues* values)
{
    GxRect& rect = values->rect;
    reader.number("x", &rect.origin.x);
    reader.number("y", &rect.origin.y);
    reader.number("width", &rect.size.width);
    reader.number("height", &rect.size.height);
    reader.number("offsetX", &values->offset.x);
    reader.number("offsetY", &values->offset.y);
    // The original size is read into integers first so that its magnitude can be taken in a wider
    // type: an "originalWidth" of -64 becomes 64.0.
    int originalWidth = 0;
    int originalHeight = 0;
    reader.integer("originalWidth", &originalWidth);
    reader.integer("originalHeight", &originalHeight);
    // Some writers store the original size negated; the magnitude is meant.
    values->originalSize = GxSize(static_cast<float>(std::llabs(originalWidth)),
        static_cast<float>(std::llabs(originalHeight)));
}

void readFormat1Or2(GxPlistEntryReader& reader, int format, FrameValues* values)
{
    reader.rect("frame", &values->rect);
    // A format 1 sheet that carries the key anyway keeps `rotated` at false, because the key is
    // not looked at.
    if (format == 2) {
        reader.flag("rotated", &values->rotated);
    }
    reader.point("offset", &values->offset);
    reader.size("sourceSize", &values->originalSize);
}

// The frame's values and, through `aliases`, the texts its other names are in.
void readFormat3(GxPlistEntryReader& reader, FrameValues* values, GxArray** aliases)
{
    // Only the origin of this rectangle is used. An origin of (10, 20) with a "spriteSize" of 30 x
    // 40 gives the rectangle (10, 20, 30, 40).
    GxRect textureRect;
    reader.rect("textureRect", &textureRect);
    values->rect.origin = textureRect.origin;
    reader.size("spriteSize", &values->rect.size);
    reader.point("spriteOffset", &values->offset);
    reader.size("spriteSourceSize", &values->originalSize);
    reader.flag("textureRotated", &values->rotated);
    *aliases = reader.array("aliases", GxPlistEntryReader::kOptional);
    if (*aliases == nullptr) {
        return;
    }
    for (GxObject* alias : **aliases) {
        // readFrame casts the aliases to GxString without a test of its own, so an element of
        // another kind has to fail the whole frame here.
        if (dynamic_cast<const GxString*>(alias) == nullptr) {
            reader.fail("an alias is not a text");
        }
    }
}

// The sheet's format from "metadata" -> "format": 0 without metadata or with an empty format.
// False, with a log line, for damaged metadata or a format the cache does not read.
bool sheetFormat(const GxDictionary* root, int* format)
{
    *format = 0;
    GxObject* value = root->lookup("metadata");
    if (value == nullptr) {
        return true;
    }
    GxPlistEntryReader metadata(dynamic_cast<GxDictionary*>(value));
    const GxString* text = metadata.text("format", GxPlistEntryReader::kOptional);
    // The format is looked at as text first, so that an absent or empty one keeps 0; a non-empty
    // one must then read as an integer.
    if (text != nullptr && text->length() > 0) {
        metadata.integer("format", format);
    }
    if (!metadata.ok()) {
        engineLog("sprite frame cache: sheet metadata refused: %s", metadata.problem().c_str());
        return false;
    }
    // readFrame relies on this range: it sends whatever is neither 0 nor 3 to the reader for
    // formats 1 and 2.
    if (*format < 0 || *format > GxSpriteFrameCache::kMaxSheetFormat) {
        engineLog("sprite frame cache: sheet format %d is not one of 0 to %d", *format,
            GxSpriteFrameCache::kMaxSheetFormat);
        return false;
    }
    return true;
}

}  // namespace

// ---- creation ----

GxSpriteFrameCache* GxSpriteFrameCache::getInstance()
{
    if (s_instance == nullptr) {
        s_instance = new GxSpriteFrameCache();
    }
    return s_instance;
}

void GxSpriteFrameCache::destroyInstance()
{
    gxSafeRelease(s_instance);
    s_instance = nullptr;
}

// Each dictionary starts with the one reference that the destructor gives back. Both exist for the
// cache's whole life, so the other methods use them without a null test.
GxSpriteFrameCache::GxSpriteFrameCache()
    : m_frames(new GxDictionary())
    , m_aliases(new GxDictionary())
{
}

GxSpriteFrameCache::~GxSpriteFrameCache()
{
    m_frames->release();
    m_aliases->release();
}

// ---- loading ----

std::string GxSpriteFrameCache::texturePathOf(const GxDictionary* root, const char* sheetPath)
{
    // A "metadata" value that is not a dictionary counts as absent here, and the path is then
    // formed from the sheet's own name.
    auto* metadata = dynamic_cast<GxDictionary*>(root->lookup("metadata"));
    if (metadata != nullptr) {
        GxPlistEntryReader reader(metadata);
        const GxString* name = reader.text("textureFileName", GxPlistEntryReader::kOptional);
        if (!reader.ok()) {
            engineLog("sprite frame cache: sheet \"%s\" refused: %s", sheetPath, reader.problem().c_str());
            return std::string();
        }
        if (name != nullptr && name->length() > 0) {
            return GxFileUtils::getInstance()->pathRelativeToFile(name->text(), sheetPath);
        }
    }
    const std::string path(sheetPath);
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory, not to an extension. "ui.v2/buttons" has
    // its last dot at 2 and its slash at 5 and is refused, while "ui.v2/buttons.plist" becomes
    // "ui.v2/buttons.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        engineLog("sprite frame cache: sheet \"%s\" names no texture and has no extension to replace", sheetPath);
        return std::string();
    }
    return path.substr(0, dot) + ".png";
}

bool GxSpriteFrameCache::addFramesFromFile(const char* sheetPath)
{
    if (sheetPath == nullptr) {
        engineLog("sprite frame cache: no sheet to read");
        return false;
    }
    // The key is the path exactly as the caller spells it. A second spelling of the same file is
    // read again, but names already in the cache are skipped then.
    if (m_loadedSheets.count(sheetPath) != 0) {
        return true;
    }
    GxFileUtils* files = GxFileUtils::getInstance();
    const std::string sheetFile = files->resolveDataPath(sheetPath);
    if (sheetFile.empty()) {
        engineLog("sprite frame cache: no sprite sheet \"%s\"", sheetPath);
        return false;
    }
    // This function owns the dictionary until the release below, so a return added in between
    // would have to release it too.
    GxDictionary* root = GxDictionary::readFile(sheetFile.c_str());
    if (root == nullptr) {
        engineLog("sprite frame cache: sprite sheet \"%s\" is no readable dictionary", sheetPath);
        return false;
    }
    bool added = false;
    const std::string texturePath = texturePathOf(root, sheetPath);
    if (!texturePath.empty()) {
        // A texture that cannot be had has been reported by the texture cache, once: a sheet that
        // failed is tried again on every screen that names it.
        if (GxTexture2D* texture = GxTextureCache::getInstance()->loadDataTexture(texturePath)) {
            added = addFramesFromDictionary(root, texture);
        }
    }
    root->release();
    // Success does not mean that every frame was good. A sheet with refused frames is remembered
    // as well, and those frames are not tried again by a later call.
    if (added) {
        m_loadedSheets.insert(sheetPath);
    }
    return added;
}

bool GxSpriteFrameCache::addFramesFromDictionary(const GxDictionary* root, GxTexture2D* texture)
{
    if (root == nullptr) {
        engineLog("sprite frame cache: no sheet dictionary");
        return false;
    }
    int format = 0;
    if (!sheetFormat(root, &format)) {
        return false;
    }
    const auto* frames = dynamic_cast<const GxDictionary*>(root->lookup("frames"));
    if (frames == nullptr) {
        engineLog("sprite frame cache: sheet without a \"frames\" dictionary");
        return false;
    }
    for (const GxDictionaryElement* element = frames->first(); element != nullptr; element = element->next()) {
        const char* name = element->stringKey();
        // The test comes before the entry is read, so a repeated name costs no parsing, and the
        // aliases listed by the later entry are not stored either.
        if (m_frames->lookup(name) != nullptr) {
            continue;
        }
        GxSpriteFrame* frame = readFrame(dynamic_cast<GxDictionary*>(element->value), format, texture, name);
        if (frame != nullptr) {
            // The dictionary takes its own reference, and the one from readFrame is given back,
            // which leaves the cache as the frame's owner.
            m_frames->put(frame, name);
            frame->release();
        }
    }
    return true;
}

GxSpriteFrame* GxSpriteFrameCache::readFrame(GxDictionary* entry, int format, GxTexture2D* texture,
    const char* name)
{
    GxPlistEntryReader reader(entry);
    FrameValues values;
    GxArray* aliases = nullptr;
    if (format == 0) {
        readFormat0(reader, &values);
    } else if (format == 3) {
        readFormat3(reader, &values, &aliases);
    } else {
        readFormat1Or2(reader, format, &values);
    }
    // Nothing is stored before this test, so a refused frame leaves no aliases behind that would
    // lead to a missing name.
    if (!reader.ok()) {
        engineLog("sprite frame cache: frame \"%s\" refused: %s", name, reader.problem().c_str());
        return nullptr;
    }
    if (aliases != nullptr) {
        // One string object serves all aliases of the frame; the local reference is dropped once
        // the dictionary holds it.
        auto* frameName = new GxString(name);
        for (GxObject* alias : *aliases) {
            m_aliases->put(frameName, static_cast<const GxString*>(alias)->text());
        }
        frameName->release();
    }
    auto* frame = new GxSpriteFrame();
    frame->initWithPixels(texture, values.rect, values.rotated, values.offset, values.originalSize);
    return frame;
}

// ---- lookup ----

GxSpriteFrame* GxSpriteFrameCache::findFrame(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    // A real frame name wins over an alias of the same spelling.
    if (GxObject* frame = m_frames->lookup(name)) {
        return static_cast<GxSpriteFrame*>(frame);
    }
    // Aliases are followed for one step only: alias to frame name, then frame name to frame. The
    // result is not retained for the caller.
    const auto* aliased = static_cast<const GxString*>(m_aliases->lookup(name));
    return aliased != nullptr ? static_cast<GxSpriteFrame*>(m_frames->lookup(aliased->text())) : nullptr;
}

uint32_t GxSpriteFrameCache::getFrameCount() const
{
    return m_frames->count();
}

}  // namespace gx
