// gx_garden_player: plays the garden headless until it is stopped, the way a restless player
// would: swipes across the children and flicks them into the box, while the garden is saved as
// for the background and left and opened again at moments of the player's own random choosing,
// flights in the air included. Every child born is noted in a journal (slot and birth time as the
// database writes it), flushed to disk before the garden can save it, so that a test that kills
// the player can tell each child's fate from the database alone.
//
//   gx_garden_player --resources DIR --data DIR --config FILE --journal FILE [--ready FILE] [--seed N]
//                    [--frames N]
//
// With --ready it creates that file once the garden is open. Without --frames it runs until killed. Exit codes: 0 after --frames frames, 1 when the garden
// cannot start, 2 for a malformed command line.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game/core/Common.h"
#include "game/core/SqlStatement.h"
#include "game/garden/MainLayer.h"
#include "tools/garden/GardenHarness.h"

namespace {

struct PlayerOptions {
    GardenHarness::Options harness;
    std::string journal;
    std::string ready;
    unsigned seed = 1;
    long frames = -1;
};

bool readOptions(int argc, char** argv, PlayerOptions* options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--resources") {
            options->harness.resources = value;
        } else if (name == "--data") {
            options->harness.data = value;
        } else if (name == "--config") {
            options->harness.config = value;
        } else if (name == "--journal") {
            options->journal = value;
        } else if (name == "--ready") {
            options->ready = value;
        } else if (name == "--seed") {
            options->seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (name == "--frames") {
            options->frames = std::strtol(value, nullptr, 10);
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options->harness.resources.empty() && !options->harness.data.empty() &&
           !options->harness.config.empty() && !options->journal.empty();
}

// The second a time is saved as, read back the way the kill test reads the table.
constexpr const char* kSavedSecond = "select round(julianday(datetime(?)) * 86400)";

// The journal of births: one line "<slot> <birth second>" per child, on disk before it can be saved.
class BirthJournal {
public:
    explicit BirthJournal(const std::string& path)
        : m_fd(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644))
    {
    }
    ~BirthJournal()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    bool isOpen() const { return m_fd >= 0; }

    // Notes every born child of the garden not noted yet.
    void note(const MainLayer* garden)
    {
        bool wrote = false;
        for (size_t i = 0; i < garden->slots.size(); ++i) {
            const ChildSlot& slot = garden->slots[i];
            if (!garden->children[i] || slot.born_state < ChildSlot::kBorn || slot.pomvi < 0) {
                continue;
            }
            const auto noted = m_noted.find(slot.key);
            if (noted != m_noted.end() && noted->second == slot.born_time) {
                continue;
            }
            m_noted[slot.key] = slot.born_time;
            const std::string line = std::to_string(slot.key) + " " + savedTime(slot.born_time) + "\n";
            wrote = write(m_fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) || wrote;
        }
        if (wrote) {
            fsync(m_fd);
        }
    }

private:
    // The second the garden's save stores for the time (datetime keeps whole seconds), as
    // seconds since the Julian epoch.
    static std::string savedTime(double julianDay)
    {
        SqlStatement second(kSavedSecond);
        second.bindDouble(julianDay);
        if (!second.step()) {
            return "?";
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", second.getDoubleAt(0));
        return text;
    }

    int m_fd;
    std::map<int, double> m_noted;
};

class Player {
public:
    Player(GardenHarness* harness, BirthJournal* journal, unsigned seed)
        : m_harness(harness)
        , m_journal(journal)
        , m_random(seed)
    {
    }

    void frame()
    {
        m_harness->frame();
        if (MainLayer* garden = m_harness->garden()) {
            m_journal->note(garden);
        }
    }

    // One of the player's moves, chosen at random.
    void play()
    {
        MainLayer* garden = m_harness->garden();
        if (garden == nullptr) {
            m_harness->openGarden();
            return;
        }
        const int choice = pick(0, 99);
        if (choice < 50) {
            swipeAndFlick(garden);
        } else if (choice < 75) {
            garden->didEnterBackground();
        } else if (choice < 90) {
            Common::getInstance()->changeScene(MainLayer::kSceneName, 0, kTransitionNone);
        }
        for (int wait = pick(1, 20); wait > 0; --wait) {
            frame();
        }
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    void swipeAndFlick(MainLayer* garden)
    {
        std::vector<gx::GxPoint> points;
        for (const gx::RetainRef<Pomvi>& child : garden->children) {
            if (child && pick(0, 2) != 0) {
                points.push_back(child->getDisplayNode()->getPosition() + gx::GxPoint(0.0f, 5.0f));
            }
        }
        if (points.empty() || garden->inputLocked) {
            return;
        }
        m_harness->fingerDown(points.front());
        frame();
        frame();
        for (size_t i = 1; i < points.size(); ++i) {
            m_harness->fingerMove(points[i]);
            frame();
            frame();
        }
        gx::GxPoint finger = points.back();
        for (int i = 0; i < 4; ++i) {
            finger.y += 15.0f;
            m_harness->fingerMove(finger);
        }
        m_harness->fingerUp(finger);
        frame();
    }

    GardenHarness* m_harness;
    BirthJournal* m_journal;
    std::mt19937 m_random;
};

}  // namespace

int main(int argc, char** argv)
{
    PlayerOptions options;
    if (!readOptions(argc, argv, &options)) {
        std::fprintf(stderr,
            "usage: gx_garden_player --resources DIR --data DIR --config FILE --journal FILE [--ready FILE] "
            "[--seed N] [--frames N]\n");
        return 2;
    }
    GardenHarness harness;
    if (!harness.start(options.harness)) {
        return 1;
    }
    BirthJournal journal(options.journal);
    if (!journal.isOpen()) {
        std::fprintf(stderr, "garden player: cannot write the journal %s\n", options.journal.c_str());
        return 1;
    }
    {
        SqlStatement skipCards("update common set tutorial = 1;");
        skipCards.execute();
    }
    if (harness.openGarden() == nullptr) {
        std::fprintf(stderr, "garden player: the scene \"Main\" cannot be opened\n");
        return 1;
    }
    if (!options.ready.empty()) {
        const int ready = open(options.ready.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (ready >= 0) {
            close(ready);
        }
    }
    Player player(&harness, &journal, options.seed);
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        player.play();
    }
    return 0;
}
