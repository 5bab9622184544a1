// SessionTour: a walk over every screen, popup, dialog and alert of the game as a launched session
// shows them, so that what a player can see can be looked at stop by stop: the title (and the
// full-screen ad that greets it), the garden with its tutorial and its share dialogs for every kind
// and milestone, the shop's three tabs page by page, the item popup of every item at the counts a
// player can reach, the store's confirmation, every message dialog of the master data (and every
// refusal of an action told with what to do about a save problem that passes), the gacha with its
// confirmation and result (also under the alert of a movie that could not be played), the picker's two tabs with every row selected, the parent selection
// with few and with all kinds found and every kind on each side, the collection book's pages found
// and unfound, every kind's detail page, the help menu and its topics, and the platform's alerts
// (the review prompt, the save's problems, the master-data error). The tour sets the game state
// each stop needs through the database and the screens' own entry points, so it is meant for a
// session of its own (it leaves the database changed). The text-fit test walks the nodes of each
// stop; `gx_session --tour DIR` writes each stop's picture.
#pragma once

#include <functional>
#include <string>

class GameSession;
class GohanLayer;

class SessionTour {
public:
    // Called at each stop with its name (letters, digits and dashes: a file name), once the stop
    // has settled; the screen is the session's running scene with the overlay over it.
    using Visitor = std::function<void(const std::string& stop)>;

    explicit SessionTour(GameSession& session);

    // Walks every stop in turn. False, with a line on standard error, when a screen of the walk
    // cannot be reached (the stops before it have been visited).
    bool run(const Visitor& visit);

private:
    bool visitTitle();
    bool visitGarden();
    bool visitShop();
    bool visitShopPopups(int tab);
    bool visitStore();
    bool visitMessageDialogs();
    bool visitGacha();
    bool visitPicker();
    // Taps each row of the picker's list in turn: a stop at its detail, or at the item popup a
    // row not held opens (closed again).
    void tapEveryRow(GohanLayer* picker, const std::string& name);
    bool visitParents();
    bool visitBook();
    bool visitHelp();
    bool visitAlerts();

    // Changes to the scene without a transition and waits for its screen class; then lets it
    // settle and closes a full-screen ad that came with it.
    bool open(const std::string& scene, int tag, const std::string& screenClass);
    void settle();
    void stop(const std::string& name);
    // The game's time passing, with nothing drawn.
    void wait(double seconds);
    // Taps the shown message dialog's first usable button; false without one.
    bool answerDialog();
    // Answers every alert on the screen with its button.
    void answerAlerts(size_t button);
    bool fail(const std::string& what) const;

    GameSession& m_session;
    Visitor m_visit;
};
