// GachaLayer: the gacha screen, the root layer of the scene file "Gacha" (which nests the menu
// bar). The run button checks the gold and asks for confirmation. A yes draws a creature kind by
// the weights of the master table "gacha" and books it in the collection together with the price
// in one transaction, which reads and checks the gold again (another copy of the game may have
// spent it since the question), then plays the movie "gacha.mp4" through NativeAccess: a movie
// only ever shows a draw the save holds. When the movie begins, behind an opaque cover, the drawn kind is
// stood on the result background; when the movie has finished the cover fades and the next touch
// loads the screen anew. A player short of gold is sent to the shop's gold tab. A draw that is not
// booked plays no movie and takes no gold: while the game cannot save the run button and the yes
// refuse it, and a booking that fails (its write refused, another program holding the save, a table
// with nothing to draw) is told with its reason in the game's dialog (SaveGuard); the screen stays
// at its start. A booked draw is always shown: a movie that ends without having begun (it could not
// be played) reveals the result at once, and an alert ("MESSAGE_GACHA_MOVIE_ERROR") says there was
// no movie; back from the background during the movie, the result shows without a word. The screen
// asks for at most one scene change. From the yes until the result shows the menu bar is held: it
// takes no taps, and a finger already on one of its buttons is let go of, so no paid draw is left
// unseen; a yes that comes once the bar has started a scene change draws and plays nothing.
#pragma once

#include <picojson.h>

#include <string>

#include "engine/extensions/scenefile/GxBMemberVariableAssigner.h"
#include "engine/extensions/scenefile/GxBSelectorResolver.h"
#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/layers/GxMenuItem.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/text/GxLabelTTF.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/creatures/PomviFA.h"
#include "game/core/services/RetainRef.h"
#include "game/core/ui/ScreenLayerLoader.h"
#include "game/core/ui/dialogs/DialogCallbackDelegate.h"

class MenuLayer;

class GachaLayer : public GxBaseLayer,
                   public gx::extension::GxBSelectorResolver,
                   public gx::extension::GxBMemberVariableAssigner,
                   public DialogCallbackDelegate {
public:
    // Which dialog is open.
    enum DialogKind : int {
        kDialogNoMoney = 0,
        kDialogConfirm = 1,
    };
    static constexpr const char* kSceneFile = "Gacha";
    static constexpr const char* kMovieFile = "gacha.mp4";
    static constexpr const char* kResultBackground = "gacha-back-result.png";
    // The draw of kindDrawnAt when the table offers nothing to draw.
    static constexpr int kNoKind = -1;

    // Creation: made by the scene-file loader.
    static GachaLayer* create();
    ~GachaLayer() override;

    // The run button of the scene file.
    void tappedRun(gx::GxObject* sender);
    // Both dialogs report here; always 1, the dialog closes itself.
    bool onDialogButton(DialogLayer* dialog, int button) override;

    // The movie's callbacks, with the layer as their parameter.
    static void onMovieBegin(void* param);
    static void onMovieFinished(void* param);

    // What became of a draw at the yes.
    enum class Booking {
        // In the book and paid for, the database flushed.
        Booked,
        // The gold the save holds at the booking does not reach the price (another copy of the
        // game may have spent it since the question): nothing is written.
        ShortOfGold,
        // The table offers no kind, the gold cannot be read or a write fails: nothing is written.
        NotBooked,
    };
    // Draws a kind and books it with the price, as one transaction that reads and checks the gold,
    // then flushes the database; a draw that is not booked is logged.
    Booking drawAndBook();
    // Stands the booked kind on the result background under the cover (the movie has begun);
    // nothing without a booked draw or once it stands.
    void showResult();
    // The weighted draw of the master table "gacha" with the game's draw (GameRandom); kNoKind for
    // a table without a drawable row.
    static int drawPomvi();
    // The kind the rows give for a draw `unit` in [0, 1): r = unit x the sum of the rates, each
    // row's rate subtracted in turn, the first row that drives r below 0 drawn, the last row when
    // none does. Rows whose rate is not a positive number are never drawn; kNoKind when no row
    // has a positive rate or the drawn row names no kind.
    static int kindDrawnAt(const picojson::value& rows, double unit);
    // "POMVI_GACHA_SCALE", read once per process.
    static float pomviScale();

    // Scene-file binding: the handler "GachaLayer::tappedRun"; the members "txtPrice", "spPrice"
    // (the plate behind the price), "layerFade", "spBack", "btRun" and "menu".
    gx::GxMenuItemSelector resolveMenuSelector(gx::GxObject* target, const char* selectorName) override;
    gx::extension::GxControlSelector resolveControlSelector(gx::GxObject* target, const char* selectorName) override;
    bool assignMember(gx::GxObject* target, const char* memberName, gx::GxNode* node) override;

    // Reports the screen view and shows the price.
    void onEnterScene() override;
    // A targeted receiver of priority 0 that claims and swallows every touch the menus leave; the
    // end of one after the result loads the screen anew.
    void addToTouchDispatcher() override;
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
    // Back from the background while the movie plays: the movie counts as finished, and the booked
    // draw shows, whether or not it had begun.
    void willEnterForeground() override;

    // Properties
    int getPrice() const { return price; }
    bool isMoviePlaying() const { return moviePlaying; }
    bool isResultShown() const { return resultShown; }
    bool isSceneChangeStarted() const { return sceneChangeStarted; }
    PomviFA* getResultPomvi() const { return resultPomvi.get(); }
    gx::GxLayerColor* getLayerFade() const { return layerFade.get(); }
    gx::GxSprite* getBack() const { return spBack.get(); }
    gx::GxMenuItem* getRunButton() const { return btRun.get(); }
    gx::GxLabelTTF* getPriceLabel() const { return txtPrice.get(); }
    gx::GxSprite* getPricePlate() const { return spPrice.get(); }
    MenuLayer* getMenu() const { return menu.get(); }

private:
    GachaLayer() = default;
    // Adds the drawn kind to the collection and takes the price from the gold read inside the same
    // transaction, then flushes the database; nothing is written unless it is Booked.
    Booking bookDraw(int kind);
    // The question's dialog, or the one that sends a player short of gold to the shop.
    void askToDraw();
    void tellShortOfGold();
    // The result background under the opaque cover, the run button and the price hidden.
    void coverStage();
    // The drawn creature, stood on the result background.
    void standResult(int kind);
    // The confirmed draw: booked, then the movie, with the menu bar held until it is over.
    void startMovie();
    // The movie has ended: the result is revealed, and an alert says so when it never began.
    void finishMovie();
    // The movie is over and the booked draw shows as the cover fades.
    void revealResult();
    // The player goes and the movie is over, whether or not it began; the bar is free again.
    void endMovie();
    void holdMenuBar(bool held);

    gx::RetainRef<gx::GxLabelTTF> txtPrice;
    gx::RetainRef<gx::GxSprite> spPrice;
    gx::RetainRef<gx::GxSprite> spBack;
    gx::RetainRef<gx::GxLayerColor> layerFade;
    gx::RetainRef<gx::GxMenuItem> btRun;
    gx::RetainRef<MenuLayer> menu;
    gx::RetainRef<PomviFA> resultPomvi;
    bool sceneChangeStarted = false;
    int dialogKind = kDialogNoMoney;
    int price = 0;
    bool moviePlaying = false;
    // The kind drawn and booked at the yes; kNoKind before.
    int bookedKind = kNoKind;
    // The booked kind stands on the result background under the cover.
    bool resultPrepared = false;
    bool resultShown = false;
};

namespace layer_loaders {
using GachaLayerLoader = ScreenLayerLoader<GachaLayer>;
}  // namespace layer_loaders
