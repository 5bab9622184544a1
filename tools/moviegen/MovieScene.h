// MovieScene builds the scene a movie description describes: a background colour and the
// sprites of its pictures, each running its timeline as engine actions (sequences, spawns, eases).
// gx-moviegen runs the scene with a fixed frame time on the headless GL context and records every
// frame, so the movie moves exactly as the game's own scenes do.
#pragma once

#include <string>

#include "tools/moviegen/MovieDescription.h"

namespace gx {
class GxScene;
}

namespace moviegen {

class MovieScene {
public:
    // The autoreleased scene, its actions started; null with the reason when a picture cannot be
    // loaded from `picturesFolder` (<name>.png, drawn at the movie's scale). The director needs a
    // GL context and the movie's content scale first.
    static gx::GxScene* create(const MovieDescription& movie, const std::string& picturesFolder, std::string* error);
};

}  // namespace moviegen
