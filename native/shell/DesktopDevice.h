// DesktopDevice: the device service of the windowed game. Its alerts are drawn in the game's
// window (AlertLayer) over the running scene, besides the log line every alert writes; an alert
// raised while no scene runs (the master data's error at launch) waits for the shell, which then
// shows it on its own. Languages are the stub's, the music volume the desktop's music player's
// (MusicPlayerDevice). The shell installs it in NativeAccessObjC when it opens the window; headless
// runs keep the desktop services' MusicPlayerDevice, whose alert's log line is the alert.
#pragma once

#include <string>
#include <vector>

#include "native/desktop/device/MusicPlayerDevice.h"
#include "native/desktop/storage/UserDefaults.h"

namespace native {

class DesktopDevice : public MusicPlayerDevice {
public:
    explicit DesktopDevice(NativeRequestLog* log)
        : MusicPlayerDevice(log, UserDefaults::standard())
    {
    }

    void showAlert(const std::string& message) override;

    // The alerts raised while no scene ran, oldest first; taking them empties the list.
    std::vector<std::string> takeWaitingAlerts();

private:
    std::vector<std::string> m_waiting;
};

}  // namespace native
