// The program's entry point. Until the game and its window exist, it runs the engine's director
// for a few frames on a headless GL context: a scene with a node whose scheduled callback counts
// the frames, driven through the main loop as the display link will drive it.
#include "engine/core/GxDirector.h"
#include "engine/core/GxLog.h"
#include "engine/core/GxNode.h"
#include "engine/core/GxScene.h"
#include "engine/platform/GxEGLViewProtocol.h"
#include "engine/platform/GxHeadlessGLContext.h"

namespace {

constexpr int kSurfaceWidth = 320;
constexpr int kSurfaceHeight = 480;
constexpr int kFrames = 5;

// Presents into the headless context's pbuffer.
class SmokeView : public gx::GxEGLViewProtocol {
public:
    explicit SmokeView(gx::GxHeadlessGLContext* context)
        : m_context(context)
    {
        setFrameSize(static_cast<float>(context->width()), static_cast<float>(context->height()));
    }
    void closeView() override {}
    bool isReady() override { return m_context->isReady(); }
    void swapBuffers() override { m_context->swapBuffers(); }
    void setKeyboardVisible(bool /*visible*/) override {}

private:
    gx::GxHeadlessGLContext* m_context;
};

class FrameCounter : public gx::GxNode {
public:
    void count(float /*elapsed*/) { ++frames; }
    int frames = 0;
};

}  // namespace

int main()
{
    using namespace gx;
    GxHeadlessGLContext context;
    if (!context.init(kSurfaceWidth, kSurfaceHeight)) {
        engineLog("engine smoke run: no headless GL context; nothing to draw");
        return 1;
    }
    SmokeView view(&context);
    GxDirector* director = GxDirector::getInstance();
    director->setGLView(&view);

    GxScene* scene = GxScene::create();
    auto* counter = new FrameCounter();
    scene->addChild(counter);
    counter->schedule(static_cast<ScheduleCallback>(&FrameCounter::count));
    director->runWithScene(scene);
    for (int frame = 0; frame < kFrames; ++frame) {
        director->mainLoop();
    }
    engineLog("engine smoke run: %u frames drawn, the scene's callback ran %d times", director->getTotalFrames(),
              counter->frames);
    counter->release();

    director->requestShutdown();
    director->mainLoop();
    return 0;
}
