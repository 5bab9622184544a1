/*
 * Routes scene-file properties to a GxScale9Sprite by exact name and hands other names to the base
 * chain. Each apply method gives a small lambda to takeProperty or takeTableProperty, which answer
 * false for another node class or name; that answer decides whether the base is called. These
 * methods store nothing in the loader.
 */
#include "engine/extensions/loaders/GxScale9SpriteLoader.h"

#include "engine/extensions/widgets/GxScale9Sprite.h"

namespace gx::extension {

namespace {

using InsetSetter = void (GxScale9Sprite::*)(float);

struct InsetProperty {
    const char* name;
    InsetSetter setter;
};

// Pairs each inset's name with its setter, so applyFloat needs one lookup: "insetTop" with 12
// finds the second entry and calls setInsetTop(12).
constexpr InsetProperty kInsetProperties[] = {
    {"insetLeft", &GxScale9Sprite::setInsetLeft},
    {"insetTop", &GxScale9Sprite::setInsetTop},
    {"insetRight", &GxScale9Sprite::setInsetRight},
    {"insetBottom", &GxScale9Sprite::setInsetBottom},
};

}  // namespace

GxScale9SpriteLoader* GxScale9SpriteLoader::create()
{
    return gxFinishCreate(new GxScale9SpriteLoader(), true);
}

GxNode* GxScale9SpriteLoader::createNode(GxNode* /*parent*/, GxBReader* /*reader*/)
{
    return GxScale9Sprite::create();
}

void GxScale9SpriteLoader::applySpriteFrame(GxNode* node, GxNode* parent, const char* name, GxSpriteFrame* frame,
    GxBReader* reader)
{
    const bool taken = takeProperty<GxScale9Sprite>(node, name, "spriteFrame", [&](GxScale9Sprite* sprite) {
        sprite->replaceSpriteFrame(frame);
    });
    if (!taken) {
        GxTintedNodeLoader::applySpriteFrame(node, parent, name, frame, reader);
    }
}

// "contentSize" is matched with an empty lambda so that it counts as taken and does not reach the
// base chain. Names are compared byte for byte, so the spelling "preferedSize" has to stay.
void GxScale9SpriteLoader::applySize(GxNode* node, GxNode* parent, const char* name, const GxSize& size,
    GxBReader* reader)
{
    // The size follows "preferedSize" alone.
    if (takeProperty<GxScale9Sprite>(node, name, "contentSize", [](GxScale9Sprite*) {})
        || takeProperty<GxScale9Sprite>(node, name, "preferedSize",
            [&](GxScale9Sprite* sprite) { sprite->setPreferredSize(size); })) {
        return;
    }
    GxTintedNodeLoader::applySize(node, parent, name, size, reader);
}

void GxScale9SpriteLoader::applyFloat(GxNode* node, GxNode* parent, const char* name, float value, GxBReader* reader)
{
    const bool taken = takeTableProperty<GxScale9Sprite>(node, name, kInsetProperties,
        [&](GxScale9Sprite* sprite, const InsetProperty& property) { (sprite->*property.setter)(value); });
    if (!taken) {
        GxTintedNodeLoader::applyFloat(node, parent, name, value, reader);
    }
}

void GxScale9SpriteLoader::applyBlendFunc(GxNode* node, GxNode* parent, const char* name,
    const gxBlendFunc& blendFunc, GxBReader* reader)
{
    // The nine parts keep the blending of their own sprites.
    if (!takeProperty<GxScale9Sprite>(node, name, kBlendFuncProperty, [](GxScale9Sprite*) {})) {
        // Calls GxNodeLoader directly, past GxTintedNodeLoader, whose own step would set the
        // blending on a node with that interface.
        GxNodeLoader::applyBlendFunc(node, parent, name, blendFunc, reader);
    }
}

}  // namespace gx::extension
