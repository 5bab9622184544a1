// GxTransitionScene is the base of every scene transition: a temporary scene the director runs
// between two screens. It holds the outgoing scene (the one running when it was made) and the
// incoming one, drives their enter and exit calls itself (the director leaves them alone around
// a transition), switches touch dispatch off while it runs, and when its animation ends hands the
// director the incoming scene. Subclasses build the animation in onEnterScene after the base's
// step, end it with the showInHideOut and finish callbacks, and remove their own nodes in
// onExitScene before the base's step. The engine's cross-fade and the game's zoom transitions
// derive from it.
#pragma once

#include "engine/core/scene/GxScene.h"

namespace gx {

class GxTransitionScene : public GxScene {
public:
    // Creation. Both scene pointers null.
    GxTransitionScene() = default;
    // Releases both scenes.
    ~GxTransitionScene() override;
    // The scene's init, the duration, the incoming scene (retained) and the outgoing one: the
    // director's running scene, or a new empty scene when none runs (retained). False, with a log
    // line, for no incoming scene or the running scene itself.
    virtual bool initWithDuration(float duration, GxScene* incoming);
    // Which scene the base's draw shows on top: the incoming one, unless a subclass says otherwise.
    virtual void sceneOrder();

    bool isTransition() const override { return true; }

    // Scene membership
    // The node's enter; touch dispatch off; the outgoing scene's exit begins; the incoming scene
    // enters (its actions and timers run from now on).
    void onEnterScene() override;
    // The node's exit; touch dispatch on; the outgoing scene exits; the incoming scene's enter is
    // done. A transition replaced before it handed over takes the incoming scene out with it.
    void onExitScene() override;
    // The node's cleanup; the outgoing scene's too when the director asked for cleanup at the
    // hand-over; both scenes' when the transition was replaced before it handed over.
    void cleanup() override;

    // Drawing: both live scenes, the one on top last.
    void draw() override;

    // Animation callbacks (GxCallFunc member functions)
    // The incoming scene visible, the outgoing one hidden.
    void showInHideOut();
    // Both scenes back at position (0, 0), scale 1, rotation 0 and their camera restored, the
    // incoming one visible and the outgoing one hidden; the hand-over runs at the next tick.
    void finish();

    GxScene* getInScene() const { return m_inScene; }
    GxScene* getOutScene() const { return m_outScene; }
    float getDuration() const { return m_duration; }
    bool isInSceneOnTop() const { return m_inSceneOnTop; }

protected:
    void setInSceneOnTop(bool onTop) { m_inSceneOnTop = onTop; }

private:
    // Scheduled by finish; runs once: the director replaces the transition by the incoming scene.
    void handOverToDirector(float elapsed);
    static void resetScene(GxScene* scene, bool visible);

    GxScene* m_inScene = nullptr;
    GxScene* m_outScene = nullptr;
    float m_duration = 0.0f;
    bool m_inSceneOnTop = true;
    bool m_sendCleanup = false;
    // False while the transition may still be replaced before it hands over.
    bool m_handedOver = false;
};

}  // namespace gx
