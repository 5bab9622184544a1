/*
 * Turns a driver firing into at most one frame, with m_invalidated as the gate that starting and
 * stopping the animation flip.
 */
#include "engine/core/director/GxDisplayLinkDirector.h"

#include "engine/core/base/GxAutoreleasePoolStack.h"
#include "engine/platform/app/GxApplication.h"

namespace gx {

void GxDisplayLinkDirector::mainLoop()
{
    if (takeShutdownRequest()) {
        shutdown();
        // The director is already released here, so no member may be touched any more.
        return;
    }
    if (m_invalidated) {
        return;
    }
    drawScene();
    GxAutoreleasePoolStack::getInstance()->pop();
}

void GxDisplayLinkDirector::startAnimation()
{
    resetLastUpdate();
    m_invalidated = false;
    if (GxApplication* application = GxApplication::getInstance()) {
        application->setAnimationInterval(getAnimationInterval());
    }
}

void GxDisplayLinkDirector::stopAnimation()
{
    m_invalidated = true;
}

void GxDisplayLinkDirector::setAnimationInterval(double seconds)
{
    storeAnimationInterval(seconds);
    // A stopped director only stores the interval; startAnimation hands it over later.
    if (!m_invalidated) {
        stopAnimation();
        startAnimation();
    }
}

}  // namespace gx
