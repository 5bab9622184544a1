// XdgOpenLauncher: opens an address in the user's preferred browser through the desktop's
// "xdg-open", started directly with posix_spawn (the address is one argument of its own and never
// passes through a shell). Finished helpers are reaped at the next launch and when the launcher
// goes, without waiting for one that is still running.
#pragma once

#include <sys/types.h>

#include <vector>

#include "native/desktop/browser/BrowserLauncher.h"

class XdgOpenLauncher : public BrowserLauncher {
public:
    static constexpr const char* kProgram = "xdg-open";

    XdgOpenLauncher() = default;
    ~XdgOpenLauncher() override;
    XdgOpenLauncher(const XdgOpenLauncher&) = delete;
    XdgOpenLauncher& operator=(const XdgOpenLauncher&) = delete;

    bool launch(const std::string& address) override;

private:
    void reapFinished();

    std::vector<pid_t> m_children;
};
