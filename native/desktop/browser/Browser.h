// Browser: the one way the desktop's services open a page in the user's browser (share pages, the
// review page, the bundled web pages, recommended links, ad links). Every address is checked first
// (see webAddress.h): only http and https addresses and file: addresses of files inside the
// resource root are handed on; anything else is refused with one log line. An address on the host
// of the game's own pages (see housePages.h) opens its page among the resources as a file:
// address, or is refused when there is no such page. The launcher does the opening: the desktop's
// xdg-open by default, a BrowserRecorder in tests. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "native/desktop/browser/BrowserLauncher.h"

struct HousePage;

class Browser {
public:
    // Opens the address; false (with a log line) when it is refused or the browser cannot start.
    static bool open(const std::string& address);

    // Replaces the launcher; null goes back to the desktop's xdg-open.
    static void setLauncher(std::unique_ptr<BrowserLauncher> launcher);
    static BrowserLauncher& launcher();

    // The resource root file: addresses must stay inside: the file utilities' root.
    static std::string resourceRoot();

private:
    static bool openHousePage(const std::string& address, const HousePage& house);
};
