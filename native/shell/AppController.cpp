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
#include "game/core/services/Common.h"
#include "game/core/services/GoldCredits.h"
#include "game/core/ui/GxBaseLayer.h"
#include "native/ads/DesktopAds.h"
#include "native/desktop/DesktopServices.h"
#include "game/platform/NativeAccessObjC.h"
#include "native/shell/PlayerSurface.h"
#include "native/store/StorePurchases.h"
#include "game/platform/views/AlertView.h"

namespace native {

using namespace gx;

namespace {

constexpr const char* kSixteenBitSetting = "USE_16BIT_TEXTURE";

// The window's events while an alert is up: the run ends when the last alert has been dismissed
// or the window is closed.
class AlertPump : public GxEventPump {
public:
    explicit AlertPump(GxEventPump* window)
        : m_window(window)
    {
    }
    bool pumpEvents() override { return m_window->pumpEvents() && AlertView::topmost() != nullptr; }

private:
    GxEventPump* m_window;
};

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
    installDesktopPlatform(m_options.storeMode);
    if (GxSDLGLView* window = surface.window()) {
        window->setTouchTarget(GxEGLView::getInstance());
        window->setLifecycleHandler([this](GxLifecycleChange change) {
            if (change == GxLifecycleChange::kEnteredBackground) {
                applicationDidEnterBackground();
            } else if (change == GxLifecycleChange::kEnteringForeground) {
                applicationWillEnterForeground();
            }
        });
    }
    attachViewForAlerts();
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
            {
                // However the run ended, the game saves as when it goes to the background. One wait
                // for another program's lock covers the whole quit: once a statement has met it,
                // the rest fail at once.
                const SqlDatabase::LockWait quitting(common->database);
                // A save problem that passes and has passed (the other program let go, space was
                // freed) is found over first by one kept write, which also writes what start-up
                // left waiting: what the screen then writes decides the exit code, since a write of
                // it that fails is the problem again.
                const bool couldSave = common->database.canSave();
                common->database.canSaveNow();
                if (!m_isBackground) {
                    pause();
                } else if (!couldSave) {
                    // A quit that comes while the game is in the background, after the trip there
                    // could not get the save out: the running screen writes again what it could
                    // not write then (the garden's children), now that the problem may have passed.
                    if (GxBaseLayer* screen = runningScreen()) {
                        screen->didEnterBackground();
                    }
                }
                terminate();
            }
            // The surface still holds the last frame: the director has not shut down yet.
            if (!m_options.screenshotPath.empty() && !surface.writeScreenshot(m_options.screenshotPath)) {
                exitCode = kExitFailure;
            } else if (!common->database.canSave()) {
                exitCode = kExitNotSaved;
            }
        } else if (!common->configError.empty()) {
            showLaunchAlerts(surface, loop);
            exitCode = kExitMasterData;
        } else {
            exitCode = kExitFailure;
        }
    }
    releaseDesktopPlatform();
    shutDownEngine();
    return exitCode;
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

void AppController::applicationDidEnterBackground()
{
    pause();
    NativeAccessObjC::getInstance()->ads().applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground()
{
    resume();
    NativeAccessObjC::getInstance()->ads().applicationWillEnterForeground();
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

void installDesktopPlatform(LocalStore::Mode storeMode)
{
    NativeAccessObjC* platform = NativeAccessObjC::getInstance();
    DesktopServices::install();
    platform->installAds(std::make_unique<DesktopAds>(&platform->requestLog(), AdSettings::fromEnvironment()));
    platform->installStore(std::make_unique<StorePurchases>(std::make_unique<LocalStore>(storeMode),
        GoldCredits::getInstance(), &platform->requestLog()));
}

void releaseDesktopPlatform()
{
    // What the services still hold of the engine goes before the engine does.
    DesktopServices::shutDown();
    if (auto* ads = dynamic_cast<DesktopAds*>(&NativeAccessObjC::getInstance()->ads())) {
        ads->releaseViews();
    }
}

void AppController::attachViewForAlerts()
{
    GxDirector* director = GxDirector::getInstance();
    GxEGLView* view = GxEGLView::getInstance();
    director->setGLView(view);
    const float scale = screenScale();
    const GxSize frame = view->getFrameSize();
    director->setContentScaleFactor(scale);
    view->setDesignResolutionSize(frame.width / scale, frame.height / scale, kResolutionShowAll);
}

void AppController::showLaunchAlerts(PlayerSurface& surface, GxFrameLoop& loop)
{
    if (surface.window() == nullptr || AlertView::topmost() == nullptr) {
        return;
    }
    AlertPump pump(surface.eventPump());
    GxDirector::getInstance()->startAnimation();
    loop.startFrameLoop();
    loop.run(&pump);
}

}  // namespace native
