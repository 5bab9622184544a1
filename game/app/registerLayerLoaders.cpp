/*
 * Fills the engine's node-loader library with the loaders of the game's own screens. A constant
 * table pairs each class name with a function that makes the loader, and registerLayerLoaders
 * walks the table, making each loader and handing it over at once. The names are plain text, so
 * the compiler cannot notice one that differs from the scene file.
 */
#include "game/app/registerLayerLoaders.h"

#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "game/core/ui/dialogs/DialogLayer.h"
#include "game/core/ui/dialogs/DialogShareLayer.h"
#include "game/core/ui/menu/MenuLayer.h"
#include "game/screens/title/TopLayer.h"
#include "game/garden/MainLayer.h"
#include "game/screens/dicdetail/DicdetailLayer.h"
#include "game/screens/dictionary/DictionaryLayer.h"
#include "game/screens/gacha/GachaLayer.h"
#include "game/screens/gohan/GohanLayer.h"
#include "game/screens/help/HelpDetailLayer.h"
#include "game/screens/help/HelpLayer.h"
#include "game/screens/parents/ParentsLayer.h"
#include "game/screens/shop/ShopDetailLayer.h"
#include "game/screens/shop/ShopLayer.h"

namespace {

using gx::extension::GxNodeLoader;

struct LoaderEntry {
    const char* className;
    GxNodeLoader* (*create)();
};

// Gives the loaders' create() functions one common signature: whatever pointer type
// Loader::create() returns becomes a GxNodeLoader* here, so all the addresses fit in one table. A
// class whose result does not convert fails to compile.
template <class Loader>
GxNodeLoader* makeLoader()
{
    return Loader::create();
}

// Every screen of the game under the class name of its scene files' root node.
const LoaderEntry kLoaders[] = {
    {"TopLayer", &makeLoader<layer_loaders::TopLayerLoader>},
    {"DialogLayer", &makeLoader<layer_loaders::DialogLayerLoader>},
    {"DialogShareLayer", &makeLoader<layer_loaders::DialogShareLayerLoader>},
    {"GohanLayer", &makeLoader<layer_loaders::GohanLayerLoader>},
    {"MainLayer", &makeLoader<layer_loaders::MainLayerLoader>},
    {"MenuLayer", &makeLoader<layer_loaders::MenuLayerLoader>},
    {"GachaLayer", &makeLoader<layer_loaders::GachaLayerLoader>},
    {"DictionaryLayer", &makeLoader<layer_loaders::DictionaryLayerLoader>},
    {"DicdetailLayer", &makeLoader<layer_loaders::DicdetailLayerLoader>},
    {"HelpLayer", &makeLoader<layer_loaders::HelpLayerLoader>},
    {"HelpDetailLayer", &makeLoader<layer_loaders::HelpDetailLayerLoader>},
    {"ParentsLayer", &makeLoader<layer_loaders::ParentsLayerLoader>},
    {"ShopDetailLayer", &makeLoader<layer_loaders::ShopDetailLayerLoader>},
    {"ShopLayer", &makeLoader<layer_loaders::ShopLayerLoader>},
};

}  // namespace

void registerLayerLoaders(gx::extension::GxNodeLoaderLibrary* library)
{
    // The table holds functions, not loaders, so no loader is made before this loop runs.
    for (const LoaderEntry& entry : kLoaders) {
        library->registerLoader(entry.className, entry.create());
    }
}
