// GxControlButtonLoader: the scene-file loader of "GxControlButton" nodes, the push buttons of the
// screens. It takes the button's zoom switch, label anchor and preferred size, and for each state
// the title, title font, font size, title colour and background frame, named with a state suffix:
// "|1" normal, "|2" highlighted, "|3" disabled. The enabled and selected flags and the handlers
// are the control loader's.
#pragma once

#include "engine/extensions/loaders/GxControlLoader.h"

namespace gx::extension {

class GxControlButtonLoader : public GxControlLoader {
public:
    // Creation
    static GxControlButtonLoader* create();

    // Behaviour
    // An autoreleased GxControlButton.
    GxNode* createNode(GxNode* parent, GxBReader* reader) override;
    // "zoomOnTouchDown"
    void applyBool(GxNode* node, GxNode* parent, const char* name, bool value, GxBReader* reader) override;
    // "title|n"
    void applyString(GxNode* node, GxNode* parent, const char* name, const std::string& text,
        GxBReader* reader) override;
    // "titleTTF|n"
    void applyFontName(GxNode* node, GxNode* parent, const char* name, const std::string& fontName,
        GxBReader* reader) override;
    // "titleTTFSize|n"
    void applyScaledFloat(GxNode* node, GxNode* parent, const char* name, float value, GxBReader* reader) override;
    // "titleColor|n"
    void applyColor3(GxNode* node, GxNode* parent, const char* name, const gxColor3B& color,
        GxBReader* reader) override;
    // "backgroundSpriteFrame|n"; a missing frame keeps the state's background.
    void applySpriteFrame(GxNode* node, GxNode* parent, const char* name, GxSpriteFrame* frame,
        GxBReader* reader) override;
    // "labelAnchorPoint"
    void applyPoint(GxNode* node, GxNode* parent, const char* name, const GxPoint& point, GxBReader* reader) override;
    // "preferedSize"
    void applySize(GxNode* node, GxNode* parent, const char* name, const GxSize& size, GxBReader* reader) override;
};

}  // namespace gx::extension
