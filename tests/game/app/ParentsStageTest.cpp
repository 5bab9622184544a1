// The parents stand on their stage and the children keep to their meadow, over the game's own
// start-up, master data, scene files, art and animations, at every phone size: in the garden every
// kind plays each of its parent motions (the four love levels and eating, as the garden sets them
// up) whole, and in the parent selection its parent pose, and at every frame everything the parent
// draws lies inside the screen; a child of every kind at the top of its meadow stays below the
// stage in every frame of the motions it moves about in.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/base/GxArray.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/math/GxAffineTransform.h"
#include "game/app/AppDelegate.h"
#include "game/core/Common.h"
#include "game/core/PomviFA.h"
#include "game/core/SqlStatement.h"
#include "game/core/masterData.h"
#include "game/garden/MainLayer.h"
#include "game/screens/parents/ParentsLayer.h"
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/game/app/LaunchTestSupport.h"

namespace gx::test {
namespace {

struct Phone {
    int width;
    int height;
};

// What the parent draws at the frame: the union of its shown parts, in window points; empty
// (zero size) when nothing shows.
GxRect drawnBounds(PomviFA* parent, int frame)
{
    extension::FAPlayer* player = parent->player.get();
    player->renderFrame(frame);
    bool any = false;
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    for (GxObject* batchObject : *player->getChildren()) {
        auto* batch = static_cast<GxNode*>(batchObject);
        if (!batch->isVisible() || batch->getChildren() == nullptr) {
            continue;
        }
        for (GxObject* partObject : *batch->getChildren()) {
            auto* part = dynamic_cast<GxSprite*>(static_cast<GxNode*>(partObject));
            if (part == nullptr || !part->isVisible() || part->getOpacity() == 0) {
                continue;
            }
            const GxRect box = applyAffineToRect(part->getBoundingBox(), batch->getWorldTransform());
            left = any ? std::min(left, box.origin.x) : box.origin.x;
            bottom = any ? std::min(bottom, box.origin.y) : box.origin.y;
            right = any ? std::max(right, box.origin.x + box.size.width) : box.origin.x + box.size.width;
            top = any ? std::max(top, box.origin.y + box.size.height) : box.origin.y + box.size.height;
            any = true;
        }
    }
    return GxRect(left, bottom, right - left, top - bottom);
}

class ParentsStageTest : public LaunchTest, public ::testing::WithParamInterface<Phone> {
protected:
    // Drawing is in whole pixels: half a point of rounding is no overflow.
    static constexpr float kTolerance = 0.5f;

    ParentsStageTest()
    {
        surfaceWidth = GetParam().width;
        surfaceHeight = GetParam().height;
    }

    void TearDown() override
    {
        // The application goes before the director and the file utilities it uses.
        m_application.reset();
        LaunchTest::TearDown();
    }

    void openGame()
    {
        // Made once the resources are in place: the application reads the master data as it is made.
        m_application = std::make_unique<AppDelegate>();
        ASSERT_TRUE(m_application->didFinishLaunching());
        runFrames(2);
        SqlStatement seen("update common set tutorial = 1");
        ASSERT_TRUE(seen.execute());
    }
    template <class Screen>
    Screen* openScreen(const char* name)
    {
        EXPECT_TRUE(Common::getInstance()->changeScene(name, 0, kTransitionCrossFade));
        runFrames(40);
        return dynamic_cast<Screen*>(runningScreenNode());
    }
    static size_t kindCount() { return masterCount(masterMember(Common::getInstance()->config, "pomvi")); }

    // Every frame of the parent's current motion drawn inside the window; the worst overflow is
    // reported with what was playing.
    static void expectWholeMotionOnScreen(PomviFA* parent, const std::string& what)
    {
        ASSERT_NE(parent, nullptr) << what;
        ASSERT_TRUE(parent->player) << what;
        const GxSize window = GxDirector::getInstance()->getWinSize();
        const int frames = parent->getMotionFrames();
        ASSERT_GT(frames, 1) << what;
        for (int frame = 0; frame < frames; ++frame) {
            const GxRect drawn = drawnBounds(parent, frame);
            ASSERT_GT(drawn.size.height, 0.0f) << what << " frame " << frame;
            const float overflow = std::max({-drawn.origin.x, -drawn.origin.y,
                drawn.origin.x + drawn.size.width - window.width, drawn.origin.y + drawn.size.height - window.height});
            if (overflow > kTolerance) {
                std::ostringstream where;
                where << what << " frame " << frame << " of " << frames << " draws (" << drawn.origin.x << ", "
                      << drawn.origin.y << ", " << drawn.size.width << " x " << drawn.size.height << ") in a "
                      << window.width << " x " << window.height << " window";
                ADD_FAILURE() << where.str();
                return;
            }
        }
    }

    std::unique_ptr<AppDelegate> m_application;
};

TEST_P(ParentsStageTest, EveryParentMotionOfEveryKindStaysOnTheGardenScreen)
{
    ASSERT_NO_FATAL_FAILURE(openGame());
    MainLayer* garden = openScreen<MainLayer>("Main");
    ASSERT_NE(garden, nullptr);
    ASSERT_GT(kindCount(), 0u);
    // The four love levels, then eating (pose 4) with the highest level.
    const struct {
        int loveLevel;
        int gohanState;
    } poses[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2}};
    for (size_t kind = 0; kind < kindCount(); ++kind) {
        for (const auto& pose : poses) {
            for (Pomvi* parent : {garden->leftParent.get(), garden->rightParent.get()}) {
                parent->setKind(static_cast<int>(kind));
            }
            garden->loveLevel = pose.loveLevel;
            garden->gohanState = pose.gohanState;
            garden->setUpParents();
            const std::string what = "kind " + std::to_string(kind) + " pose " + std::to_string(garden->parentsPose);
            expectWholeMotionOnScreen(dynamic_cast<PomviFA*>(garden->leftParent.get()), what + " left");
            expectWholeMotionOnScreen(dynamic_cast<PomviFA*>(garden->rightParent.get()), what + " right");
        }
    }
}

TEST_P(ParentsStageTest, EveryKindAsAParentStaysOnTheParentSelectionScreen)
{
    ASSERT_NO_FATAL_FAILURE(openGame());
    ParentsLayer* selection = openScreen<ParentsLayer>("Parents");
    ASSERT_NE(selection, nullptr);
    ASSERT_GT(kindCount(), 0u);
    for (size_t kind = 0; kind < kindCount(); ++kind) {
        for (PomviFA* parent : {selection->leftParent(), selection->rightParent()}) {
            ASSERT_NE(parent, nullptr);
            parent->setKind(static_cast<int>(kind));
        }
        const std::string what = "kind " + std::to_string(kind);
        expectWholeMotionOnScreen(selection->leftParent(), what + " left");
        expectWholeMotionOnScreen(selection->rightParent(), what + " right");
    }
}

TEST_P(ParentsStageTest, ChildrenAtTheTopOfTheirMeadowStayBelowTheStage)
{
    ASSERT_NO_FATAL_FAILURE(openGame());
    MainLayer* garden = openScreen<MainLayer>("Main");
    ASSERT_NE(garden, nullptr);
    ASSERT_TRUE(garden->spParentsBack);
    // The stage's lower edge; the food gauge hangs from it.
    const float stageBottom = applyAffineToRect(garden->spParentsBack->getBoundingBox(),
        garden->spParentsBack->getParent()->getWorldTransform()).origin.y;
    PomviFA* child = nullptr;
    for (const RetainRef<Pomvi>& slot : garden->children) {
        child = slot ? dynamic_cast<PomviFA*>(slot.get()) : nullptr;
        if (child != nullptr) {
            break;
        }
    }
    ASSERT_NE(child, nullptr);
    const GxRect& meadow = child->walkArea;
    // Standing, walking both ways and following the food: the motions a child moves about in.
    const int motions[] = {Pomvi::kMotionImpassive, 12, 13, 14, 15};
    for (size_t kind = 0; kind < kindCount(); ++kind) {
        for (const int motion : motions) {
            child->stopActions();
            child->setKind(static_cast<int>(kind));
            child->setMotion(motion);
            child->getDisplayNode()->setPosition(GxPoint(meadow.origin.x + meadow.size.width / 2.0f,
                meadow.origin.y + meadow.size.height));
            garden->applyChildScale(child);
            for (int frame = 0; frame < child->getMotionFrames(); ++frame) {
                const GxRect drawn = drawnBounds(child, frame);
                ASSERT_LE(drawn.origin.y + drawn.size.height, stageBottom + kTolerance)
                    << "kind " << kind << " motion " << motion << " frame " << frame;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, ParentsStageTest, ::testing::Values(Phone{320, 480}, Phone{640, 960}, Phone{640, 1136}),
    [](const ::testing::TestParamInfo<Phone>& phone) {
        return std::to_string(phone.param.width) + "x" + std::to_string(phone.param.height);
    });

}  // namespace
}  // namespace gx::test
