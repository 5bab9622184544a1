#include "native/shell/AppController.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/scene/GxScene.h"
#include "engine/platform/app/GxDevice.h"
#include "engine/platform/view/GxDisplayLinkDriver.h"
#include "engine/platform/view/GxEGLView.h"
#include "engine/platform/view/GxFrameLoop.h"
#include "engine/render/textures/GxTexture2D.h"
#include "game/app/AppDelegate.h"
#include "game/core/Common.h"
#include "game/core/GxBaseLayer.h"
#include "native/services/NativeAccessObjC.h"
#include "native/shell/AlertLayer.h"
#include "native/shell/DesktopDevice.h"
#include "native/shell/PlayerSurface.h"
#include "native/store/StorePurchases.h"

namespace native {

using namespace gx;

namespace {

constexpr const char* kSixteenBitSetting = "USE_16BIT_TEXTURE";

// The running scene's first child when it is a game screen; null otherwise.
GxBaseLayer* runningScreen()
{
    const GxScene* scene = GxDirector::getInstance()->getRunningScene();
    if (scene == nullptr || scene->getChildrenCount() == 0) {
        return nullptr;
    }
    return dynamic_cast<GxBaseLayer*>(scene->getChildren()->at(0));
}

// Installs the frame loop as the display-link driver for the scope of a run.
class InstalledFrameLoop {
public:
    explicit InstalledFrameLoop(GxFrameLoop* loop) { installDisplayLinkDriver(loop); }
    ~InstalledFrameLoop() { installDisplayLinkDriver(nullptr); }
    InstalledFrameLoop(const InstalledFrameLoop&) = delete;
    InstalledFrameLoop& operator=(const InstalledFrameLoop&) = delete;
};

}  // namespace

SurfaceFormat chooseSurfaceFormat(const Common& common)
{
    const SurfaceFormat full{kColorFormatRGBA8, kGxTexturePixelFormatRGBA8888};
    if (!common.configError.empty()) {
        return full;
    }
    if (common.getConfigNumber(kSixteenBitSetting, 0.0) == 0.0) {
        return full;
    }
    return SurfaceFormat{kColorFormatRGB565, kGxTexturePixelFormatRGBA4444};
}

AppController::AppController(const PlayOptions& options)
    : m_options(options)
{
}

int AppController::run()
{
    if (!m_options.locale.empty()) {
        setPreferredLocaleOverride(m_options.locale.c_str());
    }
    // The game's application object loads the master data, which chooses the colour format.
    AppDelegate application;
    Common* common = Common::getInstance();
    m_isBackground = false;
    const SurfaceFormat format = chooseSurfaceFormat(*common);
    PlayerSurface surface;
    if (!surface.open(m_options, format.color, kWindowTitle)) {
        return kExitFailure;
    }
    NativeAccessObjC* platform = NativeAccessObjC::getInstance();
    installStore(m_options.storeMode);
    if (GxSDLGLView* window = surface.window()) {
        window->setTouchTarget(GxEGLView::getInstance());
        window->setLifecycleHandler([this](GxLifecycleChange change) {
            if (change == GxLifecycleChange::kEnteredBackground) {
                pause();
            } else if (change == GxLifecycleChange::kEnteringForeground) {
                resume();
            }
        });
        auto device = std::make_unique<DesktopDevice>(&platform->requestLog());
        m_device = device.get();
        platform->installDevice(std::move(device));
    }
    GxTexture2D::setDefaultAlphaPixelFormat(format.texture);
    platform->ads().initBanner();
    common->startAnalytics();

    GxFrameLoop loop(surface.refreshSource());
    int exitCode = kExitSuccess;
    {
        InstalledFrameLoop installed(&loop);
        application.launch();
        platform->ads().sendInstallReport();
        const bool started = loop.isRunning();
        if (started) {
            becomeActive();
            loop.run(surface.eventPump(), m_options.frames);
            // However the run ended, the game saves as when it goes to the background.
            pause();
            terminate();
            // The surface still holds the last frame: the director has not shut down yet.
            if (!m_options.screenshotPath.empty() && !surface.writeScreenshot(m_options.screenshotPath)) {
                exitCode = kExitFailure;
            }
        } else if (!common->configError.empty()) {
            showWaitingAlerts(surface, loop);
            exitCode = kExitMasterData;
        } else {
            exitCode = kExitFailure;
        }
    }
    shutDownEngine();
    m_device = nullptr;
    return exitCode;
}

void AppController::installStore(LocalStore::Mode mode)
{
    // The store side observes the store from now on: purchases an earlier run did not finish are
    // reported (and credited) on the first frames.
    NativeAccessObjC* platform = NativeAccessObjC::getInstance();
    platform->installStore(std::make_unique<StorePurchases>(std::make_unique<LocalStore>(mode), &platform->requestLog()));
}

void AppController::pause()
{
    if (m_isBackground) {
        return;
    }
    m_isBackground = true;
    if (GxApplication* application = GxApplication::getInstance()) {
        application->didEnterBackground();
    }
}

void AppController::resume()
{
    if (!m_isBackground) {
        return;
    }
    m_isBackground = false;
    if (GxApplication* application = GxApplication::getInstance()) {
        application->willEnterForeground();
    }
    becomeActive();
}

void AppController::terminate()
{
    Common::getInstance()->database.reopen();
}

void AppController::didReceiveMemoryWarning()
{
    GxDirector::getInstance()->purgeCachedData();
    if (GxBaseLayer* screen = runningScreen()) {
        screen->releaseCaches();
    }
}

void AppController::becomeActive()
{
    NativeAccessObjC* platform = NativeAccessObjC::getInstance();
    platform->ads().activateOfferWall(Common::getInstance()->getConfigString(kOfferWallSetting));
    platform->ads().preloadInterstitial();
    platform->webPages().notifyDailyRecommendation();
}

void AppController::showWaitingAlerts(PlayerSurface& surface, GxFrameLoop& loop)
{
    if (m_device == nullptr || surface.window() == nullptr) {
        return;
    }
    const std::vector<std::string> alerts = m_device->takeWaitingAlerts();
    if (alerts.empty()) {
        return;
    }
    // Nothing of the game was set up: the alert gets the window's design size of its own.
    GxDirector* director = GxDirector::getInstance();
    GxEGLView* view = GxEGLView::getInstance();
    director->setGLView(view);
    const float scale = screenScale();
    const GxSize frame = view->getFrameSize();
    director->setContentScaleFactor(scale);
    view->setDesignResolutionSize(frame.width / scale, frame.height / scale, kResolutionShowAll);
    GxScene* scene = GxScene::create();
    if (scene == nullptr) {
        return;
    }
    // The alerts stand one over the other; the run ends when the last has been dismissed.
    auto remaining = std::make_shared<size_t>(alerts.size());
    for (const std::string& message : alerts) {
        AlertLayer* alert = AlertLayer::create(message, [remaining] {
            if (--*remaining == 0) {
                GxDirector::getInstance()->stopAnimation();
            }
        });
        if (alert == nullptr) {
            return;
        }
        scene->addChild(alert);
    }
    director->runWithScene(scene);
    loop.run(surface.eventPump());
}

}  // namespace native
