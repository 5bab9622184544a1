/*
 * Builds the single instance on the first call, with eight services that all record into the one
 * request log it owns.
 */
#include "game/platform/NativeAccessObjC.h"

#include "engine/core/base/GxLog.h"

NativeAccessObjC* NativeAccessObjC::getInstance()
{
    // The static owns the object until the program exits, so callers must not delete the pointer.
    static NativeAccessObjC instance;
    return &instance;
}

NativeAccessObjC::NativeAccessObjC()
    : m_device(std::make_unique<NativeDevice>(&m_requestLog))
    , m_store(std::make_unique<NativeStore>(&m_requestLog))
    , m_movie(std::make_unique<NativeMovie>(&m_requestLog))
    , m_share(std::make_unique<NativeShare>(&m_requestLog))
    , m_review(std::make_unique<NativeReview>(&m_requestLog))
    , m_analytics(std::make_unique<NativeAnalytics>(&m_requestLog))
    , m_webPages(std::make_unique<NativeWebPages>(&m_requestLog))
    , m_ads(std::make_unique<NativeAds>(&m_requestLog))
{
}

// Defined here, not in the install template, so the header does not need GxLog.h.
void NativeAccessObjC::refuseMissingService()
{
    gx::engineLog("NativeAccessObjC: no service given; the current one stays");
}
