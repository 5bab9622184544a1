// GxBaseLayer is the base of every game screen and popup: the root layer of one scene file. It
// keeps the scene file's timeline player, through which the screen runs its timelines by name,
// and receives the four lifecycle hooks: the application going to the background (the game state
// is flushed there by default) and coming back, cache release, and the coming scene change.
// Every one of the game's screens and popups derives from it.
#pragma once

#include "engine/extensions/scenefile/GxBAnimationManager.h"
#include "engine/render/layers/GxLayer.h"
#include "game/core/services/RetainRef.h"

class GxBaseLayer : public gx::GxLayer {
public:
    GxBaseLayer() = default;
    ~GxBaseLayer() override;

    // The timeline player of the scene file the layer was loaded from; null until set.
    gx::extension::GxBAnimationManager* getAnimationManager() const { return m_animationManager.get(); }
    void setAnimationManager(gx::extension::GxBAnimationManager* manager) { m_animationManager = manager; }

    // Flushes the game-state database.
    virtual void didEnterBackground();
    virtual void willEnterForeground() {}
    virtual void releaseCaches() {}
    // Called before the next scene is built.
    virtual void willChangeScene() {}

    // The end of the enter transition is not passed on: a screen's children are told nothing
    // more once they have entered.
    void onEnterSceneDone() override {}

private:
    // Retained: the loaded root keeps it alive too, but a replaced player must not be released
    // by a layer that never took a reference to it.
    gx::RetainRef<gx::extension::GxBAnimationManager> m_animationManager;
};

// The running scene's first child: the screen the player sees, or null while there is none (no
// scene yet, or a transition). runningScreen gives it when it is a game screen.
gx::GxNode* runningScreenNode();
GxBaseLayer* runningScreen();

