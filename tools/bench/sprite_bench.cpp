// gx_sprite_bench: draws N moving sprites per frame on the headless GL context, once as one sprite
// batch and once as standalone sprites, and prints the CPU time per frame and per sprite.
//
//   gx_sprite_bench [sprites] [frames]      (defaults: 1000 sprites, 200 frames)
//
// Every sprite moves every frame. The CPU time is the main thread's (CLOCK_THREAD_CPUTIME_ID): the
// engine's work plus the GL driver's work in the calling thread (Mesa's llvmpipe processes the
// vertices and sets the triangles up there, which a GPU would do); the rasteriser's own threads
// are not counted. For the batch, "update" is the engine's own share: moving the sprites and
// refreshing their quads in the atlas, before the frame is drawn. The wall time includes waiting
// for the frame to finish (glFinish).
#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/scene/GxNode.h"
#include "engine/core/scene/GxScene.h"
#include "engine/platform/view/GxEGLViewProtocol.h"
#include "engine/platform/view/GxHeadlessGLContext.h"
#include "engine/platform/image/GxImage.h"
#include "engine/render/sprites/GxSprite.h"
#include "engine/render/sprites/GxSpriteBatchNode.h"
#include "engine/render/textures/GxTexture2D.h"

namespace {

using namespace gx;

constexpr int kSurfaceWidth = 320;
constexpr int kSurfaceHeight = 480;
constexpr int kSpriteSide = 16;
constexpr long kDefaultSprites = 1000;
constexpr long kDefaultFrames = 200;
constexpr long kMaxSprites = 1000000;
constexpr long kMaxFrames = 100000;
// Frames drawn before measuring, so that buffers and caches have settled.
constexpr int kWarmUpFrames = 5;
constexpr float kOrbitRadius = 20.0f;

// Presents into the headless context's pbuffer.
class HeadlessView : public GxEGLViewProtocol {
public:
    explicit HeadlessView(GxHeadlessGLContext* context)
        : m_context(context)
    {
        setFrameSize(static_cast<float>(context->width()), static_cast<float>(context->height()));
    }
    void closeView() override {}
    bool isReady() override { return m_context->isReady(); }
    void swapBuffers() override { m_context->swapBuffers(); }
    void setKeyboardVisible(bool /*visible*/) override {}

private:
    GxHeadlessGLContext* m_context;
};

double seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A small opaque texture with a lighter border, so the sprites overlap visibly.
GxTexture2D* makeTexture()
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kSpriteSide; ++y) {
        for (int x = 0; x < kSpriteSide; ++x) {
            const bool border = x == 0 || y == 0 || x == kSpriteSide - 1 || y == kSpriteSide - 1;
            const uint8_t shade = border ? 255 : 160;
            pixels.insert(pixels.end(), {shade, static_cast<uint8_t>(shade / 2), 64, 255});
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
    GxPoint centre;
    float phase;
};

struct Result {
    double cpuPerFrame;
    double updatePerFrame;
    double wallPerFrame;
    uint32_t drawCalls;
};

// The batch's own refresh, which its draw would do: the quads of the sprites that moved.
void refreshBatch(GxSpriteBatchNode* batch)
{
    batch->sortChildrenIfNeeded();
    for (GxObject* child : *batch->getChildren()) {
        static_cast<GxSprite*>(child)->syncTransform();
    }
}

// Runs the frames of one scene whose sprites all hang under `parent` (a batch or a plain node).
Result run(GxDirector* director, GxNode* parent, GxTexture2D* texture, long spriteCount, long frames)
{
    std::vector<Mover> movers;
    movers.reserve(static_cast<size_t>(spriteCount));
    for (long i = 0; i < spriteCount; ++i) {
        GxSprite* sprite = GxSprite::createWithTexture(texture);
        const GxPoint centre(static_cast<float>(std::rand() % kSurfaceWidth),
            static_cast<float>(std::rand() % kSurfaceHeight));
        sprite->setPosition(centre);
        parent->addChild(sprite);
        movers.push_back({sprite, centre, static_cast<float>(i) * 0.1f});
    }
    GxScene* scene = GxScene::create();
    scene->addChild(parent);
    if (director->getRunningScene() == nullptr) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }

    auto* batch = dynamic_cast<GxSpriteBatchNode*>(parent);
    Result result = {0, 0, 0, 0};
    for (long frame = -kWarmUpFrames; frame < frames; ++frame) {
        const double cpuStart = seconds(CLOCK_THREAD_CPUTIME_ID);
        const double wallStart = seconds(CLOCK_MONOTONIC);
        const float t = static_cast<float>(frame) * 0.05f;
        for (const Mover& mover : movers) {
            mover.sprite->setPosition(GxPoint(mover.centre.x + kOrbitRadius * std::cos(t + mover.phase),
                mover.centre.y + kOrbitRadius * std::sin(t + mover.phase)));
        }
        if (batch != nullptr) {
            refreshBatch(batch);
        }
        const double updateEnd = seconds(CLOCK_THREAD_CPUTIME_ID);
        gxDrawCallCount = 0;
        director->mainLoop();
        glFinish();
        if (frame >= 0) {
            result.cpuPerFrame += seconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
            result.updatePerFrame += updateEnd - cpuStart;
            result.wallPerFrame += seconds(CLOCK_MONOTONIC) - wallStart;
            result.drawCalls = gxDrawCallCount;
        }
    }
    result.cpuPerFrame /= static_cast<double>(frames);
    result.updatePerFrame /= static_cast<double>(frames);
    result.wallPerFrame /= static_cast<double>(frames);
    return result;
}

void report(const char* mode, const Result& result, long spriteCount, bool withUpdate)
{
    const auto perSprite = [spriteCount](double perFrame) { return perFrame * 1e6 / static_cast<double>(spriteCount); };
    std::printf("%-9s  cpu %8.3f ms/frame %7.3f us/sprite", mode, result.cpuPerFrame * 1e3, perSprite(result.cpuPerFrame));
    if (withUpdate) {
        std::printf("   update %7.3f ms/frame %6.3f us/sprite", result.updatePerFrame * 1e3,
            perSprite(result.updatePerFrame));
    }
    std::printf("   wall %8.3f ms/frame   draw calls %u\n", result.wallPerFrame * 1e3, result.drawCalls);
}

bool readCount(const char* text, long max, long* out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 1 || value > max) {
        return false;
    }
    *out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    long spriteCount = kDefaultSprites;
    long frames = kDefaultFrames;
    if (argc > 3 || (argc > 1 && !readCount(argv[1], kMaxSprites, &spriteCount)) ||
        (argc > 2 && !readCount(argv[2], kMaxFrames, &frames))) {
        std::fprintf(stderr, "usage: gx_sprite_bench [sprites 1-%ld] [frames 1-%ld]\n", kMaxSprites, kMaxFrames);
        return 2;
    }
    // Never torn down: unloading the GL driver at exit would hide its own allocations from the
    // leak checker's symboliser, and the process ends right after the run anyway.
    static auto* context = new GxHeadlessGLContext();
    if (!context->init(kSurfaceWidth, kSurfaceHeight)) {
        engineLog("sprite bench: no headless GL context");
        return 1;
    }
    HeadlessView view(context);
    GxDirector* director = GxDirector::getInstance();
    director->setGLView(&view);
    GxTexture2D* texture = makeTexture();
    if (texture == nullptr) {
        engineLog("sprite bench: no texture to draw");
        return 1;
    }
    // A batch holds at most the quads its 16-bit indices reach.
    const auto batchCapacity = static_cast<uint32_t>(spriteCount < 16384 ? spriteCount : 16384);
    std::printf("%ld moving sprites, %ld frames\n", spriteCount, frames);
    std::srand(1);
    report("batched", run(director, GxSpriteBatchNode::createWithTexture(texture, batchCapacity), texture,
                          spriteCount, frames),
        spriteCount, true);
    std::srand(1);
    report("unbatched", run(director, GxNode::create(), texture, spriteCount, frames), spriteCount, false);
    texture->release();
    director->requestShutdown();
    director->mainLoop();
    return 0;
}
