// MainLayer: the garden, the screen on which the game is played. It is the root layer of the
// scene file "Main" (made by its loader through `create`), with the menu bar nested in it. The
// two parents sit at the top; while a food is eaten, or on the wall clock by their love, they
// have children, one per slot of the table `children`; children roam the garden, tire, turn into
// droppings, and are swiped and flicked up into the shipping box for gold. Births, tiredness and
// droppings are dates stored with the slots, so the garden goes on living while the game is
// closed and catches up when it is shown again.
//
// What it writes: a flick's sale when the flick is made, before anything of it shows, in one
// transaction (the rows changed since the last write, then the slots of the children and droppings
// sold emptied of kind and dates, keeping their place, the shipped counts per kind and the gold, both
// as increments); the births as they are planned, with the other rows changed since, in one
// transaction (a plan the save does not take is not made), so that every child shown, and so sold,
// is born from a row the save holds; the food being served with the children's new dates it gives,
// in one transaction; the children's rows as they change (a birth, a tiredness, a dropping where it
// lies, the dates the food carried over a child gives it) at the end of the frame, once no finger is
// down, a write the save does not take being tried again at each frame; the same rows when the
// scene is left or the game goes to the background, before the flush that gets them out; the kinds
// found; the tutorial seen. So a sale is credited once, whenever the game is killed or the garden
// left, the counter and the gold on screen only ever show what the save holds, and a leave another
// program keeps from writing loses no more than the changes the save was already refusing. A flick whose sale cannot be written (the game cannot save, or the write failed) sells
// nothing: the children stay where they are and the player is told why (SaveGuard), so the
// garden, its gold and the shop agree.
//
// A read of the save that fails is never taken for a value, so nothing read from it is written
// back: while the save does not answer (another program holds it, a flush left the file closed)
// no birth is planned, cancelled or shown and no meal ends, and without a clock (the file closed)
// no child ages, nor is one selected to be sold as it stood; the garden goes on from what it holds
// once the save answers again. A new kind is born only once its finding is written. A garden
// whose children or state could not be read at entry shows, plans and sells nothing, and reads
// them again each frame until the save answers.
//
// Order of work: the constructor makes the table agree with "POMVI_CHILDREN_MAX" and loads the
// slots; entering the scene builds the garden from `common`; then every frame `update` runs the
// idle hint, the food gauge, the physics step, the walk over the slots (births, tiredness,
// droppings, swipes, the parents' presence) and the touch phases. Touch callbacks only record
// the finger; the frame decides.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/extensions/animation/FAPlayer.h"
#include "engine/extensions/scenefile/GxBMemberVariableAssigner.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/render/layers/GxMenu.h"
#include "engine/render/layers/GxMenuItem.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/ui/NumberSprite.h"
#include "game/creatures/Pomvi.h"
#include "game/core/services/RetainRef.h"
#include "game/core/ui/ScreenLayerLoader.h"
#include "game/core/ui/dialogs/DialogShareCallbackDelegate.h"
#include "game/core/ui/menu/MenuLayer.h"
#include "game/garden/ChildSlot.h"

class SqlStatement;

// One share dialog waiting to be shown: its title, message and the text a share posts.
struct ShareMessage {
    std::string title;
    std::string body;
    std::string share;
};

class MainLayer : public GxBaseLayer,
                  public gx::extension::GxBSelectorResolver,
                  public gx::extension::GxBMemberVariableAssigner,
                  public DialogShareCallbackDelegate {
public:
    // Creation
    // Constructs the layer and loads the children table (made to agree with the slot count).
    MainLayer();
    ~MainLayer() override;
    // Autoreleased; null when the layer cannot be initialised.
    static MainLayer* create();
    // The garden greets (its howl) at the first entry of a run of the game only. A process that
    // plays more than one run (the test programs) starts the next with this: its first entry
    // greets again.
    static void forgetGreeting();

    // Fixed values of the garden.
    static constexpr const char* kSceneName = "Main";
    static constexpr int kParentZ = 30000;
    static constexpr int kTutorialZ = 30000;
    static constexpr int kEffectBatchZ = 15000;
    static constexpr int kGoldZ = 20000;
    static constexpr int kFoodZ = 18000;
    static constexpr int kFoodMenuZ = 20000;
    static constexpr int kTrailCapacity = 640;
    // Seconds without a touch before the hint shows, and the idle times touches leave.
    static constexpr double kIdleHintSeconds = 15.0;
    static constexpr double kIdleAfterTouch = 30.0;
    static constexpr double kIdleAfterDismiss = 16.0;
    // The frame entry runs at once, so that children already due are shown.
    static constexpr float kEntryFrameSeconds = 0.06f;

    // Scene-file binding
    gx::GxMenuItemSelector resolveMenuSelector(gx::GxObject* target, const char* selectorName) override;
    gx::extension::GxControlSelector resolveControlSelector(gx::GxObject* target, const char* selectorName) override;
    // Binds the twelve members the file names; always false.
    bool assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node) override;
    // The food button: opens the food and garden picker once.
    void tappedFood(gx::GxObject* sender);

    // Scene and frame
    void onEnterScene() override;
    void onEnterSceneDone() override {}
    void onExitScene() override;
    void update(float dt) override;
    // The gauge of the food being eaten; clears the food when it has run out, once that is written.
    void updateFoodGauge();
    // The physics world with the garden box's four walls.
    void createWorld();
    void arrangeZOrder();
    void willChangeScene() override;
    void didEnterBackground() override;
    void willEnterForeground() override;

    // Children table
    // Writes one dirty slot to its row with the prepared update; false when the write failed.
    static bool saveChildRow(const ChildSlot& slot, SqlStatement& update);
    // Writes the dirty slots (droppings at their place) in one transaction; the flags are cleared
    // only once it has committed. Sales are not among them: each was written when it was made. A
    // file a failed flush left closed is opened again first.
    bool saveChildren();
    // The frame's write of what changed in the slots (a birth, a tiredness, a dropping and its
    // place, new dates), once no finger is down; a write the save does not take is owed, told once,
    // and tried again at the next frame.
    void writeChangedRows();
    // Empties a slot: stops its creature and lets it go.
    void clearChildSlot(int slotIndex);
    // Clears the slot holding the creature, if one does.
    void removeChildByPomvi(Pomvi* creature);

    // Parents
    // Heart, pose, positions and love effects for the current love and food; plans births anew.
    void setUpParents();
    // The per-frame walk over the slots and the parents' presence.
    void updateParents(float dt);
    void hideParents(float dt, const gx::GxPoint* finger);
    void showParents(float dt, const gx::GxPoint* finger);

    // Births and child timers
    // Drops the births planned after `now`.
    void cancelPendingBirths(double now);
    // Plans every empty slot and dates every child without a tiredness date, and writes the plan
    // (with the other rows changed since the last write) in one transaction. False, with nothing
    // changed, while the clock or the food's end cannot be read, the children were not read from
    // the save or the plan cannot be written: the births are then owed, and the frame plans them
    // once it can.
    bool scheduleBirths();
    // The births still to come dropped and planned again for the current love: all of it or, as
    // scheduleBirths, nothing (owed).
    bool replanBirths();
    // New tiredness and dropping dates for the living children after a food ending at foodEnd, in
    // their slots; the creatures are rested once the dates are written.
    void startChildTimers(double foodEnd);
    int chooseChildKind();
    gx::GxPoint childPosition(const ChildSlot& slot);
    // Shows the slot's creature when its time has come; true when one was made.
    bool bornChild(int slotIndex, double now);
    void applyChildScale(Pomvi* creature);
    void clampPoopPosition(Pomvi* creature);
    void playLocus(Pomvi* creature);

    // Touch
    void addToTouchDispatcher() override;
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchMoved(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
    void onTouchHold();
    void onTouchRelease(double dt);
    gx::GxPoint foodHomePosition() const;
    void onFoodEaten();

    // Shipping, sales and rewards
    void onShipTumbled(gx::GxNode* sender, void* creature);
    void onChildSold(gx::GxNode* sender, void* creature);
    void playShippingSE(gx::GxNode* sender, void* creature);
    void onChildShipped(gx::GxNode* sender, void* creature);
    void playWonderful();
    void onWonderfulFinished(gx::GxNode* sender, void* effect);
    void playWonderfulSE(gx::GxNode* sender, void* stepIndex);
    void queueRoundPointDialog();
    void keepPoopsInGarden();

    // Share dialogs
    void queueNewKindDialog(Pomvi* child);
    // Shows the next waiting share dialog, or the icon ad again when none waits; null starts
    // showing the queue.
    void onShareDialogClosed(DialogShareLayer* dialog) override;

    // Scene-file members
    gx::RetainRef<gx::GxSprite> spParentsBack;
    gx::RetainRef<gx::GxSprite> spBack;
    gx::RetainRef<gx::GxSprite> spHeart;
    gx::RetainRef<gx::GxSprite> spFood;
    gx::RetainRef<gx::GxSprite> spGauge;
    gx::RetainRef<gx::GxSprite> spGaugeBar;
    gx::RetainRef<gx::GxLayer> layerParents;
    gx::RetainRef<gx::GxLayer> layerGohan;
    gx::RetainRef<gx::GxMenu> menuFood;
    gx::RetainRef<gx::GxMenuItem> btFood;
    gx::RetainRef<gx::GxMenuItem> btDictionary;
    gx::RetainRef<MenuLayer> menu;

    // Made on entry
    gx::RetainRef<NumberSprite> goldNumber;
    gx::RetainRef<NumberSprite> shipCountNumber;
    gx::RetainRef<gx::GxSprite> balloon;
    gx::RetainRef<gx::GxSprite> tutorialSprite;
    gx::RetainRef<Pomvi> leftParent;
    gx::RetainRef<Pomvi> rightParent;
    gx::RetainRef<gx::GxSpriteBatchNode> effectBatch;
    gx::RetainRef<gx::extension::FAPlayer> loveEffect;
    gx::RetainRef<gx::extension::FAPlayer> loveSideEffectLeft;
    gx::RetainRef<gx::extension::FAPlayer> loveSideEffectRight;

    // The garden's state
    std::vector<gx::RetainRef<Pomvi>> children;
    std::vector<ChildSlot> slots;
    // Creatures sold and flying to the box and out of the screen; their sale was written, and their
    // slots emptied, at the flick.
    std::vector<gx::RetainRef<Pomvi>> soldInFlight;
    std::deque<double> flickDeltas;
    std::deque<ShareMessage> shareQueue;
    // False when the table could not be read: the slots are then never written back, and nothing
    // is planned or sold until it is.
    bool childrenTableRead = false;
    // The save did not answer at entry: the frame builds the garden once it does.
    bool waitingForSave = false;
    // Births could not be planned when they were due to be (the save did not answer).
    bool birthsOwed = false;
    // The slots' changes could not be written when they were made (the save did not take them).
    bool rowsOwed = false;
    int tutorialStep = 0;
    int pomvi1 = 0;
    int pomvi2 = 0;
    int garden = 0;
    bool foodGrabbed = false;
    bool touchHeld = false;
    bool touchDown = false;
    bool parentsHidden = false;
    bool inputLocked = false;
    float bornLag = 0.0f;
    int flickShipCount = 0;
    int tumbleCount = 0;
    gx::GxPoint touchPoint;
    gx::GxPoint grabOffset;
    int gohanState = 0;
    int gohan = -1;
    gx::GxRect gardenRect;
    int loveLevel = 0;
    int parentsPose = 0;
    int qtyTotal = 0;
    double idleTime = 0.0;
    bool leavingScene = false;
    bool parentsOffstage = false;
    double tapEndLag = 0.0;
    std::shared_ptr<b2World> world;

private:
    // The slots as they were before a plan or a serving, put back when it cannot be written.
    std::vector<ChildSlot> slotsBeforeWrite;

    // "POMVI_TIRED_TIME" and "POMVI_UNKO_TIME" in days, read once per process.
    struct ChildDays {
        double tired;
        double unko;
    };
    static const ChildDays& childDays();

    // What a read of the save came to.
    enum class SaveRead { Read, NoRow, Failed };
    // The clock and the end of the food being eaten (-1 for none), which plan births.
    struct PlanningTimes {
        double now;
        double foodEnd;
    };

    // The table made to agree with the slot count, then read into the slots; null when done, else
    // why it could not be (for the log), and then the slots are left empty.
    const char* loadChildrenTable(int slotCount);
    // Empty slots, keyed 0 to slotCount - 1.
    void resetSlots(int slotCount);
    // Entry: the sprites and counters the layer makes itself, then the state read from `common`.
    void makeEntryNodes();
    // Builds the garden from the save (its children, then `common`); false while the save does not
    // answer, and the frame then tries again.
    bool enterFromSave();
    SaveRead readGardenState(int* tutorial);
    void showFood();
    void showTutorialImage(float startScale, float growSeconds);
    void removeTutorialImage();
    // The walk's shared per-child work; true when the creature is selected afterwards.
    bool swipeChild(Pomvi* creature, float dt, const gx::GxPoint* finger);
    // Moves the shown child of the slot through tiredness to its dropping as the clock passes its
    // dates; true when it is a dropping. Sets `newDropping` when it has just become one.
    bool ageChild(size_t index, double now, bool* newDropping);
    // Where the slot's dropping lies now, written into the record; false when the slot shows none.
    bool placeOfDropping(size_t index, ChildSlot* record) const;
    // What planning births reads; none when it cannot be read (or the children were not).
    std::optional<PlanningTimes> readPlanningTimes() const;
    // scheduleBirths, after dropping the births still to come when `again`.
    bool planInSave(bool again);
    void planBirths(const PlanningTimes& times);
    // Writes the dirty slots in one transaction; the flags are cleared only once it has committed.
    // Null when done, else why it was not (for the log).
    const char* writeDirtySlots();
    // The dirty slots' rows (droppings at their place), inside the caller's transaction; false when
    // one was refused. Nothing while the children were not read.
    bool writeDirtyRows();
    // The caller's transaction that wrote the dirty rows has committed.
    void markRowsWritten();
    // Marks dirty each dropping that no longer lies where its slot says, with its place.
    void notePlacesOfDroppings();
    // The serving of the food that ends at `end` and the children's rows it gives new dates, in
    // one transaction; false, with nothing written, when it failed.
    bool writeServing(double now, double end);
    // The slot whose creature is this one, or -1.
    int slotOf(const Pomvi* creature) const;
    void serveFood();
    // The flick: the selected children that do not fall short are sold (written at once, one
    // transaction for all of them) and fly to the box; those that fall short tumble back unsold.
    // A sale that cannot be written sends nothing off and says why.
    void shipSelectedChildren();
    // The walk does not age a child under the finger: a selected child whose dropping time has come
    // becomes its dropping before the flick sells it, as its dates (and its row) have it. Nothing
    // without a clock.
    void dropSelectedChildrenDue();
    // Writes the sale of the creatures in one transaction: their slots emptied, the shipped count
    // of each child's kind and the gold of them all; false, with nothing written, when it failed.
    bool writeSale(const std::vector<Pomvi*>& sold);
    // The written sale's creature leaves its slot for the flight.
    void takeIntoFlight(Pomvi* creature);
    // The slot of that index as a sale leaves it, to be written.
    ChildSlot emptiedSlot(int index) const;
    // A flick that sells nothing: the message over the garden. The selected children stay where
    // they are and are let go of, as after a swipe that was no flick.
    void refuseShipping(const std::string& message);
    // The gold a sale of the creature brings: its kind's "unko" for a dropping, else its "price".
    static int saleGold(const Pomvi* creature);
    void endRunWithoutReward();
    gx::GxNode* makeWonderfulEffect(const std::string& image) const;
    // Kinds of `common` the love table gives for the parents.
    int loveFromTable() const;
    void playParentsTimeline(const char* name);

    void updateNewBadge();
};

namespace layer_loaders {
using MainLayerLoader = ScreenLayerLoader<MainLayer>;
}  // namespace layer_loaders
