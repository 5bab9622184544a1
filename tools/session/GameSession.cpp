/*
 * Starts the game inside this process on a headless surface and plays it frame by frame. launch
 * comes first, because it puts the settings, clocks and platform services in place before the
 * application object is made. Waits come down to runEachFrame, which moves the frame clock on and
 * then runs the director's main loop. Finger input goes through touch, which turns design points
 * into frame pixels for the GL view. After launch the database's day changes only in passTime, so
 * running frames alone does not move it.
 */
#include "tools/session/GameSession.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <vector>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/RetainRef.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/math/GxAffineTransform.h"
#include "engine/core/scene/GxScene.h"
#include "engine/platform/app/GxApplication.h"
#include "engine/platform/app/GxDevice.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "engine/platform/view/GxEGLView.h"
#include "engine/render/layers/GxMenuItem.h"
#include "game/app/AppDelegate.h"
#include "game/core/services/NativeAccess.h"
#include "game/core/services/SqlStatement.h"
#include "game/core/ui/GxBaseLayer.h"
#include "game/platform/NativeAccessObjC.h"
#include "native/ads/DesktopAds.h"
#include "native/ads/UIWebFullAd.h"
#include "native/desktop/browser/Browser.h"
#include "native/desktop/browser/BrowserRecorder.h"
#include "native/shell/AppController.h"
#include "tests/support/SqlTestClock.h"
#include "tools/session/SessionGLView.h"
#include "tools/session/sessionOutput.h"

using gx::GxDirector;
using gx::GxPoint;

namespace {

constexpr double kSecondsPerDay = 86400.0;
enum TouchPhase { kTouchBegin, kTouchMove, kTouchEnd };
// Frames a tap holds the finger down: a quick click's fifty milliseconds.
constexpr int kTapFrames = 3;

// Turns a type_info name into the class name as written in the source, for example "9MainLayer"
// into "MainLayer"; a name that cannot be converted comes back unchanged.
std::string demangled(const char* name)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && readable != nullptr ? readable : name;
    // The buffer comes from malloc and belongs to the caller. It is freed only after result has
    // copied it, and freeing null after a failure is harmless.
    std::free(readable);
    return result;
}

}  // namespace

GameSession::GameSession()
    : m_surface(std::make_unique<SessionGLView>())
{
}

GameSession::~GameSession()
{
    quit();
}

// Each early return leaves m_launched false, so the destructor's quit then does nothing.
bool GameSession::launch(const Options& options)
{
    // The final 1 makes the session's folders replace values inherited from the environment.
    setenv(gx::GxFileUtilsIOS::kResourceRootSetting, options.resources.c_str(), 1);
    setenv(gx::GxFileUtilsIOS::kDataDirectorySetting, options.data.c_str(), 1);
    // No sound device is wanted, and none may be there.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    gx::test::SqlTestClock::install();
    m_julianDay = options.julianDay;
    gx::test::SqlTestClock::setJulianDay(m_julianDay);
    // As the shell's --language: the desktop's device, installed below in place of any other,
    // reads its preferred languages from this locale.
    gx::setPreferredLocaleOverride(options.language.c_str());
    const gx::GxScreenMode* mode = gx::findScreenMode(options.screenWidth, options.screenHeight);
    if (mode == nullptr) {
        sessionPrint(stderr, "session: no phone has a %dx%d screen", options.screenWidth, options.screenHeight);
        return false;
    }
    if (!m_surface->init(*mode, options.drawWholeScreen)) {
        sessionPrint(stderr, "session: the headless surface did not open");
        return false;
    }
    // Both options are needed: drawWholeScreenOnlyToRead alone changes nothing, since there is no
    // whole screen to switch to.
    m_wholeScreenOnlyToRead = options.drawWholeScreen && options.drawWholeScreenOnlyToRead;
    GxDirector::getInstance()->setClock(&m_clock);
    // The desktop's services as the shell installs them, with the browser a recorder.
    Browser::setLauncher(std::make_unique<BrowserRecorder>());
    native::installDesktopPlatform();
    // The game picks its master data and pictures by the language when it is made, just below.
    const bool japanese = gx::GxApplication::languageOfLocale(options.language) == gx::kLanguageJapanese;
    // Only Japanese against not Japanese is compared, so "en_US" passes whenever the device
    // reports anything but Japanese. An empty language is refused outright.
    if (options.language.empty() || NativeAccess::getInstance()->isJapanese() != japanese) {
        sessionPrint(stderr, "session: the device does not take the language \"%s\"", options.language.c_str());
        return false;
    }
    m_application = std::make_unique<AppDelegate>();
    if (!m_application->didFinishLaunching()) {
        sessionPrint(stderr, "session: the game did not start");
        m_application.reset();
        return false;
    }
    // Set only once the game has started, because quit takes it to mean that there is an
    // application to send to the background and shut down.
    m_launched = true;
    runFrames(1);
    return true;
}

void GameSession::quit()
{
    if (!m_launched) {
        return;
    }
    // Cleared before the work starts, so a second call, such as the destructor's after an explicit
    // quit, returns at once.
    m_launched = false;
    m_application->didEnterBackground();
    GxDirector* director = GxDirector::getInstance();
    native::releaseDesktopPlatform();
    // The request is acted on by a pass of the main loop, so one more pass follows while the
    // application object still exists.
    director->requestShutdown();
    director->mainLoop();
    m_application.reset();
    gx::GxFileUtils::destroyInstance();
}

void GameSession::runFrames(int frames)
{
    // The frames no one reads land on a few pixels; those read last stay on the whole screen until now.
    if (m_wholeScreenOnlyToRead) {
        m_surface->drawOnScratch(true);
    }
    runEachFrame(frames);
}

// Leaves the surface on the whole screen. Any later call that goes through runFrames, a tap
// included, moves drawing back to the few pixels, so read the result before making one.
void GameSession::runFramesToRead(int frames)
{
    if (m_wholeScreenOnlyToRead) {
        m_surface->drawOnScratch(false);
    }
    runEachFrame(frames);
}

void GameSession::runEachFrame(int frames)
{
    for (int i = 0; i < frames; ++i) {
        // The clock moves on before the main loop runs, so each pass sees a time one refresh later
        // than the last. A count of zero or less runs nothing.
        m_clock.waitForRefreshes();
        GxDirector::getInstance()->mainLoop();
        ++m_framesRun;
    }
}

void GameSession::runFramesUnseen(int frames)
{
    GxDirector* director = GxDirector::getInstance();
    // The nodes are looked up again for every frame, so a scene that replaces the running one is
    // hidden from the next iteration on.
    for (int i = 0; i < frames; ++i) {
        // The scene may change in the frame: the one hidden is the one shown again.
        gx::RetainRef<gx::GxNode> scene(director->getRunningScene());
        gx::RetainRef<gx::GxNode> overlay(director->getOverlayNode());
        // The earlier state is remembered rather than assumed, so a node that was already hidden
        // stays hidden afterwards.
        const bool sceneShown = scene && scene->isVisible();
        const bool overlayShown = overlay && overlay->isVisible();
        for (gx::GxNode* node : {scene.get(), overlay.get()}) {
            if (node != nullptr) {
                node->setVisible(false);
            }
        }
        runFrames(1);
        if (scene) {
            scene->setVisible(sceneShown);
        }
        if (overlay) {
            overlay->setVisible(overlayShown);
        }
    }
}

void GameSession::runSeconds(double seconds)
{
    // Adding 0.5 rounds to the nearest frame: at 60 frames a second, 0.03 seconds is 1.8 frames
    // and runs 2, while 0.02 seconds is 1.2 and runs 1.
    runFrames(static_cast<int>(seconds * kFramesPerSecond + 0.5));
}

void GameSession::passTime(double seconds)
{
    // Julian days count whole days, so six hours, 21600 seconds, adds 0.25. The frame clock moves
    // by just the one frame run below, which lets the game notice the new time.
    m_julianDay += seconds / kSecondsPerDay;
    gx::test::SqlTestClock::setJulianDay(m_julianDay);
    runFrames(1);
}

void GameSession::goToBackground()
{
    m_application->didEnterBackground();
}

void GameSession::returnToForeground()
{
    m_application->willEnterForeground();
    runFrames(1);
}

void GameSession::tap(GxPoint point)
{
    // A click holds the button for a few frames; the garden reads its finger once per frame.
    touch(kTouchBegin, point);
    runFrames(kTapFrames);
    touch(kTouchEnd, point);
    // Gives the game a frame to act on the release, so a tap takes four frames in all.
    runFrames(1);
}

void GameSession::drag(GxPoint from, GxPoint to, int frames)
{
    touch(kTouchBegin, from);
    runFrames(1);
    // Starting at 1 makes the last move land exactly on `to`: from x 0 to 100 over 4 frames the
    // moves are at 25, 50, 75 and 100. The press and the release add a frame each. With zero
    // frames there are no moves, and the finger lifts at `to`.
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        touch(kTouchMove, GxPoint(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        runFrames(1);
    }
    touch(kTouchEnd, to);
    runFrames(1);
}

void GameSession::fingerDown(GxPoint point)
{
    touch(kTouchBegin, point);
}

void GameSession::fingerMove(GxPoint point)
{
    touch(kTouchMove, point);
}

void GameSession::fingerUp(GxPoint point)
{
    touch(kTouchEnd, point);
}

void GameSession::tapNode(gx::GxNode* node)
{
    tapRect(worldRect(node));
}

void GameSession::tapRect(const gx::GxRect& rect)
{
    tap(GxPoint(rect.origin.x + rect.size.width / 2.0f, rect.origin.y + rect.size.height / 2.0f));
}

gx::GxRect GameSession::worldRect(gx::GxNode* node)
{
    const gx::GxSize& size = node->getContentSize();
    // The rectangle starts at 0, 0 because it is in the node's own space; the world transform
    // brings in the position.
    return gx::applyAffineToRect(gx::GxRect(0.0f, 0.0f, size.width, size.height), node->getWorldTransform());
}

std::vector<gx::GxMenuItem*> GameSession::usableMenuItems(gx::GxNode* root)
{
    std::vector<gx::GxMenuItem*> items;
    // A hidden or stopped node ends the search for its whole branch, whereas a disabled item is
    // merely left out and its children are still searched. Ancestors of the first root are not
    // checked.
    if (root == nullptr || !root->isVisible() || !root->isRunning()) {
        return items;
    }
    auto* item = dynamic_cast<gx::GxMenuItem*>(root);
    if (item != nullptr && item->isEnabled()) {
        items.push_back(item);
    }
    if (root->getChildren() != nullptr) {
        for (gx::GxObject* child : *root->getChildren()) {
            const std::vector<gx::GxMenuItem*> below = usableMenuItems(static_cast<gx::GxNode*>(child));
            items.insert(items.end(), below.begin(), below.end());
        }
    }
    return items;
}

// Visits a node before its children, and the children in array order; lastInTree relies on this to
// end with the topmost match. The visitor runs while the child arrays are being walked, so it
// should not add or remove nodes.
void GameSession::forEachInTree(gx::GxNode* node, const std::function<void(gx::GxNode*)>& visit)
{
    if (node == nullptr) {
        return;
    }
    visit(node);
    if (node->getChildren() != nullptr) {
        for (gx::GxObject* child : *node->getChildren()) {
            forEachInTree(static_cast<gx::GxNode*>(child), visit);
        }
    }
}

bool GameSession::closeFullScreenAd()
{
    auto* ads = dynamic_cast<DesktopAds*>(&NativeAccessObjC::getInstance()->ads());
    UIWebFullAd* ad = ads != nullptr ? ads->fullAd() : nullptr;
    if (ad == nullptr || !ad->isRunning() || !ad->isShown()) {
        return false;
    }
    // The button's rectangle is in the ad's own space, so it is transformed to design points
    // before the tap. True tells the caller that an ad was up and its button was tapped.
    tapRect(gx::applyAffineToRect(ad->closeButtonRect(), ad->getWorldTransform()));
    runFrames(2);
    return true;
}

gx::GxSize GameSession::designSize() const
{
    return GxDirector::getInstance()->getWinSize();
}

bool GameSession::writeScreenshot(const std::string& path) const
{
    return m_surface->writeScreenshot(path);
}

gx::GxNode* GameSession::runningScreen() const
{
    return runningScreenNode();
}

std::string GameSession::screenName() const
{
    const gx::GxNode* screen = runningScreen();
    // The null test must come first, since typeid of a dereferenced null pointer throws.
    // Dereferencing gives the object's actual class, not GxNode.
    return screen == nullptr ? std::string() : demangled(typeid(*screen).name());
}

bool GameSession::waitForScreen(const std::string& name, double seconds)
{
    // The fraction is dropped here, and the default 3 seconds allows 180 frames. The check
    // precedes each frame, so a screen already running costs none, and the check after the loop
    // covers the last frame.
    const int frames = static_cast<int>(seconds * kFramesPerSecond);
    for (int i = 0; i < frames; ++i) {
        if (screenName() == name) {
            return true;
        }
        runFrames(1);
    }
    return screenName() == name;
}

long long GameSession::queryNumber(const std::string& sql)
{
    SqlStatement statement(sql.c_str());
    return statement.step() ? statement.getIntAt(0) : -1;
}

bool GameSession::isDatabaseWhole()
{
    // SQLite returns a single row reading "ok" for a sound database and rows describing the
    // problems otherwise, so the count is 1 only when the check passes.
    return queryNumber("select count(*) from pragma_integrity_check() where integrity_check = 'ok'") == 1;
}

// Design points (origin bottom left) to the frame's pixels (origin top left), as the window
// delivers the mouse.
GxPoint GameSession::toFrame(GxPoint point) const
{
    const gx::GxEGLView* view = gx::GxEGLView::getInstance();
    const gx::GxRect& viewport = view->getViewportRect();
    // With scale 2, a viewport at 0, 0 and a frame 1136 high, the point 10, 20 becomes x 20 and 40
    // from the bottom, so y is 1096.
    const float x = point.x * view->getScaleX() + viewport.origin.x;
    const float yFromBottom = point.y * view->getScaleY() + viewport.origin.y;
    return GxPoint(x, view->getFrameSize().height - yFromBottom);
}

void GameSession::touch(int phase, GxPoint point)
{
    const GxPoint frame = toFrame(point);
    // The same identifier for all phases ties a move or release to its press, so the session has
    // one finger at a time.
    const intptr_t finger = 1;
    gx::GxEGLView* view = gx::GxEGLView::getInstance();
    switch (phase) {
    case kTouchBegin:
        view->beginTouches(1, &finger, &frame.x, &frame.y);
        break;
    case kTouchMove:
        view->moveTouches(1, &finger, &frame.x, &frame.y);
        break;
    default:
        view->endTouches(1, &finger, &frame.x, &frame.y);
        break;
    }
}
