/*
 * Chooses a banner network once, at construction, and lets that choice settle the rest: a log line
 * alone, or a log line and the house banner along the bottom of the screen. The host's lifetime is
 * the banner's time on screen, since the constructor puts it up and the destructor takes it down.
 */
#include "native/ads/UIAd.h"

#include "engine/core/base/GxLog.h"
#include "game/core/services/Common.h"
#include "native/ads/adScreen.h"
#include "native/desktop/browser/webAddress.h"

namespace {

struct NamedNetwork {
    const char* name;
    int network;
};
// Compared letter for letter with the master data, so the spellings here must stay as they are. A
// name that matches none ends as kMedibaAd, which shows no banner.
const NamedNetwork kNamedNetworks[] = {
    {"AD_IMOBLE", UIAd::kIMobile},
    {"AD_NEND", UIAd::kNend},
    {"AD_ADMOB", UIAd::kAdMob},
};

}  // namespace

int UIAd::chooseNetwork(const Common& common)
{
    // Tested before the setting is read, so that master data that did not parse is told apart from
    // an unknown name.
    if (!common.configError.empty()) {
        return kNoNetwork;
    }
    const std::string type = common.getConfigString(kNetworkSetting);
    for (const NamedNetwork& named : kNamedNetworks) {
        if (type == named.name) {
            return named.network;
        }
    }
    return kMedibaAd;
}

gx::GxRect UIAd::bannerFrame(const gx::GxSize& screen)
{
    // A screen of 320 by 480 gives (0, 430, 320, 50).
    return gx::GxRect(0.0f, screen.height - kBannerHeight, screen.width, kBannerHeight);
}

UIAd::UIAd(const Common& common, std::string houseLink)
    : m_network(chooseNetwork(common))
    , m_houseLink(std::move(houseLink))
{
    if (m_network == kNoNetwork) {
        gx::engineLog("ads: no banner: the master data did not parse");
        return;
    }
    logNetworkRequest(common);
    if (m_network == kMedibaAd) {
        return;
    }
    // The handler captures this copy rather than the host, so it does not depend on the host being
    // alive.
    const std::string link = m_houseLink;
    m_banner = AdPictureView::create(kHouseBanner, bannerFrame(adScreenSize()), kOverlayZ,
        [link] { openAdLink(link); });
}

UIAd::~UIAd()
{
    // The overlay was given the view as well, so letting go of the reference alone would not take
    // it off the screen.
    if (m_banner.get() != nullptr) {
        m_banner->remove();
    }
}

void UIAd::logNetworkRequest(const Common& common) const
{
    switch (m_network) {
    case kIMobile:
        gx::engineLog("ads: banner network 0 (publisher %.0f, media %.0f, spot %.0f, test mode %.0f) is not on this "
                      "desktop; the house banner stands in its strip",
            common.getConfigNumber("IMOBILE_PUBLISHEDR_ID", 0.0), common.getConfigNumber("IIMOBILE_MEDIA_ID", 0.0),
            common.getConfigNumber("IMOBILE_SPOT_ID", 0.0), common.getConfigNumber("IMOBILE_TEST_MODE", 0.0));
        break;
    case kNend:
        gx::engineLog("ads: banner network 1 (ids \"%s\", \"%s\") is not on this desktop; the house banner stands in "
                      "its strip",
            printableForLog(common.getConfigString("NEND_ID")).c_str(),
            printableForLog(common.getConfigString("NEND_SPOT_ID")).c_str());
        break;
    case kAdMob:
        gx::engineLog("ads: banner network 2 (unit \"%s\") is not on this desktop; the house banner stands in "
                      "its strip",
            printableForLog(common.getConfigString("ADMOB_AD_UNIT_ID")).c_str());
        break;
    // Only kMedibaAd arrives here: the constructor returns before this call when there is no
    // network.
    default:
        gx::engineLog("ads: banner network 3 (site \"%s\") places its own view and is not on this desktop: no banner",
            printableForLog(common.getConfigString("MEDIBAAD_SID")).c_str());
        break;
    }
}
