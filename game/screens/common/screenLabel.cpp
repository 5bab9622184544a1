/*
 * Builds a placed, coloured label through a chain of fallbacks: the asked font, the default font,
 * then a plain node.
 */
#include "game/screens/common/screenLabel.h"

#include "engine/core/base/GxLog.h"
#include "engine/render/text/GxLabelTTF.h"

gx::GxNode* makeScreenLabel(const char* text, const char* fontName, float fontSize, const gx::gxColor3B& colour,
    const gx::GxPoint& anchor, const gx::GxPoint& position)
{
    gx::GxLabelTTF* label = gx::GxLabelTTF::createWithFont(text, fontName, fontSize);
    if (label == nullptr) {
        // A null font name must not reach %s, which has no defined result for it.
        gx::engineLog("screen label: the font %s at size %g is refused; the label shows in the default font",
            fontName != nullptr ? fontName : "(none)", static_cast<double>(fontSize));
        label = gx::GxLabelTTF::create();
    }
    gx::GxNode* node = label;
    if (label != nullptr) {
        label->setColor(colour);
    } else {
        node = gx::GxNode::create();
    }
    // Set on whichever node came out, so a fallback stands where the label would.
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    return node;
}
