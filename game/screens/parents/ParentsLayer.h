// ParentsLayer: the parent selection, the root of the scene file "Parents", opened from the
// garden by a tap on the parents' panel and left back to the garden ("Main") with a cross-fade.
// The board ("spParentsBack") shows the current pair, each parent with its panel of name, sex,
// message and birth texts and the heart of the pair's love level; a horizontal list of every kind
// of the master table "pomvi", four kinds to a column, shows the kinds the player has found (table
// `pomvi`) and hides the others in their secret look. One side is chosen at a time: the left
// (male) side takes any found kind whose sex code is not "f", the right (female) side any whose
// code is not "m"; the kinds the active side refuses carry a cross, new kinds a star. Touching the
// left or right half of the bottom strip (170 points high) switches the side while a steady
// timeline (its name beginning with "H") runs, with the timelines "SpotLeft" and "SpotRight".
//
// Only OK writes: the pair goes to `pomvi1` and `pomvi2` of table `common`, checked by reading it
// back, and the screen returns to the garden and counts full-screen-ad placement 3. A side the
// player did not choose is written as the save holds it then, never as the board shows it: a pair
// or a list of kinds that could not be read at the entry (another program holding the save) shows
// no one on the board and every kind hidden, and is read again at the next tap on the list. When the pair
// cannot be stored the player is told, the log says "親更新update失敗" and the screen stays, so the
// garden never shows a pair the database does not hold. While the game cannot save OK refuses
// before writing and says why (SaveGuard), and the board shows the pair the save holds again.
// Cancel returns without writing. Each visit leaves once. Whatever the master data lacks shows as
// an empty text or no picture, with one log line.
#pragma once

#include <picojson.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/extensions/scenefile/GxBMemberVariableAssigner.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/extensions/widgets/GxTableView.h"
#include "engine/extensions/widgets/GxTableViewDataSource.h"
#include "engine/extensions/widgets/GxTableViewDelegate.h"
#include "engine/render/layers/GxMenuItem.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/text/GxLabelTTF.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/creatures/PomviFA.h"
#include "game/core/services/RetainRef.h"
#include "game/core/ui/ScreenLayerLoader.h"
#include "game/screens/common/ScreenDataFaults.h"

class ParentsLayer : public GxBaseLayer,
                     public gx::extension::GxBSelectorResolver,
                     public gx::extension::GxBMemberVariableAssigner,
                     public gx::extension::GxTableViewDelegate,
                     public gx::extension::GxTableViewDataSource {
public:
    static constexpr const char* kSceneFile = "Parents";
    // Four kinds to a column; four columns in view.
    static constexpr int kKindsPerColumn = 4;
    static constexpr int kColumnsInView = 4;
    static constexpr float kColumnWidth = 80.0f;
    static constexpr float kColumnHeight = 400.0f;
    // The list's place in "layerTable".
    static constexpr float kListX = 0.0f;
    static constexpr float kListY = 56.0f;
    // The side strip along the bottom: each half is one side; a point on x = 160 is left.
    static constexpr float kSideStripWidth = 160.0f;
    static constexpr float kSideStripHeight = 170.0f;
    // The heart is drawn over the figures on the board.
    static constexpr int kHeartZOrder = 1200;
    // The full-screen-ad placement counted when a pair is confirmed.
    static constexpr int kFullAdPlacement = 3;
    // The master-data text told to the player when the pair could not be stored.
    static constexpr const char* kUpdateFailedMessage = "MESSAGE_PARENTS_ALERT_UPDATE_FAILED";

    // Creation: made by the scene-file loader; reads the kinds of the master data and the kinds
    // found and new in the database.
    static ParentsLayer* create();
    ~ParentsLayer() override;

    // Button handlers of the scene file.
    void tappedOK(gx::GxObject* sender);
    void tappedCancel(gx::GxObject* sender);
    void tappedPrev(gx::GxObject* sender);
    void tappedNext(gx::GxObject* sender);

    // Shows a side's kind in its panel (left when `left`) and brings both figures and the heart
    // up to date.
    void showParentInfo(bool left);
    // Shows the page buttons: no Prev on the first page, no Next once the last columns are in view.
    void updatePageButtons();

    // Scene-file binding: "ParentsLayer::tappedOK", "::tappedCancel", "::tappedPrev",
    // "::tappedNext", in this order; the members "layerTable", "btPrev", "btNext", "spHeart",
    // "spParentsBack" and the labels "txtMaleName", "txtMaleSexLeft", "txtMaleSexCenter",
    // "txtMaleSexRight", "txtMaleMessage", "txtMaleBirth" and their "txtFemale..." twins.
    gx::GxMenuItemSelector resolveMenuSelector(gx::GxObject* target, const char* selectorName) override;
    gx::extension::GxControlSelector resolveControlSelector(gx::GxObject* target, const char* selectorName) override;
    bool assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node) override;

    // Reads the pair, builds the figures on the board and the list.
    void onEnterScene() override;
    // Touches (switched on by the scene file): a swallowing receiver at priority 0 that claims
    // every touch; an ending touch on the side strip switches the side.
    void addToTouchDispatcher() override;
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
    // Drops the hidden players of the figures in their secret look.
    void releaseCaches() override;

    // The list: columns of four kinds, the first kind of a column at the top.
    gx::GxSize cellSize(gx::extension::GxTableView* table) override;
    gx::extension::GxTableViewCell* cellAtIndex(gx::extension::GxTableView* table, uint32_t index) override;
    uint32_t cellCount(gx::extension::GxTableView* table) override;
    // A tap on a figure of a found kind chooses it for the active side when its sex allows.
    void onCellTouched(gx::extension::GxTableView* table, gx::extension::GxTableViewCell* cell) override;
    void onScrollStopped(gx::extension::GxScrollView* view) override;
    void onZoomed(gx::extension::GxScrollView* view) override;

    // Properties
    int leftKind() const { return m_leftKind; }
    int rightKind() const { return m_rightKind; }
    bool isChoosingLeft() const { return m_choosingLeft; }
    bool isLeaving() const { return m_leaving; }
    float rowHeight() const { return m_rowHeight; }
    float rowOffsetY() const { return m_rowOffsetY; }
    size_t kindCount() const { return m_kindRows.size(); }
    gx::extension::GxTableView* tableView() const { return m_tableView.get(); }
    PomviFA* leftParent() const { return m_leftParent.get(); }
    PomviFA* rightParent() const { return m_rightParent.get(); }
    gx::GxSprite* heart() const { return spHeart.get(); }
    gx::GxMenuItem* prevButton() const { return btPrev.get(); }
    gx::GxMenuItem* nextButton() const { return btNext.get(); }
    // The creature shown by a display node of the list, or null.
    PomviFA* figureOf(gx::GxNode* displayNode) const;
    // A label of the panels by its member name, or null.
    gx::GxLabelTTF* label(const char* memberName) const;
    const ScreenDataFaults& dataFaults() const { return m_faults; }

private:
    ParentsLayer();

    // The six labels of one side's panel.
    struct Panel {
        gx::GxLabelTTF* name;
        gx::GxLabelTTF* sexLeft;
        gx::GxLabelTTF* sexCenter;
        gx::GxLabelTTF* sexRight;
        gx::GxLabelTTF* message;
        gx::GxLabelTTF* birth;
    };
    Panel panel(bool left) const;

    // Master data
    const picojson::value& kindRow(int kind) const;
    std::string kindText(int kind, const char* field);
    // The kind's sex code; empty for a kind outside the table.
    std::string sexCode(int kind);
    bool isOwned(int kind) const { return m_ownedKinds.count(kind) != 0; }
    // Whether the active side refuses the sex code.
    bool isRefused(const std::string& code) const;

    // Entry steps: each false, with what the screen shows left as it was, when the save cannot be
    // read.
    bool readKinds();
    bool readPair();
    // Reads again what could not be read before, and shows it.
    void catchUpWithSave();
    // Whether the board knows the side's parent: read from the save, or chosen by the player.
    bool isSideKnown(bool left) const;
    PomviFA* addBoardFigure(int kind, bool left, const gx::GxPoint& at);
    void createList();

    // The panel's sex labels for the code.
    void showSex(const Panel& labels, const std::string& code);
    // The heart of the pair's love level.
    void showHeart();

    // Figures of the list
    // A new figure of the slot's kind, recorded in `m_figures`, placed in the column.
    void addFigure(gx::extension::GxTableViewCell* cell, int slot, int kind);
    // Gives a recycled figure the slot's kind and look.
    void showFigure(PomviFA* figure, int kind);
    // The new and cross marks of a found kind.
    void updateCellState(PomviFA* figure);
    // The kind of a column's slot (0 at the top).
    static int kindAt(uint32_t column, int slot) { return kKindsPerColumn * static_cast<int>(column) + slot; }

    // Moves the list to the column offset, animated.
    void scrollToColumnOffset(int columns);
    // Leaves for the garden; false (and the screen stays usable) when the change is refused.
    bool leave();
    // Stores the pair, the sides the player did not choose as the save holds them, and checks it by
    // reading it back, in one transaction.
    bool storePair();
    // True, with the reason shown and the board back on the stored pair, when the game cannot
    // save: a pair chosen now would not be kept.
    bool refuseUnsavedPair();
    // The board back on the stored pair, under the message.
    void showStoredPairWith(const std::string& message);

    gx::RetainRef<gx::extension::GxTableView> m_tableView;
    gx::RetainRef<gx::GxLayer> layerTable;
    gx::RetainRef<gx::GxMenuItem> btPrev;
    gx::RetainRef<gx::GxMenuItem> btNext;
    gx::RetainRef<gx::GxSprite> spHeart;
    gx::RetainRef<gx::GxSprite> spParentsBack;
    gx::RetainRef<gx::GxLabelTTF> txtMaleName;
    gx::RetainRef<gx::GxLabelTTF> txtMaleSexLeft;
    gx::RetainRef<gx::GxLabelTTF> txtMaleSexCenter;
    gx::RetainRef<gx::GxLabelTTF> txtMaleSexRight;
    gx::RetainRef<gx::GxLabelTTF> txtMaleMessage;
    gx::RetainRef<gx::GxLabelTTF> txtMaleBirth;
    gx::RetainRef<gx::GxLabelTTF> txtFemaleName;
    gx::RetainRef<gx::GxLabelTTF> txtFemaleSexLeft;
    gx::RetainRef<gx::GxLabelTTF> txtFemaleSexCenter;
    gx::RetainRef<gx::GxLabelTTF> txtFemaleSexRight;
    gx::RetainRef<gx::GxLabelTTF> txtFemaleMessage;
    gx::RetainRef<gx::GxLabelTTF> txtFemaleBirth;
    gx::RetainRef<PomviFA> m_leftParent;
    gx::RetainRef<PomviFA> m_rightParent;
    bool m_choosingLeft = true;
    float m_rowOffsetY = 0.0f;
    float m_rowHeight = 64.0f;
    int m_leftKind = 0;
    int m_rightKind = 0;
    // The pair the save holds, read on entry; only OK writes it.
    int m_storedLeftKind = 0;
    int m_storedRightKind = 0;
    // What came back from the save: the pair, and the kinds found.
    bool m_pairRead = false;
    bool m_kindsRead = false;
    // The sides the player chose a kind for since the screen opened (or the board went back).
    bool m_leftChosen = false;
    bool m_rightChosen = false;
    std::map<gx::GxNode*, gx::RetainRef<PomviFA>> m_figures;
    std::set<int> m_ownedKinds;
    std::set<int> m_newKinds;
    std::vector<picojson::value> m_kindRows;
    bool m_leaving = false;
    ScreenDataFaults m_faults{"ParentsLayer"};
};

namespace layer_loaders {
using ParentsLayerLoader = ScreenLayerLoader<ParentsLayer>;
}  // namespace layer_loaders
