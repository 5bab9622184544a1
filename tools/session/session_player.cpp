// gx_session: the whole game played without a display, for soak runs and the kill harness.
//
//   gx_session --resources DIR --data DIR MODE [--seed N]
//   modes:
//     --monkey [--minutes N | --frames N]   random taps, swipes and flicks over every screen;
//                                          exit 4 when a screen's live objects grew visit after visit
//     --script                              the scripted session, a line per step; exit 5 at the first
//                                          step that finds the game not as it should be
//     --resume                              starts again on the saved state and checks it
//
// Exit codes: 0 when all went well, 1 when the game cannot start, 2 for a malformed command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/session/GameSession.h"
#include "tools/session/SessionMonkey.h"
#include "tools/session/SessionScript.h"

namespace {

constexpr int kExitCannotStart = 1;
constexpr int kExitUsage = 2;
constexpr int kExitGrowth = 4;
constexpr int kExitStepFailed = 5;

struct PlayerOptions {
    GameSession::Options session;
    std::string mode;
    unsigned seed = 1;
    long frames = 0;
};

bool readOptions(int argc, char** argv, PlayerOptions* options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--monkey" || name == "--script" || name == "--resume") {
            options->mode = name.substr(2);
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        const char* value = argv[++i];
        if (name == "--resources") {
            options->session.resources = value;
        } else if (name == "--data") {
            options->session.data = value;
        } else if (name == "--seed") {
            options->seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (name == "--frames") {
            options->frames = std::strtol(value, nullptr, 10);
        } else if (name == "--minutes") {
            options->frames = std::strtol(value, nullptr, 10) * 60L * GameSession::kFramesPerSecond;
        } else {
            return false;
        }
    }
    return !options->mode.empty() && !options->session.resources.empty() && !options->session.data.empty() &&
           options->frames >= 0;
}

int playMonkey(GameSession& session, const PlayerOptions& options)
{
    SessionMonkey monkey(session, options.seed);
    monkey.play(options.frames > 0 ? static_cast<int>(options.frames) : 60 * GameSession::kFramesPerSecond);
    for (const auto& [screen, counts] : monkey.visits()) {
        std::printf("visited %s %zu times, %u live objects at the last visit\n", screen.c_str(), counts.size(),
                    counts.back());
    }
    const std::vector<std::string> growth = monkey.growth();
    for (const std::string& line : growth) {
        std::printf("grew: %s\n", line.c_str());
    }
    std::printf("%d actions\n", monkey.actions());
    return growth.empty() ? 0 : kExitGrowth;
}

int playSteps(GameSession& session, const std::vector<SessionScript::Step>& steps)
{
    for (const SessionScript::Step& step : steps) {
        const std::string error = step.run(session);
        if (!error.empty()) {
            std::printf("step failed: %s: %s\n", step.name.c_str(), error.c_str());
            return kExitStepFailed;
        }
        std::printf("step done: %s\n", step.name.c_str());
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    PlayerOptions options;
    if (!readOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: gx_session --resources DIR --data DIR (--monkey [--minutes N | --frames N] | --script | "
                     "--resume) [--seed N]\n");
        return kExitUsage;
    }
    std::srand(options.seed);
    GameSession session;
    if (!session.launch(options.session)) {
        return kExitCannotStart;
    }
    if (options.mode == "monkey") {
        return playMonkey(session, options);
    }
    return playSteps(session, options.mode == "script" ? SessionScript::steps() : SessionScript::resumeSteps());
}
