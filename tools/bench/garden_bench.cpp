// gx_garden_bench: plays the garden headless with every slot of "POMVI_CHILDREN_MAX" holding a
// child and both parents animating, and prints the main thread's CPU time per frame: the median
// and the worst frame, and the mean, beside the GL draw calls of a frame.
//
//   gx_garden_bench [frames] [--flick]      (default 1200 frames, 20 seconds of play)
//
// The garden is the game's own: its scene file, pictures and master data from the built resource
// root (copied to a temporary folder, with a temporary game state), opened as the game opens it.
// GX_RESOURCE_ROOT names another resource root to copy, such as an earlier build's, so that two
// builds can be measured side by side.
// The children idle and walk as the master data says, and every two seconds a finger swipes
// across all of them and drags them about before letting go, which hides and shows the parents.
// With --flick each swipe ends in an upward flick that ships what it picked up, and the slots it
// emptied are filled again with children born at once just before the next swipe; the frames in
// which a flick was let go (where the sale is decided) are reported on their own, in CPU time and
// in wall time (a write to the save waits for the disk outside the CPU). A creature animation the
// resources do not hold yet is replaced by a stand-in of eight parts and thirty frames, so that
// every creature draws. The CPU time is the main thread's (CLOCK_THREAD_CPUTIME_ID): the game and
// engine's work plus the GL driver's work in the calling thread (Mesa's llvmpipe does the vertex
// work there, which a GPU would do).
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/core/director/GxScheduler.h"
#include "game/core/services/Common.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/services/masterData.h"
#include "game/garden/MainLayer.h"
#include "tools/fabagen/FabaWriter.h"
#include "tools/bench/TemporaryFolder.h"
#include "tools/garden/GardenHarness.h"
#include "tools/common/CommandLine.h"

namespace {

namespace fs = std::filesystem;

constexpr long kDefaultFrames = 1200;
constexpr long kMaxFrames = 100000;
constexpr int kWarmUpFrames = 60;
constexpr int kSwipeEvery = 120;
constexpr int kDragFrames = 40;
constexpr int kStandInParts = 8;
constexpr int kStandInFrames = 30;
// A flick: this many upward moves of this many points within one frame (the garden judges a flick
// by the finger's last ten moves).
constexpr int kFlickMoves = 10;
constexpr float kFlickRise = 12.0f;
constexpr double kDaySeconds = 86400.0;
const char* const kMotionKeys[] = {"POMVI_PREFIX_IMPASSIVE", "POMVI_PREFIX_LOVE0", "POMVI_PREFIX_LOVE1",
    "POMVI_PREFIX_LOVE2", "POMVI_PREFIX_LOVE3_FRONT", "POMVI_PREFIX_LOVE3_BACK", "POMVI_PREFIX_EATING",
    "POMVI_PREFIX_ADVENT", "POMVI_PREFIX_TIRED", "POMVI_PREFIX_TAPPED", "POMVI_PREFIX_HEAD_TAPPED",
    "POMVI_PREFIX_LEG_TAPPED", "POMVI_PREFIX_WALK_FRONT", "POMVI_PREFIX_WALK_BACK", "POMVI_PREFIX_WALKGOHAN_FRONT",
    "POMVI_PREFIX_WALKGOHAN_BACK", "POMVI_PREFIX_TUMBLE_FRONT", "POMVI_PREFIX_TUMBLE_BACK",
    "POMVI_PREFIX_SHIPPING1", "POMVI_PREFIX_SHIPPING2"};

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Every slot without a creature gets a child born an hour ago that tires only in a day, shown at
// once; the number of slots filled.
int refillEmptySlots(MainLayer* garden, int kinds)
{
    if (garden->inputLocked) {
        return 0;
    }
    const std::optional<double> clock = Common::getInstance()->getJulianNow();
    if (!clock) {
        return 0;
    }
    const double now = *clock;
    int filled = 0;
    for (size_t i = 0; i < garden->slots.size(); ++i) {
        if (garden->children[i]) {
            continue;
        }
        ChildSlot& slot = garden->slots[i];
        slot.pomvi = kinds > 0 ? static_cast<int>(i) % kinds : 0;
        slot.born_time = now - 3600.0 / kDaySeconds;
        slot.tired_time = now + 1.0;
        slot.unko_time = now + 2.0;
        slot.born_state = ChildSlot::kBorn;
        slot.dirty = true;
        garden->bornLag = 0.0f;
        filled += garden->bornChild(static_cast<int>(i), now) ? 1 : 0;
    }
    return filled;
}

// The stand-in of a creature animation: eight parts of one picture moving about for thirty frames.
bool writeStandIn(const fs::path& file)
{
    fabagen::Animation animation;
    animation.images = {"unk.png"};
    for (int part = 0; part < kStandInParts; ++part) {
        animation.parts.push_back({"part" + std::to_string(part), 0});
    }
    for (int i = 0; i < kStandInFrames; ++i) {
        fabagen::Frame frame;
        for (int part = 0; part < kStandInParts; ++part) {
            fabagen::PartRecord record;
            record.part = part;
            record.width = 22.0f;
            record.height = 20.0f;
            record.position = {static_cast<float>((part % 4) * 8 - 12), static_cast<float>(-(part / 4) * 14 - i % 5)};
            record.rotation = static_cast<float>(i * 3 + part * 10);
            frame.parts.push_back(record);
        }
        animation.frames.push_back(frame);
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!fabagen::writeFaba(animation, &bytes, &error)) {
        std::fprintf(stderr, "garden bench: %s\n", error.c_str());
        return false;
    }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
        static_cast<std::streamsize>(bytes.size()));
    return true;
}

// Writes a stand-in for every motion file of every kind the master data names and the root lacks;
// the number written.
int writeMissingAnimations(const fs::path& root, const picojson::value& config)
{
    auto setting = [&config](const char* key) {
        return masterString(masterMember(masterMember(config, "config"), key), "");
    };
    const std::string extension = setting("FA_EXT");
    std::vector<std::string> parts;
    for (const char* key : kMotionKeys) {
        parts.push_back(setting(key));
    }
    for (const char* list : {"POMVI_PREFIX_RANDOM", "POMVI_PREFIX_RANDOM_TIRED"}) {
        const picojson::value& names = masterMember(masterMember(config, "config"), list);
        for (size_t i = 0; i < masterCount(names); ++i) {
            parts.push_back(masterString(masterElement(names, static_cast<long>(i)), ""));
        }
    }
    int written = 0;
    const picojson::value& kinds = masterMember(config, "pomvi");
    for (size_t kind = 0; kind < masterCount(kinds); ++kind) {
        const std::string image = masterString(masterMember(masterElement(kinds, static_cast<long>(kind)), "image"), "");
        for (const std::string& part : parts) {
            const fs::path file = root / (image + "_" + part + extension);
            if (!image.empty() && !part.empty() && !fs::exists(file) && writeStandIn(file)) {
                ++written;
            }
        }
    }
    return written;
}

// Every slot holds a child born an hour ago that tires only in a day.
void fillEverySlot(int slots, int kinds)
{
    SqlStatement clear("delete from children;");
    clear.execute();
    for (int key = 0; key < slots; ++key) {
        SqlStatement child("insert into children(key,pomvi,x,y,born_time,tired_time,unko_time,born_state) values "
                           "(?,?,-1,-1,julianday('now') - 1.0 / 24,julianday('now') + 1,julianday('now') + 2,1);");
        child.bindInt(key);
        child.bindInt(kinds > 0 ? key % kinds : 0);
        child.execute();
    }
}

// Notes the main thread's CPU time when the scheduler reaches it: one probe scheduled first of
// the frame updates after the action manager, one last, so their difference is the frame's logic.
class UpdateProbe : public gx::GxObject {
public:
    void update(float /*dt*/) override { at = threadSeconds(); }
    double at = 0.0;
};

// The resource root the run copies: GX_RESOURCE_ROOT when set, else this build's.
std::string builtResources()
{
    const char* root = std::getenv("GX_RESOURCE_ROOT");
    return root != nullptr && *root != '\0' ? root : GX_BENCH_BUILT_ASSETS_DIR;
}

void reportDrawCalls(std::vector<uint32_t> calls)
{
    std::sort(calls.begin(), calls.end());
    std::printf("GL draw calls per frame: median %u, fewest %u, most %u\n", calls[calls.size() / 2], calls.front(),
        calls.back());
}

void report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    double sum = 0.0;
    for (const double t : times) {
        sum += t;
    }
    std::printf("%s: median %.3f ms, worst %.3f ms, mean %.3f ms\n", what, times[times.size() / 2] * 1e3,
        times.back() * 1e3, sum / static_cast<double>(times.size()) * 1e3);
}

}  // namespace

int main(int argc, char** argv)
{
    long frames = kDefaultFrames;
    bool flick = false;
    bool framesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        bool understood = true;
        if (argument == "--flick" && !flick) {
            flick = true;
        } else if (!framesGiven) {
            framesGiven = true;
            understood = gxtool::readWholeNumber(argv[i], 1, kMaxFrames, &frames);
        } else {
            understood = false;
        }
        if (!understood) {
            std::fprintf(stderr, "usage: gx_garden_bench [frames 1-%ld] [--flick]\n", kMaxFrames);
            return 2;
        }
    }
    TemporaryFolder resources("gx-garden-bench");
    TemporaryFolder data("gx-garden-bench");
    if (resources.path().empty() || data.path().empty()) {
        std::fprintf(stderr, "garden bench: no temporary folder\n");
        return 1;
    }
    std::error_code copied;
    fs::copy(builtResources(), resources.path(), fs::copy_options::recursive, copied);
    if (copied) {
        std::fprintf(stderr, "garden bench: the built resources cannot be copied: %s\n", copied.message().c_str());
        return 1;
    }
    GardenHarness harness;
    if (!harness.start({resources.path(), data.path() + "/", resources.path() + "/config.json"})) {
        return 1;
    }
    const Common* common = Common::getInstance();
    const int standIns = writeMissingAnimations(resources.path(), common->config);
    const int slots = static_cast<int>(common->getConfigNumber("POMVI_CHILDREN_MAX", 0.0));
    const int kinds = static_cast<int>(masterCount(masterMember(common->config, "pomvi")));
    {
        SqlStatement skipCards("update common set tutorial = 1;");
        skipCards.execute();
    }
    // The garden is constructed once so the table has its slots, then every slot is filled.
    if (harness.openGarden() == nullptr) {
        std::fprintf(stderr, "garden bench: the scene \"Main\" cannot be opened\n");
        return 1;
    }
    fillEverySlot(slots, kinds);
    MainLayer* garden = harness.openGarden();
    if (garden == nullptr) {
        return 1;
    }
    std::printf("%d children, both parents animating, %ld frames; %d stand-in creature animations%s\n", slots, frames,
        standIns, flick ? "; every swipe ends in a flick" : "");
    gx::GxDirector* director = gx::GxDirector::getInstance();
    // The statistics display would reset the draw-call count in the middle of a frame's count.
    director->setDisplayStats(false);
    gx::GxScheduler* scheduler = director->getScheduler();
    auto* first = new UpdateProbe();
    auto* last = new UpdateProbe();
    scheduler->scheduleFrameUpdate(first, gx::kSchedulerPrioritySystem, false);
    scheduler->scheduleFrameUpdate(last, std::numeric_limits<int32_t>::max(), false);
    std::vector<double> times;
    std::vector<double> logic;
    std::vector<uint32_t> drawCalls;
    std::vector<double> flickFrames;
    std::vector<double> flickWallTimes;
    int refilled = 0;
    times.reserve(static_cast<size_t>(frames));
    logic.reserve(static_cast<size_t>(frames));
    drawCalls.reserve(static_cast<size_t>(frames));
    for (long frame = -kWarmUpFrames; frame < frames; ++frame) {
        const long phase = (frame + kWarmUpFrames) % kSwipeEvery;
        bool flicked = false;
        if (phase == 0) {
            if (flick) {
                refilled += refillEmptySlots(harness.garden(), kinds);
            }
            harness.fingerDown(gx::GxPoint(30.0f, 200.0f));
        } else if (phase < kDragFrames) {
            // Across the garden and back, low to high.
            const float x = 30.0f + static_cast<float>(phase % 20) * 13.0f;
            const float y = 140.0f + static_cast<float>(phase) * 4.0f;
            harness.fingerMove(gx::GxPoint(x, y));
        } else if (phase == kDragFrames && flick) {
            gx::GxPoint finger(30.0f + static_cast<float>((phase - 1) % 20) * 13.0f, 140.0f + (phase - 1) * 4.0f);
            for (int move = 0; move < kFlickMoves; ++move) {
                finger.y += kFlickRise;
                harness.fingerMove(finger);
            }
            harness.fingerUp(finger);
            flicked = true;
        } else if (phase == kDragFrames) {
            harness.fingerUp(gx::GxPoint(30.0f, 200.0f));
        }
        // The director counts draw calls without resetting them while its statistics are off.
        const uint32_t drawsBefore = gx::gxDrawCallCount;
        const double start = threadSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        harness.frame();
        const double spent = threadSeconds() - start;
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        if (frame >= 0) {
            times.push_back(spent);
            logic.push_back(last->at - first->at);
            drawCalls.push_back(gx::gxDrawCallCount - drawsBefore);
            if (flicked) {
                flickFrames.push_back(spent);
                flickWallTimes.push_back(wall.count());
            }
        }
    }
    int shown = 0;
    for (const gx::RetainRef<Pomvi>& child : harness.garden()->children) {
        shown += child ? 1 : 0;
    }
    std::printf("children shown at the end: %d\n", shown);
    reportDrawCalls(drawCalls);
    report("main-thread CPU per frame", times);
    report("of which the frame's logic (scheduled updates, no drawing)", logic);
    if (flick && !flickFrames.empty()) {
        std::printf("children sold and born again: %d\n", refilled);
        report("the frames a flick was let go in", flickFrames);
        report("the same frames in wall time", flickWallTimes);
    }
    scheduler->unscheduleFrameUpdate(first);
    scheduler->unscheduleFrameUpdate(last);
    first->release();
    last->release();
    return 0;
}
