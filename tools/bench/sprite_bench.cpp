// gx_sprite_bench: the standard sprite workload, so that its figures compare with those of other 2D
// libraries. N sprites of 32 x 32 pixels with alpha blending, each moving and rotating every
// frame and bouncing inside a 640 x 1136 surface; 10 warm-up frames, then 300 timed frames, each
// waited for (glFinish). It prints a table of the median milliseconds per frame for each sprite
// count, batched (one sprite batch per 16,384 sprites, the most quads one batch's 16-bit indices
// reach) and standalone (each sprite draws itself, one draw call each), on the headless surface
// and in a window.
//
//   gx_sprite_bench [--frames N] [--surface headless|window|both] [--mode batched|standalone|both]
//                   [SPRITES...]                 (defaults: 300 frames, both, both, 1000 5000 20000)
//
// With both surfaces each one runs in a child process of its own, since the engine's GL view and
// its caches belong to one GL context; the window needs a display (`xvfb-run -a gx_sprite_bench`
// without one). With one surface everything runs in this process, which is what a profiler wants:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*timedFrame*'
//       gx_sprite_bench --surface headless --mode batched --frames 20 5000
#include <SDL.h>
#include <GLES2/gl2.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/scene/GxScene.h"
#include "engine/platform/app/GxDevice.h"
#include "engine/platform/image/GxImage.h"
#include "engine/platform/view/GxEGLView.h"
#include "engine/platform/view/GxHeadlessGLView.h"
#include "engine/platform/view/GxSDLGLView.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureAtlas.h"
#include "tools/common/CommandLine.h"

namespace {

using namespace gx;

constexpr int kSurfaceWidth = 640;
constexpr int kSurfaceHeight = 1136;
constexpr int kSpriteSide = 32;
constexpr int kWarmUpFrames = 10;
constexpr long kDefaultFrames = 300;
constexpr long kMaxFrames = 100000;
constexpr long kMaxSprites = 1000000;
const std::vector<long> kDefaultCounts = {1000, 5000, 20000};
// Pixels per frame, each way, and degrees per frame.
constexpr float kMaxSpeed = 3.0f;
constexpr float kMaxSpin = 5.0f;

enum class Surface { headless, window };
enum class Mode { batched, standalone };

const char* nameOf(Surface surface)
{
    return surface == Surface::headless ? "headless" : "window";
}

const char* nameOf(Mode mode)
{
    return mode == Mode::batched ? "batched" : "standalone";
}

struct Options {
    long frames = kDefaultFrames;
    std::vector<Surface> surfaces = {Surface::headless, Surface::window};
    std::vector<Mode> modes = {Mode::batched, Mode::standalone};
    std::vector<long> counts;
};

// One measured configuration.
struct Result {
    Surface surface;
    Mode mode;
    long sprites;
    double medianMilliseconds;
    uint32_t drawCalls;
};

double seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A disc with a soft edge, in premultiplied RGBA: blending shows where sprites overlap.
GxTexture2D* makeTexture()
{
    std::vector<uint8_t> pixels;
    const float centre = (kSpriteSide - 1) * 0.5f;
    for (int y = 0; y < kSpriteSide; ++y) {
        for (int x = 0; x < kSpriteSide; ++x) {
            const float distance = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
            const float alpha = std::clamp(centre - distance, 0.0f, 1.0f) * 0.75f;
            const auto channel = [alpha](float value) { return static_cast<uint8_t>(value * alpha * 255.0f); };
            pixels.insert(pixels.end(), {channel(1.0f), channel(0.6f), channel(0.2f), channel(1.0f)});
        }
    }
    auto* image = new GxImage();
    auto* texture = new GxTexture2D();
    if (!image->initWithRawData(pixels.data(), pixels.size(), kSpriteSide, kSpriteSide, 8) ||
        !texture->initWithImage(image)) {
        texture->release();
        texture = nullptr;
    }
    image->release();
    return texture;
}

struct Mover {
    GxSprite* sprite;
    float x;
    float y;
    float vx;
    float vy;
    float angle;
    float spin;
};

// Moves and turns every sprite by one frame, bouncing off the surface's edges.
void moveSprites(std::vector<Mover>& movers)
{
    constexpr float kHalf = kSpriteSide * 0.5f;
    for (Mover& mover : movers) {
        mover.x += mover.vx;
        mover.y += mover.vy;
        if (mover.x < kHalf || mover.x > kSurfaceWidth - kHalf) {
            mover.vx = -mover.vx;
            mover.x = std::clamp(mover.x, kHalf, kSurfaceWidth - kHalf);
        }
        if (mover.y < kHalf || mover.y > kSurfaceHeight - kHalf) {
            mover.vy = -mover.vy;
            mover.y = std::clamp(mover.y, kHalf, kSurfaceHeight - kHalf);
        }
        mover.angle = std::fmod(mover.angle + mover.spin, 360.0f);
        mover.sprite->setPosition(GxPoint(mover.x, mover.y));
        mover.sprite->setRotation(mover.angle);
    }
}

// One frame of the workload: the sprites move, the director runs its frame (update, draw,
// present) and the frame is waited for.
void runFrame(std::vector<Mover>& movers)
{
    moveSprites(movers);
    GxDirector::getInstance()->mainLoop();
    glFinish();
}

// A timed frame runs through a function of its own, kept out of line, so that a profiler can
// collect exactly the timed frames (callgrind's --toggle-collect='*timedFrame*'). The seconds the
// frame took.
__attribute__((noinline)) double timedFrame(std::vector<Mover>& movers)
{
    const double start = seconds();
    runFrame(movers);
    return seconds() - start;
}

// Puts the sprites into a new running scene: under batches of at most the quads one batch can
// hold, or straight under the scene. False when a sprite was refused.
bool buildScene(GxTexture2D* texture, Mode mode, long count, std::vector<Mover>* movers)
{
    std::mt19937 random(1);
    std::uniform_real_distribution<float> across(kSpriteSide, kSurfaceWidth - kSpriteSide);
    std::uniform_real_distribution<float> down(kSpriteSide, kSurfaceHeight - kSpriteSide);
    std::uniform_real_distribution<float> speed(-kMaxSpeed, kMaxSpeed);
    std::uniform_real_distribution<float> spin(-kMaxSpin, kMaxSpin);
    std::uniform_real_distribution<float> turn(0.0f, 360.0f);
    GxScene* scene = GxScene::create();
    GxNode* parent = scene;
    movers->clear();
    movers->reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        if (mode == Mode::batched && i % GxTextureAtlas::kMaxQuads == 0) {
            const auto capacity = static_cast<uint32_t>(std::min<long>(count - i, GxTextureAtlas::kMaxQuads));
            parent = GxSpriteBatchNode::createWithTexture(texture, capacity);
            scene->addChild(parent);
        }
        GxSprite* sprite = GxSprite::createWithTexture(texture);
        parent->addChild(sprite);
        if (sprite->getParent() != parent) {
            engineLog("sprite bench: sprite %ld was refused", i);
            return false;
        }
        movers->push_back({sprite, across(random), down(random), speed(random), speed(random), turn(random),
            spin(random)});
    }
    GxDirector* director = GxDirector::getInstance();
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
    return true;
}

// Runs the warm-up and the timed frames of one configuration; false when it cannot be set up.
bool measure(GxTexture2D* texture, Surface surface, Mode mode, long count, long frames, Result* result)
{
    std::vector<Mover> movers;
    if (!buildScene(texture, mode, count, &movers)) {
        return false;
    }
    std::vector<double> durations;
    durations.reserve(static_cast<size_t>(frames));
    for (long frame = -kWarmUpFrames; frame < frames; ++frame) {
        if (surface == Surface::window) {
            // Outside the timed part, so the window stays responsive.
            SDL_PumpEvents();
        }
        gxDrawCallCount = 0;
        if (frame < 0) {
            runFrame(movers);
            continue;
        }
        durations.push_back(timedFrame(movers));
        result->drawCalls = gxDrawCallCount;
    }
    std::sort(durations.begin(), durations.end());
    const size_t middle = durations.size() / 2;
    const double median =
        durations.size() % 2 == 1 ? durations[middle] : (durations[middle - 1] + durations[middle]) * 0.5;
    result->surface = surface;
    result->mode = mode;
    result->sprites = count;
    result->medianMilliseconds = median * 1e3;
    return true;
}

// Every configuration of the options on one surface, in this process.
bool runSurface(Surface surface, const Options& options, std::vector<Result>* results)
{
    const GxScreenMode* screen = findScreenMode(kSurfaceWidth, kSurfaceHeight);
    GxHeadlessGLView headless;
    GxSDLGLView window;
    const bool opened = surface == Surface::headless ? headless.init(*screen) : window.init(*screen, "gx sprite bench");
    if (!opened) {
        return false;
    }
    if (surface == Surface::window) {
        // Frames as fast as they draw: the display's refresh would cap them.
        SDL_GL_SetSwapInterval(0);
    }
    GxEGLView* view = GxEGLView::getInstance();
    view->setDesignResolutionSize(kSurfaceWidth, kSurfaceHeight, kResolutionShowAll);
    GxDirector* director = GxDirector::getInstance();
    director->setGLView(view);
    director->setDisplayStats(false);
    GxTexture2D* texture = makeTexture();
    bool measured = texture != nullptr;
    for (long count : options.counts) {
        for (Mode mode : options.modes) {
            Result result{};
            measured = measured && measure(texture, surface, mode, count, options.frames, &result);
            if (measured) {
                results->push_back(result);
                std::fprintf(stderr, "%s %s %ld: %.3f ms\n", nameOf(surface), nameOf(mode), count,
                    result.medianMilliseconds);
            }
        }
    }
    if (texture != nullptr) {
        texture->release();
    }
    director->requestShutdown();
    director->mainLoop();
    return measured;
}

// Runs one surface in a child process, which sends its results back through a pipe.
bool runSurfaceInChild(Surface surface, const Options& options, std::vector<Result>* results)
{
    int channel[2];
    if (pipe(channel) != 0) {
        return false;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return false;
    }
    if (child == 0) {
        close(channel[0]);
        std::vector<Result> measured;
        const bool ran = runSurface(surface, options, &measured);
        const size_t bytes = measured.size() * sizeof(Result);
        const bool sent = write(channel[1], measured.data(), bytes) == static_cast<ssize_t>(bytes);
        close(channel[1]);
        _exit(ran && sent ? 0 : 1);
    }
    close(channel[1]);
    Result result{};
    while (read(channel[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result)) {
        results->push_back(result);
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const Result* findResult(const std::vector<Result>& results, Surface surface, Mode mode, long count)
{
    for (const Result& result : results) {
        if (result.surface == surface && result.mode == mode && result.sprites == count) {
            return &result;
        }
    }
    return nullptr;
}

void printTable(const Options& options, const std::vector<Result>& results)
{
    std::printf("%d x %d sprites with alpha blending, moving and rotating in %d x %d; median milliseconds per "
                "frame of %ld frames after %d warm-up frames, each waited for (draw calls per frame)\n\n",
        kSpriteSide, kSpriteSide, kSurfaceWidth, kSurfaceHeight, options.frames, kWarmUpFrames);
    std::printf("%8s", "sprites");
    for (Surface surface : options.surfaces) {
        for (Mode mode : options.modes) {
            std::printf(" | %-24s", (std::string(nameOf(surface)) + " " + nameOf(mode)).c_str());
        }
    }
    std::printf("\n");
    for (long count : options.counts) {
        std::printf("%8ld", count);
        for (Surface surface : options.surfaces) {
            for (Mode mode : options.modes) {
                if (const Result* result = findResult(results, surface, mode, count)) {
                    std::printf(" | %9.2f ms %-11s", result->medianMilliseconds,
                        ("(" + std::to_string(result->drawCalls) + ")").c_str());
                } else {
                    std::printf(" | %-24s", "failed");
                }
            }
        }
        std::printf("\n");
    }
}

// Narrows a choice to the one value of that name; "both" leaves it as it is, any other name is
// refused.
template <class Choice>
bool readChoice(const std::string& name, std::initializer_list<Choice> values, std::vector<Choice>* chosen)
{
    if (name == "both") {
        return true;
    }
    for (const Choice value : values) {
        if (name == nameOf(value)) {
            *chosen = {value};
            return true;
        }
    }
    return false;
}

bool readOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (argument == "--frames") {
            if (!gxtool::readWholeNumber(value, 1, kMaxFrames, &options->frames)) {
                return false;
            }
            ++i;
        } else if (argument == "--surface") {
            if (!readChoice(value, {Surface::headless, Surface::window}, &options->surfaces)) {
                return false;
            }
            ++i;
        } else if (argument == "--mode") {
            if (!readChoice(value, {Mode::batched, Mode::standalone}, &options->modes)) {
                return false;
            }
            ++i;
        } else {
            long count = 0;
            if (!gxtool::readWholeNumber(argv[i], 1, kMaxSprites, &count)) {
                return false;
            }
            options->counts.push_back(count);
        }
    }
    if (options->counts.empty()) {
        options->counts = kDefaultCounts;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!readOptions(argc, argv, &options)) {
        std::fprintf(stderr,
            "usage: gx_sprite_bench [--frames 1-%ld] [--surface headless|window|both] "
            "[--mode batched|standalone|both] [sprites 1-%ld ...]\n",
            kMaxFrames, kMaxSprites);
        return 2;
    }
    std::vector<Result> results;
    bool complete = true;
    if (options.surfaces.size() == 1) {
        complete = runSurface(options.surfaces.front(), options, &results);
    } else {
        for (Surface surface : options.surfaces) {
            complete = runSurfaceInChild(surface, options, &results) && complete;
        }
    }
    printTable(options, results);
    return complete ? 0 : 1;
}
