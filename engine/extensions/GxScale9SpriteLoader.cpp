/*
 * Creates GxScale9Sprite nodes and applies their frame, preferred size and four insets. Each apply
 * method handles the names it knows when the node is a GxScale9Sprite and passes the rest to a
 * base loader. Two properties, the content size and the blend function, are accepted and dropped.
 */
#include "engine/extensions/GxScale9SpriteLoader.h"

#include "engine/extensions/GxScale9Sprite.h"

namespace gx::extension {

namespace {

using InsetSetter = void (GxScale9Sprite::*)(float);

// Pairs a property name with the setter it drives, so a further inset needs a new table row and no
// new branch in applyFloat.
struct InsetProperty {
    const char* name;
    InsetSetter setter;
};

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
    auto* sprite = dynamic_cast<GxScale9Sprite*>(node);
    if (sprite != nullptr && isProperty(name, "spriteFrame")) {
        sprite->replaceSpriteFrame(frame);
        return;
    }
    GxTintedNodeLoader::applySpriteFrame(node, parent, name, frame, reader);
}

void GxScale9SpriteLoader::applySize(GxNode* node, GxNode* parent, const char* name, const GxSize& size,
    GxBReader* reader)
{
    if (auto* sprite = dynamic_cast<GxScale9Sprite*>(node)) {
        // Consumed without effect: the size of this node comes in through the next property, and
        // the base loader must not apply this one.
        if (isProperty(name, "contentSize")) {
            return;
        }
        // The spelling is a key compared with the incoming name; changing it would send the
        // property to the base loader.
        if (isProperty(name, "preferedSize")) {
            sprite->setPreferredSize(size);
            return;
        }
    }
    GxTintedNodeLoader::applySize(node, parent, name, size, reader);
}

void GxScale9SpriteLoader::applyFloat(GxNode* node, GxNode* parent, const char* name, float value, GxBReader* reader)
{
    auto* sprite = dynamic_cast<GxScale9Sprite*>(node);
    const InsetProperty* property = findProperty(kInsetProperties, name);
    // Both tests are needed: the name may be an inset while the node is of another class, and then
    // the base loader gets the value.
    if (sprite != nullptr && property != nullptr) {
        (sprite->*property->setter)(value);
        return;
    }
    GxTintedNodeLoader::applyFloat(node, parent, name, value, reader);
}

void GxScale9SpriteLoader::applyBlendFunc(GxNode* node, GxNode* parent, const char* name,
    const gxBlendFunc& blendFunc, GxBReader* reader)
{
    if (dynamic_cast<GxScale9Sprite*>(node) != nullptr && isProperty(name, kBlendFuncProperty)) {
        return;
    }
    GxNodeLoader::applyBlendFunc(node, parent, name, blendFunc, reader);
}

}  // namespace gx::extension
