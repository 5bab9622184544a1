// The parent selection as the game's "Parents" scene file makes it, driven through the GL view
// under the fixed clock: the marks of the list by the active side, the panels and the heart, the
// sex rules of each side, the side strip with its spot timelines, paging that stops at the last
// columns, OK writing the pair once (and telling the player when it cannot), Cancel, and master
// data that lacks what the screen reads.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "game/core/services/gameStatements.h"
#include "game/screens/parents/ParentsLayer.h"
#include "tests/game/core/services/SaveProblemSupport.h"
#include "tests/game/core/services/UnsavedRunSupport.h"
#include "tests/game/core/ui/ScreenTestSupport.h"
#include "tests/game/screens/common/HeldSave.h"
#include "tests/game/screens/common/SoundLogSupport.h"

namespace gx::test {
namespace {

// Kinds of the test's master data by sex code: "m" and "f" as the game's, "b" shown as both
// sexes (an empty text), "x" a code of its own that either side takes.
const char* const kSexCodes[] = {"m", "f", "m", "f", "b", "x", "m", "f", "m", "f", "m", "f", "m", "f", "m", "f", "m", "f"};
constexpr int kKindCount = static_cast<int>(std::size(kSexCodes));
constexpr int kMale = 0;
constexpr int kBoth = 4;
constexpr int kOther = 5;
// Points of the bottom strip's halves clear of the list and the buttons.
const GxPoint kLeftStrip(140.0f, 30.0f);
const GxPoint kRightStrip(180.0f, 30.0f);

std::string kindsJson(int count)
{
    std::string rows;
    for (int kind = 0; kind < count; ++kind) {
        const std::string n = std::to_string(kind);
        rows += (kind > 0 ? "," : "") + std::string(R"({"name": "kind)") + n + R"(", "message": "message)" + n
                + R"(", "birth": "birth)" + n + R"(", "sex": ")" + kSexCodes[kind % kKindCount]
                + R"(", "image": "none)" + n + R"("})";
    }
    return "[" + rows + "]";
}

// Love level of a pair: (left + right) mod 4, so every heart is reachable.
std::string loveJson(int count)
{
    std::string table;
    for (int left = 0; left < count; ++left) {
        std::string row;
        for (int right = 0; right < count; ++right) {
            row += (right > 0 ? "," : "") + std::to_string((left + right) % 4);
        }
        table += (left > 0 ? "," : "") + std::string("[") + row + "]";
    }
    return "[" + table + "]";
}

class ParentsLayerTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        useMasterData(kKindCount);
        extension::GxNodeLoaderLibrary::getInstance()->registerLoader(
            "ParentsLayer", layer_loaders::ParentsLayerLoader::create());
        writeScene("Main", plainScreenJson(false, 100));
        findKindsAndPair();
    }
    // Kinds found: the first ten, kinds 2 and 3 still new; the pair on entry is 0 and 1.
    static void findKindsAndPair()
    {
        ASSERT_TRUE(run("delete from pomvi"));
        for (int kind = 0; kind < 10; ++kind) {
            SqlStatement insert("insert into pomvi(key,qty,new) values(?,0,?)");
            insert.bindInt(kind);
            insert.bindInt(kind == 2 || kind == 3 ? 1 : 0);
            ASSERT_TRUE(insert.execute());
        }
        ASSERT_TRUE(run("update common set pomvi1 = 0, pomvi2 = 1"));
    }

    static constexpr const char* kBoardPositions =
        R"("LEFT_PARENT_X": [90, 1], "LEFT_PARENT_Y": [70, 1], "RIGHT_PARENT_X": [230, 1], "RIGHT_PARENT_Y": [72, 1])";

    static void useMasterData(int kinds, const std::string& boardPositions = kBoardPositions)
    {
        const std::string document = std::string(R"({"config": {)") + kDefaultSettings + ", " + boardPositions
            + R"(, "MESSAGE_PARENTS_ALERT_UPDATE_FAILED": "not stored",
            "MESSAGE_PARENTS_CANNOT_SAVE": "no save, same parents", "MESSAGE_CANNOT_SAVE_WITH_HINT": "%s / %s",
            "SAVE_HINT_DISK_FULL": "Free some space.", "SAVE_HINT_IN_USE": "Close the other one."},
            "fullad": [{"times": 5}, {"times": 5}, {"times": 5}, {"times": 5}],
            "sex": {"m": {"color": "3C78D8", "text": "M"}, "f": {"color": "E06680", "text": "F"},
                    "b": {"color": "808080", "text": ""}, "x": {"color": "00FF00", "text": "X"}},
            "pomvi": )" + kindsJson(kinds) + R"(, "love": )" + loveJson(kinds) + "}";
        ASSERT_TRUE(Common::getInstance()->parseConfig(document)) << Common::getInstance()->configError;
    }

    ParentsLayer* enter()
    {
        EXPECT_NE(runFirstScene("Parents"), nullptr);
        runFrames(2);
        return runningScreen<ParentsLayer>();
    }

    // The figure of the list showing the kind, or null when its column is not in use.
    static PomviFA* listFigure(ParentsLayer* screen, int kind)
    {
        auto* cell = screen->tableView()->usedCellAt(static_cast<uint32_t>(kind / 4));
        if (cell == nullptr) {
            return nullptr;
        }
        return screen->figureOf(static_cast<GxNode*>(cell->getChildren()->at(static_cast<uint32_t>(kind % 4))));
    }
    static bool shows(const RetainRef<GxSprite>& mark) { return mark && mark->isVisible(); }

    // A tap on the kind's figure in the list, through the GL view, high in its row: the lower rows
    // lie over the side strip, where the end of a touch also switches the side.
    void tapKind(ParentsLayer* screen, int kind)
    {
        auto* cell = screen->tableView()->usedCellAt(static_cast<uint32_t>(kind / 4));
        ASSERT_NE(cell, nullptr) << kind;
        const int slot = kind % 4;
        const float y = screen->rowOffsetY() + screen->rowHeight() * static_cast<float>(3 - slot + 1) - 14.0f;
        tapPoint(cell->localToWorld(GxPoint(40.0f, y)));
    }
    static std::string label(ParentsLayer* screen, const char* name)
    {
        GxLabelTTF* found = screen->label(name);
        return found != nullptr ? found->getString() : "<none>";
    }
    static std::string currentTimeline(ParentsLayer* screen)
    {
        const char* name = screen->getAnimationManager()->currentSequenceName();
        return name != nullptr ? name : "";
    }
    static float offsetX(ParentsLayer* screen) { return screen->tableView()->containerOffset().x; }
    static std::string heartTexture(ParentsLayer* screen)
    {
        for (int level = 0; level < 4; ++level) {
            const std::string name = "common-parents-heart" + std::to_string(level) + ".png";
            const std::string path = GxFileUtils::getInstance()->resolvePath(name.c_str());
            if (GxTextureCache::getInstance()->findTextureByKey(path.c_str()) == screen->heart()->getTexture()) {
                return name;
            }
        }
        return "?";
    }
};

TEST_F(ParentsLayerTest, OnEntryTheLeftSideMarksFemalesNewKindsAndHidesKindsNeverFound)
{
    ParentsLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isChoosingLeft());
    EXPECT_EQ(screen->leftKind(), 0);
    EXPECT_EQ(screen->rightKind(), 1);
    EXPECT_EQ(screen->rowHeight(), 64.0f);
    EXPECT_EQ(screen->rowOffsetY(), 0.0f);
    EXPECT_EQ(screen->tableView()->viewSize().width, 320.0f);

    struct Case {
        int kind;
        int motion;
        bool newMark;
        bool cross;
    };
    const Case cases[] = {
        {0, Pomvi::kMotionImpassive, false, false},  // male, found
        {1, Pomvi::kMotionImpassive, false, true},   // female: the left side refuses it
        {2, Pomvi::kMotionImpassive, true, false},   // new male
        {3, Pomvi::kMotionImpassive, true, true},    // new female
        {4, Pomvi::kMotionImpassive, false, false},  // both sexes
        {5, Pomvi::kMotionImpassive, false, false},  // a code of its own
        {10, Pomvi::kMotionSecret, false, false},    // never found
        {11, Pomvi::kMotionSecret, false, false},
    };
    for (const Case& c : cases) {
        PomviFA* figure = listFigure(screen, c.kind);
        ASSERT_NE(figure, nullptr) << c.kind;
        EXPECT_EQ(figure->getKind(), c.kind);
        EXPECT_EQ(figure->getMotion(), c.motion) << c.kind;
        EXPECT_EQ(shows(figure->newMark), c.newMark) << c.kind;
        EXPECT_EQ(shows(figure->batsuMark), c.cross) << c.kind;
    }
    // Slot i of column c is kind 4c + i, the first at the top.
    const auto* column = screen->tableView()->usedCellAt(0);
    EXPECT_EQ(static_cast<GxNode*>(column->getChildren()->at(0))->getPosition().y, 192.0f);
    EXPECT_EQ(static_cast<GxNode*>(column->getChildren()->at(3))->getPosition().y, 0.0f);
    // The board: the pair at the first board positions, the heart over them.
    EXPECT_TRUE(screen->leftParent()->getDisplayNode()->getPosition().equals(GxPoint(90.0f, 70.0f)));
    EXPECT_TRUE(screen->rightParent()->getDisplayNode()->getPosition().equals(GxPoint(230.0f, 72.0f)));
    EXPECT_EQ(screen->heart()->getZOrder(), 1200);
    EXPECT_EQ(heartTexture(screen), "common-parents-heart1.png");
}

TEST_F(ParentsLayerTest, PanelsShowNameMessageBirthAndTheSexLabels)
{
    struct Case {
        int kind;
        std::vector<std::string> texts;  // left, centre, right sex labels; "-" when hidden
        gxColor3B centre;
        gxColor3B left;
        gxColor3B right;
    };
    const gxColor3B blue = {0x3C, 0x78, 0xD8};
    const gxColor3B pink = {0xE0, 0x66, 0x80};
    const gxColor3B grey = {0x80, 0x80, 0x80};
    const Case cases[] = {
        {kMale, {"-", "M", "-"}, blue, {}, {}},
        {kBoth, {"M", "/", "F"}, grey, blue, pink},
        {kOther, {"-", "X", "-"}, {0x00, 0xFF, 0x00}, {}, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(run(("update common set pomvi1 = " + std::to_string(c.kind)).c_str()));
        ParentsLayer* screen = enter();
        ASSERT_NE(screen, nullptr);
        const std::string n = std::to_string(c.kind);
        EXPECT_EQ(std::string(label(screen, "txtMaleName")), "kind" + n);
        EXPECT_EQ(label(screen, "txtMaleMessage"), "message" + n);
        EXPECT_EQ(label(screen, "txtMaleBirth"), "birth" + n);
        const char* names[] = {"txtMaleSexLeft", "txtMaleSexCenter", "txtMaleSexRight"};
        for (size_t i = 0; i < 3; ++i) {
            GxLabelTTF* sex = screen->label(names[i]);
            EXPECT_EQ(sex->isVisible() ? std::string(sex->getString()) : std::string("-"), c.texts[i]) << c.kind << " " << names[i];
        }
        const gxColor3B centre = screen->label("txtMaleSexCenter")->getColor();
        EXPECT_EQ(std::vector<int>({centre.r, centre.g, centre.b}), std::vector<int>({c.centre.r, c.centre.g, c.centre.b}));
        if (c.texts[0] != "-") {
            const gxColor3B left = screen->label("txtMaleSexLeft")->getColor();
            const gxColor3B right = screen->label("txtMaleSexRight")->getColor();
            EXPECT_EQ(std::vector<int>({left.r, left.g, left.b}), std::vector<int>({c.left.r, c.left.g, c.left.b}));
            EXPECT_EQ(std::vector<int>({right.r, right.g, right.b}), std::vector<int>({c.right.r, c.right.g, c.right.b}));
        }
        EXPECT_EQ(label(screen, "txtFemaleName"), "kind1");
    }
}

TEST_F(ParentsLayerTest, EachSideTakesOnlyFoundKindsOfItsSexOrOfNeither)
{
    ParentsLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    struct Case {
        bool left;
        int kind;
        int leftKind;
        int rightKind;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {true, 2, 2, 1, {"click"}},    // a male for the left
        {true, 3, 2, 1, {"click"}},    // a female: clicks, changes nothing
        {true, 12, 2, 1, {}},          // never found: silent
        {true, kOther, kOther, 1, {"click"}},
        {false, 0, kOther, 1, {"click"}},  // a male for the right: refused
        {false, 9, kOther, 9, {"click"}},
        {false, kOther, kOther, kOther, {"click"}},  // the same kind on both sides
        {false, kBoth, kOther, kBoth, {"click"}},
    };
    for (const Case& c : cases) {
        if (c.left != screen->isChoosingLeft()) {
            tapPoint(c.left ? kLeftStrip : kRightStrip);
            runSeconds(0.5);
        }
        ASSERT_EQ(screen->isChoosingLeft(), c.left);
        EXPECT_EQ(soundsOf([&] { tapKind(screen, c.kind); }), c.sounds) << c.kind;
        EXPECT_EQ(screen->leftKind(), c.leftKind) << c.kind;
        EXPECT_EQ(screen->rightKind(), c.rightKind) << c.kind;
        EXPECT_EQ(screen->leftParent()->getKind(), c.leftKind);
        EXPECT_EQ(screen->rightParent()->getKind(), c.rightKind);
    }
    EXPECT_EQ(label(screen, "txtFemaleName"), "kind4");
    EXPECT_EQ(heartTexture(screen), "common-parents-heart1.png");  // (5 + 4) mod 4
    // Nothing is stored before OK.
    EXPECT_EQ(queryInt("select pomvi1 * 100 + pomvi2 from common"), 1);
}

TEST_F(ParentsLayerTest, TheSideStripSwitchesOnlyWhileASteadyTimelineRuns)
{
    ParentsLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(currentTimeline(screen), "HoldLeft");
    struct Case {
        GxPoint point;
        double wait;  // seconds run after the tap
        bool choosingLeft;
        std::vector<std::string> sounds;
        const char* timeline;
    };
    const Case cases[] = {
        {kLeftStrip, 0.5, true, {}, "HoldLeft"},                       // already left: nothing
        {{161.0f, 0.0f}, 0.0, false, {"change-sex"}, "SpotRight"},     // right half, lower edge
        {kLeftStrip, 0.5, false, {}, "SpotRight"},                     // ignored while the spot moves
        {{160.0f, 10.0f}, 0.5, true, {"change-sex"}, "SpotLeft"},      // x = 160 is left
        {{180.0f, 171.0f}, 0.5, true, {}, "HoldLeft"},                 // above the strip
        {{180.0f, 170.0f}, 0.5, false, {"change-sex"}, "SpotRight"},   // its top edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(soundsOf([&] { tapPoint(c.point); }), c.sounds) << c.point.x << "," << c.point.y;
        EXPECT_EQ(screen->isChoosingLeft(), c.choosingLeft) << c.point.x << "," << c.point.y;
        EXPECT_EQ(currentTimeline(screen), c.timeline);
        runSeconds(c.wait);
    }
}

TEST_F(ParentsLayerTest, SwitchingSidesMovesTheCrossMarksAndKeepsTheListWhereItWas)
{
    ParentsLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    tapNode(screen->nextButton());
    runSeconds(1.0);
    const float offset = offsetX(screen);
    EXPECT_EQ(offset, -80.0f);
    tapPoint(kRightStrip);
    runFrames(1);
    EXPECT_EQ(offsetX(screen), offset);
    struct Case {
        int kind;
        bool cross;
    };
    for (const Case& c : {Case{4, false}, Case{5, false}, Case{6, true}, Case{7, false}, Case{9, false}}) {
        PomviFA* figure = listFigure(screen, c.kind);
        ASSERT_NE(figure, nullptr) << c.kind;
        EXPECT_EQ(shows(figure->batsuMark), c.cross) << c.kind;
    }
}

TEST_F(ParentsLayerTest, PagingStaysWithinTheColumnsAndOnlyClicksAtTheEnds)
{
    struct Case {
        int kinds;
        int nextTaps;
        float offset;  // after the taps
        bool prevShown;
        bool nextShown;
    };
    // Five columns: one step to the last page; thirty kinds: eight columns, four steps.
    const Case cases[] = {
        {18, 0, 0.0f, false, true},
        {18, 1, -80.0f, true, false},
        {18, 3, -80.0f, true, false},
        {30, 6, -320.0f, true, false},
        {16, 2, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        useMasterData(c.kinds);
        ParentsLayer* screen = enter();
        ASSERT_NE(screen, nullptr);
        for (int tap = 0; tap < c.nextTaps; ++tap) {
            EXPECT_EQ(soundsOf([&] { screen->tappedNext(nullptr); }), std::vector<std::string>{"click"});
            runSeconds(1.0);
        }
        EXPECT_EQ(offsetX(screen), c.offset) << c.kinds << " kinds, " << c.nextTaps << " taps";
        EXPECT_EQ(screen->prevButton()->isVisible(), c.prevShown) << c.kinds << " kinds, " << c.nextTaps;
        EXPECT_EQ(screen->nextButton()->isVisible(), c.nextShown) << c.kinds << " kinds, " << c.nextTaps;
    }
}

TEST_F(ParentsLayerTest, PrevStepsBackOnceTheListRestsAndTapsWhileItMovesOnlyClick)
{
    useMasterData(30);
    ParentsLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(soundsOf([&] { screen->tappedPrev(nullptr); }), std::vector<std::string>{"click"});
    runSeconds(1.0);
    EXPECT_EQ(offsetX(screen), 0.0f);
    screen->tappedNext(nullptr);
    runFrames(1);
    // Still moving: neither button moves the list.
    EXPECT_EQ(soundsOf([&] { screen->tappedNext(nullptr); }), std::vector<std::string>{"click"});
    EXPECT_EQ(soundsOf([&] { screen->tappedPrev(nullptr); }), std::vector<std::string>{"click"});
    runSeconds(1.0);
    EXPECT_EQ(offsetX(screen), -80.0f);
    screen->tappedPrev(nullptr);
    runSeconds(1.0);
    EXPECT_EQ(offsetX(screen), 0.0f);
    EXPECT_FALSE(screen->prevButton()->isVisible());
}

TEST_F(ParentsLayerTest, OkStoresThePairOnceAndCountsTheFullScreenAdOnce)
{
    ParentsLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    tapKind(screen, 2);
    tapPoint(kRightStrip);
    runSeconds(0.5);
    tapKind(screen, 3);
    EXPECT_EQ(soundsOf([&] {
        screen->tappedOK(nullptr);
        screen->tappedOK(nullptr);
        screen->tappedCancel(nullptr);
    }),
        std::vector<std::string>{"ok"});
    EXPECT_TRUE(screen->isLeaving());
    EXPECT_EQ(queryInt("select pomvi1 * 100 + pomvi2 from common"), 203);
    EXPECT_EQ(queryInt("select times from fullad where key = 3"), 1);
    runSeconds(0.5);
    EXPECT_EQ(markerOf(runningScreen<GxNode>()), 100);
}

TEST_F(ParentsLayerTest, CancelLeavesWithoutStoring)
{
    ParentsLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    tapKind(screen, 2);
    EXPECT_EQ(soundsOf([&] {
        screen->tappedCancel(nullptr);
        screen->tappedOK(nullptr);
    }),
        std::vector<std::string>{"cancel"});
    runSeconds(0.5);
    EXPECT_EQ(markerOf(runningScreen<GxNode>()), 100);
    EXPECT_EQ(queryInt("select pomvi1 * 100 + pomvi2 from common"), 1);
    EXPECT_EQ(queryInt("select count(*) from fullad where times > 0"), 0);
}

TEST_F(ParentsLayerTest, APairThatCannotBeStoredIsToldAndTheScreenStays)
{
    ParentsLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    tapKind(screen, 2);
    // The database refuses every change of the pair.
    ASSERT_TRUE(run("create trigger keepPair before update of pomvi1 on common begin select raise(abort, 'kept'); end"));
    testing::internal::CaptureStdout();
    screen->tappedOK(nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("親更新update失敗"), std::string::npos);
    EXPECT_FALSE(screen->isLeaving());
    DialogLayer* dialog = nullptr;
    for (GxObject* child : *screen->getChildren()) {
        dialog = dialog != nullptr ? dialog : dynamic_cast<DialogLayer*>(child);
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(std::string(dialog->getMessageLabel()->getString()), "not stored") << "to be tried again";
    EXPECT_EQ(screen->leftKind(), 2) << "the choice stays for the next try";
    EXPECT_EQ(queryInt("select pomvi1 * 100 + pomvi2 from common"), 1);
    EXPECT_EQ(queryInt("select count(*) from fullad where times > 0"), 0);
    runSeconds(0.5);
    EXPECT_EQ(runningScreen<ParentsLayer>(), screen);
    // Once the database takes it again, OK stores the pair and leaves.
    ASSERT_TRUE(run("drop trigger keepPair"));
    screen->tappedOK(nullptr);
    EXPECT_TRUE(screen->isLeaving());
    EXPECT_EQ(queryInt("select pomvi1 * 100 + pomvi2 from common"), 201);
}

// A pair chosen while the game cannot save would not be kept: the garden would show the old one.
// OK refuses before writing, also when it is the write that finds the game unable to save, says
// why (and, for a problem that passes, what to do), and the board shows the pair the save holds
// again; the screen stays for Cancel. On a disk with room for the write that lets an action try
// and not for the pair's own, the failed write is the reason told, as the other screens tell it.
TEST_F(ParentsLayerTest, WhileTheGameCannotSaveOkKeepsTheParentsAndSaysWhy)
{
    enum class How { kUnsavedRun, kDamagedByTheWrite, kNearlyFullDisk, kHeldByAnother };
    const struct {
        const char* name;
        How how;
        UnsavedRun unsaved;
        const char* told;
    } cases[] = {
        {kUnsavedRuns[0].name, How::kUnsavedRun, kUnsavedRuns[0].how, "no save, same parents"},
        {kUnsavedRuns[1].name, How::kUnsavedRun, kUnsavedRuns[1].how, "no save, same parents"},
        {"the save found damaged by the pair's write", How::kDamagedByTheWrite, {}, "no save, same parents"},
        {"a disk with room for the test write only", How::kNearlyFullDisk, {},
            "no save, same parents / Free some space."},
        {"the save held by another program", How::kHeldByAnother, {}, "no save, same parents / Close the other one."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseGame game;
        findKindsAndPair();
        ParentsLayer* screen = enter();
        ASSERT_NE(screen, nullptr);
        tapKind(screen, 2);
        ASSERT_EQ(screen->leftKind(), 2);
        testing::internal::CaptureStdout();
        SqlDatabase& database = Common::getInstance()->database;
        std::optional<ScopedJournalRoom> nearlyFull;
        std::optional<HeldSave> other;
        switch (c.how) {
        case How::kUnsavedRun:
            stopSaving(c.unsaved);
            break;
        case How::kDamagedByTheWrite:
            ASSERT_TRUE(database.reopen());
            ASSERT_TRUE(damageRootPage(sqlite3_db_filename(database.connection(), "main"), "common"));
            break;
        case How::kNearlyFullDisk:
            nearlyFull.emplace(kOnePageJournal);
            break;
        case How::kHeldByAnother:
            other.emplace();
            ASSERT_TRUE(other->held());
            break;
        }
        screen->tappedOK(nullptr);
        const bool couldSave = database.canSave();
        nearlyFull.reset();
        other.reset();
        const std::string output = testing::internal::GetCapturedStdout();
        ASSERT_FALSE(couldSave) << output;
        DialogLayer* dialog = nullptr;
        for (GxObject* child : *screen->getChildren()) {
            dialog = dialog != nullptr ? dialog : dynamic_cast<DialogLayer*>(child);
        }
        ASSERT_NE(dialog, nullptr) << output;
        EXPECT_EQ(std::string(dialog->getMessageLabel()->getString()), c.told) << output;
        EXPECT_FALSE(screen->isLeaving());
        EXPECT_EQ(screen->leftKind(), 0);
        EXPECT_EQ(screen->rightKind(), 1);
        EXPECT_EQ(screen->leftParent()->getKind(), 0);
        EXPECT_EQ(label(screen, "txtMaleName"), "kind0");
        EXPECT_EQ(heartTexture(screen), "common-parents-heart1.png");
        if (c.how != How::kDamagedByTheWrite) {
            EXPECT_EQ(queryInt("select pomvi1 * 100 + pomvi2 from common"), 1);
        }
        runSeconds(0.5);
        EXPECT_EQ(runningScreen<ParentsLayer>(), screen);
    }
}

// Opened while another program holds the save, the screen knows neither the pair nor the kinds
// found: the board shows no one (never the first kind on both sides) and every kind is hidden.
// Once the other program lets go, a tap on the list reads them, and OK writes the sides the
// player did not choose as the save holds them: the pair is never written from a read that
// failed.
TEST_F(ParentsLayerTest, OpenedWhileTheSaveIsHeldItWritesOnlyWhatThePlayerChoseAfterItIsLetGo)
{
    const struct {
        const char* name;
        // The kinds chosen for the left and the right side after the save is let go; -1: none.
        int left;
        int right;
        // The pair the save holds afterwards, as pomvi1 * 100 + pomvi2.
        int stored;
    } cases[] = {
        {"OK without a choice", -1, -1, 203},
        {"a new father", 6, -1, 603},
        {"a new mother", -1, 7, 207},
        {"a new pair", 8, 9, 809},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CaseGame game;
        findKindsAndPair();
        ASSERT_TRUE(run("update common set pomvi1 = 2, pomvi2 = 3"));
        HeldSave other;
        ASSERT_TRUE(other.held());
        testing::internal::CaptureStdout();
        ParentsLayer* screen = enter();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(label(screen, "txtMaleName"), "");
        EXPECT_EQ(label(screen, "txtFemaleName"), "");
        EXPECT_FALSE(screen->leftParent()->getDisplayNode()->isVisible());
        EXPECT_FALSE(screen->rightParent()->getDisplayNode()->isVisible());
        EXPECT_FALSE(screen->heart()->isVisible());
        ASSERT_NE(listFigure(screen, 2), nullptr);
        EXPECT_EQ(listFigure(screen, 2)->getMotion(), Pomvi::kMotionSecret);

        other.release();
        if (c.left >= 0) {
            tapKind(screen, c.left);
            EXPECT_EQ(label(screen, "txtMaleName"), "kind" + std::to_string(c.left));
            EXPECT_EQ(label(screen, "txtFemaleName"), "kind3") << "the mother as the save holds her";
            EXPECT_TRUE(screen->heart()->isVisible());
        }
        if (c.right >= 0) {
            tapPoint(kRightStrip);
            runSeconds(0.5);
            tapKind(screen, c.right);
            EXPECT_EQ(label(screen, "txtFemaleName"), "kind" + std::to_string(c.right));
        }
        screen->tappedOK(nullptr);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(screen->isLeaving()) << output;
        EXPECT_EQ(queryInt("select pomvi1 * 100 + pomvi2 from common"), c.stored) << output;
        runSeconds(0.5);
    }
}

TEST_F(ParentsLayerTest, AWindowTallerThan480HasTallerRowsStartingHigher)
{
    m_view.setDesignResolutionSize(320.0f, 568.0f, kResolutionShowAll);
    m_director->setGLView(&m_view);
    ParentsLayer* screen = enter();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->rowHeight(), 80.0f);
    EXPECT_EQ(screen->rowOffsetY(), 18.0f);
    const auto* column = screen->tableView()->usedCellAt(0);
    EXPECT_EQ(static_cast<GxNode*>(column->getChildren()->at(0))->getPosition().y, 258.0f);
    EXPECT_EQ(static_cast<GxNode*>(column->getChildren()->at(3))->getPosition().y, 18.0f);
}

TEST_F(ParentsLayerTest, ABoardPositionOutsideItsRuleStandsTheFigureAtZeroAndIsLoggedOncePerDocument)
{
    struct Case {
        const char* value;
        const char* problem;
    };
    const Case cases[] = {
        {"1e300", "is 1e+300, outside -4096 to 4096"},
        {R"("12")", "is not a number"},
    };
    for (const Case& c : cases) {
        std::string positions;
        for (const char* key : {"LEFT_PARENT_X", "LEFT_PARENT_Y", "RIGHT_PARENT_X", "RIGHT_PARENT_Y"}) {
            positions += std::string(positions.empty() ? "" : ", ") + "\"" + key + "\": [" + c.value + ", 1]";
        }
        useMasterData(kKindCount, positions);
        testing::internal::CaptureStdout();
        for (int visit = 0; visit < 2; ++visit) {
            ParentsLayer* screen = enter();
            ASSERT_NE(screen, nullptr) << c.value;
            EXPECT_TRUE(screen->leftParent()->getDisplayNode()->getPosition().equals(GxPoint(0.0f, 0.0f))) << c.value;
            EXPECT_TRUE(screen->rightParent()->getDisplayNode()->getPosition().equals(GxPoint(0.0f, 0.0f))) << c.value;
            screen->tappedCancel(nullptr);
            runSeconds(0.5);
        }
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countOf(log, "master data: LEFT_PARENT_X[0] " + std::string(c.problem)), 1) << log;
        EXPECT_EQ(countOf(log, "RIGHT_PARENT_Y"), 1) << log;
    }
}

TEST_F(ParentsLayerTest, MasterDataThatLacksWhatTheScreenReadsShowsNothingAndLogsOnce)
{
    struct Case {
        const char* what;
        std::string document;
    };
    const Case cases[] = {
        {"no kinds", R"({"config": {"SE_EXT": ".ogg"}})"},
        {"kinds without texts, sexes or love",
            R"({"config": {"LEFT_PARENT_X": 5, "RIGHT_PARENT_Y": []}, "pomvi": [{}, 3, {"sex": "q"}], "sex": [], "love": {}})"},
        {"a sex table without m and f",
            R"({"config": {}, "pomvi": [{"sex": "b"}, {"sex": "b"}], "sex": {"b": {"color": "zz", "text": ""}}, "love": [[9]]})"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Common::getInstance()->parseConfig(c.document)) << c.what;
        ParentsLayer* screen = enter();
        ASSERT_NE(screen, nullptr) << c.what;
        EXPECT_GT(screen->dataFaults().reportCount(), 0u) << c.what;
        for (int i = 0; i < 3; ++i) {
            tapPoint(GxPoint(40.0f + 80.0f * static_cast<float>(i), 200.0f));
        }
        tapPoint(kRightStrip);
        runSeconds(0.5);
        screen->tappedNext(nullptr);
        runSeconds(0.5);
        screen->releaseCaches();
        const size_t reports = screen->dataFaults().reportCount();
        screen->tableView()->reloadCells();
        EXPECT_EQ(screen->dataFaults().reportCount(), reports) << c.what << ": each fault is logged once";
        screen->tappedCancel(nullptr);
        runSeconds(0.5);
    }
}

}  // namespace
}  // namespace gx::test
