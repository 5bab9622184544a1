// ActivityIndicatorView: the desktop's activity indicator, a large white wheel of twelve spokes
// that turns while the platform waits for something (the store answering a purchase). It lies in
// the overlay, centred on the window, over the game but under the alerts, and takes no touches:
// what must not be touched meanwhile is blocked by the game itself. It is hidden while stopped.
// Made on first use (shared) by the platform services; main thread only.
#pragma once

#include "engine/core/scene/GxNode.h"

class ActivityIndicatorView : public gx::GxNode {
public:
    static constexpr float kSize = 37.0f;
    static constexpr int kSpokes = 12;
    // One spoke's turn per step: a whole turn a second.
    static constexpr float kStepSeconds = 1.0f / kSpokes;
    // Over the game, under the alerts.
    static constexpr int kOverlayZ = 900;

    // Creation
    // The indicator in the overlay, made and placed there on first use; null without a GL view
    // (nothing can be drawn).
    static ActivityIndicatorView* shared();
    // The indicator in the overlay when one was made, else null.
    static ActivityIndicatorView* find();

    // Behaviour
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    // The turn the wheel has made, in degrees (a multiple of one spoke's step).
    float wheelRotation() const;

private:
    static ActivityIndicatorView* create();
    bool init() override;
    void turn(float elapsed);

    gx::GxNode* m_wheel = nullptr;
    bool m_animating = false;
};
