/*
 * Turns the text and percentages of a scene file into sizes, textures and sprite frames. An image
 * without a sheet goes through textureOf and becomes a frame of its own; one with a sheet is
 * looked up in the shared frame cache, after the reader's set of loaded sheets has decided whether
 * the sheet must be added first.
 */
#include "engine/extensions/scenefile/gxSceneFileValues.h"

#include <cmath>

#include "engine/core/math/GxGeometry.h"
#include "engine/extensions/scenefile/GxBReader.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "engine/render/sprites/GxSpriteFrameCache.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"

namespace gx::extension {

namespace {

constexpr float kPercent = 100.0f;

}  // namespace

float percentOf(float value, float dimension)
{
    // 35 percent of 50 is 17.5 and gives 17; -35 percent gives -17, where floor would give -18.
    return std::trunc(value * dimension / kPercent);
}

GxTexture2D* textureOf(const std::string& imageName)
{
    if (imageName.empty()) {
        return nullptr;
    }
    return GxTextureCache::getInstance()->loadDataTexture(imageName);
}

GxSpriteFrame* spriteFrameOf(GxBReader* reader, const std::string& sheet, const std::string& image)
{
    if (image.empty()) {
        return nullptr;
    }
    if (sheet.empty()) {
        GxTexture2D* texture = textureOf(image);
        if (texture == nullptr) {
            return nullptr;
        }
        const GxSize size = texture->getContentSize();
        return GxSpriteFrame::create(texture, GxRect(0.0f, 0.0f, size.width, size.height));
    }
    GxSpriteFrameCache* frames = GxSpriteFrameCache::getInstance();
    // A sheet is tried once per load, also when it cannot be read (the cache has logged why).
    if (reader->loadedSpriteSheets().insert(sheet).second) {
        // insert reports true only for a name new to the set, so later images of the sheet go
        // straight to the lookup.
        frames->addFramesFromFile(sheet.c_str());
    }
    return frames->findFrame(image.c_str());
}

}  // namespace gx::extension
