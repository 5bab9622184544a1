// The fixture of the garden tests: the director on the headless GL context with a 320 x 480
// view, a temporary resource root holding the pictures and the creatures' animations the garden
// reads (every motion of six kinds "pa" to "pf", each a few frames long), a temporary documents
// directory whose database has its tables and first-launch rows, the database clock at a known
// time, and master data a test adjusts. makeGarden builds the garden screen as its scene file
// would (the members bound by name) and runs it; frames are sixtieths of a second, touches go
// through the GL view.
#pragma once

#include <gtest/gtest.h>

#include <picojson.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/director/GxConfiguration.h"
#include "engine/core/scene/GxScene.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "engine/extensions/audio/SimpleAudioEngine.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/render/layers/GxLayer.h"
#include "engine/render/layers/GxMenu.h"
#include "engine/render/layers/GxMenuItem.h"
#include "engine/render/sprites/GxSprite.h"
#include "game/app/registerLayerLoaders.h"
#include "game/core/services/Common.h"
#include "game/core/services/GameRandom.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/creatures/PomviFA.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/gameDatabaseSetup.h"
#include "game/core/services/gameStatements.h"
#include "game/core/ui/dialogs/DialogShareLayer.h"
#include "engine/render/text/GxLabelTTF.h"
#include "game/core/services/masterData.h"
#include "game/garden/MainLayer.h"
#include "tests/game/core/services/GameSqlSupport.h"
#include "tests/engine/platform/FileTestSupport.h"
#include "tests/engine/render/LayerTestSupport.h"
#include "tests/engine/render/TextureTestSupport.h"
#include "tests/game/core/services/FreshGameState.h"
#include "tests/game/core/services/SaveProblemSupport.h"
#include "tests/support/ImageTestSupport.h"
#include "tests/support/OtherProgramsLock.h"
#include "tests/support/SqlTestClock.h"
#include "tools/fabagen/FabaWriter.h"
#include "tools/gxbigen/GxbiJson.h"

namespace gx::test {

// 2013-06-01 12:00:00 UTC as a Julian day number.
constexpr double kGardenStartDay = 2456445.0;
constexpr double kHour = 3600.0;
// The garden box of the test data: 80 points above the bottom, 100 below the top.
constexpr float kGardenBottom = 80.0f;
constexpr float kGardenTop = 380.0f;

// The master data of the garden tests: six kinds "A" to "F" (images "pa" to "pf", prices 10, 20,
// ..., droppings 1, 2, ...), love 1 for every pair, births an hour apart two at a time, tiredness
// after ten minutes and droppings twenty minutes later, flights fast enough to end in a few frames.
inline const char* gardenMasterData()
{
    return R"({
  "config": {
    "SE_EXT": ".wav", "FA_EXT": ".faba",
    "GARDEN_TOP": 100, "GARDEN_BOTTOM": 80, "POMVI_CHILDREN_MAX": 6,
    "POMVI_TAP_WIDTH": 40, "POMVI_TAP_HEIGHT": 40, "POMVI_COLLISION": 10,
    "POMVI_CHILD_MIN_SCALE": 1, "POMVI_CHILD_MAX_SCALE": 1, "POMVI_BASE_SCALE": 1, "POMVI_PARENT_SCALE": 1,
    "POMVI_RANDOM_MOTION_TIME_MIN": 100, "POMVI_RANDOM_MOTION_TIME_MAX": 100,
    "POMVI_KEEP_MOTION_RATE": 1, "POMVI_WALK_SPEED": 300, "POMVI_WALK_SPEED_TIRED": 150,
    "POMVI_TIRED_GAUGE": 0.5, "POMVI_SE_BOW_RATE": 0,
    "POMVI_SHIPPING_X": 290, "POMVI_SHIPPING_Y": 60, "POMVI_SHIPPING_SPEED": 3000, "POMVI_SHIPPING_SPEED_TIRED": 3000,
    "POMVI_SHIPPING_TUMBLE_RATE": 0, "POMVI_SHIPPING_TUMBLE_RATE_TIRED": 0,
    "POMVI_TRACE_TUMBLE_RATE": 0, "POMVI_TRACE_TUMBLE_RATE_TIRED": 0,
    "POMVI_FLIC_BORDER": 5, "MAIN_TAP_END_LAG": 0.5, "BORN_LAG": 0.4,
    "POMVI_TIRED_TIME": 600, "POMVI_UNKO_TIME": 1200,
    "MAIN_GOLD_X": 300, "MAIN_GOLD_Y": 40,
    "WONDERFUL_NOEFFECT_WAIT_TIME": 0.1, "WONDERFUL_FADEIN_TIME": 0.1, "WONDERFUL_EFFECT_WAIT_TIME": 0.1,
    "WONDERFUL_FADEOUT_TIME": 0.1,
    "POMVI_PREFIX_IMPASSIVE": "impassive", "POMVI_PREFIX_LOVE0": "love0", "POMVI_PREFIX_LOVE1": "love1",
    "POMVI_PREFIX_LOVE2": "love2", "POMVI_PREFIX_LOVE3_FRONT": "love3_front", "POMVI_PREFIX_LOVE3_BACK": "love3_back",
    "POMVI_PREFIX_EATING": "eating", "POMVI_PREFIX_ADVENT": "advent", "POMVI_PREFIX_TIRED": "tired",
    "POMVI_PREFIX_TAPPED": "tapped", "POMVI_PREFIX_HEAD_TAPPED": "head_tapped",
    "POMVI_PREFIX_LEG_TAPPED": "leg_tapped", "POMVI_PREFIX_WALK_FRONT": "walk_front",
    "POMVI_PREFIX_WALK_BACK": "walk_back", "POMVI_PREFIX_WALKGOHAN_FRONT": "walkgohan_front",
    "POMVI_PREFIX_WALKGOHAN_BACK": "walkgohan_back", "POMVI_PREFIX_TUMBLE_FRONT": "tumble_front",
    "POMVI_PREFIX_TUMBLE_BACK": "tumble_back", "POMVI_PREFIX_SHIPPING1": "shipping1",
    "POMVI_PREFIX_SHIPPING2": "shipping2",
    "POMVI_PREFIX_RANDOM": ["idle"], "POMVI_PREFIX_RANDOM_TIRED": ["idle"],
    "POMVI_BORN_EFFECT": ["fx"], "POMVI_TOUCH_EFFECT": ["fx"],
    "LEFT_PARENT_X": [90, 100, 110, 120], "LEFT_PARENT_Y": [420, 421, 422, 423],
    "RIGHT_PARENT_X": [230, 220, 210, 200], "RIGHT_PARENT_Y": [420, 421, 422, 423],
    "LEFT_PARENT_EATING_X": 110, "LEFT_PARENT_EATING_Y": 410,
    "RIGHT_PARENT_EATING_X": 210, "RIGHT_PARENT_EATING_Y": 410,
    "POMVI_LOVE_EFFECT": ["", "love", "love", "love", "eat"],
    "POMVI_LOVE_SIDE_EFFECT": ["", "", "side", "side", ""],
    "MAIN_LOVE_EFFECT_CENTER_Y": 50, "MAIN_LOVE_EFFECT_LEFT_Y": 40, "MAIN_LOVE_EFFECT_RIGHT_Y": 40,
    "MESSAGE_MAIN_NEW_TITLE": "New!", "MESSAGE_MAIN_NEW_BODY": "%s and %s had %s",
    "MESSAGE_MAIN_NEW_SHARE": "Found %3%",
    "MESSAGE_MAIN_ROUND_POINT_TITLE": "Milestone", "MESSAGE_MAIN_ROUND_POINT_BODY": "%d shipped",
    "MESSAGE_MAIN_ROUND_POINT_SHARE": "I shipped %d!",
    "MESSAGE_MAIN_CANNOT_SAVE": "No save, so no shipping.", "MESSAGE_MAIN_SHIP_FAILED": "Not saved, so not shipped.",
    "MESSAGE_CANNOT_SAVE_WITH_HINT": "%s / %s", "SAVE_HINT_DISK_FULL": "Free some space.",
    "SAVE_HINT_IN_USE": "Close the other one."
  },
  "pomvi": [
    {"name": "A", "image": "pa", "price": 10, "unko": 1, "secret": "unk.png"},
    {"name": "B", "image": "pb", "price": 20, "unko": 2, "secret": "unk.png"},
    {"name": "C", "image": "pc", "price": 30, "unko": 3, "secret": "unk.png"},
    {"name": "D", "image": "pd", "price": 40, "unko": 4, "secret": "unk.png"},
    {"name": "E", "image": "pe", "price": 50, "unko": 5, "secret": "unk.png"},
    {"name": "F", "image": "pf", "price": 60, "unko": 6, "secret": "unk.png"}
  ],
  "love": [[1, 1, 1, 1, 1, 1], [1, 1, 1, 1, 1, 1], [1, 1, 1, 1, 1, 1],
           [1, 1, 1, 1, 1, 1], [1, 1, 1, 1, 1, 1], [1, 1, 1, 1, 1, 1]],
  "pomvi_born": [{"time": 3600, "count": 2}, {"time": 3600, "count": 2}, {"time": 3600, "count": 2},
                 {"time": 3600, "count": 2}],
  "child_rate": [[{"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}],
                 [{"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}],
                 [{"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}],
                 [{"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}],
                 [{"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}],
                 [{"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}, {"1": 1}]],
  "garden": [{"name": "G", "image": "garden0.png", "rate": {}}],
  "gohan": [{"name": "Food", "image": "food0.png", "time": 1800, "rate": {}}],
  "wonderful": [{"count": 1, "balloon": "balloon1.png", "image": "", "se": "wow1"},
                {"count": 3, "balloon": "balloon3.png", "image": "wonderful.png", "se": "wow3"}],
  "round_point": [{"point": 100}],
  "fullad": [{"times": 1}, {"times": 1}, {"times": 1}, {"times": 1}]
})";
}

// What keeps the save from taking a write while the garden plays on: nothing, another program
// reading it (its reads still answer), or a full disk.
enum class WriteHold { kNone, kOtherProgramReading, kDiskFull };

// The ways a save may take no write, for a table of cases.
struct WriteHoldCase {
    const char* name;
    WriteHold hold;
};
inline constexpr WriteHoldCase kWriteHolds[] = {
    {"another program reading the save", WriteHold::kOtherProgramReading},
    {"the disk full", WriteHold::kDiskFull},
};

// The hold on the save file, from its making to its end.
class SaveWriteHold {
public:
    SaveWriteHold(const std::string& path, WriteHold hold)
    {
        if (hold == WriteHold::kOtherProgramReading) {
            m_reading.emplace(path, OtherProgramsLock::Kind::kShared);
        } else if (hold == WriteHold::kDiskFull) {
            m_full.emplace(kFullAt);
        }
    }
    // False when another program's lock could not be taken.
    bool held() const { return !m_reading || m_reading->held(); }

private:
    // Any write of the save goes past this size.
    static constexpr rlim_t kFullAt = 4096;
    std::optional<OtherProgramsLock> m_reading;
    std::optional<ScopedFileSizeLimit> m_full;
};

class GardenTest : public SceneTestOn<DrawingTest> {
protected:
    // The kinds' image names and the motions every kind has.
    static constexpr const char* kKindImages[] = {"pa", "pb", "pc", "pd", "pe", "pf"};
    static constexpr const char* kMotionNames[] = {"impassive", "love0", "love1", "love2", "love3_front",
        "love3_back", "eating", "advent", "tired", "tapped", "head_tapped", "leg_tapped", "walk_front",
        "walk_back", "walkgohan_front", "walkgohan_back", "tumble_front", "tumble_back", "shipping1", "shipping2",
        "idle"};
    // One-shot motions last this many frames of a thirtieth of a second.
    static constexpr int kMotionFrames = 6;

    void SetUp() override
    {
        SceneTestOn<DrawingTest>::SetUp();
        ASSERT_FALSE(root.path() == "/");
        startResourceTest();
        freshGameState();
        MainLayer::forgetGreeting();
        setClock(0.0);
        writePictures();
        writeAnimations();
        installSceneFile("DialogShare");
        registerLayerLoaders(extension::GxNodeLoaderLibrary::getInstance());
        useMasterData("{}");
    }
    void TearDown() override
    {
        SceneTestOn<DrawingTest>::TearDown();
        PomviFA::clearDataCache();
        gxaudio::SimpleAudioEngine::end();
        endResourceTest();
    }

    // The test master data with the overrides: members of "config" replace settings, other
    // members replace whole tables.
    static void useMasterData(const std::string& overrides)
    {
        picojson::value document;
        picojson::value changes;
        std::string error;
        ASSERT_TRUE(parseMasterData(gardenMasterData(), document, error)) << error;
        ASSERT_TRUE(parseMasterData(overrides, changes, error)) << error;
        picojson::object& tables = document.get<picojson::object>();
        for (const auto& [name, value] : changes.get<picojson::object>()) {
            if (name == "config") {
                for (const auto& [key, setting] : value.get<picojson::object>()) {
                    tables["config"].get<picojson::object>()[key] = setting;
                }
            } else {
                tables[name] = value;
            }
        }
        ASSERT_TRUE(Common::getInstance()->parseConfig(document.serialize())) << Common::getInstance()->configError;
    }

    // The database clock, seconds after the start day.
    static void setClock(double seconds) { SqlTestClock::setJulianDay(kGardenStartDay + seconds / kSecondsPerDay); }
    static double dayAt(double seconds) { return kGardenStartDay + seconds / kSecondsPerDay; }

    // The tables and the first-launch rows, as start-up writes them.
    static void prepareDatabase()
    {
        ASSERT_TRUE(createGameTables());
        ASSERT_TRUE(writeFirstLaunchRows(Common::getInstance()->config));
    }

    // The garden entered without the tutorial, every slot empty and the next births far away.
    MainLayer* quietGarden()
    {
        prepareDatabase();
        MainLayer* probe = MainLayer::create();
        EXPECT_NE(probe, nullptr);
        EXPECT_TRUE(run("update common set tutorial = 1"));
        EXPECT_TRUE(run("update children set pomvi = -1"));
        useMasterData(R"({"pomvi_born": [{"time": 360000, "count": 1}, {"time": 360000, "count": 1},
            {"time": 360000, "count": 1}, {"time": 360000, "count": 1}]})");
        return makeGarden();
    }
    // A child of the kind shown in the slot at its place, born an hour ago, with its dates (seconds
    // from now; -1 for none) and state; written with the garden's next write of its rows.
    static Pomvi* placeChild(MainLayer* garden, size_t slot, int kind, GxPoint at, double tiredAfter = 3600.0,
        double unkoAfter = 7200.0, int state = 1)
    {
        ChildSlot& record = garden->slots[slot];
        record.pomvi = kind;
        record.born_time = dayAt(-3600.0);
        record.tired_time = tiredAfter == -1.0 ? -1.0 : dayAt(tiredAfter);
        record.unko_time = unkoAfter == -1.0 ? -1.0 : dayAt(unkoAfter);
        record.born_state = state;
        record.x = static_cast<int>(at.x);
        record.y = static_cast<int>(at.y);
        record.dirty = true;
        garden->bornLag = 0.0f;
        EXPECT_TRUE(garden->bornChild(static_cast<int>(slot), dayAt(0.0)));
        return garden->children[slot].get();
    }

    // A garden built as the scene file "Main" builds it, entered into a running scene.
    MainLayer* makeGarden()
    {
        MainLayer* garden = MainLayer::create();
        EXPECT_NE(garden, nullptr);
        bindMembers(garden);
        GxScene* scene = GxScene::create();
        scene->addChild(garden);
        showScene(scene);
        return garden;
    }
    // Runs the scene, in place of the running one when there is one, and lets it enter.
    void showScene(GxScene* scene)
    {
        if (m_director->getRunningScene() == nullptr) {
            m_director->runWithScene(scene);
        } else {
            m_director->replaceScene(scene);
        }
        nextFrame();
    }

    // Saves the garden as leaving it does and builds a new one in its place.
    MainLayer* reenterGarden(MainLayer* garden)
    {
        garden->willChangeScene();
        return makeGarden();
    }

    void runFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            nextFrame();
        }
    }
    // Frames until the seconds have passed.
    void runSeconds(double seconds) { runFrames(static_cast<int>(seconds * 60.0) + 1); }
    // The same frames with the running scene hidden, so that they draw nothing: a long wait no
    // one looks at (drawing is nearly all of a frame's time in software).
    void runSecondsUnseen(double seconds)
    {
        GxScene* scene = m_director->getRunningScene();
        ASSERT_NE(scene, nullptr);
        scene->retain();
        scene->setVisible(false);
        runSeconds(seconds);
        scene->setVisible(true);
        scene->release();
    }

    // A finger down on each point in turn (two frames on each), then moved up `rises` times by
    // `rise` points within one frame, lifted, and one more frame: a swipe ended by a flick.
    void swipeAndFlick(const std::vector<GxPoint>& points, int rises = 3, float rise = 20.0f)
    {
        letGoOfFlick(swipeToFlick(points, rises, rise));
    }
    // The same swipe up to the flick, the finger still down; where it is.
    GxPoint swipeToFlick(const std::vector<GxPoint>& points, int rises = 3, float rise = 20.0f)
    {
        fingerDown(points.front());
        runFrames(2);
        for (size_t i = 1; i < points.size(); ++i) {
            fingerMove(points[i]);
            runFrames(2);
        }
        GxPoint finger = points.back();
        for (int i = 0; i < rises; ++i) {
            finger.y += rise;
            fingerMove(finger);
        }
        return finger;
    }
    // The finger lifted, and the frame that decides what the flick did.
    void letGoOfFlick(GxPoint finger)
    {
        fingerUp(finger);
        runFrames(1);
    }
    // The point a finger touches a creature standing at `at`.
    static GxPoint over(GxPoint at) { return at + GxPoint(0.0f, 5.0f); }

    // A finger at a point of the garden (GL points, origin bottom left).
    void fingerDown(GxPoint point) { report(Report::kBegin, 1, point.x, kTestSurfaceHeight - point.y); }
    void fingerMove(GxPoint point) { report(Report::kMove, 1, point.x, kTestSurfaceHeight - point.y); }
    void fingerUp(GxPoint point) { report(Report::kEnd, 1, point.x, kTestSurfaceHeight - point.y); }

    // A slot of the kind, place, dates (seconds from the start day) and state, as the save holds it.
    static ChildSlot savedChild(int kind, int x, int y, double born, double tired, double unko, int state)
    {
        ChildSlot slot;
        slot.pomvi = kind;
        slot.x = x;
        slot.y = y;
        slot.born_time = dayAt(born);
        slot.tired_time = dayAt(tired);
        slot.unko_time = dayAt(unko);
        slot.born_state = state;
        return slot;
    }
    // Writes the slot to the row of the key as the garden writes it.
    static bool writeChild(int key, ChildSlot slot)
    {
        slot.key = key;
        slot.dirty = true;
        SqlStatement update(sql::kUpdateChild);
        return MainLayer::saveChildRow(slot, update);
    }
    // Every children row the file holds, as "key kind x y born tired unko state" with the dates as
    // saved ("-" for none), read as a process that starts next would read them.
    static std::vector<std::string> savedRows(const std::string& path)
    {
        return savedTexts(path,
            "select key || ' ' || pomvi || ' ' || x || ' ' || y || ' ' || ifnull(born_time, '-') || ' ' || "
            "ifnull(tired_time, '-') || ' ' || ifnull(unko_time, '-') || ' ' || born_state from children order by key");
    }
    // The food the file holds: "kind state begin end", the dates as saved ("-" for none).
    static std::string savedMeal(const std::string& path)
    {
        const std::vector<std::string> meal = savedTexts(path,
            "select gohan || ' ' || gohan_state || ' ' || ifnull(gohan_begin_time, '-') || ' ' || "
            "ifnull(gohan_end_time, '-') from common");
        return meal.empty() ? "" : meal.front();
    }
    // The first column of every row of the query on the file, through a read-only connection of
    // its own.
    static std::vector<std::string> savedTexts(const std::string& path, const char* sql)
    {
        std::vector<std::string> texts;
        sqlite3* connection = nullptr;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(statement, 0);
                texts.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(connection);
        return texts;
    }

    // A change whose "?" take these times, seconds from the start day, as Julian days.
    static bool runAt(const std::string& sql, std::initializer_list<double> seconds)
    {
        SqlStatement statement(sql.c_str());
        for (const double at : seconds) {
            statement.bindDouble(dayAt(at));
        }
        return statement.execute();
    }
    // Replaces the running scene, if one runs, by an empty one, so no garden runs any more.
    void leaveGardens()
    {
        if (m_director->getRunningScene() == nullptr) {
            return;
        }
        m_director->replaceScene(GxScene::create());
        nextFrame();
    }

    // Every shown child's kind by slot, -1 for a slot without a creature.
    static std::vector<int> shownKinds(const MainLayer* garden)
    {
        std::vector<int> kinds;
        for (const RetainRef<Pomvi>& child : garden->children) {
            kinds.push_back(child ? child->getKind() : -1);
        }
        return kinds;
    }

    std::string databasePath() const { return documents.path() + "sqlite.db"; }

    // The game's scene files of the garden as the game opens it ("Main" with the menu bar, and
    // the share dialog), with every picture they name.
    void installGardenScenes() const
    {
        for (const char* scene : {"Main", "Menu", "DialogShare"}) {
            installSceneFile(scene);
            writePicturesNamedIn(scene);
        }
    }
    // The game's scene description of that name compiled into the resource root.
    void installSceneFile(const std::string& name) const
    {
        std::ifstream in(std::string(GX_TEST_SOURCE_ASSETS_DIR) + "/scenes/" + name + ".json");
        std::stringstream text;
        text << in.rdbuf();
        installSceneDescription(name, text.str());
    }
    // Every picture the game's scene description names, drawn as a plain square unless the test
    // has one.
    void writePicturesNamedIn(const std::string& scene) const
    {
        std::ifstream in(std::string(GX_TEST_SOURCE_ASSETS_DIR) + "/scenes/" + scene + ".json");
        std::stringstream text;
        text << in.rdbuf();
        const std::string description = text.str();
        const std::regex picture("\"([A-Za-z0-9_-]+\\.png)\"");
        for (auto it = std::sregex_iterator(description.begin(), description.end(), picture); it != std::sregex_iterator();
             ++it) {
            const std::string name = (*it)[1];
            if (!std::filesystem::exists(root.path() + name)) {
                writePicture(name, 24, 24);
            }
        }
    }
    // A scene description of the test's own compiled into the resource root.
    void installSceneDescription(const std::string& name, const std::string& description) const
    {
        gxbi::Document document;
        std::string error;
        ASSERT_TRUE(gxbi::readDocumentJson(description, &document, &error)) << name << ": " << error;
        const gxbi::Bytes bytes = gxbi::writeDocument(document);
        root.write(name + ".gxbi", std::string(bytes.begin(), bytes.end()));
    }
    // The garden the running scene shows, once a scene change has happened; null for another screen.
    static MainLayer* runningGarden() { return dynamic_cast<MainLayer*>(runningScreenNode()); }

    // The share dialogs open on the garden, oldest first.
    static std::vector<DialogShareLayer*> shareDialogs(MainLayer* garden)
    {
        std::vector<DialogShareLayer*> dialogs;
        if (garden->getChildren() != nullptr) {
            for (GxObject* child : *garden->getChildren()) {
                if (auto* dialog = dynamic_cast<DialogShareLayer*>(child)) {
                    dialogs.push_back(dialog);
                }
            }
        }
        return dialogs;
    }

    void writePicture(const std::string& name, int width, int height) const
    {
        const Bytes png = solidGreyPng(width, height, 180);
        root.write(name, std::string(png.begin(), png.end()));
    }

    TemporaryDirectory root;
    ScopedSetting resourceRoot{GxFileUtilsIOS::kResourceRootSetting, root.path()};
    TemporaryDirectory documents;
    ScopedSetting dataDirectory{GxFileUtilsIOS::kDataDirectorySetting, documents.path()};
    ScopedSetting audioDriver{"SDL_AUDIODRIVER", std::string("dummy")};

private:
    void writePictures() const
    {
        const struct {
            const char* name;
            int width;
            int height;
        } pictures[] = {
            {"velkoEF.png", 192, 192},
            {"numberfont-point.png", 50, 20},
            {"point-unit.png", 12, 10},
            {"point-minus.png", 6, 10},
            {"balloon1.png", 40, 30},
            {"balloon3.png", 44, 30},
            {"wonderful.png", 100, 40},
            {"garden0.png", 320, 480},
            {"food0.png", 30, 30},
            {"common-parents-heart0.png", 10, 10},
            {"common-parents-heart1.png", 11, 11},
            {"common-parents-heart2.png", 12, 12},
            {"common-parents-heart3.png", 13, 13},
            {"main-tutorial1.png", 200, 100},
            {"main-tutorial2.png", 210, 100},
            {"unk.png", 16, 16},
            {"parents-back.png", 320, 100},
            {"gauge.png", 100, 10},
            {"gaugebar.png", 100, 10},
            {"creature.png", 20, 20},
        };
        for (const auto& picture : pictures) {
            writePicture(picture.name, picture.width, picture.height);
        }
    }

    void writeAnimations() const
    {
        for (const char* kind : kKindImages) {
            for (const char* motion : kMotionNames) {
                writeAnimation(std::string(kind) + "_" + motion + ".faba", kMotionFrames);
            }
        }
        for (const char* effect : {"fx", "love", "side", "eat"}) {
            writeAnimation(std::string(effect) + ".faba", kMotionFrames);
        }
    }

    void writeAnimation(const std::string& name, int frames) const
    {
        fabagen::Animation animation;
        animation.images = {"creature.png"};
        animation.parts = {{"body", 0}};
        for (int i = 0; i < frames; ++i) {
            fabagen::Frame frame;
            fabagen::PartRecord record;
            record.width = 20.0f;
            record.height = 20.0f;
            frame.parts = {record};
            animation.frames.push_back(frame);
        }
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(fabagen::writeFaba(animation, &bytes, &error)) << error;
        root.write(name, std::string(bytes.begin(), bytes.end()));
    }

    static GxMenuItem* menuItem(GxObject* target, GxMenuItemSelector callback)
    {
        auto* item = new GxMenuItem();
        item->initWithTarget(target, callback);
        item->autorelease();
        return item;
    }

    // The nodes the scene file "Main" names, bound and placed as the file places them.
    void bindMembers(MainLayer* garden) const
    {
        auto bind = [garden](const char* name, GxNode* node) {
            garden->addChild(node);
            garden->assignMember(garden, name, node);
        };
        GxSprite* back = GxSprite::create();
        back->setAnchorPoint(GxPoint(0.0f, 0.0f));
        bind("spBack", back);
        GxSprite* parentsBack = GxSprite::createWithFile("parents-back.png");
        parentsBack->setPosition(GxPoint(160.0f, 430.0f));
        bind("spParentsBack", parentsBack);
        bind("spHeart", GxSprite::createWithFile("common-parents-heart0.png"));
        bind("layerParents", GxLayer::create());
        GxLayer* foodLayer = GxLayer::create();
        foodLayer->setPosition(GxPoint(160.0f, 359.0f));
        bind("layerGohan", foodLayer);
        GxSprite* food = GxSprite::createWithFile("food0.png");
        food->setPosition(GxPoint(200.0f, 150.0f));
        bind("spFood", food);
        GxSprite* gauge = GxSprite::createWithFile("gauge.png");
        gauge->setPosition(GxPoint(160.0f, 460.0f));
        bind("spGauge", gauge);
        GxSprite* bar = GxSprite::createWithFile("gaugebar.png");
        bar->setPosition(GxPoint(160.0f, 460.0f));
        bind("spGaugeBar", bar);
        GxMenuItem* foodButton = menuItem(garden, garden->resolveMenuSelector(garden, "tappedFood"));
        foodButton->setContentSize(GxSize(60.0f, 60.0f));
        foodButton->setPosition(GxPoint(0.0f, 60.0f));
        GxMenuItem* dictionaryButton = menuItem(nullptr, nullptr);
        GxMenu* foodMenu = GxMenu::create();
        foodMenu->setPosition(GxPoint(0.0f, 0.0f));
        foodMenu->addChild(foodButton);
        bind("menuFood", foodMenu);
        garden->assignMember(garden, "btFood", foodButton);
        garden->assignMember(garden, "btDictionary", dictionaryButton);
        bind("menu", MenuLayer::create());
    }
};

}  // namespace gx::test
