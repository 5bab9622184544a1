/*
 * Starts the demo on a platform view that is already open, and stops and restarts the director's
 * animation around the background. The director gets the view before the scene is made, because
 * the scene's counter label needs the statistics strip that comes with it.
 */
#include "native/demo/DemoAppDelegate.h"

#include "engine/core/director/GxDirector.h"
#include "engine/core/base/GxLog.h"
#include "engine/platform/view/GxEGLView.h"
#include "native/demo/PlayScene.h"

namespace native {

using namespace gx;

bool DemoAppDelegate::didFinishLaunching()
{
    GxEGLView* view = GxEGLView::getInstance();
    if (!view->isReady()) {
        engineLog("play: no GL view is open");
        return false;
    }
    // Show-all keeps the whole 320 x 480 area visible: a 640 x 1136 window scales it by 2 and
    // leaves bars of 88 pixels above and below.
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, kResolutionShowAll);
    GxDirector* director = GxDirector::getInstance();
    director->setGLView(view);
    // The demo shows the frame rate, frame time and draw calls in the bottom-left corner.
    director->setDisplayStats(true);
    PlayScene* scene = PlayScene::create();
    if (scene == nullptr) {
        engineLog("play: the scene cannot be made");
        return false;
    }
    director->runWithScene(scene);
    return true;
}

void DemoAppDelegate::didEnterBackground()
{
    GxDirector::getInstance()->stopAnimation();
}

void DemoAppDelegate::willEnterForeground()
{
    GxDirector::getInstance()->startAnimation();
}

}  // namespace native
