/*
 * Builds and owns the map through which a node's class name in a scene file leads to the loader
 * for it. The shared library fills itself from a fixed table on first use, and later registrations
 * go through the same path as the table's entries. The map stores bare pointers, so each stored
 * loader is matched by one retain on entry and one release when the map is cleared or the library
 * destroyed.
 */
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"

#include "engine/core/base/GxLog.h"
#include "engine/extensions/loaders/GxBFileLoader.h"
#include "engine/extensions/loaders/GxControlButtonLoader.h"
#include "engine/extensions/loaders/GxLabelBMFontLoader.h"
#include "engine/extensions/loaders/GxLabelTTFLoader.h"
#include "engine/extensions/loaders/GxLayerColorLoader.h"
#include "engine/extensions/loaders/GxLayerGradientLoader.h"
#include "engine/extensions/loaders/GxLayerLoader.h"
#include "engine/extensions/loaders/GxMenuItemImageLoader.h"
#include "engine/extensions/loaders/GxMenuLoader.h"
#include "engine/extensions/loaders/GxNodeLoader.h"
#include "engine/extensions/loaders/GxParticleSystemQuadLoader.h"
#include "engine/extensions/loaders/GxScale9SpriteLoader.h"
#include "engine/extensions/loaders/GxScrollViewLoader.h"
#include "engine/extensions/loaders/GxSpriteLoader.h"

namespace gx::extension {

namespace {

GxNodeLoaderLibrary* sharedLibrary = nullptr;

using LoaderFactory = GxNodeLoader* (*)();

// Each loader's create returns a pointer to its own class, and function pointers with different
// return types do not convert to one another. This wrapper does the conversion to the base
// pointer, so all creators fit one table column.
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
        // The pointer is already set here, so a getInstance call made during registration would
        // get this library and not start a second one.
        sharedLibrary->registerDefaultLoaders();
    }
    return sharedLibrary;
}

GxNodeLoaderLibrary::~GxNodeLoaderLibrary()
{
    clearLoaders(true);
}

void GxNodeLoaderLibrary::registerDefaultLoaders()
{
    for (const DefaultLoader& entry : kDefaultLoaders) {
        // The loader is made before the name is looked up, so a repeated call builds new loaders
        // that registerLoader then turns away.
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

void GxNodeLoaderLibrary::clearLoaders(bool releaseLoaders)
{
    // Release has to come before the clear, which forgets the pointers. After a call with false
    // the map is empty, so the destructor releases nothing the caller took over.
    if (releaseLoaders) {
        for (const auto& entry : m_loaders) {
            entry.second->release();
        }
    }
    m_loaders.clear();
}

GxNodeLoader* GxNodeLoaderLibrary::findLoader(const char* className)
{
    // The lookup turns the name into a std::string, which must not be built from null.
    if (className == nullptr) {
        return nullptr;
    }
    const auto found = m_loaders.find(className);
    return found != m_loaders.end() ? found->second : nullptr;
}

}  // namespace gx::extension
