// The garden played headless from its scene file "Main" (with the menu bar nested in it), as the
// game shows it: children appear at their times, a swipe and a flick ship them for gold, a
// milestone opens its dialog after the run's reward, and the garden left and entered again shows
// the children it had; drawn, it shows its background with the children standing on it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/core/ui/menu/MenuLayer.h"
#include "tests/game/garden/GardenTestSupport.h"

namespace gx::test {
namespace {

class GardenPlayTest : public GardenTest {
protected:
    void SetUp() override
    {
        GardenTest::SetUp();
        installGardenScenes();
        // The garden of the test data shows the picture the scene file starts with.
        useMasterData(R"({"garden": [{"image": "garden-back00.png", "rate": {}}],
            "round_point": [{"point": 100}]})");
    }

    // The garden as the game opens it: the scene "Main" from its file, run in place of any other.
    MainLayer* openGarden()
    {
        GxScene* scene = Common::getInstance()->createScene(MainLayer::kSceneName, 0, kTransitionNone);
        EXPECT_NE(scene, nullptr);
        if (scene == nullptr) {
            return nullptr;
        }
        showScene(scene);
        return runningGarden();
    }

    // A finger that passes over each creature, then flicks up in four rises of 15 points and lifts.
    void swipeAndFlick(const std::vector<Pomvi*>& creatures)
    {
        std::vector<GxPoint> points;
        for (Pomvi* creature : creatures) {
            points.push_back(over(creature->getDisplayNode()->getPosition()));
        }
        GardenTest::swipeAndFlick(points, 4, 15.0f);
    }

    // An opaque picture of one colour, in place of the plain grey one.
    void writeColouredPicture(const std::string& name, int width, int height, Rgba colour) const
    {
        PngSpec spec;
        spec.width = width;
        spec.height = height;
        spec.colourType = 2;  // RGB
        for (int i = 0; i < width * height; ++i) {
            spec.samples.insert(spec.samples.end(), {colour[0], colour[1], colour[2]});
        }
        const Bytes png = encodePng(spec);
        root.write(name, std::string(png.begin(), png.end()));
    }

    static bool near(const Rgba& pixel, const Rgba& colour)
    {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(pixel[c] - colour[c]) > 2) {
                return false;
            }
        }
        return true;
    }

    struct SlotView {
        int kind;
        int state;
        bool shown;
        int motion;
        GxPoint place;
    };
    static std::vector<SlotView> view(MainLayer* garden)
    {
        std::vector<SlotView> slots;
        for (size_t i = 0; i < garden->slots.size(); ++i) {
            const Pomvi* child = garden->children[i].get();
            slots.push_back({garden->slots[i].pomvi, garden->slots[i].born_state, child != nullptr,
                child != nullptr ? child->getMotion() : -1,
                child != nullptr ? child->getDisplayNode()->getPosition() : GxPoint(-1.0f, -1.0f)});
        }
        return slots;
    }
};

TEST_F(GardenPlayTest, AGardenIsPlayedFromItsFirstStartToASaleAndComesBackAsItWasLeft)
{
    prepareDatabase();
    // 97 children shipped before: this game's third sale is the hundredth.
    ASSERT_TRUE(run("update pomvi set qty = 97 where key = 0"));
    ASSERT_TRUE(run("update common set gold = 500"));
    MainLayer* garden = openGarden();
    ASSERT_NE(garden, nullptr);

    // The scene file's members and timelines are the garden's.
    ASSERT_TRUE(garden->spParentsBack);
    ASSERT_TRUE(garden->spBack);
    ASSERT_TRUE(garden->spHeart);
    ASSERT_TRUE(garden->spFood);
    ASSERT_TRUE(garden->spGauge);
    ASSERT_TRUE(garden->spGaugeBar);
    ASSERT_TRUE(garden->layerParents);
    ASSERT_TRUE(garden->layerGohan);
    ASSERT_TRUE(garden->menuFood);
    ASSERT_TRUE(garden->btFood);
    ASSERT_TRUE(garden->btDictionary);
    ASSERT_TRUE(garden->menu);
    EXPECT_FALSE(garden->menu->buttonOf(MenuLayer::kMain)->isEnabled()) << "the bar knows it is on the garden";
    ASSERT_NE(garden->getAnimationManager(), nullptr);
    EXPECT_EQ(garden->goldNumber->getNumber(), 500);
    EXPECT_EQ(garden->leftParent->getDisplayNode()->getParent(), garden->layerParents.get());

    // The first play's two cards, tapped away once each has grown in.
    ASSERT_EQ(garden->tutorialStep, 1);
    for (int card = 0; card < 2; ++card) {
        runSeconds(0.1);
        fingerDown({160.0f, 240.0f});
        fingerUp({160.0f, 240.0f});
        runFrames(1);
    }
    EXPECT_EQ(garden->tutorialStep, 0);
    EXPECT_EQ(queryInt("select tutorial from common"), 1);

    // The four first children, born at the first start, come one by one; the next two are due in
    // an hour (love 1: two births every hour).
    runSeconds(1.3);
    EXPECT_EQ(shownKinds(garden), (std::vector<int>{0, 1, 2, 3, -1, -1}));
    EXPECT_NEAR(garden->slots[4].born_time, dayAt(kHour), 1e-6);
    setClock(kHour - 1.0);
    runSeconds(0.5);
    EXPECT_FALSE(garden->children[4]);
    setClock(kHour);
    runSeconds(0.5);
    EXPECT_EQ(shownKinds(garden), (std::vector<int>{0, 1, 2, 3, 1, 1}));

    // A swipe across three children and a flick: their prices are added as each reaches the box.
    const int gold = garden->goldNumber->getNumber();
    swipeAndFlick({garden->children[1].get(), garden->children[2].get(), garden->children[3].get()});
    ASSERT_TRUE(garden->inputLocked);
    EXPECT_EQ(garden->flickShipCount, 3);
    EXPECT_TRUE(garden->parentsOffstage) << "the parents stepped away with the timeline";
    runSeconds(0.5);
    EXPECT_EQ(garden->goldNumber->getNumber(), gold + 20 + 30 + 40);
    EXPECT_EQ(garden->shipCountNumber->getNumber(), 3);
    EXPECT_TRUE(shareDialogs(garden).empty()) << "the milestone waits for the reward";
    runSeconds(1.0);
    EXPECT_FALSE(garden->inputLocked);
    std::vector<DialogShareLayer*> dialogs = shareDialogs(garden);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_STREQ(dialogs[0]->getMessageLabel()->getString(), "100 shipped");
    dialogs[0]->tappedOk(nullptr);
    runSeconds(0.5);
    EXPECT_TRUE(shareDialogs(garden).empty());
    EXPECT_FALSE(garden->parentsHidden) << "the parents are back once the garden is calm";

    // Later, the first child has become a dropping and one born after the run has come.
    setClock(3 * kHour);
    runSeconds(1.0);
    EXPECT_EQ(garden->children[0]->getMotion(), Pomvi::kMotionUnko);
    const std::vector<SlotView> before = view(garden);

    // Leaving writes the garden; the same children are there when it is opened again.
    ASSERT_TRUE(Common::getInstance()->changeScene(MainLayer::kSceneName, 0, kTransitionNone));
    EXPECT_EQ(queryInt("select gold from common"), gold + 90);
    EXPECT_EQ(queryInt("select sum(qty) from pomvi"), 100);
    nextFrame();
    MainLayer* again = runningGarden();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, garden);
    runSeconds(2.0);
    const std::vector<SlotView> after = view(again);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].kind, before[i].kind);
        EXPECT_EQ(after[i].state, before[i].state);
        EXPECT_EQ(after[i].shown, before[i].shown);
        if (before[i].motion == Pomvi::kMotionUnko) {
            EXPECT_EQ(after[i].motion, Pomvi::kMotionUnko);
            EXPECT_NEAR(after[i].place.x, before[i].place.x, 1.0f) << "a dropping lies where it lay";
            EXPECT_NEAR(after[i].place.y, before[i].place.y, 1.0f);
        } else if (before[i].shown) {
            EXPECT_NE(after[i].motion, Pomvi::kMotionAdvent) << "shown again, not born again";
        }
    }
    EXPECT_EQ(again->goldNumber->getNumber(), gold + 90);
}

TEST_F(GardenPlayTest, TheGardenIsDrawnWithItsBackgroundAndEachChildWhereItStands)
{
    const Rgba lawn = {40, 150, 70, 255};
    const Rgba creature = {210, 40, 40, 255};
    writeColouredPicture("garden-back00.png", 320, 480, lawn);
    writeColouredPicture("creature.png", 20, 20, creature);
    prepareDatabase();
    ASSERT_TRUE(run("update common set tutorial = 1"));
    MainLayer* garden = openGarden();
    ASSERT_NE(garden, nullptr);
    runSeconds(2.0);
    nextFrame();

    // The test surface is the design size: a point is a pixel, both counted from the bottom left.
    std::vector<GxPoint> places;
    for (const RetainRef<Pomvi>& child : garden->children) {
        if (child) {
            places.push_back(child->getDisplayNode()->getPosition());
        }
    }
    ASSERT_EQ(places.size(), 4u) << "the four first children are out";
    for (const GxPoint& place : places) {
        SCOPED_TRACE(testing::Message() << place.x << ", " << place.y);
        EXPECT_TRUE(near(pixelAt(static_cast<int>(place.x), static_cast<int>(place.y)), creature));
    }
    // Bare lawn: the points of the garden box that no child stands near.
    int lawnPoints = 0;
    for (float y = kGardenBottom + 20.0f; y < kGardenTop - 20.0f; y += 37.0f) {
        for (float x = 20.0f; x < 300.0f; x += 41.0f) {
            bool bare = true;
            for (const GxPoint& place : places) {
                bare = bare && std::hypot(place.x - x, place.y - y) > 30.0f;
            }
            if (!bare) {
                continue;
            }
            ++lawnPoints;
            EXPECT_TRUE(near(pixelAt(static_cast<int>(x), static_cast<int>(y)), lawn)) << x << ", " << y;
        }
    }
    EXPECT_GT(lawnPoints, 20);
}

}  // namespace
}  // namespace gx::test
