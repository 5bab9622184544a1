#include "native/desktop/browser/Browser.h"

#include "engine/core/base/GxLog.h"
#include "engine/platform/files/GxFileUtilsIOS.h"
#include "native/desktop/browser/XdgOpenLauncher.h"
#include "native/desktop/browser/webAddress.h"

namespace {

std::unique_ptr<BrowserLauncher>& installedLauncher()
{
    static std::unique_ptr<BrowserLauncher> launcher;
    return launcher;
}

}  // namespace

bool Browser::open(const std::string& address)
{
    const AddressCheck check = checkAddress(address, resourceRoot());
    if (check.kind == AddressKind::kRefused) {
        gx::engineLog("browser: refused \"%s\": %s", printableForLog(address).c_str(), check.reason.c_str());
        return false;
    }
    gx::engineLog("browser: opening %s", printableForLog(check.address).c_str());
    return launcher().launch(check.address);
}

void Browser::setLauncher(std::unique_ptr<BrowserLauncher> launcher)
{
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
    auto* files = dynamic_cast<gx::GxFileUtilsIOS*>(gx::GxFileUtils::getInstance());
    return files != nullptr ? files->getResourceRoot() : std::string();
}
