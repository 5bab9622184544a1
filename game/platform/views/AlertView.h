// AlertView: the desktop's system alert. A modal box drawn by the engine in the overlay over the
// game, in the look of the game's own dialogs: a dimmed screen, the dialog frame (as tall as the
// alert needs) with the title, the message and one to three of the game's buttons, each labelled
// with its title; it claims and swallows every touch until a button is chosen. Used by the
// platform services for their errors, confirmations and prompts; main thread only.
//
// One alert is on the screen at a time, so each is read alone and in order (a start-up that finds
// several things to tell about the save tells the cause before its consequences). An alert shown
// while another is on the screen waits, hidden and deaf to touches, until those shown before it
// have been answered, then appears. The chosen button's index (in the order the buttons were
// given) goes to the handler after the alert has left the screen; an alert the handler shows
// belongs to the answer, so it comes next, before the alerts that were already waiting (several
// keep the order the handler showed them in). Every alert writes one log line when it is shown,
// waiting or not, so headless runs log them in the order they were shown. Without a GL view
// (nothing can be drawn) the alert is only logged and its handler is never called; without the
// game's pictures it is drawn in their colours.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math/GxGeometry.h"
#include "engine/render/layers/GxLayer.h"

namespace gx {
class GxLabelTTF;
class GxNode;
}  // namespace gx

class AlertView : public gx::GxLayer {
public:
    using Handler = std::function<void(int button)>;

    // Alerts take touches before anything of the game, the modal popups included.
    static constexpr int kTouchPriority = -1000;
    // Over the other overlay views.
    static constexpr int kOverlayZ = 1000;
    static constexpr size_t kMaxButtons = 3;

    // Creation: shows the alert now when no other is on the screen, else queues it (see above);
    // the alert stays valid until it has been answered. Null (after the log line) without a GL
    // view or for a button list that is empty or longer than kMaxButtons.
    static AlertView* show(const std::string& title, const std::string& message,
        const std::vector<std::string>& buttons, Handler handler = {});
    // The alert on the screen, or null.
    static AlertView* topmost();

    // Properties
    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    const std::vector<std::string>& buttons() const { return m_buttons; }
    // A button's rectangle in GL points (for hit tests and for tests that tap it).
    gx::GxRect buttonRect(size_t button) const;
    // The card's rectangle in GL points.
    gx::GxRect panelRect() const;

    // Behaviour: what a tap on the button does; an index out of range is ignored, and so is an
    // alert not on the screen (the player has not seen it yet).
    void choose(size_t button);

    // Touches
    bool touchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchMoved(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
    void touchCancelled(gx::GxTouch* touch, gx::GxEvent* event) override;
    void addToTouchDispatcher() override;

private:
    // A button's two faces: the normal one, and the pressed one shown while a finger is on it.
    struct ButtonFaces {
        gx::GxNode* normal = nullptr;
        gx::GxNode* pressed = nullptr;
    };

    AlertView(std::string title, std::string message, std::vector<std::string> buttons, Handler handler);
    ~AlertView() override;
    bool build();
    // Takes the alert's place in the line of alerts: last, or, shown by a running handler, after
    // that handler's earlier ones and before every alert that was waiting.
    void enterLine();
    // Shows the first alert of the line unless it is already on the screen.
    static void showFirstInLine();
    // Makes the waiting alert visible and lets it take touches.
    void appear();
    std::vector<gx::GxLabelTTF*> makeTextLabels(float maxMessageHeight) const;
    // The height the buttons take, with the gaps between them.
    float buttonsHeight() const;
    // Lays the buttons out with their top edge at `top`, in the panel's points.
    void layOutButtons(float top);
    // The card of the given height: the dialog frame, else a box of its colour.
    static gx::GxNode* makeCard(float height);
    // The button's face and its title.
    ButtonFaces addButton(size_t button, const gx::GxRect& rect);
    // The button under a point in GL points, or -1.
    int buttonAt(const gx::GxPoint& point) const;
    void highlight(int button);

    std::string m_title;
    std::string m_message;
    std::vector<std::string> m_buttons;
    Handler m_handler;
    gx::GxNode* m_panel = nullptr;
    std::vector<ButtonFaces> m_faces;
    std::vector<gx::GxRect> m_buttonRects;
    int m_pressed = -1;
    bool m_onScreen = false;
    bool m_chosen = false;
};
