// A helper program of the shell's window tests, which run it under a virtual X display and read
// what it prints.
//   gx_window_probe close   runs the game in its window and closes the window (an SDL quit
//                           event, as the window manager sends) once the title has shown for a
//                           moment. Its title prints "probe: background" when it is told the
//                           game goes to the background, and adds 7 gold there, as the garden
//                           saves its state there. Then "probe: exit <code>".
//   gx_window_probe scale   opens the tall phone's window on the display, fills the frame with one
//                           colour, and prints the frame's and the window's sizes, the colour the
//                           window shows and where a click in the window's middle lands in the
//                           frame.
#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "engine/platform/view/GxEGLViewProtocol.h"
#include "engine/platform/view/GxSDLGLView.h"
#include "engine/extensions/loaders/GxNodeLoaderLibrary.h"
#include "game/core/ui/ScreenLayerLoader.h"
#include "game/core/services/SqlStatement.h"
#include "game/screens/title/TopLayer.h"
#include "native/shell/AppController.h"

namespace {

// Seconds the title shows before the window is closed.
constexpr float kCloseAfter = 0.3f;

class ClosingTitle : public TopLayer {
public:
    static ClosingTitle* create()
    {
        auto* title = new ClosingTitle();
        return gx::gxFinishCreate(title, title->init());
    }
    void onEnterScene() override
    {
        TopLayer::onEnterScene();
        scheduleOnce(static_cast<gx::ScheduleCallback>(&ClosingTitle::closeWindow), kCloseAfter);
    }
    void closeWindow(float /*dt*/)
    {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    void didEnterBackground() override
    {
        std::printf("probe: background\n");
        std::fflush(stdout);
        SqlStatement save("update common set gold = gold + 7");
        save.execute();
        TopLayer::didEnterBackground();
    }
};

int closeWindow()
{
    gx::extension::GxNodeLoaderLibrary::getInstance()->registerLoader(
        "TopLayer", layer_loaders::ScreenLayerLoader<ClosingTitle>::create());
    native::PlayOptions options;
    options.mode = *gx::findScreenMode(640, 1136);
    const int code = native::AppController(options).run();
    std::printf("probe: exit %d\n", code);
    return code;
}

// Records where the first touch began, in frame pixels.
class TouchRecorder : public gx::GxEGLViewProtocol {
public:
    void closeView() override {}
    bool isReady() override { return true; }
    void swapBuffers() override {}
    void setKeyboardVisible(bool /*visible*/) override {}
    void beginTouches(int count, const intptr_t[], const float xs[], const float ys[]) override
    {
        if (count > 0) {
            x = xs[0];
            y = ys[0];
        }
    }
    float x = -1.0f;
    float y = -1.0f;
};

int scaleWindow()
{
    gx::GxSDLGLView window;
    if (!window.init(*gx::findScreenMode(640, 1136), "probe")) {
        return 1;
    }
    std::printf("probe: frame %dx%d window %dx%d scaled %d\n", window.pixelWidth(), window.pixelHeight(),
                window.windowPixelWidth(), window.windowPixelHeight(), window.isScaled() ? 1 : 0);
    glViewport(0, 0, window.pixelWidth(), window.pixelHeight());
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    window.copyFrameToWindow();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    unsigned char pixel[4] = {};
    glReadPixels(window.windowPixelWidth() / 2, window.windowPixelHeight() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    std::printf("probe: window shows %d %d %d\n", pixel[0], pixel[1], pixel[2]);

    TouchRecorder touches;
    window.setTouchTarget(&touches);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = window.windowPixelWidth() / 2;
    click.button.y = window.windowPixelHeight() / 2;
    SDL_PushEvent(&click);
    window.pumpEvents();
    std::printf("probe: touch at %.0f %.0f\n", touches.x, touches.y);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "close") == 0) {
        return closeWindow();
    }
    if (argc == 2 && std::strcmp(argv[1], "scale") == 0) {
        return scaleWindow();
    }
    std::fprintf(stderr, "usage: gx_window_probe close|scale\n");
    return 2;
}
