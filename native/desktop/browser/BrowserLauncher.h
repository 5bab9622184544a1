// BrowserLauncher: what starts the user's browser on an address that Browser has already checked.
// The desktop's launcher is XdgOpenLauncher; tests put a BrowserRecorder in its place, so that no
// test ever starts a browser.
#pragma once

#include <string>

class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;
    // False when the browser could not be started; the launcher has logged why.
    virtual bool launch(const std::string& address) = 0;
};
