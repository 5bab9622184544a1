/*
 * Makes system-font labels and sends their scene-file properties to the label's setters. Each
 * override offers the value to takeProperty under the names it knows and passes it on to the
 * tinted node loader when none of them took it, so unknown names still reach the shared handling
 * at the end of the chain. Alignment codes are checked before they are cast to the renderer's
 * enums.
 */
#include "engine/extensions/loaders/GxLabelTTFLoader.h"

#include "engine/core/base/GxLog.h"
#include "engine/render/text/GxLabelTTF.h"

namespace gx::extension {

namespace {

// The alignment codes run from 0 to this value in both directions.
constexpr int kLastAlignmentCode = 2;

// Alignment codes come from the scene file; a code the renderer does not know would leave the
// label without its text.
bool isAlignmentCode(const char* name, int value)
{
    if (value >= 0 && value <= kLastAlignmentCode) {
        return true;
    }
    engineLog("scene file: ignored %s %d (not an alignment)", name, value);
    return false;
}

}  // namespace

GxLabelTTFLoader* GxLabelTTFLoader::create()
{
    return gxFinishCreate(new GxLabelTTFLoader(), true);
}

GxNode* GxLabelTTFLoader::createNode(GxNode* /*parent*/, GxBReader* /*reader*/)
{
    return GxLabelTTF::create();
}

void GxLabelTTFLoader::applyFontName(GxNode* node, GxNode* parent, const char* name, const std::string& fontName,
    GxBReader* reader)
{
    const bool taken = takeProperty<GxLabelTTF>(node, name, "fontName", [&](GxLabelTTF* label) {
        label->setFontName(fontName.c_str());
    });
    if (!taken) {
        GxTintedNodeLoader::applyFontName(node, parent, name, fontName, reader);
    }
}

void GxLabelTTFLoader::applyText(GxNode* node, GxNode* parent, const char* name, const std::string& text,
    GxBReader* reader)
{
    if (!takeProperty<GxLabelTTF>(node, name, "string", [&](GxLabelTTF* label) { label->setString(text.c_str()); })) {
        GxTintedNodeLoader::applyText(node, parent, name, text, reader);
    }
}

void GxLabelTTFLoader::applyScaledFloat(GxNode* node, GxNode* parent, const char* name, float value,
    GxBReader* reader)
{
    // readScaledFloat has already multiplied the value by the scene scale when its type asked for
    // that, so it must not be scaled again here.
    if (!takeProperty<GxLabelTTF>(node, name, "fontSize", [&](GxLabelTTF* label) { label->setFontSize(value); })) {
        GxTintedNodeLoader::applyScaledFloat(node, parent, name, value, reader);
    }
}

void GxLabelTTFLoader::applyIntegerChoice(GxNode* node, GxNode* parent, const char* name, int value,
    GxBReader* reader)
{
    // The check sits inside the callback, so a bad code still counts as taken: a 3 is logged once
    // by isAlignmentCode and is not passed on to the base loader as an unknown name.
    const auto horizontal = [&](GxLabelTTF* label) {
        if (isAlignmentCode(name, value)) {
            label->setHorizontalAlignment(static_cast<TextHAlign>(value));
        }
    };
    const auto vertical = [&](GxLabelTTF* label) {
        if (isAlignmentCode(name, value)) {
            label->setVerticalAlignment(static_cast<TextVAlign>(value));
        }
    };
    // The vertical name is tried only when the horizontal one did not take the value.
    if (takeProperty<GxLabelTTF>(node, name, "horizontalAlignment", horizontal)
        || takeProperty<GxLabelTTF>(node, name, "verticalAlignment", vertical)) {
        return;
    }
    GxTintedNodeLoader::applyIntegerChoice(node, parent, name, value, reader);
}

void GxLabelTTFLoader::applySize(GxNode* node, GxNode* parent, const char* name, const GxSize& size,
    GxBReader* reader)
{
    if (!takeProperty<GxLabelTTF>(node, name, "dimensions", [&](GxLabelTTF* label) { label->setDimensions(size); })) {
        GxTintedNodeLoader::applySize(node, parent, name, size, reader);
    }
}

}  // namespace gx::extension
