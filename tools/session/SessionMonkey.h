// SessionMonkey: a restless player for soak runs. It taps the buttons it sees (the screens', the
// dialogs' and the menu bar's, so it wanders over every screen), taps, swipes and flicks at random
// points, sometimes holds still for a while and sometimes sends the game to the background and
// back, all from a seeded random source so that a failing run can be replayed. Each time a screen comes up it waits for
// the screen to settle, empties the caches of what nothing uses and notes how many engine objects
// are alive: a screen that leaks shows as a count that climbs visit after visit.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

class GameSession;

class SessionMonkey {
public:
    // Frames a new screen is given to settle before its objects are counted.
    static constexpr int kSettleFrames = 45;
    // Objects a screen may hold on a later visit beyond its first ones (a counter label's texts, a
    // child that moved): far fewer than any screen is made of.
    static constexpr uint32_t kGrowthAllowance = 64;

    SessionMonkey(GameSession& session, unsigned seed);

    // Plays for at least that many frames of game time (the last action runs to its end).
    void play(int frames);

    // The live objects counted at each visit of each screen, by screen class.
    const std::map<std::string, std::vector<uint32_t>>& visits() const { return m_visits; }
    // One line for each screen whose count on its last visit passed its first visits' by more
    // than the allowance; empty when none grew.
    std::vector<std::string> growth() const;
    // The actions played, for a replay's log.
    int actions() const { return m_actions; }

private:
    void act();
    void noteScreen();

    GameSession& m_session;
    std::mt19937 m_random;
    std::string m_lastScreen;
    std::map<std::string, std::vector<uint32_t>> m_visits;
    int m_actions = 0;
};
