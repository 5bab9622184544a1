/*
 * Runs the game's garden off screen by standing in for the window, the clock and the start-up code
 * around the director. start() sets the resource and data folders, joins the GL context, view and
 * clock to the director, loads the master data and tables, and leaves an empty scene running. From
 * then on the clock moves only in frame(), which steps it and then runs one pass of the director's
 * loop. Touches are turned from garden points into window pixels and handed to the view. start()
 * has to succeed before frames or touches, since both go through objects it sets up.
 */
#include "tools/garden/GardenHarness.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/director/GxDirector.h"
#include "engine/core/director/GxFrameClock.h"
#include "engine/core/scene/GxScene.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/platform/view/GxEGLViewProtocol.h"
#include "engine/platform/view/GxHeadlessGLContext.h"
#include "game/app/registerLayerLoaders.h"
#include "game/app/resourceLayout.h"
#include "game/core/services/Common.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/core/services/gameDatabaseSetup.h"
#include "game/garden/MainLayer.h"

namespace {

// The benchmark's window: a 640 x 960 frame showing the 320 x 480 design at scale 2.
constexpr int kSurfaceWidth = 640;
constexpr int kSurfaceHeight = 960;
constexpr float kDesignHeight = 480.0f;
constexpr float kPixelsPerPoint = 2.0f;
// The phone's platform value; the layout is the same for every platform.
constexpr int kTargetPlatform = 4;
// A million microseconds over 60, rounded up, so sixty frames make 1000020 and not an even second.
constexpr int32_t kFrameMicroseconds = 16667;

// Time that moves only when a frame is run, a sixtieth of a second each.
class FixedStepClock : public gx::GxFrameClock {
public:
    bool now(gx::GxTimeRecord* out) override
    {
        *out = m_time;
        return true;
    }
    // Carries whole seconds over so that microseconds stays below a million. From {1, 0}, 59 steps
    // give {1, 983353}; the sixtieth adds up to 1000020 and gives {2, 20}.
    void advance()
    {
        const int64_t total = static_cast<int64_t>(m_time.microseconds) + kFrameMicroseconds;
        m_time.seconds += static_cast<int32_t>(total / 1000000);
        m_time.microseconds = static_cast<int32_t>(total % 1000000);
    }

private:
    gx::GxTimeRecord m_time = {1, 0};
};

// The director is given this clock's address, so it is a static that outlives any one harness. A
// second harness in the same process goes on from the time already reached.
FixedStepClock& fixedStepClock()
{
    static FixedStepClock clock;
    return clock;
}

// Presents into the headless context's pbuffer.
class HeadlessView : public gx::GxEGLViewProtocol {
public:
    // The frame size is read once, here, which is why start() initialises the context before it
    // makes the view. The context is borrowed and not deleted with the view.
    explicit HeadlessView(gx::GxHeadlessGLContext* context)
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

// A plain enum, because report() is declared in the header with an int and these names exist only
// in this source file.
enum TouchReport { kBegin, kMove, kEnd };

}  // namespace

GardenHarness::~GardenHarness()
{
    // The director is null when start() failed at the GL context or was not called. Otherwise one
    // more pass of the loop follows the shutdown request, and the view is deleted only after it.
    if (m_director != nullptr) {
        m_director->requestShutdown();
        m_director->mainLoop();
    }
    delete m_view;
}

bool GardenHarness::start(const Options& options)
{
    setenv(gx::GxFileUtilsIOS::kResourceRootSetting, options.resources.c_str(), 1);
    setenv(gx::GxFileUtilsIOS::kDataDirectorySetting, options.data.c_str(), 1);
    // Never torn down: the process ends with the run, and unloading the GL driver at exit would
    // hide its allocations from the leak checker's symboliser.
    static auto* context = new gx::GxHeadlessGLContext();
    // The context is shared by the whole process, so a later harness finds it ready and skips the
    // initialisation.
    if (!context->isReady() && !context->init(kSurfaceWidth, kSurfaceHeight)) {
        std::fprintf(stderr, "garden: no headless GL context\n");
        return false;
    }
    m_context = context;
    m_view = new HeadlessView(context);
    m_director = gx::GxDirector::getInstance();
    m_director->setClock(&fixedStepClock());
    m_director->setGLView(m_view);
    const ResourceLayout layout = chooseResourceLayout(m_view->getFrameSize(), kTargetPlatform, true);
    gx::GxFileUtils* files = gx::GxFileUtils::getInstance();
    files->setSearchPaths(layout.searchPaths);
    files->setResolutionDirectories(layout.resolutionDirectories);
    m_director->setContentScaleFactor(layout.contentScale);
    m_view->setDesignResolutionSize(layout.designSize.width, layout.designSize.height, gx::kResolutionShowAll);

    std::ifstream file(options.config);
    std::stringstream text;
    text << file.rdbuf();
    Common* common = Common::getInstance();
    // The stream's state tells whether the file could be opened. An empty file passes that test
    // and is left to parseConfig() to judge.
    if (!file || !common->parseConfig(text.str())) {
        std::fprintf(stderr, "garden: the master data %s cannot be read\n", options.config.c_str());
        return false;
    }
    // The first rows are made from the parsed configuration and go into the tables just created,
    // so neither step can move up.
    if (!createGameTables() || !writeFirstLaunchRows(common->config)) {
        std::fprintf(stderr, "garden: the game-state database cannot be made\n");
        return false;
    }
    registerLayerLoaders(gx::extension::GxNodeLoaderLibrary::getInstance());
    m_director->runWithScene(gx::GxScene::create());
    frame();
    return true;
}

MainLayer* GardenHarness::openGarden()
{
    gx::GxScene* scene = Common::getInstance()->createScene(MainLayer::kSceneName, 0, kTransitionNone);
    if (scene == nullptr) {
        return nullptr;
    }
    m_director->replaceScene(scene);
    frame();
    return garden();
}

MainLayer* GardenHarness::garden() const
{
    // The cast gives null both when there is no screen node and when the one running is not a
    // garden.
    return dynamic_cast<MainLayer*>(runningScreenNode());
}

void GardenHarness::frame()
{
    // The clock steps before the loop runs, so this pass sees a new time. Calling mainLoop()
    // directly would run a frame in which no time passes.
    fixedStepClock().advance();
    m_director->mainLoop();
}

void GardenHarness::fingerDown(gx::GxPoint point)
{
    report(kBegin, point);
}

void GardenHarness::fingerMove(gx::GxPoint point)
{
    report(kMove, point);
}

void GardenHarness::fingerUp(gx::GxPoint point)
{
    report(kEnd, point);
}

// Turns a point with its origin at the bottom left into window pixels counted from the top: (100,
// 100) becomes x 200 and y (480 - 100) * 2 = 760. The finger's id is the same in each report, so
// down, moves and up belong to one touch, and two fingers cannot be told apart.
void GardenHarness::report(int kind, gx::GxPoint point)
{
    intptr_t finger = 1;
    float x = point.x * kPixelsPerPoint;
    float y = (kDesignHeight - point.y) * kPixelsPerPoint;
    switch (kind) {
    case kBegin:
        m_view->beginTouches(1, &finger, &x, &y);
        break;
    case kMove:
        m_view->moveTouches(1, &finger, &x, &y);
        break;
    default:
        m_view->endTouches(1, &finger, &x, &y);
        break;
    }
}
