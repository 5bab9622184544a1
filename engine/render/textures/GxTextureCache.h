// GxTextureCache: loads every image file into a GxTexture2D once and hands the same texture to
// every later request for the file. A file's key is its full path as the file utilities resolve
// it, so two names of one file share a texture and the language- or screen-specific copy the
// search paths choose is the one cached. The loader is chosen by the name: PVR files (also in
// ".gz" and ".gxz" containers) go to the PVR loader, ".pkm" files to the ETC loader (which this
// platform lacks), everything else to the image decoder. Built-in textures made from memory are
// stored under a key of the caller's choosing.
//
// Sprites, frames, labels, scene-file loaders, the frame-animation player and the game load their
// textures here; the director removes the unused ones when memory runs low and destroys the
// cache at shutdown. Textures that could not be made are never cached. A picture that cannot be
// read (found in no resource directory, or something other than a regular file in its place) is
// never opened and is reported with one log line naming it and why, once for the cache's life:
// screens ask for their pictures again on every visit. Main thread only.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxDictionary;
class GxImage;
class GxTexture2D;

class GxTextureCache : public GxObject {
public:
    // Creation
    // The singleton, made empty on first use.
    static GxTextureCache* getInstance();
    // Releases the singleton and with it the cache's reference to every texture.
    static void destroyInstance();
    GxTextureCache();
    ~GxTextureCache() override;

    // Loading. The textures returned belong to the cache; a caller that keeps one retains it.
    // The texture of the file a name resolves to, loaded on the first request; null when the file
    // is missing or cannot be made into a texture (nothing is cached then).
    GxTexture2D* loadTexture(const char* fileName);
    // The texture of a picture a data file names (a scene file, a sprite sheet, an animation): a
    // name that would leave the resource directories is refused with a log line, any other is
    // loaded as loadTexture loads it.
    GxTexture2D* loadDataTexture(const std::string& name);
    GxTexture2D* loadPVRTexture(const char* fullPath);
    // ETC files cannot be loaded here: always null.
    GxTexture2D* loadETCTexture(const char* fullPath);
    // A texture of the image, stored under the resolved key (the texture already stored there is
    // returned instead). Without a key the texture is not cached and the caller owns its one
    // reference. Null when the texture cannot be made.
    GxTexture2D* addImageForKey(GxImage* image, const char* key);
    // The texture under the resolved key, or null.
    GxTexture2D* findTextureByKey(const char* key) const;
    uint32_t getTextureCount() const;

    // Removal. Nodes that retain a removed texture keep it; a later load makes a new one.
    void removeAllTextures();
    // Drops every texture nothing but the cache holds.
    void removeUnusedTextures();
    // Drops every entry that holds the texture; null does nothing.
    void removeTexture(GxTexture2D* texture);
    void removeTextureByKey(const char* key);

private:
    // Keeps the texture under the key and hands the creator's reference to the cache.
    GxTexture2D* store(GxTexture2D* texture, const std::string& key);
    GxTexture2D* loadImageTexture(const std::string& key, int imageFormat);
    // False, with the log line the first time, when the file of the key cannot be read.
    bool isReadable(const std::string& key);

    GxDictionary* m_textures = nullptr;
    // The keys of the pictures reported as unreadable.
    std::set<std::string> m_unreadable;
};

}  // namespace gx
