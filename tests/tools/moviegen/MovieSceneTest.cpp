/*
 * Builds a movie scene from JSON text and checks what its sprites look like after their timelines
 * have run. The fixture writes one small picture to a temporary folder, and sceneOf parses the
 * text and hands the description, with that folder, to MovieScene::create. The timeline test then
 * enters the scene by hand and steps the director's scheduler itself, so the outcome depends on
 * fixed time steps and not on a clock. The failure test follows the same path with a picture that
 * is not on disk.
 */
#include "tools/moviegen/MovieScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/director/GxScheduler.h"
#include "engine/core/scene/GxScene.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/textures/GxTextureCache.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/support/ImageTestSupport.h"
#include "tools/moviegen/MovieReader.h"

namespace moviegen {
namespace {

using namespace gx;
using namespace gx::test;

class MovieSceneTest : public DirectorFixture<GLTest> {
protected:
    void SetUp() override
    {
        DirectorFixture<GLTest>::SetUp();
        // The recipes below say "dot" without an extension; the scene looks for that name with
        // ".png" added, so the file has to be called this.
        m_pictures.write("dot.png", std::string(reinterpretBytes(solidGreyPng(8, 8, 200))));
    }
    void TearDown() override
    {
        // The texture cache is a singleton that outlives the test, so it is emptied here, while
        // the director fixture is still set up.
        GxTextureCache::getInstance()->removeAllTextures();
        DirectorFixture<GLTest>::TearDown();
    }

    static std::string reinterpretBytes(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

    GxScene* sceneOf(const std::string& text, std::string* error)
    {
        MovieDescription movie;
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value; after a
        // failed read the call below still runs.
        EXPECT_TRUE(readMovie(text, &movie, error)) << *error;
        std::string folder = m_pictures.path();
        // The directory's path ends in a separator, as the joins with file names show, and create
        // is given the folder without it.
        folder.pop_back();
        return MovieScene::create(movie, folder, error);
    }

    // The scene's sprites in the order they were added (the background colour is left out).
    static std::vector<GxSprite*> spritesOf(GxScene* scene)
    {
        std::vector<GxSprite*> sprites;
        for (GxObject* child : *scene->getChildren()) {
            if (auto* sprite = dynamic_cast<GxSprite*>(child)) {
                sprites.push_back(sprite);
            }
        }
        return sprites;
    }

    TemporaryDirectory m_pictures;
};

TEST_F(MovieSceneTest, TimelinesRunAsEngineActionsAndCopiesTurnTheirMoves)
{
    std::string error;
    // Sprites 0 to 3 are the four copies, 4 is the hidden one and 5 the one that repeats its turn.
    GxScene* scene = sceneOf(R"({"seconds": 1, "sprites": [
        {"picture": "dot", "position": [100, 100], "copies": {"count": 4, "turn": 90},
         "actions": [{"moveBy": [0, 50], "time": 1}]},
        {"picture": "dot", "position": [10, 10], "visible": false, "opacity": 0, "z": 5,
         "actions": [{"wait": 0.5}, {"show": true},
                     {"together": [[{"fadeTo": 255, "time": 0.5}], [{"scaleTo": [2, 3], "time": 0.5}]]}]},
        {"picture": "dot", "position": [0, 0],
         "actions": [{"repeat": 3, "steps": [{"rotateBy": 30, "time": 0.1}]}, {"moveTo": [40, 20], "time": 0.5}]}]})",
        &error);
    ASSERT_NE(scene, nullptr) << error;
    scene->onEnterScene();
    const std::vector<GxSprite*> sprites = spritesOf(scene);
    ASSERT_EQ(sprites.size(), 6u);
    EXPECT_FALSE(sprites[4]->isVisible());
    // Twelve steps of 0.1 s make 1.2 s, past the longest timeline of 1 s, which leaves room for
    // rounding in the summed steps.
    for (int frame = 0; frame < 12; ++frame) {
        m_director->getScheduler()->update(0.1f);
    }
    // Clockwise turns of the offset (0, 50): up, right, down, left.
    struct Expected {
        float x;
        float y;
        float rotation;
    };
    const Expected copies[] = {{100, 150, 0}, {150, 100, 90}, {100, 50, 180}, {50, 100, 270}};
    for (int copy = 0; copy < 4; ++copy) {
        EXPECT_NEAR(sprites[copy]->getPosition().x, copies[copy].x, 0.01f) << copy;
        EXPECT_NEAR(sprites[copy]->getPosition().y, copies[copy].y, 0.01f) << copy;
        EXPECT_FLOAT_EQ(sprites[copy]->getRotation(), copies[copy].rotation) << copy;
    }
    EXPECT_TRUE(sprites[4]->isVisible());
    EXPECT_EQ(sprites[4]->getOpacity(), 255);
    EXPECT_FLOAT_EQ(sprites[4]->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(sprites[4]->getScaleY(), 3.0f);
    // Three repeats of 30 degrees; the move starts after them and ends at 0.3 + 0.5 = 0.8 s.
    EXPECT_FLOAT_EQ(sprites[5]->getRotation(), 90.0f);
    EXPECT_NEAR(sprites[5]->getPosition().x, 40.0f, 0.01f);
    EXPECT_NEAR(sprites[5]->getPosition().y, 20.0f, 0.01f);
    scene->onExitScene();
}

TEST_F(MovieSceneTest, AMissingPictureNamesTheSpriteAndTheFile)
{
    std::string error;
    // Captured and dropped, so that anything printed about the failed load stays out of the test's
    // output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(sceneOf(R"({"seconds": 1, "sprites": [{"picture": "dot", "position": [0, 0]},
        {"name": "handle", "picture": "handle", "position": [0, 0]}]})",
                  &error),
        nullptr);
    testing::internal::GetCapturedStdout();
    // Sprites count from 0, so the second one is named as 1; the first has a picture that exists.
    EXPECT_EQ(error, "sprites 1 (handle): the picture " + m_pictures.path() + "handle.png cannot be loaded");
}

}  // namespace
}  // namespace moviegen
