/*
 * Creates a text label and applies its font, text, size and alignment properties. Each apply
 * method follows one pattern: check that the node is a GxLabelTTF, match the property name, set
 * the value and return. A different node type or an unmatched name goes to GxTintedNodeLoader, so
 * inherited properties keep working. Alignment codes alone are checked before use, because they
 * are cast to enums.
 */
#include "engine/extensions/GxLabelTTFLoader.h"

#include "engine/core/GxLog.h"
#include "engine/render/GxLabelTTF.h"

namespace gx::extension {

namespace {

// The alignment codes run from 0 to this value in both directions.
constexpr int kLastAlignmentCode = 2;

// Alignment codes come from the scene file; a code the renderer does not know would leave the
// label without its text.
bool isAlignmentCode(const char* name, int value)
{
    // Accepts 0, 1 and 2; a code of -1 or 3 is logged with its property name and refused.
    if (value >= 0 && value <= kLastAlignmentCode) {
        return true;
    }
    engineLog("scene file: ignored %s %d (not an alignment)", name, value);
    return false;
}

}  // namespace

GxLabelTTFLoader* GxLabelTTFLoader::create()
{
    // There is no separate init step that could fail, so success is passed directly.
    return gxFinishCreate(new GxLabelTTFLoader(), true);
}

GxNode* GxLabelTTFLoader::createNode(GxNode* /*parent*/, GxBReader* /*reader*/)
{
    return GxLabelTTF::create();
}

void GxLabelTTFLoader::applyFontName(GxNode* node, GxNode* parent, const char* name, const std::string& fontName,
    GxBReader* reader)
{
    // The cast guards against a node that is not a label; null sends the property to the base
    // loader.
    auto* label = dynamic_cast<GxLabelTTF*>(node);
    if (label != nullptr && isProperty(name, "fontName")) {
        label->setFontName(fontName.c_str());
        return;
    }
    GxTintedNodeLoader::applyFontName(node, parent, name, fontName, reader);
}

void GxLabelTTFLoader::applyText(GxNode* node, GxNode* parent, const char* name, const std::string& text,
    GxBReader* reader)
{
    auto* label = dynamic_cast<GxLabelTTF*>(node);
    if (label != nullptr && isProperty(name, "string")) {
        label->setString(text.c_str());
        return;
    }
    GxTintedNodeLoader::applyText(node, parent, name, text, reader);
}

void GxLabelTTFLoader::applyScaledFloat(GxNode* node, GxNode* parent, const char* name, float value,
    GxBReader* reader)
{
    auto* label = dynamic_cast<GxLabelTTF*>(node);
    if (label != nullptr && isProperty(name, "fontSize")) {
        label->setFontSize(value);
        return;
    }
    GxTintedNodeLoader::applyScaledFloat(node, parent, name, value, reader);
}

// Handles both alignment directions. A refused code still counts as handled: with
// "verticalAlignment" and 5, the message is logged, the label keeps its present alignment, and the
// base loader is not asked about a name that belongs to this class.
void GxLabelTTFLoader::applyIntegerChoice(GxNode* node, GxNode* parent, const char* name, int value,
    GxBReader* reader)
{
    auto* label = dynamic_cast<GxLabelTTF*>(node);
    if (label != nullptr && isProperty(name, "horizontalAlignment")) {
        if (isAlignmentCode(name, value)) {
            // The cast itself would accept any integer, so the range check has to come first.
            label->setHorizontalAlignment(static_cast<TextHAlign>(value));
        }
        return;
    }
    if (label != nullptr && isProperty(name, "verticalAlignment")) {
        if (isAlignmentCode(name, value)) {
            label->setVerticalAlignment(static_cast<TextVAlign>(value));
        }
        return;
    }
    GxTintedNodeLoader::applyIntegerChoice(node, parent, name, value, reader);
}

void GxLabelTTFLoader::applySize(GxNode* node, GxNode* parent, const char* name, const GxSize& size,
    GxBReader* reader)
{
    auto* label = dynamic_cast<GxLabelTTF*>(node);
    if (label != nullptr && isProperty(name, "dimensions")) {
        label->setDimensions(size);
        return;
    }
    GxTintedNodeLoader::applySize(node, parent, name, size, reader);
}

}  // namespace gx::extension
