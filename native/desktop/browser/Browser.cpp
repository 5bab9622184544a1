/*
 * Sorts an address into one of the game's own pages or an ordinary one, checks it, and passes the
 * checked form to the current launcher. Both routes end in checkAddress before anything is
 * launched, and a refusal returns false without reaching the launcher.
 */
#include "native/desktop/browser/Browser.h"

#include "engine/core/base/GxLog.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "native/desktop/browser/XdgOpenLauncher.h"
#include "native/desktop/browser/housePages.h"
#include "native/desktop/browser/webAddress.h"

namespace {

// A single slot, made at first use and returned by reference, so that setLauncher and launcher
// work on the same pointer.
std::unique_ptr<BrowserLauncher>& installedLauncher()
{
    static std::unique_ptr<BrowserLauncher> launcher;
    return launcher;
}

}  // namespace

bool Browser::open(const std::string& address)
{
    // Asked first, because these addresses are also well-formed web addresses and checkAddress
    // would pass them on unchanged.
    const HousePage house = housePageOf(address);
    if (house.onHouseHost) {
        return openHousePage(address, house);
    }
    const AddressCheck check = checkAddress(address, resourceRoot());
    if (check.kind == AddressKind::kRefused) {
        gx::engineLog("browser: refused \"%s\": %s", printableForLog(address).c_str(), check.reason.c_str());
        return false;
    }
    gx::engineLog("browser: opening %s", printableForLog(check.address).c_str());
    return launcher().launch(check.address);
}

bool Browser::openHousePage(const std::string& address, const HousePage& house)
{
    // The name is looked up only inside the resource directories, in the device's language.
    const std::string path =
        house.name.empty() ? std::string() : gx::GxFileUtils::getInstance()->resolveDataPath(house.name.c_str());
    if (path.empty()) {
        gx::engineLog("browser: refused \"%s\": %s", printableForLog(address).c_str(),
            house.name.empty() ? house.reason.c_str() : "no such page among the game's resources");
        return false;
    }
    // The resolved path goes through the same file check as an outside address, so it too must lie
    // under the resource root. The query arrives as a fragment: "gacha.html?id=3" opens as
    // "gacha.html#id=3".
    const AddressCheck check = checkAddress(fileAddress(path) + house.fragment, resourceRoot());
    if (check.kind != AddressKind::kFile) {
        gx::engineLog("browser: refused \"%s\": its page %s", printableForLog(address).c_str(), check.reason.c_str());
        return false;
    }
    gx::engineLog("browser: opening %s as %s", printableForLog(address).c_str(), printableForLog(check.address).c_str());
    return launcher().launch(check.address);
}

void Browser::setLauncher(std::unique_ptr<BrowserLauncher> launcher)
{
    // Destroys the previous launcher, so a reference obtained earlier from launcher() must not be
    // kept across this call.
    installedLauncher() = std::move(launcher);
}

BrowserLauncher& Browser::launcher()
{
    std::unique_ptr<BrowserLauncher>& launcher = installedLauncher();
    if (!launcher) {
        launcher = std::make_unique<XdgOpenLauncher>();
    }
    return *launcher;
}

std::string Browser::resourceRoot()
{
    // With another kind of file utilities the root is empty, and checkFileAddress then refuses
    // every file address.
    auto* files = dynamic_cast<gx::GxFileUtilsIOS*>(gx::GxFileUtils::getInstance());
    return files != nullptr ? files->getResourceRoot() : std::string();
}
