// FAImageList: the textures of one frame-animation file, in the order of the file's image-name
// list, so that a part's image index picks its texture. Reference counted, so the players of one
// file (and the game's cache of loaded animations) share one list; destroying it takes its
// textures out of the texture cache. An image that cannot be loaded keeps its place in the
// order with no texture, and the parts drawn from it are skipped. A texture that something else
// still holds (another list, a sprite) stays in the cache when the list goes.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxObject.h"

namespace gx {
class GxTexture2D;
}

namespace gx::extension {

class FAData;

class FAImageList : public GxObject {
public:
    // Creation: an empty list with one reference, owned by the caller.
    FAImageList() = default;
    ~FAImageList() override;

    // Replaces the textures with those of every image the data names, in order. False, with a
    // log line, for no data.
    bool loadImages(const std::shared_ptr<const FAData>& data, const char* directory);
    // Appends the texture of the directory (null for none) followed by the name. A name that
    // would leave the resource directories, or an image that cannot be loaded, takes its place
    // without a texture; the texture cache reports it.
    void addImage(const char* name, const char* directory);
    // Takes every texture that nothing else holds out of the texture cache and empties the list.
    void releaseImages();

    // The texture at the index; null when the index is outside the list or its image is missing.
    GxTexture2D* texture(int index) const;
    uint32_t count() const { return m_textures.count(); }

private:
    // Textures, and a plain object in the place of each image that could not be loaded.
    GxArray m_textures;
};

}  // namespace gx::extension
