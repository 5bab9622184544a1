#include "game/app/registerLayerLoaders.h"

#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "game/core/dialogs/DialogLayer.h"
#include "game/core/dialogs/DialogShareLayer.h"
#include "game/core/menu/MenuLayer.h"
#include "game/core/title/TopLayer.h"
#include "game/garden/MainLayer.h"
#include "game/screens/shop/ShopDetailLayer.h"
#include "game/screens/shop/ShopLayer.h"

namespace {

using gx::extension::GxNodeLoader;

struct LoaderEntry {
    const char* className;
    GxNodeLoader* (*create)();
};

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
    {"MainLayer", &makeLoader<layer_loaders::MainLayerLoader>},
    {"MenuLayer", &makeLoader<layer_loaders::MenuLayerLoader>},
    {"ShopDetailLayer", &makeLoader<layer_loaders::ShopDetailLayerLoader>},
    {"ShopLayer", &makeLoader<layer_loaders::ShopLayerLoader>},
};

}  // namespace

void registerLayerLoaders(gx::extension::GxNodeLoaderLibrary* library)
{
    for (const LoaderEntry& entry : kLoaders) {
        library->registerLoader(entry.className, entry.create());
    }
}
