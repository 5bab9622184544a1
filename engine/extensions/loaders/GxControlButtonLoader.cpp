/*
 * Turns scene-file properties into calls on a GxControlButton. Each apply method first tries the
 * button's own property and hands the call, arguments unchanged, to GxControlLoader when that does
 * not match. Five of them take one value per state: buttonForStateProperty splits the name into
 * prefix and suffix and yields both the button and the state to set. The other three match one
 * whole name through takeProperty.
 */
#include "engine/extensions/loaders/GxControlButtonLoader.h"

#include <cstring>

#include "engine/core/base/GxString.h"
#include "engine/extensions/widgets/GxControlButton.h"
#include "engine/extensions/loaders/gxLoaderProperties.h"

namespace gx::extension {

namespace {

struct StateSuffix {
    const char* text;
    GxControlState state;
};

// The suffix numbers the states 1 to 3; the disabled state's code is 4.
constexpr StateSuffix kStateSuffixes[] = {
    {"|1", kControlStateNormal},
    {"|2", kControlStateHighlighted},
    {"|3", kControlStateDisabled},
};

// The button of the node, when the name is the per-state property `prefix` followed by a state
// suffix; `state` receives that state.
GxControlButton* buttonForStateProperty(GxNode* node, const char* name, const char* prefix, GxControlState* state)
{
    auto* button = dynamic_cast<GxControlButton*>(node);
    const size_t prefixLength = std::strlen(prefix);
    // The null test must come before strncmp. A match proves that name holds at least prefixLength
    // characters, so name + prefixLength below stays inside the string or on its terminator.
    if (button == nullptr || name == nullptr || std::strncmp(name, prefix, prefixLength) != 0) {
        return nullptr;
    }
    // For "titleTTF|2" with the prefix "titleTTF", the rest "|2" gives the highlighted state. With
    // the prefix "title" the rest is "TTF|2", which equals no suffix, so the shorter prefix cannot
    // claim the longer property.
    for (const StateSuffix& suffix : kStateSuffixes) {
        if (isProperty(name + prefixLength, suffix.text)) {
            *state = suffix.state;
            return button;
        }
    }
    // Names with no suffix or an unknown one, such as "title" or "title|4", end here, and state
    // keeps its old value.
    return nullptr;
}

}  // namespace

GxControlButtonLoader* GxControlButtonLoader::create()
{
    return gxFinishCreate(new GxControlButtonLoader(), true);
}

GxNode* GxControlButtonLoader::createNode(GxNode* /*parent*/, GxBReader* /*reader*/)
{
    return GxControlButton::create();
}

void GxControlButtonLoader::applyBool(GxNode* node, GxNode* parent, const char* name, bool value, GxBReader* reader)
{
    const bool taken = takeProperty<GxControlButton>(node, name, "zoomOnTouchDown", [&](GxControlButton* button) {
        button->setZoomOnTouchDown(value);
    });
    if (!taken) {
        GxControlLoader::applyBool(node, parent, name, value, reader);
    }
}

void GxControlButtonLoader::applyString(GxNode* node, GxNode* parent, const char* name, const std::string& text,
    GxBReader* reader)
{
    // Only a starting value: it is used after a match has overwritten it, never as a default for a
    // name without a suffix.
    GxControlState state = kControlStateNormal;
    if (GxControlButton* button = buttonForStateProperty(node, name, "title", &state)) {
        button->setStateTitle(GxString::create(text), state);
        return;
    }
    GxControlLoader::applyString(node, parent, name, text, reader);
}

void GxControlButtonLoader::applyFontName(GxNode* node, GxNode* parent, const char* name, const std::string& fontName,
    GxBReader* reader)
{
    GxControlState state = kControlStateNormal;
    if (GxControlButton* button = buttonForStateProperty(node, name, "titleTTF", &state)) {
        button->setStateTitleFont(fontName.c_str(), state);
        return;
    }
    GxControlLoader::applyFontName(node, parent, name, fontName, reader);
}

void GxControlButtonLoader::applyScaledFloat(GxNode* node, GxNode* parent, const char* name, float value,
    GxBReader* reader)
{
    GxControlState state = kControlStateNormal;
    if (GxControlButton* button = buttonForStateProperty(node, name, "titleTTFSize", &state)) {
        button->setStateTitleFontSize(value, state);
        return;
    }
    GxControlLoader::applyScaledFloat(node, parent, name, value, reader);
}

void GxControlButtonLoader::applyColor3(GxNode* node, GxNode* parent, const char* name, const gxColor3B& color,
    GxBReader* reader)
{
    GxControlState state = kControlStateNormal;
    if (GxControlButton* button = buttonForStateProperty(node, name, "titleColor", &state)) {
        button->setStateTitleColor(color, state);
        return;
    }
    GxControlLoader::applyColor3(node, parent, name, color, reader);
}

void GxControlButtonLoader::applySpriteFrame(GxNode* node, GxNode* parent, const char* name, GxSpriteFrame* frame,
    GxBReader* reader)
{
    GxControlState state = kControlStateNormal;
    if (GxControlButton* button = buttonForStateProperty(node, name, "backgroundSpriteFrame", &state)) {
        // A null frame still counts as taken: the method returns without calling the setter, and
        // the base loader never sees the name.
        if (frame != nullptr) {
            button->setStateBackgroundFrame(frame, state);
        }
        return;
    }
    GxControlLoader::applySpriteFrame(node, parent, name, frame, reader);
}

void GxControlButtonLoader::applyPoint(GxNode* node, GxNode* parent, const char* name, const GxPoint& point,
    GxBReader* reader)
{
    const bool taken = takeProperty<GxControlButton>(node, name, "labelAnchorPoint", [&](GxControlButton* button) {
        button->setLabelAnchorPoint(point);
    });
    if (!taken) {
        GxControlLoader::applyPoint(node, parent, name, point, reader);
    }
}

void GxControlButtonLoader::applySize(GxNode* node, GxNode* parent, const char* name, const GxSize& size,
    GxBReader* reader)
{
    // The property name has a single r, unlike the setter. It is the text to be matched, so
    // respelling it would send these properties to the base class.
    const bool taken = takeProperty<GxControlButton>(node, name, "preferedSize", [&](GxControlButton* button) {
        button->setPreferredSize(size);
    });
    if (!taken) {
        GxControlLoader::applySize(node, parent, name, size, reader);
    }
}

}  // namespace gx::extension
