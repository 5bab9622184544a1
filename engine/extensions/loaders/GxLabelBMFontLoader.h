// GxLabelBMFontLoader: the scene-file loader of "GxLabelBMFont" nodes, the texts drawn with
// bitmap fonts. It takes the font description file, the text and (as every tinted node) the
// colour, opacity and blending.
#pragma once

#include "engine/extensions/loaders/GxTintedNodeLoader.h"

namespace gx::extension {

class GxLabelBMFontLoader : public GxTintedNodeLoader<GxNodeLoader> {
public:
    // Creation
    static GxLabelBMFontLoader* create();

    // Behaviour
    // An autoreleased GxLabelBMFont without a font.
    GxNode* createNode(GxNode* parent, GxBReader* reader) override;
    // "fntFile": a description file inside the resource directories; a name that is not found
    // there is logged and the label keeps its font.
    void applyFontFile(GxNode* node, GxNode* parent, const char* name, const std::string& fontFile,
        GxBReader* reader) override;
    // "string"
    void applyText(GxNode* node, GxNode* parent, const char* name, const std::string& text, GxBReader* reader) override;
};

}  // namespace gx::extension
