/*
 * Checks the table that maps class names to node loaders: its default entries, how lookup and
 * registration treat odd input, and who owns a loader at each point. Ownership is followed through
 * reference counts, where a loader fresh from create has one reference held by the autorelease
 * pool and each successful registration adds another. Draining the pool with endFrame leaves just
 * the library's share. Tests of the defaults use the shared library, while those that register or
 * clear entries of their own build a private one and so leave the shared one as it was.
 */
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/extensions/loaders/GxBFileLoader.h"
#include "engine/extensions/loaders/GxControlButtonLoader.h"
#include "engine/extensions/loaders/GxLabelBMFontLoader.h"
#include "engine/extensions/loaders/GxLabelTTFLoader.h"
#include "engine/extensions/loaders/GxLayerColorLoader.h"
#include "engine/extensions/loaders/GxLayerGradientLoader.h"
#include "engine/extensions/loaders/GxLayerLoader.h"
#include "engine/extensions/loaders/GxMenuItemImageLoader.h"
#include "engine/extensions/loaders/GxMenuLoader.h"
#include "engine/extensions/loaders/GxParticleSystemQuadLoader.h"
#include "engine/extensions/loaders/GxScale9SpriteLoader.h"
#include "engine/extensions/loaders/GxScrollViewLoader.h"
#include "engine/extensions/loaders/GxSpriteLoader.h"
#include "engine/extensions/scenefile/GxBFile.h"
#include "engine/extensions/widgets/GxControlButton.h"
#include "engine/extensions/widgets/GxScale9Sprite.h"
#include "engine/extensions/widgets/GxScrollView.h"
#include "engine/render/text/GxLabelBMFont.h"
#include "engine/render/text/GxLabelTTF.h"
#include "engine/render/layers/GxLayerGradient.h"
#include "engine/render/layers/GxMenu.h"
#include "engine/render/layers/GxMenuItemImage.h"
#include "engine/render/drawing/GxParticleSystemQuad.h"
#include "engine/render/sprites/GxSprite.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/extensions/WidgetTestSupport.h"

namespace gx::test {
namespace {

using extension::GxNodeLoader;
using extension::GxNodeLoaderLibrary;

// Requires the exact class. A dynamic_cast would also accept a subclass, and so would let a
// GxLayerColorLoader pass under the name "GxLayer".
template <class Loader>
bool isExactly(GxNodeLoader* loader)
{
    // The null test has to come first, because typeid on a dereferenced null pointer throws.
    return loader != nullptr && typeid(*loader) == typeid(Loader);
}

// The same exact match for the nodes that loaders make, so a base or derived node class does not
// count.
template <class Node>
bool isNodeExactly(GxNode* node)
{
    return node != nullptr && typeid(*node) == typeid(Node);
}

struct DefaultLoaderCase {
    const char* className;
    // Template instances stored as functions, since the class to compare with is a compile-time
    // argument and cannot be a plain table value.
    std::function<bool(GxNodeLoader*)> isExpectedClass;
    std::function<bool(GxNode*)> isExpectedNode;
};

// Built on the first call and shared from then on, so an index means the same row on every call.
const std::vector<DefaultLoaderCase>& defaultLoaderCases()
{
    using namespace extension;
    static const std::vector<DefaultLoaderCase> cases = {
        {"GxNode", isExactly<GxNodeLoader>, isNodeExactly<GxNode>},
        {"GxLayer", isExactly<GxLayerLoader>, isNodeExactly<GxLayer>},
        {"GxLayerColor", isExactly<GxLayerColorLoader>, isNodeExactly<GxLayerColor>},
        {"GxLayerGradient", isExactly<GxLayerGradientLoader>, isNodeExactly<GxLayerGradient>},
        {"GxSprite", isExactly<GxSpriteLoader>, isNodeExactly<GxSprite>},
        {"GxLabelBMFont", isExactly<GxLabelBMFontLoader>, isNodeExactly<GxLabelBMFont>},
        {"GxLabelTTF", isExactly<GxLabelTTFLoader>, isNodeExactly<GxLabelTTF>},
        {"GxScale9Sprite", isExactly<GxScale9SpriteLoader>, isNodeExactly<GxScale9Sprite>},
        {"GxScrollView", isExactly<GxScrollViewLoader>, isNodeExactly<GxScrollView>},
        {"GxBFile", isExactly<GxBFileLoader>, isNodeExactly<GxBFile>},
        {"GxMenu", isExactly<GxMenuLoader>, isNodeExactly<GxMenu>},
        {"GxMenuItemImage", isExactly<GxMenuItemImageLoader>, isNodeExactly<GxMenuItemImage>},
        {"GxControlButton", isExactly<GxControlButtonLoader>, isNodeExactly<GxControlButton>},
        {"GxParticleSystemQuad", isExactly<GxParticleSystemQuadLoader>, isNodeExactly<GxParticleSystemQuad>},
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
        // Asserted, because the next line reads the reference count through this pointer.
        ASSERT_TRUE(c.isExpectedClass(loader)) << c.className;
        EXPECT_EQ(loader->getReferenceCount(), 1u) << c.className;
    }
}

TEST_F(GxNodeLoaderLibraryTest, NamesWithoutARegisteredLoaderFindNothing)
{
    GxNodeLoaderLibrary* library = GxNodeLoaderLibrary::getInstance();
    // Some are class names without a default loader; others miss a registered name by case, a
    // trailing space or an extra letter. Lookup is thus by the whole name, with case respected.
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
        // Kept in the order of the case table, which lets the loop below match them by index.
        first.push_back(library->findLoader(c.className));
    }
    library->registerDefaultLoaders();
    // Drains the pool first, so that the counts below show only what the library itself holds.
    endFrame();
    for (size_t i = 0; i < first.size(); ++i) {
        const char* name = defaultLoaderCases()[i].className;
        EXPECT_EQ(library->findLoader(name), first[i]) << name;
        // Still one reference: the repeated registration neither replaced the loader nor retained
        // it a second time.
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
    // One reference from the pool and one from the library. The second loader has the pool's
    // alone, so the refused registration took none.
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
    // Each row lacks one of the two parts while the other is valid, so either one missing is
    // enough for a refusal.
    const Case cases[] = {{nullptr, loader}, {"GxNode", nullptr}};
    for (const Case& c : cases) {
        // Captured anew in each round, so the expected single line belongs to this call.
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
        // The test's own reference keeps the loader alive, and its count readable, after the
        // library has let go.
        loader->retain();
        library->registerLoader("GxNode", loader);
        library->registerLoader("GxLayer", loader);
        // One from the pool, one from the retain above and one for each of the two names, which
        // makes 4. The same loader may be registered under several names, and each name holds its
        // own reference.
        EXPECT_EQ(loader->getReferenceCount(), 4u);
        library->clearLoaders(release);
        EXPECT_EQ(library->findLoader("GxNode"), nullptr) << release;
        EXPECT_EQ(library->findLoader("GxLayer"), nullptr) << release;
        // Clearing with release drops both registrations, 4 to 2; without it the map is emptied
        // but the count stays at 4.
        EXPECT_EQ(loader->getReferenceCount(), release ? 2u : 4u) << release;
        library->release();
        // Destroying the library changes nothing further, because the cleared map has no entries
        // left to release.
        EXPECT_EQ(loader->getReferenceCount(), release ? 2u : 4u) << release;
        // The two references the library gave up without releasing are the caller's now.
        if (!release) {
            loader->release();
            loader->release();
        }
        // Returns the reference from the retain above; the pool's own goes when it drains.
        loader->release();
    }
}

TEST_F(GxNodeLoaderLibraryTest, DestroyingALibraryReleasesItsLoaders)
{
    auto* library = new GxNodeLoaderLibrary();
    GxNodeLoader* loader = GxNodeLoader::create();
    loader->retain();
    library->registerLoader("GxNode", loader);
    // Pool, test and library hold one each; destroying the library takes away exactly its own.
    EXPECT_EQ(loader->getReferenceCount(), 3u);
    library->release();
    EXPECT_EQ(loader->getReferenceCount(), 2u);
    loader->release();
}

using GxNodeLoaderLibraryNodesTest = WidgetTest;

TEST_F(GxNodeLoaderLibraryNodesTest, EachEngineLoaderMakesAnAutoreleasedNodeOfItsClass)
{
    GxNodeLoaderLibrary* library = GxNodeLoaderLibrary::getInstance();
    for (const DefaultLoaderCase& c : defaultLoaderCases()) {
        GxNodeLoader* loader = library->findLoader(c.className);
        ASSERT_NE(loader, nullptr) << c.className;
        GxNode* node = loader->loadNode(nullptr, nullptr);
        EXPECT_TRUE(c.isExpectedNode(node)) << c.className;
        // The pool holds one reference (particle systems are also held by the scheduler).
        node->retain();
        // Taken after the retain and compared as a difference, so that holders besides the pool
        // and the test do not matter.
        const uint32_t before = node->getReferenceCount();
        // Drained in every round, so each node is checked against its own pool reference.
        endFrame();
        EXPECT_EQ(node->getReferenceCount(), before - 1) << c.className;
        node->release();
    }
}

}  // namespace
}  // namespace gx::test
