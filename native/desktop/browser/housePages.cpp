/*
 * Maps an address on the game's own host to a resource name and a fragment, or to a reason why it
 * names no page. webAddressParts splits off the host, then the path must be the review path or one
 * plain file name. The result is only a name; whether such a resource exists is left to the
 * caller.
 */
#include "native/desktop/browser/housePages.h"

#include <algorithm>

#include "native/desktop/browser/webAddress.h"

namespace {

constexpr const char* kPageExtension = ".html";

// Leaves out "/" and "%", so a name cannot step into another directory or carry an encoded
// character.
bool isPlainNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

// A page's name: plain characters, not hidden, ending in the page extension.
bool isPageName(const std::string& name)
{
    const std::string extension(kPageExtension);
    // The length test comes first, as it keeps the subtraction below from wrapping around; it also
    // refuses a bare ".html".
    if (name.size() <= extension.size() || name[0] == '.' ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
        return false;
    }
    for (const char c : name) {
        if (!isPlainNameCharacter(c)) {
            return false;
        }
    }
    return true;
}

// The text after the path as a fragment: its first "?" or "#" becomes the fragment's "#", and a
// further "#" is escaped, so the whole text stays one fragment.
std::string fragmentOf(const std::string& rest)
{
    // A lone "?" or "#" carries no text and gives no fragment. Otherwise "?a=1#top" becomes
    // "#a=1%23top".
    if (rest.size() <= 1) {
        return std::string();
    }
    std::string fragment = "#";
    for (size_t i = 1; i < rest.size(); ++i) {
        fragment += rest[i] == '#' ? std::string("%23") : std::string(1, rest[i]);
    }
    return fragment;
}

}  // namespace

HousePage housePageOf(const std::string& address)
{
    HousePage page;
    const WebAddressParts web = webAddressParts(address);
    if (!web.isWeb || web.host != kHouseHost) {
        return page;
    }
    page.onHouseHost = true;
    // The host matched, so a difference here means a user name or port, as in
    // "pomvi.localhost:8080".
    if (asciiLowercase(web.authority) != kHouseHost) {
        page.reason = "the game's own pages take no user name or port";
        return page;
    }
    const size_t pathEnd = std::min(address.find_first_of("?#", web.authorityEnd), address.size());
    const std::string path = address.substr(web.authorityEnd, pathEnd - web.authorityEnd);
    if (path == kHouseReviewPath) {
        page.name = kHouseReviewPage;
    } else if (path.size() > 1 && path[0] == '/' && isPageName(path.substr(1))) {
        page.name = path.substr(1);
    } else {
        page.reason = "the path names none of the game's own pages";
        return page;
    }
    page.fragment = fragmentOf(address.substr(pathEnd));
    return page;
}
