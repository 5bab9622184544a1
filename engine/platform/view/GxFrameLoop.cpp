#include "engine/platform/view/GxFrameLoop.h"

#include <algorithm>

#include "engine/core/director/GxDirector.h"
#include "engine/platform/view/GxRefreshSource.h"

namespace gx {

GxFrameLoop::GxFrameLoop(GxRefreshSource* source)
    : m_source(source)
{
}

void GxFrameLoop::startFrameLoop()
{
    m_running = true;
    m_refreshes = 0;
}

void GxFrameLoop::setFrameInterval(int refreshes)
{
    m_interval = std::max(1, refreshes);
    m_refreshes = 0;
}

void GxFrameLoop::stopFrameLoop()
{
    m_running = false;
}

uint64_t GxFrameLoop::run(GxEventPump* pump, uint64_t firingLimit)
{
    uint64_t firings = 0;
    while (m_running && (firingLimit == 0 || firings < firingLimit)) {
        if (pump != nullptr && !pump->pumpEvents()) {
            break;
        }
        // A pump that stopped the link (the window closed its view) ends the run before a firing.
        if (!m_running) {
            break;
        }
        const int refreshes = m_source->waitForRefreshes();
        // Refreshes missed while the program was busy are not made up with a burst of frames;
        // the remainder keeps the firings in step with the display.
        const int64_t counted = static_cast<int64_t>(m_refreshes) + std::max(1, refreshes);
        if (counted < m_interval) {
            m_refreshes = static_cast<int>(counted);
            continue;
        }
        m_refreshes = static_cast<int>(counted % m_interval);
        fire();
        ++firings;
    }
    return firings;
}

void GxFrameLoop::fire()
{
    GxDirector::getInstance()->mainLoop();
}

}  // namespace gx
