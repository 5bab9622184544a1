// GxNodeLoaderLibrary: the map from the class names a scene file gives its nodes ("GxSprite",
// "GxLayerColor", a screen's own class) to the loaders that make and configure nodes of those
// classes. The scene-file reader asks it for each node's loader. One process-wide library holds
// the engine's loaders, registered on first use; the game adds one loader per screen class at
// start and only reads the map afterwards.
#pragma once

#include <map>
#include <string>

#include "engine/core/base/GxObject.h"

namespace gx::extension {

class GxNodeLoader;

class GxNodeLoaderLibrary : public GxObject {
public:
    // Creation
    // The process-wide library, made (with the engine's loaders) on the first call and kept until
    // the process ends.
    static GxNodeLoaderLibrary* getInstance();
    // An empty library owned by the caller.
    GxNodeLoaderLibrary() = default;
    // Releases every loader it holds.
    ~GxNodeLoaderLibrary() override;

    // Registration
    // A new loader for each engine class, in a fixed order; names already registered keep their
    // loader.
    void registerDefaultLoaders();
    // Holds a reference on the loader under the class name. A name that is already registered
    // keeps its first loader, and the new one is neither registered nor retained.
    void registerLoader(const char* className, GxNodeLoader* loader);
    // Empties the map; with `releaseLoaders` the library first drops its reference on each loader
    // (otherwise the caller takes those references over).
    void clearLoaders(bool releaseLoaders);

    // Lookup
    // The loader registered under exactly this name, or null.
    GxNodeLoader* findLoader(const char* className);

private:
    // Ordered by byte comparison of the names.
    std::map<std::string, GxNodeLoader*> m_loaders;
};

}  // namespace gx::extension
