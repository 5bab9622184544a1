// The game's own web pages, and the one host whose addresses lead to them. The desktop edition
// has no web site, so every address the game opens for a page of its own (the house ads' links,
// the ad walls, the strip of recommended applications, the shared link, the store's review page)
// names the house host, a name under "localhost" that can never reach anyone's server. Browser
// turns an http or https address on that host into the file: address of the page of that name
// among the game's resources, found like every resource in the device's language; the store's
// review path leads to the review page. A file: address carries no query, so the address's query
// travels on as the page's fragment.
#pragma once

#include <string>

// The host of the game's own pages.
constexpr const char* kHouseHost = "pomvi.localhost";
// The store's review page (the desktop's store host is the house host) and the page it shows.
constexpr const char* kHouseReviewPath = "/WebObjects/MZStore.woa/wa/viewContentsUserReviews";
constexpr const char* kHouseReviewPage = "review.html";

// What an address says about the game's own pages.
struct HousePage {
    // The address is an http or https address on the house host.
    bool onHouseHost = false;
    // The resource name of its page, e.g. "gacha.html"; empty when it names none.
    std::string name;
    // "#" and the address's query (or its fragment, without a query); empty without either.
    std::string fragment;
    // Why an address on the house host names no page; empty otherwise.
    std::string reason;
};

// Reads an address: a page is one plain name (letters, digits, "-", "_", ".") ending in ".html"
// directly under the host, or the review path; nothing else on the house host is a page.
HousePage housePageOf(const std::string& address);
