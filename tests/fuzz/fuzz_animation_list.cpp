// Animation-list property lists from memory, read by the animation cache as it reads a list file,
// over a frame cache that knows the frames "a.png" and "b.png"; then every animation is copied the
// way sprites and scene files use them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/base/GxAutoreleasePoolStack.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/platform/files/GxPropertyList.h"
#include "engine/render/sprites/GxAnimation.h"
#include "engine/render/sprites/GxAnimationCache.h"
#include "engine/render/sprites/GxSpriteFrameCache.h"

namespace {

constexpr const char* kFrames =
    "<plist version=\"1.0\"><dict><key>frames</key><dict>"
    "<key>a.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{0,0}</string>"
    "<key>sourceSize</key><string>{4,4}</string></dict>"
    "<key>b.png</key><dict><key>frame</key><string>{{4,0},{4,4}}</string><key>offset</key><string>{0,0}</string>"
    "<key>sourceSize</key><string>{4,4}</string></dict>"
    "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gx::GxAutoreleasePoolStack::getInstance()->push();
    gx::GxDictionary* frames = gx::GxPropertyList::dictionaryFromMemory(kFrames, std::strlen(kFrames));
    gx::GxSpriteFrameCache::getInstance()->addFramesFromDictionary(frames, nullptr);
    gx::gxSafeRelease(frames);

    gx::GxDictionary* root = gx::GxPropertyList::dictionaryFromMemory(data, size);
    gx::GxAnimationCache* cache = gx::GxAnimationCache::getInstance();
    if (root != nullptr && cache->addAnimationsFromDictionary(root)) {
        const auto* animations = static_cast<const gx::GxDictionary*>(root->lookup("animations"));
        for (const gx::GxDictionaryElement* element = animations->first(); element != nullptr;
             element = element->next()) {
            if (gx::GxAnimation* animation = cache->findAnimation(element->stringKey())) {
                animation->copy()->release();
            }
        }
    }
    gx::gxSafeRelease(root);
    gx::GxAnimationCache::destroyInstance();
    gx::GxSpriteFrameCache::destroyInstance();
    gx::GxAutoreleasePoolStack::getInstance()->pop();
    return 0;
}
