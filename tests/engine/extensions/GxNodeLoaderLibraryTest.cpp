/*
 * Tests a registry that maps class names to node loaders: its default set, names it must not find,
 * repeated or refused registrations, clearing and destruction. Ownership is checked through
 * reference counts: a newly created loader counts one, held by the autorelease pool, and each
 * registration the library accepts adds one. The first three tests read the shared library, while
 * the others make their own with new and release it, so their registrations never reach the shared
 * one.
 */
#include "engine/extensions/GxNodeLoaderLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/extensions/GxBFileLoader.h"
#include "engine/extensions/GxControlButtonLoader.h"
#include "engine/extensions/GxLabelBMFontLoader.h"
#include "engine/extensions/GxLabelTTFLoader.h"
#include "engine/extensions/GxLayerColorLoader.h"
#include "engine/extensions/GxLayerGradientLoader.h"
#include "engine/extensions/GxLayerLoader.h"
#include "engine/extensions/GxMenuItemImageLoader.h"
#include "engine/extensions/GxMenuLoader.h"
#include "engine/extensions/GxParticleSystemQuadLoader.h"
#include "engine/extensions/GxScale9SpriteLoader.h"
#include "engine/extensions/GxScrollViewLoader.h"
#include "engine/extensions/GxSpriteLoader.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace gx::test {
namespace {

using extension::GxNodeLoader;
using extension::GxNodeLoaderLibrary;

template <class Loader>
bool isExactly(GxNodeLoader* loader)
{
    // The null test must come first, since typeid of a dereferenced null pointer throws
    // std::bad_typeid. Comparing typeid matches the dynamic class exactly, so a loader derived
    // from the expected one fails, where a dynamic_cast would accept it.
    return loader != nullptr && typeid(*loader) == typeid(Loader);
}

struct DefaultLoaderCase {
    const char* className;
    // Holds one instantiation of isExactly, which lets loaders of different classes share one
    // table.
    std::function<bool(GxNodeLoader*)> isExpectedClass;
};

// The table is built on the first call and keeps its order, so an index taken in one loop names
// the same class in a later one.
const std::vector<DefaultLoaderCase>& defaultLoaderCases()
{
    using namespace extension;
    static const std::vector<DefaultLoaderCase> cases = {
        {"GxNode", isExactly<GxNodeLoader>},
        {"GxLayer", isExactly<GxLayerLoader>},
        {"GxLayerColor", isExactly<GxLayerColorLoader>},
        {"GxLayerGradient", isExactly<GxLayerGradientLoader>},
        {"GxSprite", isExactly<GxSpriteLoader>},
        {"GxLabelBMFont", isExactly<GxLabelBMFontLoader>},
        {"GxLabelTTF", isExactly<GxLabelTTFLoader>},
        {"GxScale9Sprite", isExactly<GxScale9SpriteLoader>},
        {"GxScrollView", isExactly<GxScrollViewLoader>},
        {"GxBFile", isExactly<GxBFileLoader>},
        {"GxMenu", isExactly<GxMenuLoader>},
        {"GxMenuItemImage", isExactly<GxMenuItemImageLoader>},
        {"GxControlButton", isExactly<GxControlButtonLoader>},
        {"GxParticleSystemQuad", isExactly<GxParticleSystemQuadLoader>},
    };
    return cases;
}

using GxNodeLoaderLibraryTest = PoolTest;

TEST_F(GxNodeLoaderLibraryTest, SharedLibraryHoldsALoaderOfTheRightClassForEachEngineClass)
{
    GxNodeLoaderLibrary* library = GxNodeLoaderLibrary::getInstance();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(GxNodeLoaderLibrary::getInstance(), library);
    // Only the library holds the loaders once the pool has drained.
    endFrame();
    for (const DefaultLoaderCase& c : defaultLoaderCases()) {
        GxNodeLoader* loader = library->findLoader(c.className);
        // Fatal, because the next line dereferences the loader; a missing loader fails here too,
        // as isExactly is false for null.
        ASSERT_TRUE(c.isExpectedClass(loader)) << c.className;
        EXPECT_EQ(loader->getReferenceCount(), 1u) << c.className;
    }
}

TEST_F(GxNodeLoaderLibraryTest, NamesWithoutARegisteredLoaderFindNothing)
{
    GxNodeLoaderLibrary* library = GxNodeLoaderLibrary::getInstance();
    // Class names outside the default table, then near misses of "GxSprite" in case, a trailing
    // space and an extra letter: a lookup takes the whole name exactly. "MainLayer" is registered
    // elsewhere in these tests, but only in a library of their own.
    const char* const names[] = {"GxMenuItem", "GxControl", "GxNodeRGBA", "", "gxsprite", "GxSprite ", "GxSpriteX",
        "MainLayer"};
    for (const char* name : names) {
        EXPECT_EQ(library->findLoader(name), nullptr) << '"' << name << '"';
    }
    EXPECT_EQ(library->findLoader(nullptr), nullptr);
}

TEST_F(GxNodeLoaderLibraryTest, RegisteringTheDefaultsAgainKeepsEveryFirstLoader)
{
    GxNodeLoaderLibrary* library = GxNodeLoaderLibrary::getInstance();
    std::vector<GxNodeLoader*> first;
    for (const DefaultLoaderCase& c : defaultLoaderCases()) {
        first.push_back(library->findLoader(c.className));
    }
    library->registerDefaultLoaders();
    // If this test was the first to ask for the shared library, the pool still holds the creation
    // reference of its loaders, and the counts below would be 2 without this drain.
    endFrame();
    for (size_t i = 0; i < first.size(); ++i) {
        const char* name = defaultLoaderCases()[i].className;
        EXPECT_EQ(library->findLoader(name), first[i]) << name;
        // A count of 1 shows that the second round did not retain the first loader again.
        EXPECT_EQ(first[i]->getReferenceCount(), 1u) << name;
    }
}

TEST_F(GxNodeLoaderLibraryTest, ASecondLoaderOfANameIsNeitherRegisteredNorRetained)
{
    auto* library = new GxNodeLoaderLibrary();
    GxNodeLoader* first = extension::GxLayerLoader::create();
    GxNodeLoader* second = extension::GxLayerLoader::create();
    library->registerLoader("MainLayer", first);
    library->registerLoader("MainLayer", second);
    EXPECT_EQ(library->findLoader("MainLayer"), first);
    // One reference is the pool's and one the library's; the refused second loader below has the
    // pool's alone.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    library->release();
}

TEST_F(GxNodeLoaderLibraryTest, RegistrationWithoutANameOrLoaderIsRefusedWithALogLine)
{
    auto* library = new GxNodeLoaderLibrary();
    GxNodeLoader* loader = GxNodeLoader::create();
    struct Case {
        const char* name;
        GxNodeLoader* loader;
    };
    // Each row lacks one half of the pair. The second uses a default class name, and the lookup
    // below also relies on a library made with new starting without the default loaders.
    const Case cases[] = {{nullptr, loader}, {"GxNode", nullptr}};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        library->registerLoader(c.name, c.loader);
        EXPECT_EQ(countLogLines(testing::internal::GetCapturedStdout()), 1);
    }
    EXPECT_EQ(library->findLoader("GxNode"), nullptr);
    EXPECT_EQ(loader->getReferenceCount(), 1u);
    library->release();
}

TEST_F(GxNodeLoaderLibraryTest, ClearingEmptiesTheMapAndReleasesTheLoadersOnlyWhenAsked)
{
    for (const bool release : {true, false}) {
        auto* library = new GxNodeLoaderLibrary();
        GxNodeLoader* loader = GxNodeLoader::create();
        // The count goes from 1 to 2 here and to 4 with the two registrations, as a loader under
        // two names is retained once for each. Clearing with release brings it back to 2, and
        // without release leaves it at 4.
        loader->retain();
        library->registerLoader("GxNode", loader);
        library->registerLoader("GxLayer", loader);
        EXPECT_EQ(loader->getReferenceCount(), 4u);
        library->clearLoaders(release);
        EXPECT_EQ(library->findLoader("GxNode"), nullptr) << release;
        EXPECT_EQ(library->findLoader("GxLayer"), nullptr) << release;
        EXPECT_EQ(loader->getReferenceCount(), release ? 2u : 4u) << release;
        library->release();
        // Unchanged, because the cleared map leaves the destructor nothing to release.
        EXPECT_EQ(loader->getReferenceCount(), release ? 2u : 4u) << release;
        // The two references the library gave up without releasing are the caller's now.
        if (!release) {
            loader->release();
            loader->release();
        }
        // Gives back the test's own retain, leaving the pool's reference.
        loader->release();
    }
}

TEST_F(GxNodeLoaderLibraryTest, DestroyingALibraryReleasesItsLoaders)
{
    auto* library = new GxNodeLoaderLibrary();
    GxNodeLoader* loader = GxNodeLoader::create();
    loader->retain();
    library->registerLoader("GxNode", loader);
    EXPECT_EQ(loader->getReferenceCount(), 3u);
    library->release();
    // Down from 3, the pool's, the test's and the library's: unlike clearing without release,
    // destruction gives up the reference of an entry still in the map.
    EXPECT_EQ(loader->getReferenceCount(), 2u);
    loader->release();
}

}  // namespace
}  // namespace gx::test
