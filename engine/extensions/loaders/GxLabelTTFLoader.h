// GxLabelTTFLoader: the scene-file loader of "GxLabelTTF" nodes, the texts drawn with a system
// font. It takes the text, the font name and size, the alignments and the box, and (as every
// tinted node) the colour, opacity and blending.
#pragma once

#include "engine/extensions/loaders/GxTintedNodeLoader.h"

namespace gx::extension {

class GxLabelTTFLoader : public GxTintedNodeLoader<GxNodeLoader> {
public:
    // Creation
    static GxLabelTTFLoader* create();

    // Behaviour
    // An autoreleased GxLabelTTF with an empty text.
    GxNode* createNode(GxNode* parent, GxBReader* reader) override;
    // "fontName"
    void applyFontName(GxNode* node, GxNode* parent, const char* name, const std::string& fontName,
        GxBReader* reader) override;
    // "string"
    void applyText(GxNode* node, GxNode* parent, const char* name, const std::string& text, GxBReader* reader) override;
    // "fontSize"
    void applyScaledFloat(GxNode* node, GxNode* parent, const char* name, float value, GxBReader* reader) override;
    // "horizontalAlignment" (0 left, 1 centre, 2 right) and "verticalAlignment" (0 top, 1 centre,
    // 2 bottom); any other code is logged and the label keeps its alignment.
    void applyIntegerChoice(GxNode* node, GxNode* parent, const char* name, int value, GxBReader* reader) override;
    // "dimensions"
    void applySize(GxNode* node, GxNode* parent, const char* name, const GxSize& size, GxBReader* reader) override;
};

}  // namespace gx::extension
