// BrowserRecorder: stands in for the browser in tests. It starts nothing; it keeps every address
// it was asked to open, in order, so a test can see what a player would have seen open.
#pragma once

#include <string>
#include <vector>

#include "native/desktop/browser/BrowserLauncher.h"

class BrowserRecorder : public BrowserLauncher {
public:
    bool launch(const std::string& address) override
    {
        m_addresses.push_back(address);
        return true;
    }

    const std::vector<std::string>& addresses() const { return m_addresses; }
    void clear() { m_addresses.clear(); }

private:
    std::vector<std::string> m_addresses;
};
