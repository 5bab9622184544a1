// GxEGLView is the engine's GL view on this platform: the process's single view, made on first
// use with the size of the open platform GL view (the SDL window or the headless surface) as its
// frame and design size. The game sets its design resolution on it and hands it to the director,
// which draws through it; presenting, the keyboard and closing go to the platform view.
#pragma once

#include "engine/platform/view/GxEGLViewProtocol.h"

namespace gx {

class GxEGLView : public GxEGLViewProtocol {
public:
    // Creation. Made on first use, destroyed when the program exits.
    static GxEGLView* getInstance();

    // GxEGLViewProtocol
    // Stops the display-link driver and takes the platform view off the screen.
    void closeView() override;
    // True while a platform view is open.
    bool isReady() override;
    void swapBuffers() override;
    void setKeyboardVisible(bool visible) override;

    // Both scales become the factor and the platform view lays itself out again. Returns true.
    bool setContentScale(float factor);

private:
    GxEGLView();
};

}  // namespace gx
