// The registry of the game's screen loaders: start-up registers each screen class under the name
// its scene files give their root node, so the scene-file reader makes the game's own screens.
// Adding a screen is one line of the table in registerLayerLoaders.cpp (and its header).
#pragma once

namespace gx::extension {
class GxNodeLoaderLibrary;
}

// Registers every screen loader in the library, in the table's order; a name that is already
// registered keeps its first loader.
void registerLayerLoaders(gx::extension::GxNodeLoaderLibrary* library);
