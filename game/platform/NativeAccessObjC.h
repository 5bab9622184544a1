// NativeAccessObjC: the platform side behind NativeAccess, one object per platform service. It
// starts with the desktop stubs, which log and record every request in one shared log; the
// desktop's real services replace them one by one (install...) where the desktop can have the
// behaviour. A process-wide singleton, used from the main thread only.
#pragma once

#include <memory>

#include "game/platform/NativeAds.h"
#include "game/platform/NativeAnalytics.h"
#include "game/platform/NativeDevice.h"
#include "game/platform/NativeMovie.h"
#include "game/platform/NativeReview.h"
#include "game/platform/NativeService.h"
#include "game/platform/NativeShare.h"
#include "game/platform/NativeStore.h"
#include "game/platform/NativeWebPages.h"

class NativeAccessObjC {
public:
    // Creation
    static NativeAccessObjC* getInstance();
    NativeAccessObjC(const NativeAccessObjC&) = delete;
    NativeAccessObjC& operator=(const NativeAccessObjC&) = delete;

    // The services
    NativeDevice& device() { return *m_device; }
    NativeStore& store() { return *m_store; }
    NativeMovie& movie() { return *m_movie; }
    NativeShare& share() { return *m_share; }
    NativeReview& review() { return *m_review; }
    NativeAnalytics& analytics() { return *m_analytics; }
    NativeWebPages& webPages() { return *m_webPages; }
    NativeAds& ads() { return *m_ads; }

    // Replacing a service; a null one is refused with a log line and the old one kept.
    void installDevice(std::unique_ptr<NativeDevice> service) { install(m_device, std::move(service)); }
    void installStore(std::unique_ptr<NativeStore> service) { install(m_store, std::move(service)); }
    void installMovie(std::unique_ptr<NativeMovie> service) { install(m_movie, std::move(service)); }
    void installShare(std::unique_ptr<NativeShare> service) { install(m_share, std::move(service)); }
    void installReview(std::unique_ptr<NativeReview> service) { install(m_review, std::move(service)); }
    void installAnalytics(std::unique_ptr<NativeAnalytics> service) { install(m_analytics, std::move(service)); }
    void installWebPages(std::unique_ptr<NativeWebPages> service) { install(m_webPages, std::move(service)); }
    void installAds(std::unique_ptr<NativeAds> service) { install(m_ads, std::move(service)); }

    // Every request the services recorded, in order; replacements may record into it too.
    NativeRequestLog& requestLog() { return m_requestLog; }

private:
    NativeAccessObjC();

    template <class Service>
    static void install(std::unique_ptr<Service>& slot, std::unique_ptr<Service> service)
    {
        if (!service) {
            refuseMissingService();
            return;
        }
        slot = std::move(service);
    }
    static void refuseMissingService();

    // Declared first: the stubs hold a pointer to it.
    NativeRequestLog m_requestLog;
    std::unique_ptr<NativeDevice> m_device;
    std::unique_ptr<NativeStore> m_store;
    std::unique_ptr<NativeMovie> m_movie;
    std::unique_ptr<NativeShare> m_share;
    std::unique_ptr<NativeReview> m_review;
    std::unique_ptr<NativeAnalytics> m_analytics;
    std::unique_ptr<NativeWebPages> m_webPages;
    std::unique_ptr<NativeAds> m_ads;
};
