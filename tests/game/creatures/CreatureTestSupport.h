// The fixture of the creature tests: the director on the headless GL context with a running
// scene the creatures' display nodes are added to, a temporary resource root holding the mark
// pictures ("unk.png", "new.png", "batsu.png" and two secret pictures) and the animations a test
// writes, a temporary documents directory for the game state, master data of two kinds that a
// test completes with its own settings, and a Box2D world without gravity. TestCreature is a
// creature whose animation is only a pair of frame counts, for the behaviour shared by all
// creatures; ShippingTarget records the callbacks of the shipping flights.
#pragma once

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <png.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/actions/GxActionManager.h"
#include "engine/core/director/GxConfiguration.h"
#include "engine/core/scene/GxScene.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/Common.h"
#include "game/core/services/GameRandom.h"
#include "game/creatures/Pomvi.h"
#include "game/creatures/PomviFA.h"
#include "game/core/services/RetainRef.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/engine/render/LayerTestSupport.h"
#include "tests/engine/render/TextureTestSupport.h"
#include "tests/game/core/services/FreshGameState.h"
#include "tests/support/ImageTestSupport.h"
#include "tests/support/PngFileSupport.h"

namespace gx::test {

// A creature whose motions last a given number of frames; it counts the effect calls.
class TestCreature : public Pomvi {
public:
    TestCreature(int kindIndex, int motionId)
        : Pomvi(kindIndex, motionId)
    {
    }
    TestCreature(int kindIndex, int role, int side)
        : Pomvi(kindIndex, role, side)
    {
    }
    void setMotion(int id) override
    {
        ++motionChanges;
        Pomvi::setMotion(id);
    }
    void setPlayLoop(int loops) override { playLoop = loops; }
    int getPlayLoop() const override { return playLoop; }
    int getMotionFrames() const override { return motionFrames; }
    int getEffectFrames() const override { return effectFrames; }
    void playTouchEffect() override { ++touchEffects; }
    void playBornEffect() override { ++bornEffects; }
    void clearEffect() override { ++clearedEffects; }

    int motionChanges = 0;
    int playLoop = 0;
    int motionFrames = 30;
    int effectFrames = 15;
    int touchEffects = 0;
    int bornEffects = 0;
    int clearedEffects = 0;
};

// The creature held by the test; its own first reference is handed to the RetainRef.
template <class T, class... Args>
RetainRef<T> makeCreature(Args... args)
{
    T* creature = new T(args...);
    RetainRef<T> held(creature);
    creature->release();
    return held;
}

// Records each shipping callback as "<name>" with the node and creature it was given.
class ShippingTarget : public GxObject {
public:
    struct Call {
        std::string name;
        GxNode* node;
        void* creature;
        GxPoint position;
    };
    void arrived(GxNode* node, void* data) { record("arrived", node, data); }
    void paused(GxNode* node, void* data) { record("paused", node, data); }
    void done(GxNode* node, void* data) { record("done", node, data); }
    void tumbled(GxNode* node, void* data) { record("tumbled", node, data); }

    std::vector<Call> calls;

private:
    void record(const char* name, GxNode* node, void* data)
    {
        calls.push_back({name, node, data, node->getPosition()});
    }
};

inline GxCallFuncNDSelector shippingSelector(void (ShippingTarget::*callback)(GxNode*, void*))
{
    return static_cast<GxCallFuncNDSelector>(callback);
}

class CreatureTest : public SceneTestOn<DrawingTest> {
protected:
    // The pictures are squares of these sides, so a test can tell them apart by size.
    static constexpr int kUnkoSide = 8;
    static constexpr int kNewSide = 10;
    static constexpr int kBatsuSide = 12;
    static constexpr int kSecretSideA = 14;
    static constexpr int kSecretSideB = 16;

    void SetUp() override
    {
        SceneTestOn<DrawingTest>::SetUp();
        ASSERT_FALSE(root.path() == "/");
        freshGameState();
        startResourceTest();
        writeImage("unk.png", kUnkoSide);
        writeImage("new.png", kNewSide);
        writeImage("batsu.png", kBatsuSide);
        writeImage("secret-a.png", kSecretSideA);
        writeImage("secret-b.png", kSecretSideB);
        scene = runNewScene();
    }
    void TearDown() override
    {
        SceneTestOn<DrawingTest>::TearDown();
        PomviFA::clearDataCache();
        endResourceTest();
    }

    // The master data: the settings given (the members of the "config" object, as JSON text)
    // and the kind table, kind 0 "pa" with "secret-a.png", kind 1 "pb" with "secret-b.png".
    static void useSettings(const std::string& settings)
    {
        const std::string document = "{\"config\": {" + settings +
                                     "}, \"pomvi\": [{\"image\": \"pa\", \"secret\": \"secret-a.png\"},"
                                     " {\"image\": \"pb\", \"secret\": \"secret-b.png\"}]}";
        ASSERT_TRUE(Common::getInstance()->parseConfig(document)) << Common::getInstance()->configError;
    }

    void writeImage(const std::string& name, int side) const
    {
        const Bytes png = solidGreyPng(side, side, 200);
        root.write(name, std::string(png.begin(), png.end()));
    }

    // Puts the creature's display node into the running scene at the point.
    void place(Pomvi* creature, GxPoint position) const
    {
        scene->addChild(creature->getDisplayNode());
        creature->getDisplayNode()->setPosition(position);
    }
    void runFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            nextFrame();
        }
    }
    // Frames of a sixtieth of a second until the seconds have passed, and one more.
    void runSeconds(double seconds) { runFrames(static_cast<int>(seconds * 60.0) + 2); }

    static uint32_t pendingActions(Pomvi* creature)
    {
        GxNode* node = creature->getDisplayNode();
        return node->getActionManager()->runningActionCount(node);
    }
    // The draws of the game's random generator that follow the seed, which is set again.
    static std::vector<double> drawsAfterSeed(unsigned seed, int count)
    {
        GameRandom::game() = GameRandom(seed);
        GameRandom copy = GameRandom::game();
        std::vector<double> draws;
        for (int i = 0; i < count; ++i) {
            draws.push_back(copy.nextUnit());
        }
        return draws;
    }

    static std::string textureSide(GxSprite* sprite)
    {
        const GxSize size = sprite->getTexture()->getContentSize();
        return std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height));
    }

    TemporaryDirectory root;
    ScopedSetting resourceRoot{GxFileUtilsIOS::kResourceRootSetting, root.path()};
    TemporaryDirectory documents;
    ScopedSetting dataDirectory{GxFileUtilsIOS::kDataDirectorySetting, documents.path()};
    std::shared_ptr<b2World> world = std::make_shared<b2World>(b2Vec2(0.0f, 0.0f));
    GxScene* scene = nullptr;
};

}  // namespace gx::test
