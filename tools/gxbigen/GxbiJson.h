// The JSON form of a scene description, read into the ".gxbi" writer's document, so that the
// game's screens are kept as readable sources and built with the game.
#pragma once

#include <string>

#include "tools/gxbi/GxbiWriter.h"

namespace gxbi {

// False, with where and what in the error, when the text is not a valid description.
bool readDocumentJson(const std::string& text, Document* document, std::string* error);

// The property kind of a name ("Position", "Size", ... "FloatPair"); -1 for an unknown name.
int propertyKindNamed(const std::string& name);

}  // namespace gxbi
