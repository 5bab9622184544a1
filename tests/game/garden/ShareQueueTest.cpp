#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/platform/NativeAccessObjC.h"
#include "tests/game/garden/GardenTestSupport.h"

namespace gx::test {
namespace {

class ShareQueueTest : public GardenTest {
protected:
    // Slots 0 and 1 hold children of kinds never found, both due now, the rest wait far away.
    MainLayer* gardenWithTwoNewKinds()
    {
        prepareDatabase();
        MainLayer* probe = MainLayer::create();
        EXPECT_NE(probe, nullptr);
        EXPECT_TRUE(run("update common set tutorial = 1"));
        EXPECT_TRUE(run("update children set pomvi = -1"));
        EXPECT_TRUE(runAt("update children set pomvi = 4 + key, born_state = 0, born_time = datetime(?), "
                          "tired_time = datetime(?), unko_time = datetime(?) where key < 2",
            {-60.0, 3600.0, 7200.0}));
        useMasterData(R"({"pomvi_born": [{"time": 360000, "count": 1}, {"time": 360000, "count": 1},
            {"time": 360000, "count": 1}, {"time": 360000, "count": 1}]})");
        return makeGarden();
    }
    static std::vector<std::string> requests(const char* operation)
    {
        std::vector<std::string> found;
        for (const NativeRequest& request : NativeAccessObjC::getInstance()->requestLog().requests()) {
            if (request.operation == operation) {
                found.push_back(request.argument);
            }
        }
        return found;
    }
};

TEST_F(ShareQueueTest, TwoNewKindsBornALagApartOpenTwoDialogsOneOverTheOther)
{
    MainLayer* garden = gardenWithTwoNewKinds();
    std::vector<DialogShareLayer*> open = shareDialogs(garden);
    ASSERT_EQ(open.size(), 1u) << "the first birth opens its dialog at once";
    EXPECT_STREQ(open[0]->getMessageLabel()->getString(), "A and D had E");
    runSeconds(0.45);
    open = shareDialogs(garden);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_STREQ(open[1]->getMessageLabel()->getString(), "A and D had F");
    EXPECT_TRUE(garden->shareQueue.empty());
    EXPECT_EQ(queryInt("select count(*) from pomvi where new = 1"), 2);

    // OK on the top one shows nothing more and brings the icon ad back; the lower one stays.
    NativeAccessObjC::getInstance()->requestLog().clear();
    open[1]->tappedOk(nullptr);
    EXPECT_EQ(requests("showIconAd").size(), 1u);
    runSeconds(0.3);
    open = shareDialogs(garden);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_STREQ(open[0]->getMessageLabel()->getString(), "A and D had E");
}

TEST_F(ShareQueueTest, EveryKindFoundIsReportedOnceWhenTheLastOneIsBorn)
{
    MainLayer* garden = gardenWithTwoNewKinds();
    runSeconds(0.45);
    ASSERT_EQ(shareDialogs(garden).size(), 2u);
    // Six kinds in the master data: four found at the first start, then E, then F.
    EXPECT_EQ(requests("sendScreenView"), (std::vector<std::string>{"Main", "キャラが全部出現しました"}));
}

TEST_F(ShareQueueTest, AMilestoneWaitingInTheQueueIsShownBeforeANewKindBornMeanwhile)
{
    MainLayer* garden = gardenWithTwoNewKinds();
    runSeconds(0.45);
    for (DialogShareLayer* dialog : shareDialogs(garden)) {
        dialog->tappedOk(nullptr);
    }
    runSeconds(0.3);
    ASSERT_TRUE(shareDialogs(garden).empty());
    // A milestone waits for the end of its run; a new kind born meanwhile opens the queue.
    garden->shareQueue.push_back({"Milestone", "100 shipped", "I shipped 100!"});
    RetainRef<Pomvi> newborn(new PomviFA(5, Pomvi::kMotionImpassive));
    newborn->release();
    garden->queueNewKindDialog(newborn.get());
    std::vector<DialogShareLayer*> open = shareDialogs(garden);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_STREQ(open[0]->getMessageLabel()->getString(), "100 shipped");
    open[0]->tappedOk(nullptr);
    runSeconds(0.3);
    open = shareDialogs(garden);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_STREQ(open[0]->getMessageLabel()->getString(), "A and D had F");
}

}  // namespace
}  // namespace gx::test
