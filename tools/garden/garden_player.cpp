// gx_garden_player: plays the garden headless until it is stopped, the way a restless player
// would: swipes across the children and flicks them into the box, while the garden is saved as
// for the background and left and opened again at moments of the player's own random choosing,
// flights in the air included. It keeps a journal of the sales each flick is to write: before the
// frame the flick is let go in, a line "begin" with every child the flick may sell (slot and birth
// second, the child's identity in the table), flushed to disk; after that frame, "commit" with the
// children the flick sold (those that did not fall short), or "abort" when it sold nothing. A test
// that kills the player can then tell, from the database and the journal alone, which children
// were credited and whether any was credited twice.
//
//   gx_garden_player --resources DIR --data DIR --config FILE --journal FILE [--ready FILE] [--seed N]
//                    [--frames N]
//
// With --ready it creates that file once the garden is open. Without --frames it runs until killed.
// Exit codes: 0 after --frames moves, 1 when the garden cannot start, 2 for a malformed command line.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/core/services/Common.h"
#include "game/core/services/SqlStatement.h"
#include "game/garden/MainLayer.h"
#include "tools/garden/GardenHarness.h"

namespace {

struct PlayerOptions {
    GardenHarness::Options harness;
    std::string journal;
    std::string ready;
    unsigned seed = 1;
    long moves = -1;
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
            options->moves = std::strtol(value, nullptr, 10);
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options->harness.resources.empty() && !options->harness.data.empty() &&
           !options->harness.config.empty() && !options->journal.empty();
}

// The second a birth time is saved as (datetime keeps whole seconds), since the Julian epoch: a
// child's identity in the table together with its slot.
std::string savedSecond(double julianDay)
{
    SqlStatement second("select round(julianday(datetime(?)) * 86400)");
    second.bindDouble(julianDay);
    if (!second.step()) {
        return "?";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", second.getDoubleAt(0));
    return text;
}

// The journal: lines appended and flushed to disk one by one.
class Journal {
public:
    explicit Journal(const std::string& path)
        : m_fd(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644))
    {
    }
    ~Journal()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    bool isOpen() const { return m_fd >= 0; }
    void line(const std::string& text)
    {
        const std::string whole = text + "\n";
        if (write(m_fd, whole.data(), whole.size()) == static_cast<ssize_t>(whole.size())) {
            fsync(m_fd);
        }
    }

private:
    int m_fd;
};

class Player {
public:
    Player(GardenHarness* harness, Journal* journal, unsigned seed)
        : m_harness(harness)
        , m_journal(journal)
        , m_random(seed)
    {
    }

    // One frame, then the identities of the children it shows.
    void frame()
    {
        m_harness->frame();
        noteIdentities();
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
            // Saved as the game saves it; no sale is among what it writes (each was written at its flick).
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

    // Keeps every shown child's identity.
    void noteIdentities()
    {
        MainLayer* garden = m_harness->garden();
        if (garden != m_garden) {
            m_garden = garden;
            m_identities.clear();
        }
        if (garden == nullptr) {
            return;
        }
        for (size_t i = 0; i < garden->slots.size(); ++i) {
            const ChildSlot& slot = garden->slots[i];
            if (garden->children[i] && slot.born_state >= ChildSlot::kBorn) {
                Pomvi* child = garden->children[i].get();
                auto& identity = m_identities[child];
                if (identity.born != slot.born_time) {
                    identity = {slot.born_time, std::to_string(slot.key) + ":" + savedSecond(slot.born_time)};
                }
            }
        }
    }

    // The identities of the creatures, as one journal line after the word.
    std::string journalLine(const char* word, const std::vector<Pomvi*>& creatures)
    {
        std::string line = word;
        for (Pomvi* creature : creatures) {
            line += " " + m_identities[creature].text;
        }
        return line;
    }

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
        // The sale is written in the frame the flick is let go in. That frame still picks up a
        // child the finger has reached since the last one, so every child in the garden may be sold.
        std::vector<Pomvi*> candidates;
        for (const gx::RetainRef<Pomvi>& child : garden->children) {
            if (child) {
                candidates.push_back(child.get());
            }
        }
        const std::set<Pomvi*> flying = inFlight(garden);
        m_journal->line(journalLine("begin", candidates));
        m_harness->fingerUp(finger);
        frame();
        std::vector<Pomvi*> sold;
        for (Pomvi* creature : inFlight(garden)) {
            if (flying.count(creature) == 0) {
                sold.push_back(creature);
            }
        }
        m_journal->line(sold.empty() ? std::string("abort") : journalLine("commit", sold));
    }

    static std::set<Pomvi*> inFlight(const MainLayer* garden)
    {
        std::set<Pomvi*> flying;
        for (const gx::RetainRef<Pomvi>& sold : garden->soldInFlight) {
            flying.insert(sold.get());
        }
        return flying;
    }

    struct Identity {
        double born = -2.0;
        std::string text = "?";
    };

    GardenHarness* m_harness;
    Journal* m_journal;
    std::mt19937 m_random;
    MainLayer* m_garden = nullptr;
    std::map<Pomvi*, Identity> m_identities;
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
    Journal journal(options.journal);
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
    for (long move = 0; options.moves < 0 || move < options.moves; ++move) {
        player.play();
    }
    return 0;
}
