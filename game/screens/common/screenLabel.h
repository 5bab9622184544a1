// The system-font labels the screens build from settings and fixed texts. The engine refuses a
// label whose font size or text it cannot use (and logs why); screens that find their labels by
// their place among a cell's children must never lose one, so a refused label is replaced by one
// in the engine's default font, and, should even that fail, by an empty node at the same place.
// Used by the collection book and the food and garden picker.
#pragma once

#include "engine/core/math/gxColor.h"
#include "engine/core/scene/GxNode.h"

// A new label of the text, font and size in the colour, anchored and placed as given; never null.
// When it is not a label (see above) the screen's own setters skip it.
gx::GxNode* makeScreenLabel(const char* text, const char* fontName, float fontSize, const gx::gxColor3B& colour,
    const gx::GxPoint& anchor, const gx::GxPoint& position);
