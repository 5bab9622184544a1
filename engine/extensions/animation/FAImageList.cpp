#include "engine/extensions/animation/FAImageList.h"

#include <string>

#include "engine/core/base/GxLog.h"
#include "engine/extensions/animation/FAData.h"
#include "engine/extensions/animation/faFiles.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"

namespace gx::extension {

namespace {

// The references of a texture only the texture cache and this list hold.
constexpr uint32_t kHeldByCacheAndList = 2;

}  // namespace

FAImageList::~FAImageList()
{
    releaseImages();
}

bool FAImageList::loadImages(const std::shared_ptr<const FAData>& data, const char* directory)
{
    if (data == nullptr) {
        engineLog("frame animation: no data to load images for");
        return false;
    }
    releaseImages();
    for (int index = 0; index < data->imageCount(); ++index) {
        addImage(data->imageName(index), directory);
    }
    return true;
}

void FAImageList::addImage(const char* name, const char* directory)
{
    // The texture cache refuses a name that leaves the resource directories and reports a picture
    // that cannot be read, once however many lists name it.
    if (name == nullptr) {
        engineLog("frame animation: an image without a name; its parts are not drawn");
    } else if (GxTexture2D* texture =
                   GxTextureCache::getInstance()->loadDataTexture(animationFileName(name, directory))) {
        m_textures.append(texture);
        return;
    }
    auto* missing = new GxObject();
    m_textures.append(missing);
    missing->release();
}

void FAImageList::releaseImages()
{
    if (m_textures.count() == 0) {
        return;
    }
    GxTextureCache* cache = GxTextureCache::getInstance();
    for (GxObject* entry : m_textures) {
        // Lists of other files and sprites may share a picture (the creatures' one sheet): while
        // another holder keeps it, it stays in the cache, so the next load finds it instead of
        // decoding a second copy beside it.
        auto* texture = dynamic_cast<GxTexture2D*>(entry);
        if (texture != nullptr && texture->getReferenceCount() <= kHeldByCacheAndList) {
            cache->removeTexture(texture);
        }
    }
    m_textures.clear();
}

GxTexture2D* FAImageList::texture(int index) const
{
    if (index < 0 || static_cast<uint32_t>(index) >= m_textures.count()) {
        return nullptr;
    }
    return dynamic_cast<GxTexture2D*>(m_textures.at(static_cast<uint32_t>(index)));
}

}  // namespace gx::extension
