// AlertLayer: the desktop's system alert, drawn in the game's own window: the message in a white
// box over the dimmed screen, with one "OK" button. It is modal above everything of the game (the
// dialogs included): it claims and swallows every touch that reaches its priority, and its button
// is served first. OK removes the alert and calls its dismissal function. DesktopDevice lays it
// over the running scene; the shell shows it on its own when the game could not start.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/layers/GxLayerColor.h"
#include "engine/render/layers/GxMenu.h"

namespace native {

class AlertLayer : public gx::GxLayerColor {
public:
    static constexpr int32_t kTouchPriority = -600;
    static constexpr int32_t kMenuTouchPriority = -650;
    // Above every layer of a screen, the share dialog's 60000 included.
    static constexpr int32_t kZOrder = 70000;
    static constexpr const char* kButtonText = "OK";

    // Creation: an alert of the window's size with the message; null when it cannot be made.
    // `dismissed` may be empty.
    static AlertLayer* create(const std::string& message, std::function<void()> dismissed);
    bool initWithMessage(const std::string& message, std::function<void()> dismissed);

    // The OK button's handler.
    void tappedOk(gx::GxObject* sender);

    void onEnterScene() override;
    void addToTouchDispatcher() override;
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;

    gx::GxMenu* getMenu() const { return m_menu; }
    const std::string& getMessage() const { return m_message; }

private:
    AlertLayer() = default;

    std::string m_message;
    std::function<void()> m_dismissed;
    // A child of the alert, which keeps it.
    gx::GxMenu* m_menu = nullptr;
};

}  // namespace native
