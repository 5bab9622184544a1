// GxFrameLoop is this platform's display-link driver: the program installs it, the application
// starts it at launch and retimes it with the director's animation interval, and the program's
// shell then runs it. Each pass lets the event pump deliver input, waits for the display's next
// refresh from its refresh source and, on every n-th refresh, fires: the director's main loop
// draws a frame. A frame interval of 1 fires at every refresh; the paused 0.25 s, every 15th.
#pragma once

#include <cstdint>

#include "engine/platform/view/GxDisplayLinkDriver.h"

namespace gx {

class GxRefreshSource;

// Input and window events between refreshes.
class GxEventPump {
public:
    virtual ~GxEventPump() = default;
    // Delivers what arrived; false when the program should end (the window was closed).
    virtual bool pumpEvents() = 0;
};

class GxFrameLoop : public GxDisplayLinkDriver {
public:
    // The source is not owned and must outlive the loop.
    explicit GxFrameLoop(GxRefreshSource* source);

    // GxDisplayLinkDriver: the link starts counting refreshes afresh whenever it is started or
    // retimed.
    void startFrameLoop() override;
    void setFrameInterval(int refreshes) override;
    void stopFrameLoop() override;

    // Runs while the link is started and the pump (when there is one) agrees. A firing limit
    // above 0 ends the run after that many firings. Returns the firings of this run.
    uint64_t run(GxEventPump* pump, uint64_t firingLimit = 0);

    bool isRunning() const { return m_running; }
    int getFrameInterval() const { return m_interval; }

protected:
    // One firing: the director's main loop.
    virtual void fire();

private:
    GxRefreshSource* m_source;
    bool m_running = false;
    int m_interval = 1;
    // Refreshes since the last firing, or since the link was started or retimed.
    int m_refreshes = 0;
};

}  // namespace gx
