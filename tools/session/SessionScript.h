// SessionScript: the session a player plays on a first day, as steps over the real screens: start
// on the title and enter the garden, and so on through the game. Each step drives the game only
// through the finger, the wall clock and the lifecycle, then checks what the screen shows and what
// the database holds; a step that finds the game not as it should be stops the script with a line
// that says what differed.
//
// Each step also says which holdings (gold, children shipped and in the garden, foods) it may
// leave in the database, in the order its writes commit, so that a run killed in the middle of a
// step can be judged from the database alone. Every step can start from any screen that has the
// menu bar, so that a game started again on a saved state can go on at any step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/session/SessionLedger.h"

class GameSession;

class SessionScript {
public:
    // The holdings a step may leave, given those the database had when it began: the first is
    // that start, the last what the whole step makes of it.
    using Plan = std::function<std::vector<Holdings>(GameSession&, const Holdings& before)>;
    struct Step {
        std::string name;
        // An empty text when the step went as it should; otherwise what differed.
        std::function<std::string(GameSession&)> run;
        Plan plan;
    };

    // The steps in the order a player meets them; the first enters the garden from the title.
    static std::vector<Step> steps();
    // The steps of a game started again on a saved state: back to the garden as it was left.
    static std::vector<Step> resumeSteps();
    // What the game's database holds now.
    static Holdings holdings();
};
