// GxEGLView is the engine's GL view on this platform: the process's single view, made on first
// use with the size of the open platform GL view (the SDL window or the headless surface) as its
// frame and design size. The game sets its design resolution on it and hands it to the director,
// which draws through it; presenting, the keyboard and closing go to the platform view.
#pragma once

#include "engine/platform/view/GxEGLViewProtocol.h"

namespace gx {

class GxEGLView : public GxEGLViewProtocol {
public:
    // Creation. Made on first use and kept until destroyInstance.
    static GxEGLView* getInstance();
    // Deletes the view; the next getInstance makes a new one over the platform view open then.
    // Nothing may draw through the old one any more (the director has ended or has another view).
    static void destroyInstance();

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
