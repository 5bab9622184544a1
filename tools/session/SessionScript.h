// SessionScript: the session a player plays on a first day, as steps over the real screens: start
// on the title and enter the garden, and so on through the game. Each step drives the game only
// through the finger, the wall clock and the lifecycle, then checks what the screen shows and what
// the database holds; a step that finds the game not as it should be stops the script with a line
// that says what differed.
#pragma once

#include <functional>
#include <string>
#include <vector>

class GameSession;

class SessionScript {
public:
    struct Step {
        std::string name;
        // An empty text when the step went as it should; otherwise what differed.
        std::function<std::string(GameSession&)> run;
    };

    // The steps in the order a player meets them.
    static std::vector<Step> steps();
    // The steps of a game started again on a saved state: back to the garden as it was left.
    static std::vector<Step> resumeSteps();
};
