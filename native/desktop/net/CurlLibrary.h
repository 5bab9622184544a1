// CurlLibrary: the libcurl functions the downloads call, looked up when the first download
// starts instead of when the program starts: libcurl and the TLS, HTTP/2, LDAP and Kerberos
// libraries it pulls in are some thirty shared libraries that the title screen never needs. The
// download's own thread loads them, so the frame loop never waits for them. libcurl's global
// set-up runs once, with the load. The library stays loaded for the rest of the run.
#pragma once

#include <curl/curl.h>

class CurlLibrary {
public:
    // The functions, loaded and libcurl set up on the first call from any thread; null when the
    // library or one of its functions is missing, or the set-up fails (the reason is then in
    // loadProblem). Later calls do not try again.
    static const CurlLibrary* get();
    // Why libcurl could not be loaded; empty when it was.
    static const char* loadProblem();

    // Named apart from libcurl's own, which its header may turn into type-checking macros.
    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_setopt) easySetOption = nullptr;
    decltype(&::curl_easy_perform) easyPerform = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_strerror) easyErrorText = nullptr;

private:
    CurlLibrary() = default;
    bool load();
};
