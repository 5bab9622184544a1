/*
 * Runs the game one frame at a time: drawScene measures the time step, updates the scheduler,
 * delivers waiting touches, enters a pending scene, draws it with the overlay and statistics, and
 * swaps the buffers. Scene requests only fill m_nextScene; the change itself happens inside the
 * next drawScene. The director owns its scheduler, action manager, dispatchers and accelerometer,
 * but only borrows the GL view and the clock. Setting a view probes GL, builds the statistics
 * labels and sets the projection. shutdown takes all this down in a fixed order and ends by giving
 * up a reference to the director itself.
 */
#include "engine/core/director/GxDirector.h"

#include <GLES2/gl2.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/core/actions/GxActionManager.h"
#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxAutoreleasePoolStack.h"
#include "engine/core/director/GxConfiguration.h"
#include "engine/core/director/GxDisplayLinkDirector.h"
#include "engine/core/input/GxKeypadDispatcher.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/math/GxMatrixStack.h"
#include "engine/core/scene/GxScene.h"
#include "engine/core/director/GxScheduler.h"
#include "engine/core/input/GxTouchDispatcher.h"
#include "engine/platform/app/GxAccelerometerProxy.h"
#include "engine/platform/view/GxEGLViewProtocol.h"
#include "engine/platform/files/GxFileUtils.h"
#include "engine/platform/image/GxImage.h"
#include "engine/render/sprites/GxAnimationCache.h"
#include "engine/render/drawing/GxDrawNode.h"
#include "engine/render/text/GxLabelAtlas.h"
#include "engine/render/text/GxLabelBMFont.h"
#include "engine/render/gl/GxQuadBatcher.h"
#include "engine/render/gl/GxShaderCache.h"
#include "engine/render/sprites/GxSpriteFrameCache.h"
#include "engine/render/textures/GxTexture2D.h"
#include "engine/render/textures/GxTextureCache.h"
#include "engine/render/gl/gxGLStateCache.h"
#include "engine/render/text/gxStatsImage.h"

namespace gx {

// drawStats prints this and sets it back to 0, so while the statistics are shown it covers the
// span from one drawStats to the next.
uint32_t gxDrawCallCount = 0;

namespace {

GxDirector* s_instance = nullptr;

constexpr double kDefaultFramesPerSecond = 60.0;
// Four frames per second while paused.
constexpr double kPausedAnimationInterval = 0.25;
// In seconds of accumulated frame time; the texts change only once the sum is above this.
constexpr float kStatsUpdateInterval = 0.5f;
// The statistics labels are scaled by the design height over this.
constexpr float kStatsReferenceHeight = 320.0f;
// How far above the frame-rate label the other two sit, in unscaled points.
constexpr float kStatsSecondsPerFrameRise = 17.0f;
constexpr float kStatsDrawCallsRise = 34.0f;
// What each label shows until the first half second has passed.
constexpr const char* kStatsInitialTexts[kStatsLineCount] = {"00.0", "0.000", "000"};
// The order the labels are drawn in.
constexpr GxStatsLine kStatsDrawOrder[kStatsLineCount] = {kStatsDrawCalls, kStatsFrameRate, kStatsSecondsPerFrame};
// The three-dimensional projection: eye distance = height / kZEyeDivisor, 60 degrees of view.
constexpr float kZEyeDivisor = 1.1566f;
constexpr float kFieldOfViewDegrees = 60.0f;
constexpr float kPerspectiveNear = 0.1f;
// A negative near plane puts the z = 0 plane in the middle of the depth range, so nodes somewhat
// in front of it or behind it stay visible.
constexpr float kOrthographicNear = -1024.0f;
constexpr float kOrthographicFar = 1024.0f;

}  // namespace

// ---- creation ----

GxDirector* GxDirector::getInstance()
{
    if (s_instance == nullptr) {
        // The pointer is set before init runs, so code reached from init that asks for the
        // director gets this object and does not create a second one.
        s_instance = new GxDisplayLinkDirector();
        s_instance->init();
    }
    return s_instance;
}

bool GxDirector::init()
{
    // Sets the frame interval and the projection mode. The mode is only stored here; it takes
    // effect when setGLView calls setProjection.
    loadDefaults();
    m_runningScene = nullptr;
    m_nextScene = nullptr;
    m_scenesStack = new GxArray();
    m_totalFrames = 0;
    m_framesSinceUpdate = 0;
    m_accumulatedTime = 0.0f;
    m_frameRate = 0.0f;
    m_secondsPerFrame = 0.0f;
    // Leaves each text an empty C string, which is what getStatsText returns until drawStats first
    // fills them in.
    std::memset(m_statsTexts, 0, sizeof m_statsTexts);
    m_lastUpdate = GxTimeRecord();
    m_paused = false;
    m_shutdownRequested = false;
    m_winSizeInPoints = kSizeZero;
    m_openGLView = nullptr;
    m_contentScaleFactor = 1.0f;

    // Each part made with new starts with one reference, which belongs to the director and is
    // given back in the destructor or when a setter replaces the part.
    m_scheduler = new GxScheduler();
    m_actionManager = new GxActionManager();
    // The lowest priority: actions move before any other update of the frame.
    m_scheduler->scheduleFrameUpdate(m_actionManager, kSchedulerPrioritySystem, false);
    m_touchDispatcher = new GxTouchDispatcher();
    m_touchDispatcher->init();
    m_keypadDispatcher = new GxKeypadDispatcher();
    m_accelerometer = new GxAccelerometerProxy();
    // Paired with the pop in the destructor.
    GxAutoreleasePoolStack::getInstance()->push();
    return true;
}

void GxDirector::loadDefaults()
{
    GxConfiguration* configuration = GxConfiguration::getInstance();
    double framesPerSecond = configuration->getNumber("gx.fps", kDefaultFramesPerSecond);
    // Written as a negation so that NaN is refused along with zero and negative rates. A rate of 0
    // would make the interval below infinite.
    if (!(framesPerSecond > 0.0)) {
        engineLog("director: refused a frame rate of %g; using %g", framesPerSecond, kDefaultFramesPerSecond);
        framesPerSecond = kDefaultFramesPerSecond;
    }
    // Seconds per frame: 60 frames per second give about 0.0167.
    m_animationInterval = 1.0 / framesPerSecond;
    m_savedAnimationInterval = m_animationInterval;
    m_displayStats = configuration->getBool("gx.display_fps", false);

    const char* pngFormat = configuration->getString("gx.texture.pixel_format_for_png", "rgba8888");
    // A name that matches none of the three leaves the texture class's present default as it is.
    if (std::strcmp(pngFormat, "rgba8888") == 0) {
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormatRGBA8888);
    } else if (std::strcmp(pngFormat, "rgba4444") == 0) {
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormatRGBA4444);
    } else if (std::strcmp(pngFormat, "rgba5551") == 0) {
        GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormatRGB5A1);
    }
    GxTexture2D::setPVRPremultipliedAlpha(configuration->getBool("gx.texture.pvrv2_has_alpha_premultiplied", false));

    const char* projection = configuration->getString("gx.gl.projection", "3d");
    // Set first, so an unrecognised name ends up as the three-dimensional projection.
    m_projection = kProjection3D;
    if (std::strcmp(projection, "2d") == 0) {
        m_projection = kProjection2D;
    } else if (std::strcmp(projection, "custom") == 0) {
        m_projection = kProjectionCustom;
    }
}

GxDirector::~GxDirector()
{
    releaseStatsLabels();
    // The scene goes before the scheduler, action manager and dispatchers, so whatever its
    // destruction runs still finds them. After shutdown this pointer is already null and nothing
    // is released twice.
    gxSafeRelease(m_runningScene);
    gxSafeRelease(m_scenesStack);
    gxSafeRelease(m_scheduler);
    gxSafeRelease(m_actionManager);
    gxSafeRelease(m_touchDispatcher);
    gxSafeRelease(m_keypadDispatcher);
    delete m_accelerometer;
    GxAutoreleasePoolStack::getInstance()->pop();
    GxAutoreleasePoolStack::destroyInstance();
    // Cleared last: code run by the releases above that asks for the director gets this object
    // instead of making a new one. The test leaves the pointer alone if it names another director.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

uint32_t GxDirector::getTypeId()
{
    // A function-local static, so the name is hashed on the first call only.
    static const uint32_t typeId = typeNameHash("N2gx10GxDirectorE");
    return typeId;
}

// ---- the engine's parts ----

GxScheduler* GxDirector::getScheduler() const
{
    return m_scheduler;
}

void GxDirector::setScheduler(GxScheduler* scheduler)
{
    // Only the pointer is exchanged. Updates registered with the old scheduler, such as the action
    // manager's from init, are not moved to the new one here.
    gxReplaceRetained(&m_scheduler, scheduler);
}

GxActionManager* GxDirector::getActionManager() const
{
    return m_actionManager;
}

void GxDirector::setActionManager(GxActionManager* manager)
{
    // This does not register the new manager with the scheduler; the frame update set up in init
    // was for the old one.
    gxReplaceRetained(&m_actionManager, manager);
}

GxTouchDispatcher* GxDirector::getTouchDispatcher() const
{
    return m_touchDispatcher;
}

void GxDirector::setTouchDispatcher(GxTouchDispatcher* dispatcher)
{
    gxReplaceRetained(&m_touchDispatcher, dispatcher);
    // The view holds its delegate unretained: it must never keep the one just let go.
    if (m_openGLView != nullptr) {
        m_openGLView->setTouchDelegate(m_touchDispatcher);
    }
}

GxKeypadDispatcher* GxDirector::getKeypadDispatcher() const
{
    return m_keypadDispatcher;
}

void GxDirector::setKeypadDispatcher(GxKeypadDispatcher* dispatcher)
{
    gxReplaceRetained(&m_keypadDispatcher, dispatcher);
}

GxAccelerometerProxy* GxDirector::getAccelerometer() const
{
    return m_accelerometer;
}

// The accelerometer is not reference counted. The director takes ownership of the pointer and
// deletes it on replacement or in its destructor, so the caller must not delete it.
void GxDirector::setAccelerometer(GxAccelerometerProxy* accelerometer)
{
    // Without this test, passing the current object would delete it and then store the dangling
    // pointer.
    if (accelerometer == m_accelerometer) {
        return;
    }
    delete m_accelerometer;
    m_accelerometer = accelerometer;
}

float GxDirector::getDeltaTime() const
{
    return m_deltaTime;
}

// The clock is borrowed and read on every frame, so it must outlive its use here. Null selects the
// monotonic clock again.
void GxDirector::setClock(GxFrameClock* clock)
{
    m_clock = clock != nullptr ? clock : monotonicFrameClock();
}

// ---- GL view and projection ----

void GxDirector::setGLView(GxEGLViewProtocol* view)
{
    if (view == nullptr) {
        engineLog("director: refused a null GL view");
        return;
    }
    if (view == m_openGLView) {
        return;
    }
    // Needs a current GL context. It comes before the labels because making their texture can
    // depend on the probed limits.
    GxConfiguration::getInstance()->gatherGLInfo();
    // Set before the calls below: createStatsLabels returns at once without a view, and
    // setProjection needs one to set the viewport.
    m_openGLView = view;
    m_winSizeInPoints = view->getDesignResolutionSize();
    createStatsLabels();
    applyDefaultGLState();
    view->setTouchDelegate(m_touchDispatcher);
    if (m_touchDispatcher != nullptr) {
        m_touchDispatcher->setDispatchEnabled(true);
    }
}

void GxDirector::viewDesignResolutionChanged(GxEGLViewProtocol* view)
{
    // Uses the static pointer instead of getInstance, so a view that reports a size before any
    // director exists does not create one. Changes from a view other than the current one are
    // ignored.
    if (s_instance == nullptr || view == nullptr || s_instance->m_openGLView != view) {
        return;
    }
    s_instance->m_winSizeInPoints = view->getDesignResolutionSize();
    s_instance->createStatsLabels();
    s_instance->applyDefaultGLState();
}

void GxDirector::applyDefaultGLState()
{
    // Blending for colours already multiplied by their alpha: half-transparent white is stored as
    // 0.5 in all four channels and added to half of what lies behind it.
    glCacheBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    // The mode stays the same, but the matrices are built from the window size and have to be
    // computed again.
    setProjection(m_projection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

// Rebuilds the viewport and both matrix stacks for the current window size. In custom mode only
// the viewport is set; the matrices stay as the caller left them.
void GxDirector::setProjection(int32_t projection)
{
    if (projection != kProjection2D && projection != kProjection3D && projection != kProjectionCustom) {
        engineLog("director: refused unknown projection %d", projection);
        return;
    }
    // Drawn under the viewport and projection being replaced.
    GxQuadBatcher::flush();
    const float width = m_winSizeInPoints.width;
    const float height = m_winSizeInPoints.height;
    if (m_openGLView != nullptr) {
        m_openGLView->setViewportInPoints(0.0f, 0.0f, width, height);
    }
    // An empty window has no projection: the matrices stay identities rather than NaN.
    const bool hasArea = width > 0.0f && height > 0.0f;
    Mat4 matrix;
    if (projection == kProjection3D) {
        // A height of 320 puts the eye about 276.7 away. Half of a 60 degree view spans 276.7 *
        // tan 30, about 159.7, there, so the z = 0 plane nearly fills the window and one unit is
        // about one point. The far plane lies at twice this distance.
        const float zEye = height / kZEyeDivisor;
        matrixStackSelect(kMatrixModeProjection);
        matrixStackLoadIdentity();
        if (hasArea && mat4Perspective(&matrix, kFieldOfViewDegrees, width / height, kPerspectiveNear, zEye * 2.0f)) {
            matrixStackMultiply(&matrix);
        }
        matrixStackSelect(kMatrixModeModelView);
        matrixStackLoadIdentity();
        // Eye and target share the window's centre, so the view is straight on and the origin
        // falls in the lower left corner.
        const Vec3 eye = {width / 2.0f, height / 2.0f, zEye};
        const Vec3 centre = {width / 2.0f, height / 2.0f, 0.0f};
        const Vec3 up = {0.0f, 1.0f, 0.0f};
        if (hasArea) {
            matrixStackMultiply(mat4LookAt(&matrix, &eye, &centre, &up));
        }
    } else if (projection == kProjection2D) {
        matrixStackSelect(kMatrixModeProjection);
        matrixStackLoadIdentity();
        if (hasArea) {
            // Maps x from 0 to width and y from 0 to height onto the whole viewport, with the
            // origin at the lower left.
            matrixStackMultiply(
                mat4Orthographic(&matrix, 0.0f, width, 0.0f, height, kOrthographicNear, kOrthographicFar));
        }
        matrixStackSelect(kMatrixModeModelView);
        matrixStackLoadIdentity();
    }
    // Remembered so that applyDefaultGLState can build the same mode again after a size change.
    m_projection = projection;
}

void GxDirector::setViewportToWindow()
{
    if (m_openGLView != nullptr) {
        m_openGLView->setViewportInPoints(0.0f, 0.0f, m_winSizeInPoints.width, m_winSizeInPoints.height);
    }
}

void GxDirector::getClipTransform(Mat4* out) const
{
    Mat4 projection;
    Mat4 modelView;
    matrixStackGet(kMatrixModeProjection, &projection);
    matrixStackGet(kMatrixModeModelView, &modelView);
    // For a column vector this applies the model-view matrix first and the projection second. Both
    // are the stacks' current tops, so the result depends on when it is called.
    mat4Multiply(out, &projection, &modelView);
}

GxPoint GxDirector::convertToGL(const GxPoint& point) const
{
    // Without a view, a usable size or an invertible matrix, the point comes back unchanged, still
    // with y counted downwards.
    if (m_openGLView == nullptr) {
        return point;
    }
    const GxSize& glSize = m_openGLView->getDesignResolutionSize();
    if (!(glSize.width > 0.0f && glSize.height > 0.0f)) {
        return point;
    }
    Mat4 transform;
    getClipTransform(&transform);
    Mat4 inverse;
    if (mat4Inverse(&inverse, &transform) == nullptr) {
        return point;
    }
    // The clip-space depth of the origin, so the result lies in the z = 0 plane.
    const float z = transform.mat[15] != 0.0f ? transform.mat[14] / transform.mat[15] : 0.0f;
    // Scales the point to clip space, from -1 to 1, and turns y over. In a 480 by 320 window (120,
    // 80) becomes (-0.5, 0.5), which the inverse of the 2D projection takes to (120, 240).
    const Vec3 clip = {2.0f * point.x / glSize.width - 1.0f, 1.0f - 2.0f * point.y / glSize.height, z};
    Vec3 result;
    vec3TransformCoord(&result, &clip, &inverse);
    return GxPoint(result.x, result.y);
}

// ---- scenes ----

void GxDirector::runWithScene(GxScene* scene)
{
    if (scene == nullptr) {
        engineLog("director: refused to run a null scene");
        return;
    }
    m_sendCleanupToScene = false;
    // The stack's reference keeps the scene alive until the switch, because m_nextScene itself is
    // not retained.
    m_scenesStack->append(scene);
    m_nextScene = scene;
    startAnimation();
}

void GxDirector::replaceScene(GxScene* scene)
{
    if (scene == nullptr) {
        engineLog("director: refused to replace the scene by a null scene");
        return;
    }
    if (m_scenesStack->count() == 0) {
        engineLog("director: no scene is running to be replaced; running the new scene instead");
        runWithScene(scene);
        return;
    }
    m_sendCleanupToScene = true;
    // Only the top entry is exchanged. The scene on screen survives losing its place because
    // m_runningScene holds its own reference. If a second replacement comes before the next frame,
    // the first new scene is dropped without ever being entered.
    m_scenesStack->replaceAt(m_scenesStack->count() - 1, scene);
    m_nextScene = scene;
}

// Requires m_nextScene to be set; drawScene checks this before calling.
void GxDirector::switchToNextScene()
{
    // Read now, because the release below may destroy the running scene.
    const bool leavingTransition = m_runningScene != nullptr && m_runningScene->isTransition();
    if (m_runningScene != nullptr) {
        // A transition that comes next drives the outgoing scene's exit itself.
        if (!m_nextScene->isTransition()) {
            m_runningScene->onExitSceneBegin();
            m_runningScene->onExitScene();
            if (m_sendCleanupToScene) {
                m_runningScene->cleanup();
            }
        }
        m_runningScene->release();
    }
    m_runningScene = m_nextScene;
    m_runningScene->retain();
    // Cleared before the enter calls, so a scene that asks for another replacement while it is
    // being entered has that request kept for the next frame.
    m_nextScene = nullptr;
    // A transition that is left has already entered its incoming scene; any other scene (one that
    // replaced the transition before it handed over) is entered here.
    if (!leavingTransition || !m_runningScene->isRunning()) {
        m_runningScene->onEnterScene();
        m_runningScene->onEnterSceneDone();
    }
}

// ---- pausing ----

void GxDirector::pause()
{
    // A second pause would save the slow interval as the one to restore, and resume would stay at
    // four frames per second.
    if (m_paused) {
        return;
    }
    m_savedAnimationInterval = m_animationInterval;
    setAnimationInterval(kPausedAnimationInterval);
    m_paused = true;
}

void GxDirector::resume()
{
    if (!m_paused) {
        return;
    }
    setAnimationInterval(m_savedAnimationInterval);
    // Time since the last paused frame, up to about a quarter of a second, is thereby left out of
    // the first step after resuming.
    resetLastUpdate();
    m_paused = false;
    m_deltaTime = 0.0f;
}

// ---- sizes ----

GxSize GxDirector::getWinSizeInPixels() const
{
    return GxSize(m_winSizeInPoints.width * m_contentScaleFactor, m_winSizeInPoints.height * m_contentScaleFactor);
}

GxPoint GxDirector::getVisibleOrigin() const
{
    return m_openGLView != nullptr ? m_openGLView->getVisibleOrigin() : kPointZero;
}

void GxDirector::setContentScaleFactor(float factor)
{
    if (factor == m_contentScaleFactor) {
        return;
    }
    m_contentScaleFactor = factor;
    // Before a view is set this does nothing, and setGLView makes the labels later.
    createStatsLabels();
}

// ---- the frame ----

void GxDirector::resetLastUpdate()
{
    m_clock->now(&m_lastUpdate);
}

void GxDirector::computeDeltaTime()
{
    GxTimeRecord now;
    // On a failed read m_lastUpdate stays as it was, so the next good read covers the whole gap.
    if (!m_clock->now(&now)) {
        m_deltaTime = 0.0f;
        return;
    }
    const auto delta = static_cast<float>(secondsBetween(m_lastUpdate, now));
    // A clock that went back (or stood still) gives no time rather than a negative one.
    m_deltaTime = delta > 0.0f ? delta : 0.0f;
    // Stored even when the clock went back. Readings of 10.0, 9.0 and 9.1 give steps of 0 and then
    // 0.1, where keeping 10.0 would give 0 until the clock caught up.
    m_lastUpdate = now;
}

bool GxDirector::takeShutdownRequest()
{
    const bool requested = m_shutdownRequested;
    // Reading the request also clears it, so one request is acted on once.
    m_shutdownRequested = false;
    return requested;
}

void GxDirector::drawScene()
{
    // Runs while paused as well, which keeps m_lastUpdate moving with the frames.
    computeDeltaTime();
    // Pausing stops only the scheduler; touches, scene changes and drawing go on, so a touch can
    // still lead to a resume.
    if (!m_paused) {
        m_scheduler->update(m_deltaTime);
    }
    // After the update: a release that came with its press could not be seen before it.
    if (m_openGLView != nullptr) {
        m_openGLView->deliverWaitingTouches();
    }
    // Quads batched outside the visits below are sent before the clear, which then wipes them;
    // otherwise they would appear in the new frame.
    GxQuadBatcher::flush();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Comes after the update and the touches, so a scene requested by either is already the one
    // drawn in this frame.
    if (m_nextScene != nullptr) {
        switchToNextScene();
    }
    // Paired with the pop below, so changes the visits make to the matrices do not carry over into
    // the next frame.
    matrixStackPushCurrent();
    if (m_runningScene != nullptr) {
        m_runningScene->visit();
    }
    // Visited after the scene and before the statistics, so it is drawn between them and survives
    // scene changes.
    if (m_overlayNode != nullptr) {
        m_overlayNode->visit();
    }
    if (m_displayStats) {
        drawStats();
    }
    matrixStackPopCurrent();
    ++m_totalFrames;
    // The last quads are still waiting in the batcher and must reach GL before the buffers are
    // swapped.
    GxQuadBatcher::flush();
    if (m_openGLView != nullptr) {
        m_openGLView->swapBuffers();
    }
    if (m_displayStats) {
        GxTimeRecord now;
        if (m_clock->now(&now)) {
            // m_lastUpdate was taken at the start of this frame, so the value covers update,
            // drawing and swap. drawStats has already run, so it can show this no sooner than the
            // next frame.
            m_secondsPerFrame = static_cast<float>(secondsBetween(m_lastUpdate, now));
        }
    }
}

void GxDirector::createStatsLabels()
{
    if (m_openGLView == nullptr) {
        return;
    }
    GxTextureCache* textures = GxTextureCache::getInstance();
    // A rebuild: the old labels are let go and the strip leaves the texture cache, so the same key
    // can take a new texture.
    if (m_statsLabels[kStatsFrameRate] != nullptr) {
        releaseStatsLabels();
        textures->removeTextureByKey(kStatsTextureKey);
        GxFileUtils::getInstance()->clearPathCache();
    }
    // The strip is drawn small and often: half the memory of full colour is plenty.
    const GxTexturePixelFormat savedFormat = GxTexture2D::getDefaultAlphaPixelFormat();
    // This default is shared by all textures, so the saved value is put back at the end, whether
    // or not the strip could be made.
    GxTexture2D::setDefaultAlphaPixelFormat(kGxTexturePixelFormatRGBA4444);
    auto* image = new GxImage();
    GxTexture2D* strip = nullptr;
    if (image->initWithMemory(gxStatsImageData(), static_cast<int32_t>(getStatsImageSize()), kGxImageFormatOther, 0, 0,
            8)) {
        strip = textures->addImageForKey(image, kStatsTextureKey);
    }
    image->release();
    if (strip != nullptr) {
        // A design height of 640 gives a scale of 2, so the upper two labels sit 34 and 68 above
        // the visible origin.
        const float scale = m_openGLView->getDesignResolutionSize().height / kStatsReferenceHeight;
        const GxPoint origin = m_openGLView->getVisibleOrigin();
        const float rises[kStatsLineCount] = {0.0f, kStatsSecondsPerFrameRise, kStatsDrawCallsRise};
        for (int line = 0; line < kStatsLineCount; ++line) {
            auto* label = new GxLabelAtlas();
            label->setMeasureInPixels(true);
            // A label that fails leaves its slot null, and drawStats draws none of the three
            // unless all of them exist.
            if (!label->initWithTexture(kStatsInitialTexts[line], strip, kStatsGlyphWidth, kStatsGlyphHeight,
                    static_cast<uint8_t>(kStatsFirstCharacter))) {
                label->release();
                continue;
            }
            label->setScale(scale);
            label->setPosition(GxPoint(origin.x, origin.y + rises[line] * scale));
            m_statsLabels[line] = label;
        }
    }
    GxTexture2D::setDefaultAlphaPixelFormat(savedFormat);
}

void GxDirector::releaseStatsLabels()
{
    // Iterates by reference so that the slots themselves become null; the destructor can then call
    // this again after shutdown.
    for (GxLabelAtlas*& label : m_statsLabels) {
        gxSafeRelease(label);
        label = nullptr;
    }
}

void GxDirector::drawStats()
{
    ++m_framesSinceUpdate;
    m_accumulatedTime += m_deltaTime;
    const bool labelsMade = m_statsLabels[kStatsFrameRate] != nullptr && m_statsLabels[kStatsSecondsPerFrame] != nullptr &&
        m_statsLabels[kStatsDrawCalls] != nullptr;
    // At 0.04 seconds a frame, 12 frames add up to 0.48 and the 13th reaches 0.52, so the rate is
    // 13 / 0.52 and "25.0" is shown. The sums then start again from zero.
    if (m_accumulatedTime > kStatsUpdateInterval) {
        std::snprintf(m_statsTexts[kStatsSecondsPerFrame], kStatsTextSize, "%.3f",
                      static_cast<double>(m_secondsPerFrame));
        m_frameRate = static_cast<float>(m_framesSinceUpdate) / m_accumulatedTime;
        m_framesSinceUpdate = 0;
        m_accumulatedTime = 0.0f;
        std::snprintf(m_statsTexts[kStatsFrameRate], kStatsTextSize, "%.1f", static_cast<double>(m_frameRate));
        // Padded with spaces to four places, so 37 calls print as two spaces and 37.
        std::snprintf(m_statsTexts[kStatsDrawCalls], kStatsTextSize, "%4" PRIu32, gxDrawCallCount);
        // The texts are written even when labels are missing, so getStatsText works without them;
        // only the label updates are skipped.
        for (int line = 0; line < kStatsLineCount && labelsMade; ++line) {
            m_statsLabels[line]->setString(m_statsTexts[line]);
        }
    }
    if (labelsMade) {
        for (GxStatsLine line : kStatsDrawOrder) {
            m_statsLabels[line]->visit();
        }
    }
    // Reset on every call and not just when the texts change, so the printed number belongs to one
    // frame and not to the whole half second.
    gxDrawCallCount = 0;
}

const char* GxDirector::getStatsText(GxStatsLine line) const
{
    // Guards the array index, and relies on the frame rate being the first enumerator and the draw
    // calls the last.
    if (line < kStatsFrameRate || line > kStatsDrawCalls) {
        return "";
    }
    return m_statsTexts[line];
}

GxLabelAtlas* GxDirector::getStatsLabel(GxStatsLine line) const
{
    if (line < kStatsFrameRate || line > kStatsDrawCalls) {
        return nullptr;
    }
    return m_statsLabels[line];
}

size_t GxDirector::getStatsImageSize()
{
    return gxStatsImageSize();
}

void GxDirector::purgeCachedData()
{
    GxLabelBMFont::purgeCachedData();
    if (m_openGLView != nullptr) {
        GxTextureCache::getInstance()->removeUnusedTextures();
    }
    GxFileUtils::getInstance()->clearPathCache();
}

// ---- overlay ----

void GxDirector::setOverlayNode(GxNode* node)
{
    if (node == m_overlayNode) {
        return;
    }
    // A node inside a tree is already visited, entered and left by its parent; as the overlay it
    // would get all of that twice.
    if (node != nullptr && node->getParent() != nullptr) {
        engineLog("GxDirector: a node with a parent cannot be the overlay");
        return;
    }
    GxNode* old = m_overlayNode;
    // Cleared before the exit calls, so code they run finds no overlay and cannot end this one a
    // second time.
    m_overlayNode = nullptr;
    if (old != nullptr) {
        old->onExitSceneBegin();
        old->onExitScene();
        old->cleanup();
        old->release();
    }
    if (node != nullptr) {
        node->retain();
        m_overlayNode = node;
        // The overlay has no parent, so the director makes the enter and exit calls a parent or
        // scene would make.
        node->onEnterScene();
        node->onEnterSceneDone();
    }
}

// ---- shutdown ----

void GxDirector::shutdown()
{
    // The overlay goes first, while the scheduler, action manager and caches its exit may use
    // still exist.
    setOverlayNode(nullptr);
    // This also ends the action manager's own frame update, registered in init.
    m_scheduler->unscheduleAll();
    if (m_touchDispatcher != nullptr) {
        m_touchDispatcher->removeAllDelegates();
    }
    if (m_runningScene != nullptr) {
        m_runningScene->onExitSceneBegin();
        m_runningScene->onExitScene();
        m_runningScene->cleanup();
        m_runningScene->release();
    }
    // Nulled after the release, so the destructor does not release the scene again. m_nextScene
    // held no reference and is simply forgotten.
    m_runningScene = nullptr;
    m_nextScene = nullptr;
    // A scene that never ran (one waiting for its first frame) had no cleanup: its nodes' actions
    // would keep those nodes, and the nodes the action manager, alive for ever.
    m_actionManager->removeAllActions();
    // Drops the stack's references; a scene that was still waiting to run can be destroyed here,
    // now that no action holds its nodes.
    m_scenesStack->clear();
    stopAnimation();
    // The labels draw from a texture in the texture cache, so they go before that cache is
    // destroyed.
    releaseStatsLabels();
    GxLabelBMFont::purgeCachedData();
    releasePrimitiveShader();
    GxAnimationCache::destroyInstance();
    GxSpriteFrameCache::destroyInstance();
    GxTextureCache::destroyInstance();
    GxShaderCache::destroyInstance();
    GxFileUtils::destroyInstance();
    GxConfiguration::destroyInstance();
    // The textures and shaders just let go may still be recorded as bound in the state cache, and
    // new objects could reuse their names.
    glCacheInvalidate();
    if (m_openGLView != nullptr) {
        // The dispatcher goes with the director; the view outlives both.
        m_openGLView->setTouchDelegate(nullptr);
        m_openGLView->closeView();
        m_openGLView = nullptr;
    }
    // Gives up the reference getInstance created. If it was the last one the object is deleted
    // here, so no member may be touched after this line.
    release();
}

}  // namespace gx
