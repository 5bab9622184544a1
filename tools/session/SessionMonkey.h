// SessionMonkey: a restless player for soak runs. It taps the buttons it sees (the screens', the
// dialogs' and the menu bar's, so it wanders over every screen), taps, swipes and flicks at random
// points, sometimes holds still for a while and sometimes sends the game to the background and
// back, all from a seeded random source so that a failing run can be replayed. Each time a screen
// comes up it waits for the screen to settle, empties the caches of what nothing uses and notes how
// many engine objects are alive, with the state of the game they were counted in: a screen that
// leaks shows as a count that climbs visit after visit in the same state. Visits in different
// states are not compared, since a screen may rightly hold more in another (the collection book
// shows every kind found as an animated creature, a kind not yet found as a single secret picture;
// a dialog open over the screen brings a scene file of its own).
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

class GameSession;
namespace gx {
class GxNode;
}  // namespace gx

class SessionMonkey {
public:
    // Frames a new screen is given to settle before its objects are counted.
    static constexpr int kSettleFrames = 45;
    // Objects a screen may hold on a later visit beyond its first ones in the same state (a
    // counter label's texts, a child that moved): far fewer than any screen is made of.
    static constexpr uint32_t kGrowthAllowance = 64;

    // One count of a screen's visit.
    struct Visit {
        uint32_t liveObjects = 0;
        // The game's state at the count (see countedState).
        std::string state;
    };

    SessionMonkey(GameSession& session, unsigned seed);

    // Plays for at least that many frames of game time (the last action runs to its end).
    void play(int frames);
    // Notes the running screen when it is another than at the last note: once it has settled and
    // the caches are emptied, its live objects and the game's state. play notes after each action.
    void noteScreen();

    // The visits of each screen, in order, by screen class.
    const std::map<std::string, std::vector<Visit>>& visits() const { return m_visits; }
    // One line for each screen and state whose count on the last visit in that state passed the
    // first visits' in it by more than the allowance; empty when none grew.
    std::vector<std::string> growth() const;
    // The actions played, for a replay's log.
    int actions() const { return m_actions; }

private:
    void act();
    // The state of the game that sets how much a screen holds besides the screen itself: the
    // kinds found in the collection and those flagged new (each wears a mark), as a line of text.
    static std::string countedState();
    // What is laid over the screen at a count, as text to follow the state: a dialog or the
    // shop's item popup brings a whole scene file of its own with it, so a visit counted while one
    // is open is compared only with visits counted with the same over it.
    static std::string overlaysOf(gx::GxNode* scene);

    GameSession& m_session;
    std::mt19937 m_random;
    std::string m_lastScreen;
    std::map<std::string, std::vector<Visit>> m_visits;
    int m_actions = 0;
};
