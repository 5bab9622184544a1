/*
 * Takes addresses apart, decides which may be opened, and writes text in percent-escaped form.
 * checkAddress tests the whole text first, then branches on the scheme: a web address is passed on
 * as written, while a file address is decoded, resolved on disk, compared with the resource root
 * and written anew. Refusals travel as a reason in the returned record. The functions share no
 * changing state, though the file check depends on what is on disk at that moment.
 */
#include "native/desktop/browser/webAddress.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/core/base/GxTextEncoding.h"

namespace {

constexpr const char* kHexDigits = "0123456789ABCDEF";

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Takes an unsigned byte so that the shift gives an index from 0 to 15: a space, 0x20, becomes
// "%20".
void appendEscaped(std::string& out, unsigned char c)
{
    out.push_back('%');
    out.push_back(kHexDigits[c >> 4]);
    out.push_back(kHexDigits[c & 0x0f]);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The percent codes of a path decoded; false for a broken code or an encoded NUL byte.
bool percentDecode(const std::string& text, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out->push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: "%4" is refused, "%41" passes.
        if (i + 2 >= text.size()) {
            return false;
        }
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        // A decoded NUL would end the C string given to realpath early, so the file looked up
        // would differ from the text.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            return false;
        }
        out->push_back(static_cast<char>(high * 16 + low));
        // Skips the two digits; the loop's own step passes the "%". "%41" gives 4 * 16 + 1 = 65,
        // an "A".
        i += 2;
    }
    return true;
}

// The scheme of an address (lowercase), or empty when it does not start with one.
std::string schemeOf(const std::string& address)
{
    const size_t colon = address.find(':');
    if (colon == std::string::npos || colon == 0) {
        return std::string();
    }
    for (size_t i = 0; i < colon; ++i) {
        const char c = address[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        // A scheme starts with a letter, and digits, "+", "-" and "." may follow. A path such as
        // "/a:b" fails at its slash and so has no scheme.
        if (!letter && !(i > 0 && other)) {
            return std::string();
        }
    }
    return asciiLowercase(address.substr(0, colon));
}

// Fills in the reason alone, so a check that accepts an address has to set the kind itself.
AddressCheck refuse(const std::string& reason)
{
    AddressCheck check;
    check.reason = reason;
    return check;
}

AddressCheck checkWebAddress(const std::string& address)
{
    const WebAddressParts parts = webAddressParts(address);
    if (!parts.isWeb) {
        return refuse("a web address needs \"//\" and a host");
    }
    if (parts.host.empty()) {
        return refuse("a web address needs a host");
    }
    AddressCheck check;
    check.kind = AddressKind::kWeb;
    check.address = address;
    return check;
}

// The real path of an existing file, or empty.
std::string realPathOf(const std::string& path)
{
    // With a null buffer realpath allocates the result with malloc, so it is released with free. A
    // null result means the path could not be resolved.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

AddressCheck checkFileAddress(const std::string& address, size_t afterScheme, const std::string& resourceRoot)
{
    std::string rest = address.substr(afterScheme);
    std::string fragment;
    // Cut off before decoding, so a "%23" in the path still stands for a "#" in the file's name.
    const size_t hash = rest.find('#');
    if (hash != std::string::npos) {
        fragment = rest.substr(hash);
        rest.erase(hash);
    }
    if (rest.find('?') != std::string::npos) {
        return refuse("a file address takes no query");
    }
    if (rest.compare(0, 2, "//") == 0) {
        const size_t pathStart = rest.find('/', 2);
        const std::string host = rest.substr(2, pathStart == std::string::npos ? std::string::npos : pathStart - 2);
        if (!host.empty() && asciiLowercase(host) != "localhost") {
            return refuse("a file address names no other host");
        }
        rest = pathStart == std::string::npos ? std::string() : rest.substr(pathStart);
    }
    std::string path;
    // Decoding comes before the path is resolved, so an encoded ".." is followed like a plain one.
    if (!percentDecode(rest, &path) || path.empty() || path[0] != '/') {
        return refuse("a file address needs an absolute path");
    }
    // Both sides are resolved, so symbolic links and ".." are gone and the comparison below is
    // between real locations.
    const std::string real = realPathOf(path);
    const std::string root = realPathOf(resourceRoot);
    struct stat info {};
    // Only regular files pass; a directory is refused with the same reason as a missing file.
    if (real.empty() || stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return refuse("no such file");
    }
    // The added slash makes the match end at a directory boundary: with the root "/res",
    // "/res/a.html" passes and "/res2/a.html" does not.
    if (root.empty() || real.compare(0, root.size() + 1, root + "/") != 0) {
        return refuse("the file is outside the resource root");
    }
    AddressCheck check;
    check.kind = AddressKind::kFile;
    // Rebuilt from the resolved path, so the browser gets the location that was checked and not
    // the caller's spelling of it.
    check.address = fileAddress(real) + fragment;
    return check;
}

// Where a text is cut to at most `limit` bytes: before the UTF-8 character the limit would split,
// so a quoted text never ends in part of one. Bytes that form no character stand alone and are cut
// wherever the limit falls.
size_t characterBoundaryBefore(const std::string& text, size_t limit)
{
    constexpr size_t kLongestCharacter = 4;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
    // Looks back over at most three bytes, as many as a four-byte character can have before the
    // cut. A character longer than the bytes left before the limit is split, so the cut moves to
    // its start: "aé" takes three bytes, and a limit of 2 gives 1. The limit must not exceed the
    // text's length.
    for (size_t back = 1; back < kLongestCharacter && back <= limit; ++back) {
        uint32_t character = 0;
        if (gx::utf8Character(bytes + limit - back, &character) > back) {
            return limit - back;
        }
    }
    return limit;
}

}  // namespace

std::string percentEscape(const std::string& text)
{
    std::string out;
    // Room for the worst case, in which each byte turns into three.
    out.reserve(text.size() * 3);
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (isUnreserved(c)) {
            out.push_back(byte);
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

std::string asciiLowercase(std::string text)
{
    // Changes ASCII letters only, whatever the locale, so the bytes of other characters stay as
    // they are.
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

WebAddressParts webAddressParts(const std::string& address)
{
    WebAddressParts parts;
    const std::string scheme = schemeOf(address);
    const size_t afterScheme = scheme.size() + 1;
    // The scheme is tested first: without one, afterScheme could lie past the end of an empty
    // address, and compare would throw.
    if ((scheme != "http" && scheme != "https") || address.compare(afterScheme, 2, "//") != 0) {
        return parts;
    }
    parts.isWeb = true;
    const size_t authorityStart = afterScheme + 2;
    parts.authorityEnd = std::min(address.find_first_of("/?#", authorityStart), address.size());
    parts.authority = address.substr(authorityStart, parts.authorityEnd - authorityStart);
    // The last "@" ends the user part, so an earlier one counts as part of the user name and not
    // as the start of the host.
    const size_t at = parts.authority.rfind('@');
    const std::string hostAndPort = at == std::string::npos ? parts.authority : parts.authority.substr(at + 1);
    parts.host = asciiLowercase(hostAndPort.substr(0, hostAndPort.find(':')));
    return parts;
}

std::string fileAddress(const std::string& absolutePath)
{
    std::string out = "file://";
    for (const char byte : absolutePath) {
        const auto c = static_cast<unsigned char>(byte);
        // Slashes stay, since they separate the path's directories; percentEscape would turn them
        // into "%2F".
        if (isUnreserved(c) || c == '/') {
            out.push_back(byte);
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

AddressCheck checkAddress(const std::string& address, const std::string& resourceRoot)
{
    if (address.empty()) {
        return refuse("no address");
    }
    if (address.size() > kMaxAddressLength) {
        return refuse("the address is too long");
    }
    for (const char byte : address) {
        // As a signed char, a byte from 0x80 up would be negative and count as a control
        // character; unsigned, UTF-8 text passes.
        const auto c = static_cast<unsigned char>(byte);
        if (c <= ' ' || c == 0x7f) {
            return refuse("the address holds spaces or control characters");
        }
    }
    const std::string scheme = schemeOf(address);
    const size_t afterScheme = scheme.size() + 1;
    if (scheme == "http" || scheme == "https") {
        return checkWebAddress(address);
    }
    if (scheme == "file") {
        return checkFileAddress(address, afterScheme, resourceRoot);
    }
    // An address without a scheme ends here too, as schemeOf gives an empty text for it.
    return refuse("only http, https and file addresses inside the resources are opened");
}

std::string printableForLog(const std::string& text, size_t limit)
{
    if (text.size() <= limit) {
        return text;
    }
    // The dots come on top of the limit, so a shortened text can be up to three bytes longer than
    // it.
    return text.substr(0, characterBoundaryBefore(text, limit)) + "...";
}
