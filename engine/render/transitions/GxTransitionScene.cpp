/*
 * Runs two scenes side by side until one replaces the other. initWithDuration fixes the pair,
 * onEnterScene starts the incoming scene and begins the outgoing one's exit, and finish schedules
 * handOverToDirector. onExitScene and cleanup then complete the scenes' life cycles, and
 * m_handedOver tells them whether the incoming scene stays with the director or leaves with the
 * transition.
 */
#include "engine/render/transitions/GxTransitionScene.h"

#include "engine/core/scene/GxCamera.h"
#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/core/input/GxTouchDispatcher.h"

namespace gx {

namespace {

void setTouchDispatch(bool enabled)
{
    if (GxTouchDispatcher* dispatcher = GxDirector::getInstance()->getTouchDispatcher()) {
        dispatcher->setDispatchEnabled(enabled);
    }
}

}  // namespace

GxTransitionScene::~GxTransitionScene()
{
    gxSafeRelease(m_inScene);
    gxSafeRelease(m_outScene);
}

bool GxTransitionScene::initWithDuration(float duration, GxScene* incoming)
{
    if (!GxScene::init()) {
        return false;
    }
    GxScene* running = GxDirector::getInstance()->getRunningScene();
    // The same scene in both roles would be entered and exited at once.
    if (incoming == nullptr || incoming == running) {
        engineLog("transition: refused an incoming scene that is missing or already running");
        return false;
    }
    m_duration = duration;
    gxReplaceRetained(&m_inScene, incoming);
    GxScene* outgoing = running != nullptr ? running : GxScene::create();
    if (outgoing == nullptr) {
        return false;
    }
    gxReplaceRetained(&m_outScene, outgoing);
    // A virtual call, made here and not in the constructor so that a subclass's override is
    // reached.
    sceneOrder();
    return true;
}

void GxTransitionScene::sceneOrder()
{
    m_inSceneOnTop = true;
}

void GxTransitionScene::onEnterScene()
{
    GxScene::onEnterScene();
    setTouchDispatch(false);
    // Just the first half of the exit; the matching onExitScene follows when the transition itself
    // exits.
    m_outScene->onExitSceneBegin();
    m_inScene->onEnterScene();
}

void GxTransitionScene::onExitScene()
{
    GxScene::onExitScene();
    setTouchDispatch(true);
    m_outScene->onExitScene();
    if (m_handedOver) {
        m_inScene->onEnterSceneDone();
        return;
    }
    // Replaced before it handed over: the incoming scene leaves with it.
    m_inScene->onExitSceneBegin();
    m_inScene->onExitScene();
}

void GxTransitionScene::cleanup()
{
    GxScene::cleanup();
    // After a hand-over the outgoing scene is cleaned up if the director asked for it, and the
    // incoming one is left alone because it runs on. Without a hand-over both are cleaned up.
    if (m_sendCleanup || !m_handedOver) {
        m_outScene->cleanup();
    }
    if (!m_handedOver) {
        m_inScene->cleanup();
    }
}

void GxTransitionScene::draw()
{
    GxScene::draw();
    GxScene* bottom = m_inSceneOnTop ? m_outScene : m_inScene;
    GxScene* top = m_inSceneOnTop ? m_inScene : m_outScene;
    // The scenes are held by pointer and not added as children, so they have to be visited here.
    bottom->visit();
    top->visit();
}

void GxTransitionScene::showInHideOut()
{
    m_inScene->setVisible(true);
    m_outScene->setVisible(false);
}

void GxTransitionScene::resetScene(GxScene* scene, bool visible)
{
    scene->setVisible(visible);
    scene->setPosition(kPointZero);
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    scene->getCamera()->restore();
}

void GxTransitionScene::finish()
{
    resetScene(m_inScene, true);
    resetScene(m_outScene, false);
    // Deferred to a tick because finish can be called from a running action or from onEnterScene,
    // where replacing the scene would pull the transition out from under its caller.
    schedule(static_cast<ScheduleCallback>(&GxTransitionScene::handOverToDirector));
}

void GxTransitionScene::handOverToDirector(float /*elapsed*/)
{
    unschedule(static_cast<ScheduleCallback>(&GxTransitionScene::handOverToDirector));
    GxDirector* director = GxDirector::getInstance();
    // Both flags are set before replaceScene, so the exit and cleanup it leads to see the final
    // values.
    m_sendCleanup = director->isSendCleanupToScene();
    m_handedOver = true;
    director->replaceScene(m_inScene);
    // finish hid the outgoing scene; this undoes it, so the scene can be shown again if it is
    // kept.
    m_outScene->setVisible(true);
}

}  // namespace gx
