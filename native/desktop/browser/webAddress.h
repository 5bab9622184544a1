// The addresses the desktop's services hand to the user's browser, and the one rule about which
// of them may be opened at all. Addresses reach the browser from the game's master data, from the
// downloaded recommendation list and from the services' own settings, so every one of them is
// outside input: only http and https addresses, and file: addresses of regular files inside the
// resource root, are ever opened. Texts that go into an address are escaped as UTF-8 percent
// codes here, so a text can never add a parameter or end the address early.
#pragma once

#include <string>

// Escapes every byte of the text as "%XX" except the letters, the digits and "-._~", so the
// result is safe as the value of a query parameter (a space becomes "%20", "&" "%26").
std::string percentEscape(const std::string& text);

// The file: address of an absolute path; each segment escaped, the slashes kept.
std::string fileAddress(const std::string& absolutePath);

// The text with its ASCII capitals made small (schemes and host names compare without case).
std::string asciiLowercase(std::string text);

// The parts of an http or https address ("scheme://authority" and the rest), as the check reads
// them.
struct WebAddressParts {
    // False for an address of another scheme, or one without "//" after its scheme.
    bool isWeb = false;
    // The user name, host and port, as written.
    std::string authority;
    // The host without user name and port, in lowercase; empty when the authority names none.
    std::string host;
    // Where the authority ends: the start of the path, query or fragment, or the address's end.
    size_t authorityEnd = 0;
};
WebAddressParts webAddressParts(const std::string& address);

// What an address is allowed to be opened as.
enum class AddressKind {
    kRefused,
    // An http or https address.
    kWeb,
    // A file: address of a regular file inside the resource root.
    kFile,
};

struct AddressCheck {
    AddressKind kind = AddressKind::kRefused;
    // The address to hand to the browser: the web address as given, or the file address rebuilt
    // from the file's real path (so what is opened is what was checked). Empty when refused.
    std::string address;
    // Why the address was refused; empty otherwise.
    std::string reason;
};

// Longest address handed to the browser.
constexpr size_t kMaxAddressLength = 8192;

// Checks an address against the rule above; `resourceRoot` is the resource root's absolute path.
AddressCheck checkAddress(const std::string& address, const std::string& resourceRoot);

// The text cut to at most `limit` bytes, before any UTF-8 character the limit would split, and
// marked "..." when something was cut, so one long outside text quoted in a log line cannot fill
// it. Nothing is escaped here: the engine log shows controls and bytes that are not UTF-8 as
// escapes itself and lets Japanese through unchanged.
std::string printableForLog(const std::string& text, size_t limit = 200);
