// Common: the game-state singleton every screen reaches. It holds the game's database connection
// and the master data: every tuning value, price, probability table, position and text of the
// game, one JSON document (comments allowed) read once at start-up and never written. Settings
// are read through getConfigString and getConfigNumber with the caller's default; tables are
// walked directly in `config` (safely with the helpers of masterData.h).
//
// Its services are the only way screens change: changeScene builds the next screen from the
// scene file of its name (through the loaders registered at start-up), gives it its start
// parameter as the tag of its root layer and hands it to the director behind a transition;
// popups and the two dialogs are loaded from their scene files over the running screen. A screen
// leaves once: while a scene change is under way, later requests are refused. It also plays
// sound effects, counts the review prompt and the full-screen-ad placements in the database, and
// forwards analytics, ads and web pages to NativeAccess. Everything runs on the main thread.
//
// The master data is outside input: a document that does not parse is refused with the text
// "syntax error at line N near: " and the rest of that line, logged and kept in configError
// (start-up shows it and stops); lookups in a missing or damaged tree give their defaults.
#pragma once

#include <picojson.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/math/GxGeometry.h"
#include "game/core/services/SqlDatabase.h"

namespace gx {
class GxNode;
class GxScene;
}  // namespace gx

struct GameDatabaseCheck;
class DialogCallbackDelegate;
class DialogLayer;
class DialogShareCallbackDelegate;
class DialogShareLayer;
struct SettingRule;

// How changeScene shows the next screen.
enum SceneTransition : int {
    kTransitionNone = 0,
    kTransitionCrossFade = 1,
    kTransitionZoomIn = 2,
    kTransitionZoomOut = 3,
};

class Common {
public:
    // Creation
    // The one instance, created on first use: seeds the random draws (unless seedRandom came
    // first) and opens the database.
    static Common* getInstance();
    virtual ~Common();
    Common(const Common&) = delete;
    Common& operator=(const Common&) = delete;

    // Randomness
    // Starts the game's draws (GameRandom::game()) and the C library's rand() from the seed. The
    // creation of Common does it once per start with a fresh seed, so no two starts draw alike;
    // tests and replays call this to repeat a run's draws, before or after the creation (a seed
    // set before is kept).
    static void seedRandom(uint32_t seed);
    // The master data of a device whose first language is Japanese, and of every other device.
    static constexpr const char* kConfigFileJapanese = "config.json";
    static constexpr const char* kConfigFileOther = "config.eng.json";
    // The table of single settings inside the document.
    static constexpr const char* kSettingsTable = "config";
    // How log lines name a document parsed without a file name.
    static constexpr const char* kUnnamedConfig = "master data";

    // Master data
    // Chooses the file by the device language, reads it through the file utilities and parses
    // it (parseConfig). A missing file reads as an empty text, which does not parse.
    bool loadConfig();
    // Strips the comments and parses the first JSON value of the text into `config`; text after
    // it is ignored. `fileName` names the document in log lines. On failure `config` stays as it
    // was, `configError` gets the error text and the engine log a line naming the file; false.
    // Every key starts unreported again. Each table the game reads (masterTables) that is missing,
    // of another kind or empty is reported once, naming the file and the table; the game goes on
    // reading it as it is, as empty.
    bool parseConfig(std::string text, const std::string& fileName = kUnnamedConfig);
    // Shows configError in a plain alert with one "OK" button.
    void showConfigError();

    // A setting that falls back to its default is logged once per document and key, naming the
    // file and the key (reportFallback), never again at later lookups: frames may read settings.
    // The string setting of that key; when it is missing, null or not a string, the fallback, or
    // without one the key text itself.
    std::string getConfigString(const std::string& key, const std::optional<std::string>& fallback = std::nullopt) const;
    // The number setting of that key; the fallback when it is missing, null, not a number or
    // outside the range the game can use (masterSettings.h). A fallback the key's rule does not
    // take (a font size of 0) gives way to the rule's: the value the game ships with.
    double getConfigNumber(const std::string& key, double fallback) const;
    // The list setting of that key: its length (0 when it is missing, not a list or empty); its
    // element `index`, a number inside the key's range or else the fallback (as above), a text or
    // else the empty text.
    size_t getConfigListCount(const std::string& key) const;
    double getConfigListNumber(const std::string& key, long index, double fallback) const;
    std::string getConfigListString(const std::string& key, long index) const;
    // Writes "<file>: <what> <problem>; <outcome>" to the engine log the first time this `what` is
    // reported for the current document; later reports are silent. For the readers of the tables
    // too ("pomvi_born[2].time").
    static constexpr const char* kDefaultUsed = "the default is used";
    static constexpr const char* kNotUsed = "it is not used";
    static constexpr const char* kReadAsEmpty = "the game reads it as empty";
    void reportFallback(const std::string& what, const std::string& problem, const char* outcome = kDefaultUsed) const;

    // The numbers of the tables (a price, a reward, a count, a weight, a love level), each checked
    // where it is read against the rule of its field (masterSettings.h): one that is missing, not
    // a number or outside the range the game can use is reported once (reportFallback, naming its
    // place: "gohan[2].price is -100, outside 0 to 1000000000") and reads as its rule's default,
    // 0; the find... forms answer nullopt instead ("...; it is not used"), for a caller that does
    // without the number.
    // The field of a row of a table: table[row].field ("gohan", 2, "price").
    std::optional<double> findRowNumber(const std::string& table, long row, const std::string& field) const;
    double getRowNumber(const std::string& table, long row, const std::string& field) const;
    // The same for rows the caller holds (a table passed in), named and ruled as `table`'s.
    std::optional<double> findRowNumber(const picojson::value& rows, const std::string& table, long row,
        const std::string& field) const;
    double getRowNumber(const picojson::value& rows, const std::string& table, long row,
        const std::string& field) const;
    // Its whole part (every rule's range lies inside an int).
    int getRowInt(const std::string& table, long row, const std::string& field) const;
    // The whole part of an element of a row of a table of lists: table[row][column] ("love").
    int getCellInt(const std::string& table, long row, long column) const;
    // An object of kinds and their weights ("child_rate[0][3]", whose rule is "child_rate[][]"):
    // every weight checked against the rule of `field` + ".*", a weight that cannot be used counts
    // 0. Empty when it is not an object.
    std::map<std::string, double> getTableWeights(const picojson::value& weights, const std::string& place,
        const std::string& field) const;
    // The weights of the field of a row of a table: table[row].field ("garden", 1, "rate").
    std::map<std::string, double> getRowWeights(const std::string& table, long row, const std::string& field) const;

    // Save problems
    // Tells the player, in alerts in the game's language shown one after the other, what start-up
    // found of the save, cause first: a damaged save (or one of another shape) set aside and
    // whether what still read of it was carried over, is carried at a later start, was refused by
    // the new save, or nothing of it could be read; one left as it is for a later start; the parts
    // that begin again; the purchases paid for that stay in the kept save; a save that cannot be
    // written, may not be read, is held by another program, was found damaged or lacks space. A
    // carry that is over is then recorded as told in the new save and its note removed. From then
    // on it tells each such problem as it arises (SqlDatabase::setProblemHandler), never once per
    // failed statement. Start-up calls it once the master data's texts are loaded and alerts can
    // be shown, before anything asks the player a question.
    void tellSaveProblems(const GameDatabaseCheck& check);
    // Why a save was set aside or left: its damage, or tables of a shape this version does not make.
    static constexpr const char* kSaveWhyDamaged = "SAVE_WHY_DAMAGED";
    static constexpr const char* kSaveWhyOtherShape = "SAVE_WHY_OTHER_SHAPE";
    // What became of a save set aside: "%s" is the why, then where it was kept.
    static constexpr const char* kSaveKeptCarriedMessage = "MESSAGE_SAVE_KEPT_CARRIED";
    static constexpr const char* kSaveKeptNewGameMessage = "MESSAGE_SAVE_KEPT_NEW_GAME";
    static constexpr const char* kSaveKeptCarryLaterMessage = "MESSAGE_SAVE_KEPT_CARRY_LATER";
    static constexpr const char* kSaveKeptNotCarriedMessage = "MESSAGE_SAVE_KEPT_NOT_CARRIED";
    // A save left as it is for a later start: "%s" is the why.
    static constexpr const char* kSaveLeftCarryLaterMessage = "MESSAGE_SAVE_LEFT_CARRY_LATER";
    // "%s" is where the parts go, as in kSavePartNotCarriedMessage.
    static constexpr const char* kSavePartLostMessage = "MESSAGE_SAVE_PART_LOST";
    // The purchases paid for that stay in the kept save: some whose credit cannot be checked; a
    // record of them not read whole; all of them, with a carry the new save refused.
    static constexpr const char* kSavePurchaseLeftMessage = "MESSAGE_SAVE_PURCHASE_LEFT";
    static constexpr const char* kSavePurchaseUnreadMessage = "MESSAGE_SAVE_PURCHASE_UNREAD";
    static constexpr const char* kSavePurchaseNotCarriedMessage = "MESSAGE_SAVE_PURCHASE_NOT_CARRIED";
    // "%s" is where the parts go, named by their own texts and joined by kSavePartSeparator.
    static constexpr const char* kSavePartNotCarriedMessage = "MESSAGE_SAVE_PART_NOT_CARRIED";
    static constexpr const char* kSavePartSeparator = "SAVE_PART_SEPARATOR";
    // A part of which only some could be carried; "%s" is where the part's own text goes.
    static constexpr const char* kSavePartSome = "SAVE_PART_SOME";
    static constexpr const char* kSaveFailedMessage = "MESSAGE_SAVE_FAILED";
    static constexpr const char* kSaveDamagedInPlayMessage = "MESSAGE_SAVE_DAMAGED_IN_PLAY";
    static constexpr const char* kSaveUnreadableMessage = "MESSAGE_SAVE_UNREADABLE";
    static constexpr const char* kSaveInUseMessage = "MESSAGE_SAVE_IN_USE";
    // The problems that pass: each says what to do before trying again.
    static constexpr const char* kSaveDiskFullMessage = "MESSAGE_SAVE_DISK_FULL";
    static constexpr const char* kSaveInUseDuringPlayMessage = "MESSAGE_SAVE_IN_USE_DURING_PLAY";

    // Clock
    // The current UTC time as a Julian day number from the database's clock; none while the clock
    // cannot be read (no connection: a flush left the file closed). A time that was not read is no
    // time: what depends on it waits for the next one.
    std::optional<double> getJulianNow();

    // State
    SqlDatabase database;
    // The root of the master data; null until a document has parsed.
    picojson::value config;
    // Empty while the master data is good; the error text of the document otherwise.
    std::string configError;
    // True when a document has parsed and no error came since: the game's data and texts are there.
    bool hasConfig() const { return configError.empty() && !config.is<picojson::null>(); }
    // The file the master data was read from, for log lines.
    std::string configFile = kUnnamedConfig;

    // Scenes and popups
    // The screen of the scene file `name` (".gxbi" appended by the reader) at the window size,
    // its root layer tagged with `tag` and every game screen at its top given the file's
    // timeline player, wrapped in the transition of "FADE_SPEED" seconds; autoreleased. Null,
    // with a log line, when the file cannot be read or names a class without a loader.
    gx::GxScene* createScene(const std::string& name, int tag, int transition);
    // Tells the running screen it is being left (willChangeScene), then replaces the running
    // scene with createScene's at the director's next frame; true when the change is under way.
    // Refused with a log line while an earlier change is under way (requested, or its transition
    // still running), so double taps leave once; when the next screen cannot be made the running
    // one stays, and false.
    bool changeScene(const std::string& name, int tag, int transition);
    // The root of the scene file `name` read for the owner, sized to the owner's content size,
    // not yet added anywhere; a game screen root gets the file's timeline player. Null when the
    // file yields no root.
    gx::GxNode* loadLayer(const std::string& name, gx::GxNode* owner);
    // Loads "Dialog" over the parent and sets it up: the message, with yes and no buttons or a
    // single OK button, reporting to the delegate (which may be null). Null, with a log line, when
    // there is no parent or the file has no dialog.
    DialogLayer* showDialog(gx::GxNode* parent, const std::string& message, bool yesNo,
        DialogCallbackDelegate* delegate);
    // Loads "DialogShare" over the parent at z-order 60000 and sets it up with the title, the
    // message and the text its share buttons post. Null, with a log line, as for showDialog.
    DialogShareLayer* showShareDialog(gx::GxNode* parent, const std::string& title, const std::string& message,
        const std::string& shareText, DialogShareCallbackDelegate* delegate);

    // The scene files of the two dialogs and the z-order of the share dialog.
    static constexpr const char* kDialogScene = "Dialog";
    static constexpr const char* kShareDialogScene = "DialogShare";
    static constexpr int kShareDialogZOrder = 60000;
    // Where the zoom transitions grow from and shrink into: points from the window's left and
    // bottom edges (the transitions take it from the top).
    static constexpr float kZoomPointX = 25.0f;
    static constexpr float kZoomPointAboveBottom = 60.0f;
    // "FADE_SPEED" when the master data has none.
    static constexpr double kDefaultFadeSpeed = 0.2;

    // Sound
    // Plays the effect file of the base name followed by "SE_EXT" once, without looping.
    void playSE(const std::string& name);
    // The system music volume, 0 to 1, that the title screen's sound switch sets.
    void setMusicVolume(double volume);
    double getMusicVolume();

    // Review prompt and full-screen ads
    // Opens the review prompt once "REVIEW_PAST_DAY" days have passed since the first launch, at
    // the first check and then at every "REVIEW_INTERVAL_COUNT"-th, until the player answers run
    // or never (the counter then holds -1). The check is counted before the prompt opens, and
    // neither happens while the game cannot save (SqlDatabase::canSaveNow) or when the count fails.
    void checkReview();
    // Counts one occasion of the placement (an index of the master table "fullad") and shows the
    // full-screen ad on the first and then every "times"-th occasion; a placement without
    // "times" counts nothing, nor does a run that cannot save now. The count is written first, in
    // one transaction, and flushed to the file at once; the ad shows only when the count was kept.
    void countFullAd(int placement);

    // Forwarders to NativeAccess
    void startAnalytics();
    void sendScreenView(const std::string& screenName);
    void showWebApp(bool show);
    void showWebOssm();
    void initFullAd();
    void initIconAd();
    void showIconAd();
    void hideIconAd();
    void initWallAdButton();
    void showWallAdButton();
    void hideWallAdButton();
    void showTextAd();

    // Called by screens on scene entry and by the garden at each birth; does nothing.
    void nodeHook(gx::GxNode* node);

private:
    Common();
    // True while the scene change requested last has not finished: the scene that asked for it
    // still runs, or a transition does.
    bool isLeavingScene() const;
    // The setting's value, or null when it (or the settings table) is missing.
    const picojson::value& setting(const std::string& key) const;
    void tellSaveProblem(SqlDatabase::Problem problem);
    // What start-up found of the save, set aside, carried or begun again, told; a carry told is
    // recorded as over.
    void tellWhatStartUpFound(const GameDatabaseCheck& check);
    // Start-up's part of a save another program held at the start, once it opens: the save
    // checked and prepared, and what was found told.
    void startUpHeldSave();
    // The problem that keeps the game from saving now, unless it is the one told before.
    void tellWhyCannotSave(std::optional<SqlDatabase::Problem> toldBefore);
    // From now on each save problem is told as it begins.
    void listenForSaveProblems();
    // Counts one occasion of the placement in one transaction, `show` telling whether this is one
    // that shows the ad; false when the count could not be read or kept.
    bool writeFullAdCount(int placement, int every, bool* show);
    // The message of what became of the save set aside or left (one of the kSaveKept... texts or
    // kSaveLeftCarryLaterMessage), with why and where it was kept.
    std::string saveSetAsideMessage(const char* outcome) const;
    // The parts named by their texts, all of each of `whole` then some of each of `some`, joined.
    std::string saveParts(const std::vector<const char*>& whole, const std::vector<const char*>& some = {}) const;
    // Reports the tables the game reads that the document lacks or holds in another kind or empty.
    void reportDamagedTables() const;
    // True when the setting is a list; reported otherwise.
    bool isListSetting(const std::string& key) const;
    // How log lines name an element of a list setting ("KEY[3]").
    static std::string settingName(const std::string& key, long index);
    // The number at the place (a setting, an element of one, a field of a table) if it is one and
    // fits the rule (when there is one); reported and nullopt otherwise.
    std::optional<double> checkedNumber(const std::string& place, const SettingRule* rule,
        const picojson::value& value, const char* outcome = kDefaultUsed) const;
    // The number, or else the caller's fallback when the rule takes it, else the rule's own.
    static double numberOr(const std::optional<double>& number, const SettingRule* rule, double fallback);
    // A number of the tables checked against the rule of its field: `place` names the number
    // ("love[1][2]"), `field` its rule ("love[][]").
    std::optional<double> findTableNumber(const picojson::value& value, const std::string& place,
        const std::string& field) const;
    double getTableNumber(const picojson::value& value, const std::string& place, const std::string& field) const;
    static const picojson::value& rowField(const picojson::value& rows, long row, const std::string& field);
    static std::string rowPlace(const std::string& table, long row, const std::string& field);

    // The object id of the scene that was running when the last change was accepted; 0 before.
    uint32_t m_leavingSceneId = 0;
    // The settings and fields already reported as falling back, for the current document.
    mutable std::set<std::string> m_reportedFallbacks;
};

// True when the point lies in the node's hit box: the rectangle from (x - width, y - height / 2)
// to (x, y + height / 2), edges included, for a node whose position is the middle of its right
// edge ((x, y) its position, (width, height) its content size).
bool hitTestNode(const gx::GxNode* node, const gx::GxPoint& point);
