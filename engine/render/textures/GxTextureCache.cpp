/*
 * Turns picture names into shared textures through one dictionary keyed by resolved path.
 * loadTexture resolves the name, answers from the dictionary when it can, checks that the file can
 * be read and then picks a loader by name; a loader that succeeds ends in store, which leaves the
 * new texture's one reference with the dictionary. Textures handed out are therefore borrowed,
 * apart from one made by addImageForKey without a key. Finding and removing by key resolve it the
 * same way, so a short name finds what it loaded.
 */
#include "engine/render/textures/GxTextureCache.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/base/GxTextEncoding.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/image/GxImage.h"
#include "engine/render/textures/GxTexture2D.h"

namespace gx {

namespace {

GxTextureCache* s_instance = nullptr;

enum class Loader { kPVR, kETC, kImage };

// The loader a name part picks; the first part found anywhere in the lower-cased path decides.
struct NamePart {
    const char* part;
    Loader loader;
    GxImageFormat imageFormat;
};

// The order decides when several parts occur: "hero.pvr.gz" and even "hero.pvr.png" go to the PVR
// loader, whose part is tested first.
constexpr std::array<NamePart, 8> kNameParts = {{
    {".pvr", Loader::kPVR, kGxImageFormatOther},
    {".pkm", Loader::kETC, kGxImageFormatOther},
    {".png", Loader::kImage, kGxImageFormatPNG},
    {".jpg", Loader::kImage, kGxImageFormatJPEG},
    {".jpeg", Loader::kImage, kGxImageFormatJPEG},
    {".tif", Loader::kImage, kGxImageFormatTIFF},
    {".webp", Loader::kImage, kGxImageFormatWebP},
    {"", Loader::kImage, kGxImageFormatOther},
}};

const NamePart& namePartOf(const std::string& path)
{
    // The empty last part is found in every path.
    return *std::find_if(kNameParts.begin(), kNameParts.end(),
        [&path](const NamePart& p) { return containsIgnoringCase(path, p.part); });
}

// An empty result means there is no usable key; callers test for it before they touch the
// dictionary.
std::string resolvedKey(const char* name)
{
    if (name == nullptr) {
        return std::string();
    }
    return GxFileUtils::getInstance()->resolvePath(name);
}

}  // namespace

// ---- creation ----

GxTextureCache* GxTextureCache::getInstance()
{
    if (s_instance == nullptr) {
        s_instance = new GxTextureCache();
    }
    return s_instance;
}

void GxTextureCache::destroyInstance()
{
    // The pointer is cleared before the release, so getInstance cannot hand out a cache that is
    // being destroyed.
    GxTextureCache* instance = s_instance;
    s_instance = nullptr;
    gxSafeRelease(instance);
}

GxTextureCache::GxTextureCache()
    : m_textures(new GxDictionary())
{
}

GxTextureCache::~GxTextureCache()
{
    m_textures->release();
}

// ---- loading ----

GxTexture2D* GxTextureCache::loadTexture(const char* fileName)
{
    const std::string key = resolvedKey(fileName);
    if (key.empty()) {
        return nullptr;
    }
    // Looked up before isReadable, so a cached picture skips that check.
    if (auto* cached = static_cast<GxTexture2D*>(m_textures->lookup(key))) {
        return cached;
    }
    if (!isReadable(key)) {
        return nullptr;
    }
    const NamePart& part = namePartOf(key);
    switch (part.loader) {
    case Loader::kPVR:
        return loadPVRTexture(key.c_str());
    case Loader::kETC:
        return loadETCTexture(key.c_str());
    case Loader::kImage:
        break;
    }
    return loadImageTexture(key, part.imageFormat);
}

GxTexture2D* GxTextureCache::loadDataTexture(const std::string& name)
{
    // Resolution refuses a name that leaves the resource directories with a log line; a picture
    // it finds nowhere is this cache's to report.
    const std::string path = GxFileUtils::getInstance()->resolveDataPath(name.c_str());
    if (path.empty() && isEscapingPath(name)) {
        return nullptr;
    }
    // An unresolved name that stays inside the directories goes on as written, so that isReadable
    // can report it.
    return loadTexture(path.empty() ? name.c_str() : path.c_str());
}

bool GxTextureCache::isReadable(const std::string& key)
{
    GxFileUtils* files = GxFileUtils::getInstance();
    // A name found nowhere comes back from resolution as itself; it is never opened relative to the
    // working directory.
    const std::string reason =
        files->isAbsolutePath(key) ? unreadableReason(key) : files->unresolvedReason(key.c_str());
    if (reason.empty()) {
        return true;
    }
    // insert tells whether the key is new, which limits the log to one line per key. The check
    // itself runs again on each request, so a file that becomes readable later is loaded.
    if (m_unreadable.insert(key).second) {
        engineLog("texture cache: picture \"%s\" cannot be read: %s; it is not drawn", key.c_str(), reason.c_str());
    }
    return false;
}

GxTexture2D* GxTextureCache::loadImageTexture(const std::string& key, int imageFormat)
{
    auto* image = new GxImage();
    GxTexture2D* texture = nullptr;
    if (image->initWithFile(key.c_str(), static_cast<GxImageFormat>(imageFormat))) {
        texture = new GxTexture2D();
        if (texture->initWithImage(image)) {
            texture = store(texture, key);
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

// The path is used as the key just as given, without resolving it; loadTexture passes one that is
// already resolved.
GxTexture2D* GxTextureCache::loadPVRTexture(const char* fullPath)
{
    if (fullPath == nullptr) {
        return nullptr;
    }
    if (auto* cached = static_cast<GxTexture2D*>(m_textures->lookup(fullPath))) {
        return cached;
    }
    auto* texture = new GxTexture2D();
    if (!texture->initWithPVRFile(fullPath)) {
        texture->release();
        return nullptr;
    }
    return store(texture, fullPath);
}

GxTexture2D* GxTextureCache::loadETCTexture(const char* fullPath)
{
    auto* texture = new GxTexture2D();
    const bool loaded = texture->initWithETCFile(fullPath);
    // The null test keeps store from being given a std::string built from a null pointer.
    if (!loaded || fullPath == nullptr) {
        texture->release();
        return nullptr;
    }
    return store(texture, fullPath);
}

GxTexture2D* GxTextureCache::addImageForKey(GxImage* image, const char* key)
{
    const std::string resolved = resolvedKey(key);
    if (!resolved.empty()) {
        if (auto* cached = static_cast<GxTexture2D*>(m_textures->lookup(resolved))) {
            return cached;
        }
    }
    auto* texture = new GxTexture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    return resolved.empty() ? texture : store(texture, resolved);
}

// put comes before release because the dictionary takes its own reference; giving up the creator's
// first would destroy the texture. The count then stands at 1 until someone retains the texture.
GxTexture2D* GxTextureCache::store(GxTexture2D* texture, const std::string& key)
{
    m_textures->put(texture, key);
    texture->release();
    return texture;
}

GxTexture2D* GxTextureCache::findTextureByKey(const char* key) const
{
    const std::string resolved = resolvedKey(key);
    if (resolved.empty()) {
        return nullptr;
    }
    return static_cast<GxTexture2D*>(m_textures->lookup(resolved));
}

uint32_t GxTextureCache::getTextureCount() const
{
    // Counts entries, so a texture stored under two keys counts twice.
    return m_textures->count();
}

// ---- removal ----

void GxTextureCache::removeAllTextures()
{
    m_textures->clear();
}

void GxTextureCache::removeUnusedTextures()
{
    // Collected first: removing an entry destroys its texture.
    std::vector<GxDictionaryElement*> unused;
    for (GxDictionaryElement* element = m_textures->first(); element != nullptr; element = element->next()) {
        // A count of 1 is the dictionary's own reference. A texture just loaded and not yet
        // retained by its caller has that count too and is dropped.
        if (element->value->getReferenceCount() == 1) {
            unused.push_back(element);
        }
    }
    for (GxDictionaryElement* element : unused) {
        m_textures->removeElement(element);
    }
}

void GxTextureCache::removeTexture(GxTexture2D* texture)
{
    if (texture == nullptr) {
        return;
    }
    // One texture may sit under several keys, so they are gathered first and erased together. The
    // texture may be destroyed by this, so it is not used afterwards.
    GxArray* keys = m_textures->keysOf(texture);
    if (keys != nullptr) {
        m_textures->eraseKeys(keys);
    }
}

void GxTextureCache::removeTextureByKey(const char* key)
{
    const std::string resolved = resolvedKey(key);
    if (!resolved.empty()) {
        m_textures->erase(resolved);
    }
}

}  // namespace gx
