// DictionaryLayer: the collection book, the root layer of the scene file "Dictionary" (which nests
// the menu bar). Every creature kind of the master data has its place, four to a page, in a
// sideways table that snaps to whole pages; each page is titled by its entry of the category list
// "pomvi_category", and a page the list does not name (a short, missing or damaged list, reported
// once) by the secret category text instead. A kind the player has found (it has a row in table
// `pomvi`) shows its animated creature in the impassive pose and its name, with the "new" mark while
// its row is flagged new; a kind not yet found shows its secret picture and a placeholder name, and
// a page without a found kind hides its category name too. Kinds the save could not tell at the
// entry (another program holding it) show hidden, and are read again at the next tap on a page.
// Tapping a found kind clears its new flag and opens its detail page ("Dicdetail"), which returns
// here on the same page; the screen's tag is the page shown first. Cells are recycled with their
// creatures, so scrolling makes no new creatures once each visible page exists.
#pragma once

#include <picojson.h>

#include <set>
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

class DictionaryLayer : public GxBaseLayer,
                        public gx::extension::GxBSelectorResolver,
                        public gx::extension::GxBMemberVariableAssigner,
                        public gx::extension::GxTableViewDelegate,
                        public gx::extension::GxTableViewDataSource {
public:
    static constexpr const char* kSceneFile = "Dictionary";
    static constexpr const char* kCellBackground = "dictionary-cell-back.png";
    static constexpr int kKindsPerPage = 4;
    static constexpr float kPageWidth = 320.0f;
    static constexpr float kPageHeight = 400.0f;
    // Children of a page's background sprite: creature and name of each slot, then these two.
    static constexpr int kTitleChild = 8;
    static constexpr int kPageLabelChild = 9;

    // Creation: made by the scene-file loader.
    static DictionaryLayer* create();
    ~DictionaryLayer() override;

    // Page buttons of the scene file.
    void tappedPrev(gx::GxObject* sender);
    void tappedNext(gx::GxObject* sender);
    // Shows both arrows, then hides the one that leads past the first or the last page.
    virtual void updatePageButtons();

    // Scene-file binding: "DictionaryLayer::tappedPrev", "::tappedNext"; the members
    // "layerTable", "btNext" and "btPrev".
    gx::GxMenuItemSelector resolveMenuSelector(gx::GxObject* target, const char* selectorName) override;
    gx::extension::GxControlSelector resolveControlSelector(gx::GxObject* target, const char* selectorName) override;
    bool assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node) override;

    // Table delegate: a tap on a found kind opens its detail page, once per visit.
    void onCellTouched(gx::extension::GxTableView* table, gx::extension::GxTableViewCell* cell) override;
    void onScrollStopped(gx::extension::GxScrollView* view) override;
    void onZoomed(gx::extension::GxScrollView* view) override;
    // Table data source: one 320 x 400 page per four kinds of "pomvi", the last one begun.
    gx::GxSize cellSize(gx::extension::GxTableView* table) override;
    gx::extension::GxTableViewCell* cellAtIndex(gx::extension::GxTableView* table, uint32_t index) override;
    uint32_t cellCount(gx::extension::GxTableView* table) override;

    // Reads the found and new kinds, builds the table and shows the tag's page.
    void onEnterScene() override;
    // Secret pictures give up their animation players.
    void releaseCaches() override;

    // Properties
    gx::extension::GxTableView* getTableView() const { return tableView.get(); }
    gx::GxMenuItem* getNextButton() const { return btNext.get(); }
    gx::GxMenuItem* getPrevButton() const { return btPrev.get(); }
    const std::set<int>& getFoundKinds() const { return foundKinds; }
    const std::set<int>& getNewKinds() const { return newKinds; }
    size_t getIconCount() const { return pomviIcons.size(); }
    bool isSceneChanging() const { return sceneChanging; }
    // The page the table shows now (from its offset).
    int currentPage() const;

protected:
    DictionaryLayer();

private:
    // A new page cell with its background, four creatures, names, title and page label.
    gx::extension::GxTableViewCell* makeCell(uint32_t index);
    // One creature with its name label, added to the page's background sprite.
    void addPomviIcon(gx::GxSprite* background, const gx::GxPoint& iconPosition, const gx::GxPoint& namePosition,
        int kind);
    // Labels and creatures of a cell for the page.
    void fillCell(gx::extension::GxTableViewCell* cell, uint32_t page);
    // The number of pages: one per four kinds, the last one begun.
    uint32_t pageCount() const;
    // The page's entry of the category list, or the secret category text when it has none.
    std::string categoryTitle(uint32_t page) const;
    // A new black label in the font and size of the master-data settings; never null
    // (makeScreenLabel), so every label keeps its place among the page's children.
    static gx::GxNode* makeLabel(const char* placeholder, const char* fontKey, const char* sizeKey,
        const gx::GxPoint& position);
    // The found and new kinds of the save; false, with what the book shows left as it was, when it
    // cannot be read.
    bool readKinds();
    // The width of a page of the table.
    float pageWidth() const;
    // Slides the table, animated, to the offset of n page widths (n is 0 or negative), unless it
    // is still moving.
    void slideTo(int n);

    gx::RetainRef<gx::extension::GxTableView> tableView;
    gx::RetainRef<gx::GxLayer> layerTable;
    gx::RetainRef<gx::GxMenuItem> btNext;
    gx::RetainRef<gx::GxMenuItem> btPrev;
    const picojson::value* pomviMaster = nullptr;
    const picojson::value* categoryMaster = nullptr;
    std::vector<gx::RetainRef<PomviFA>> pomviIcons;
    std::set<int> foundKinds;
    std::set<int> newKinds;
    // The kinds above are what the save held: their read came back.
    bool kindsRead = false;
    bool sceneChanging = false;
};

namespace layer_loaders {
using DictionaryLayerLoader = ScreenLayerLoader<DictionaryLayer>;
}  // namespace layer_loaders
