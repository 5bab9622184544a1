/*
 * Keeps the table that maps a class name from a scene file to the loader that builds such nodes.
 * The shared library is created on first use and filled from a fixed list; further loaders go in
 * through registerLoader and are looked up with findLoader. The table holds one reference to each
 * loader it stores, and clearLoaders decides whether those references are given back.
 */
#include "engine/extensions/GxNodeLoaderLibrary.h"

#include "engine/core/GxLog.h"
#include "engine/extensions/GxBFileLoader.h"
#include "engine/extensions/GxControlButtonLoader.h"
#include "engine/extensions/GxLabelBMFontLoader.h"
#include "engine/extensions/GxLabelTTFLoader.h"
#include "engine/extensions/GxLayerColorLoader.h"
#include "engine/extensions/GxLayerGradientLoader.h"
#include "engine/extensions/GxLayerLoader.h"
#include "engine/extensions/GxMenuItemImageLoader.h"
#include "engine/extensions/GxMenuLoader.h"
#include "engine/extensions/GxNodeLoader.h"
#include "engine/extensions/GxParticleSystemQuadLoader.h"
#include "engine/extensions/GxScale9SpriteLoader.h"
#include "engine/extensions/GxScrollViewLoader.h"
#include "engine/extensions/GxSpriteLoader.h"

namespace gx::extension {

namespace {

GxNodeLoaderLibrary* sharedLibrary = nullptr;

using LoaderFactory = GxNodeLoader* (*)();

// Each loader's create returns a pointer to its own class, and a function of that type does not
// convert to LoaderFactory. This wrapper converts the result to GxNodeLoader* so that all of them
// fit one table.
template <class Loader>
GxNodeLoader* makeLoader()
{
    return Loader::create();
}

struct DefaultLoader {
    const char* className;
    LoaderFactory create;
};

// In registration order.
const DefaultLoader kDefaultLoaders[] = {
    {"GxNode", &makeLoader<GxNodeLoader>},
    {"GxLayer", &makeLoader<GxLayerLoader>},
    {"GxLayerColor", &makeLoader<GxLayerColorLoader>},
    {"GxLayerGradient", &makeLoader<GxLayerGradientLoader>},
    {"GxSprite", &makeLoader<GxSpriteLoader>},
    {"GxLabelBMFont", &makeLoader<GxLabelBMFontLoader>},
    {"GxLabelTTF", &makeLoader<GxLabelTTFLoader>},
    {"GxScale9Sprite", &makeLoader<GxScale9SpriteLoader>},
    {"GxScrollView", &makeLoader<GxScrollViewLoader>},
    {"GxBFile", &makeLoader<GxBFileLoader>},
    {"GxMenu", &makeLoader<GxMenuLoader>},
    {"GxMenuItemImage", &makeLoader<GxMenuItemImageLoader>},
    {"GxControlButton", &makeLoader<GxControlButtonLoader>},
    {"GxParticleSystemQuad", &makeLoader<GxParticleSystemQuadLoader>},
};

}  // namespace

GxNodeLoaderLibrary* GxNodeLoaderLibrary::getInstance()
{
    if (sharedLibrary == nullptr) {
        sharedLibrary = new GxNodeLoaderLibrary();
        sharedLibrary->registerDefaultLoaders();
    }
    return sharedLibrary;
}

GxNodeLoaderLibrary::~GxNodeLoaderLibrary()
{
    clearLoaders(true);
}

// The first registration of a name wins, so running this again creates fresh loaders but leaves
// the stored ones in place.
void GxNodeLoaderLibrary::registerDefaultLoaders()
{
    for (const DefaultLoader& entry : kDefaultLoaders) {
        registerLoader(entry.className, entry.create());
    }
}

void GxNodeLoaderLibrary::registerLoader(const char* className, GxNodeLoader* loader)
{
    if (className == nullptr || loader == nullptr) {
        engineLog("node loader library: refused a registration without a class name or loader");
        return;
    }
    // Retaining only what is stored keeps a refused duplicate from living for ever.
    if (m_loaders.emplace(className, loader).second) {
        loader->retain();
    }
}

// With false the entries go but the references taken in registerLoader stay outstanding, so the
// caller has to account for them.
void GxNodeLoaderLibrary::clearLoaders(bool releaseLoaders)
{
    if (releaseLoaders) {
        for (const auto& entry : m_loaders) {
            entry.second->release();
        }
    }
    m_loaders.clear();
}

// The returned loader is still owned by the table; null means the name is null or unregistered.
GxNodeLoader* GxNodeLoaderLibrary::findLoader(const char* className)
{
    if (className == nullptr) {
        return nullptr;
    }
    const auto found = m_loaders.find(className);
    return found != m_loaders.end() ? found->second : nullptr;
}

}  // namespace gx::extension
