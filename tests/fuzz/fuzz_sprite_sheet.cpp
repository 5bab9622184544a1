// Sprite-sheet property lists from memory, read by the frame cache as it reads a sheet file (with
// no texture), then every frame looked up by name the way sprites find them.
#include <cstddef>
#include <cstdint>

#include "engine/core/base/GxAutoreleasePoolStack.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/platform/files/GxPropertyList.h"
#include "engine/render/sprites/GxSpriteFrame.h"
#include "engine/render/sprites/GxSpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gx::GxAutoreleasePoolStack::getInstance()->push();
    gx::GxDictionary* root = gx::GxPropertyList::dictionaryFromMemory(data, size);
    gx::GxSpriteFrameCache* cache = gx::GxSpriteFrameCache::getInstance();
    if (root != nullptr && cache->addFramesFromDictionary(root, nullptr)) {
        const auto* frames = static_cast<const gx::GxDictionary*>(root->lookup("frames"));
        for (const gx::GxDictionaryElement* element = frames->first(); element != nullptr; element = element->next()) {
            if (gx::GxSpriteFrame* frame = cache->findFrame(element->stringKey())) {
                frame->getRect();
            }
        }
    }
    gx::gxSafeRelease(root);
    gx::GxSpriteFrameCache::destroyInstance();
    gx::GxAutoreleasePoolStack::getInstance()->pop();
    return 0;
}
