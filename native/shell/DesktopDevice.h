// DesktopDevice: the device service of the windowed game. Its alerts are drawn in the game's
// window (AlertLayer) over the running scene, besides the log line every alert writes; an alert
// raised while no scene runs (the master data's error at launch) waits for the shell, which then
// shows it on its own. Languages and the music volume are the stub's. The shell installs it in
// NativeAccessObjC when it opens the window; headless runs keep the stub, whose log line is the
// alert.
#pragma once

#include <string>
#include <vector>

#include "native/services/NativeDevice.h"

namespace native {

class DesktopDevice : public NativeDevice {
public:
    explicit DesktopDevice(NativeRequestLog* log)
        : NativeDevice(log)
    {
    }

    void showAlert(const std::string& message) override;

    // The alerts raised while no scene ran, oldest first; taking them empties the list.
    std::vector<std::string> takeWaitingAlerts();

private:
    std::vector<std::string> m_waiting;
};

}  // namespace native
