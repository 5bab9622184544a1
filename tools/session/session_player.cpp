// gx_session: the whole game played without a display, for soak runs, the kill harness and tours.
//
//   gx_session --resources DIR --data DIR MODE [--seed N] [--language LOCALE] [--day D] [--size WxH]
//   modes:
//     --monkey [--minutes N | --frames N]   random taps, swipes and flicks over every screen;
//                                          exit 4 when a screen's live objects grew visit after visit
//                                          in the same state (kinds found, dialogs open);
//                                          the last line counts the actions and gives the peak RSS
//     --script [--journal FILE [--from-journal]]
//                                          the scripted session, a line per step; exit 5 at the first
//                                          step that finds the game not as it should be, or its
//                                          resources damaged ("damaged resource: ..."). With a
//                                          journal, each step's holdings go to the file (see
//                                          SessionLedger.h); --from-journal enters the garden, then
//                                          goes on at the step the journal's last run had not finished
//     --resume                              starts again on the saved state and checks it
//     --tour DIR                            every screen, popup, dialog and alert in turn, each
//                                          written as DIR/<stop>.png (DIR made when missing); exit 6
//                                          when DIR cannot be made, a screen of the tour cannot be
//                                          reached or a picture cannot be written
//   --language LOCALE   the device's preferred locale, as the shell's (ja by default; en plays on
//                       the English master data)
//   --day D   the database's "now" at launch, as a Julian day (a later start is a later day)
//   --size WxH     the phone's screen: 640x1136 (the default), 640x960 or 320x480
//
// Exit codes: 0 when all went well, 1 when the game cannot start (or the journal cannot be
// written), 2 for a malformed command line (a number out of its range among them).
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/platform/app/GxDevice.h"
#include "game/core/services/Common.h"
#include "tools/session/GameSession.h"
#include "tools/session/SessionLedger.h"
#include "tools/session/SessionMonkey.h"
#include "tools/session/SessionScript.h"
#include "tools/session/SessionTour.h"
#include "tools/session/sessionOutput.h"

namespace {

constexpr int kExitCannotStart = 1;
constexpr int kExitUsage = 2;
constexpr int kExitGrowth = 4;
constexpr int kExitStepFailed = 5;
constexpr int kExitTourStopped = 6;

constexpr int kFramesPerMinute = 60 * GameSession::kFramesPerSecond;

struct PlayerOptions {
    GameSession::Options session;
    std::string mode;
    unsigned seed = 1;
    int frames = 0;
    std::string journal;
    bool fromJournal = false;
    std::string tourDirectory;
};

// The whole text as a number from `least` to `most`; false for anything else.
template <class Number>
bool parseWhole(const char* text, Number least, Number most, Number* value)
{
    const char* end = text + std::char_traits<char>::length(text);
    Number number{};
    const auto [stop, error] = std::from_chars(text, end, number);
    if (error != std::errc() || stop != end || number < least || number > most) {
        return false;
    }
    *value = number;
    return true;
}

// The whole text as a finite number above 0.
bool parseDay(const char* text, double* day)
{
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(number) || !(number > 0.0)) {
        return false;
    }
    *day = number;
    return true;
}

// "640x960" as the screen of one of the phones.
bool parseScreenSize(const char* text, GameSession::Options* options)
{
    const std::string size = text;
    const size_t cross = size.find('x');
    int width = 0;
    int height = 0;
    if (cross == std::string::npos || !parseWhole(size.substr(0, cross).c_str(), 1, INT_MAX, &width) ||
        !parseWhole(size.substr(cross + 1).c_str(), 1, INT_MAX, &height) ||
        gx::findScreenMode(width, height) == nullptr) {
        return false;
    }
    options->screenWidth = width;
    options->screenHeight = height;
    return true;
}

// One option's value into the options; false for an unknown option or a value out of its range.
bool readValue(const std::string& name, const char* value, PlayerOptions* options)
{
    int minutes = 0;
    if (name == "--resources") {
        options->session.resources = value;
    } else if (name == "--data") {
        options->session.data = value;
    } else if (name == "--language") {
        options->session.language = value;
        return !options->session.language.empty();
    } else if (name == "--seed") {
        return parseWhole(value, 0u, UINT_MAX, &options->seed);
    } else if (name == "--frames") {
        return parseWhole(value, 0, INT_MAX, &options->frames);
    } else if (name == "--minutes") {
        if (!parseWhole(value, 0, INT_MAX / kFramesPerMinute, &minutes)) {
            return false;
        }
        options->frames = minutes * kFramesPerMinute;
    } else if (name == "--journal") {
        options->journal = value;
    } else if (name == "--day") {
        return parseDay(value, &options->session.julianDay);
    } else if (name == "--size") {
        return parseScreenSize(value, &options->session);
    } else if (name == "--tour") {
        options->mode = "tour";
        options->tourDirectory = value;
        options->session.drawWholeScreen = true;
    } else {
        return false;
    }
    return true;
}

bool readOptions(int argc, char** argv, PlayerOptions* options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--monkey" || name == "--script" || name == "--resume") {
            options->mode = name.substr(2);
            continue;
        }
        if (name == "--from-journal") {
            options->fromJournal = true;
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        if (!readValue(name, argv[++i], options)) {
            return false;
        }
    }
    return !options->mode.empty() && !options->session.resources.empty() && !options->session.data.empty() &&
           (!options->fromJournal || !options->journal.empty());
}

int playMonkey(GameSession& session, const PlayerOptions& options)
{
    SessionMonkey monkey(session, options.seed);
    monkey.play(options.frames > 0 ? options.frames : kFramesPerMinute);
    for (const auto& [screen, visits] : monkey.visits()) {
        sessionPrint(stdout, "visited %s %zu times, %u live objects at the last visit (%s)", screen.c_str(), visits.size(),
                    visits.back().liveObjects, visits.back().state.c_str());
    }
    const std::vector<std::string> growth = monkey.growth();
    for (const std::string& line : growth) {
        sessionPrint(stdout, "grew: %s", line.c_str());
    }
    // The process's largest resident size so far: a run whose memory keeps growing shows it here.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    sessionPrint(stdout, "%d actions, peak RSS %.1f MB", monkey.actions(), static_cast<double>(usage.ru_maxrss) / 1024.0);
    return growth.empty() ? 0 : kExitGrowth;
}

// The step a journal's last run had not finished, or the one after its last finished step; never
// the first, which every run plays.
size_t stepToGoOnWith(const std::string& journal, size_t stepCount)
{
    const std::vector<SessionJournal::Entry> entries = SessionJournal::read(journal);
    if (entries.empty()) {
        return 1;
    }
    const SessionJournal::Entry& last = entries.back();
    const size_t next = static_cast<size_t>(std::max(last.index, 0)) + (last.finished ? 1 : 0);
    return next == 0 || next >= stepCount ? 1 : next;
}

// Plays the first step, then those from `from` on, each journaled when there is a journal.
int playSteps(GameSession& session, const std::vector<SessionScript::Step>& steps, size_t from,
              SessionJournal* journal)
{
    for (size_t index = 0; index < steps.size(); index = index == 0 ? std::max<size_t>(from, 1) : index + 1) {
        const SessionScript::Step& step = steps[index];
        const std::vector<Holdings> allowed = step.plan(session, SessionScript::holdings());
        if (journal != nullptr && !journal->begin(static_cast<int>(index), step.name, allowed)) {
            return kExitCannotStart;
        }
        std::string error = step.run(session);
        const Holdings left = SessionScript::holdings();
        if (error.empty() && std::none_of(allowed.begin(), allowed.end(),
                                          [&left](const Holdings& each) { return each.matches(left); })) {
            error = "the database holds " + left.text() + ", which the step cannot leave";
        }
        if (!error.empty()) {
            sessionPrint(stdout, "step failed: %s: %s", step.name.c_str(), error.c_str());
            return kExitStepFailed;
        }
        if (journal != nullptr && !journal->end(left)) {
            return kExitCannotStart;
        }
        sessionPrint(stdout, "step done: %s", step.name.c_str());
    }
    return 0;
}

int playTour(GameSession& session, const PlayerOptions& options)
{
    std::error_code error;
    std::filesystem::create_directories(options.tourDirectory, error);
    if (error) {
        sessionPrint(stderr, "session: cannot make the tour's directory %s (%s)", options.tourDirectory.c_str(),
            error.message().c_str());
        return kExitTourStopped;
    }
    SessionTour tour(session);
    int failedPictures = 0;
    const bool reached = tour.run([&](const std::string& stop) {
        const std::string path = options.tourDirectory + "/" + stop + ".png";
        if (!session.writeScreenshot(path)) {
            ++failedPictures;
        }
        sessionPrint(stdout, "%s", path.c_str());
    });
    return reached && failedPictures == 0 ? 0 : kExitTourStopped;
}

}  // namespace

int main(int argc, char** argv)
{
    PlayerOptions options;
    if (!readOptions(argc, argv, &options)) {
        sessionPrint(stderr, "usage: gx_session --resources DIR --data DIR (--monkey [--minutes N | --frames N] | "
                     "--script [--journal FILE [--from-journal]] | --resume | --tour DIR) [--seed N] "
                     "[--language LOCALE] [--day D] [--size WxH]");
        return kExitUsage;
    }
    Common::seedRandom(options.seed);
    GameSession session;
    if (!session.launch(options.session)) {
        return kExitCannotStart;
    }
    if (options.mode == "monkey") {
        return playMonkey(session, options);
    }
    if (options.mode == "tour") {
        return playTour(session, options);
    }
    if (options.mode == "resume") {
        return playSteps(session, SessionScript::resumeSteps(), 0, nullptr);
    }
    const std::vector<SessionScript::Step> steps = SessionScript::steps();
    const size_t from = options.fromJournal ? stepToGoOnWith(options.journal, steps.size()) : 0;
    if (options.journal.empty()) {
        return playSteps(session, steps, from, nullptr);
    }
    SessionJournal journal(options.journal);
    if (!journal.isOpen()) {
        sessionPrint(stderr, "session: cannot write the journal %s", options.journal.c_str());
        return kExitCannotStart;
    }
    return playSteps(session, steps, from, &journal);
}
