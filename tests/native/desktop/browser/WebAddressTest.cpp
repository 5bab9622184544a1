// Which addresses the desktop ever hands to the browser, and how texts are escaped into them.
#include "native/desktop/browser/webAddress.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tests/engine/platform/FileTestSupport.h"

namespace desktop::test {
namespace {

using gx::test::TemporaryDirectory;

// The escaping works on bytes, not characters: one Japanese character of three UTF-8 bytes gives
// three codes, E3 81 82 becoming "%E3%81%82".
TEST(WebAddressTest, TextsAreEscapedAsUtf8PercentCodesExceptUnreservedCharacters)
{
    // A space must become "%20" and not '+', hex digits are upper case, and the percent sign is
    // escaped like the other reserved characters. Letters, digits and "-", "_", ".", "~" pass
    // through, and an empty text stays empty.
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"plain-text_1.0~", "plain-text_1.0~"},
        {"a b", "a%20b"},
        {"tom & jerry", "tom%20%26%20jerry"},
        {"#100!", "%23100%21"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"\xE3\x81\x82", "%E3%81%82"},
        {"line\nbreak", "line%0Abreak"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percentEscape(c.text), c.escaped) << c.text;
    }
}

TEST(WebAddressTest, OnlyWebAddressesWithAHostAreOpenedAsTheyAre)
{
    const struct {
        const char* address;
        AddressKind kind;
    } cases[] = {
        {"http://example.com/", AddressKind::kWeb},
        {"https://example.com/path?q=1#top", AddressKind::kWeb},
        {"HTTPS://EXAMPLE.COM", AddressKind::kWeb},
        {"http://user@example.com:8080/x", AddressKind::kWeb},
        {"javascript:alert(1)", AddressKind::kRefused},
        {"JavaScript://example.com/%0Aalert(1)", AddressKind::kRefused},
        {"data:text/html,<b>hi</b>", AddressKind::kRefused},
        {"mailto:someone@example.com", AddressKind::kRefused},
        {"ftp://example.com/file", AddressKind::kRefused},
        {"itms-apps://example.com/app", AddressKind::kRefused},
        {"http:example.com", AddressKind::kRefused},
        {"http://", AddressKind::kRefused},
        {"http:///path", AddressKind::kRefused},
        {"http://:80/", AddressKind::kRefused},
        {"http://example.com/a b", AddressKind::kRefused},
        {"http://example.com/\x01", AddressKind::kRefused},
        {"-http://example.com", AddressKind::kRefused},
        {"example.com", AddressKind::kRefused},
        {"", AddressKind::kRefused},
    };
    for (const auto& c : cases) {
        // The resource root is a folder that is not expected to exist, because no case here is
        // about files.
        const AddressCheck check = checkAddress(c.address, "/nonexistent/");
        EXPECT_EQ(check.kind, c.kind) << c.address;
        if (c.kind == AddressKind::kWeb) {
            EXPECT_EQ(check.address, c.address);
        } else {
            // A refusal leaves no address that a caller could open by mistake, and says why.
            EXPECT_TRUE(check.address.empty()) << c.address;
            EXPECT_FALSE(check.reason.empty()) << c.address;
        }
    }
    // The prefix has 19 characters, so this address is 19 over the limit. Its form is otherwise
    // that of an accepted one, which leaves the length as the cause of the refusal.
    EXPECT_EQ(checkAddress("http://example.com/" + std::string(kMaxAddressLength, 'a'), "/").kind,
        AddressKind::kRefused);
}

// A file address passes only if it leads to an existing regular file whose real place is under the
// root. Links and ".." are therefore judged by where they end, not by how the address is spelled.
TEST(WebAddressTest, FileAddressesAreOpenedOnlyForFilesInsideTheResourceRoot)
{
    // Two separate directories, so that a file can exist and be readable and still be refused for
    // where it is.
    TemporaryDirectory root;
    TemporaryDirectory outside;
    // The space in the name makes the first case depend on fileAddress escaping it and
    // checkAddress decoding it again.
    const std::string page = root.write("pages/more games.html", "<p>more</p>");
    root.write("pages/index.html", "<p>index</p>");
    root.makeDirectory("folder");
    const std::string secret = outside.write("secret.html", "<p>secret</p>");
    // The link sits inside the root but leads outside it. The test stops if it cannot be made,
    // since link.html would then be refused merely for being missing.
    ASSERT_EQ(symlink(secret.c_str(), (root.path() + "pages/link.html").c_str()), 0);
    const std::string base = root.path();
    // The outside directory seen from inside the root: up two levels and down into it.
    const std::string outsideName = outside.path().substr(outside.path().rfind('/', outside.path().size() - 2) + 1);
    // "pages/%2E%2E/../" mixes an escaped and a plain "..": the first leads back to the root, the
    // second to its parent. A check made before decoding would see only one step up. A fragment is
    // allowed on a file but a query is not, and an encoded zero byte or a cut-off code such as
    // "%2" refuses the whole address.
    const struct {
        std::string address;
        AddressKind kind;
    } cases[] = {
        {fileAddress(page), AddressKind::kFile},
        {"file://" + base + "pages/index.html", AddressKind::kFile},
        {"file://localhost" + base + "pages/index.html", AddressKind::kFile},
        {"file:" + base + "pages/index.html#section", AddressKind::kFile},
        {"file://" + base + "pages/../pages/index.html", AddressKind::kFile},
        {"file://" + base + "pages/%2E%2E/../" + outsideName + "secret.html", AddressKind::kRefused},
        {"file://" + secret, AddressKind::kRefused},
        {"file://" + base + "pages/link.html", AddressKind::kRefused},
        {"file://" + base + "folder", AddressKind::kRefused},
        {"file://" + base + "pages/missing.html", AddressKind::kRefused},
        {"file://" + base + "pages/index.html?x=1", AddressKind::kRefused},
        {"file://otherhost" + base + "pages/index.html", AddressKind::kRefused},
        {"file://" + base + "pages/index.html%00.png", AddressKind::kRefused},
        {"file://" + base + "pages/index%2", AddressKind::kRefused},
        {"file:pages/index.html", AddressKind::kRefused},
        {"file:///etc/passwd", AddressKind::kRefused},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkAddress(c.address, base).kind, c.kind) << c.address;
    }
    // What is opened is the file that was checked, named by its real path.
    EXPECT_EQ(checkAddress("file://" + base + "pages/../pages/index.html#top", base).address,
        fileAddress(base + "pages/index.html") + "#top");
    // The slashes stay, since they separate the folders, while a percent sign in a file name must
    // become "%25" or it would be read as the start of a code.
    EXPECT_EQ(fileAddress("/a b/c%.html"), "file:///a%20b/c%25.html");
}

// Only the length is the quote's business: the log escapes what it shows (see BrowserTest), so the
// quote leaves every byte as it is and cuts between whole characters.
TEST(WebAddressTest, LogQuotesCutLongTextsBetweenWholeCharacters)
{
    // The limit counts bytes and leaves out the three dots. Two three-byte characters with a limit
    // of 5 would be cut inside the second, so the cut moves back to 3. Bytes that form no whole
    // character give no better place to cut, so the limit holds exactly. The last text is written
    // as two literals because 'b' and 'c' are hex digits and would otherwise be taken into the
    // "\x81" escape.
    const struct {
        const char* what;
        std::string text;
        size_t limit;
        std::string quoted;
    } cases[] = {
        {"short enough", "abc", 3, "abc"},
        {"cut", "abcdef", 3, "abc..."},
        {"nothing left", "abc", 0, "..."},
        {"controls, DEL and a backslash stay for the log", "a\nb\x7f\\", 200, "a\nb\x7f\\"},
        {"Japanese stays", "\xE3\x83\x9D\xE3\x83\xA0", 200, "\xE3\x83\x9D\xE3\x83\xA0"},
        {"cut after a whole character", "\xE3\x81\x82\xE3\x81\x84", 3, "\xE3\x81\x82..."},
        {"cut before a character it would split", "\xE3\x81\x82\xE3\x81\x84", 5, "\xE3\x81\x82..."},
        {"cut before a four-byte character", "a\xF0\x9F\x8C\xB8", 4, "a..."},
        {"cut before a two-byte character", "ab\xC3\xA9", 3, "ab..."},
        {"stray bytes cut where the limit falls", "\x80\x80\x80\x80\x80", 2, "\x80\x80..."},
        {"a broken character cut where the limit falls", "a\xE3\x81" "bc", 2, "a\xE3..."},
    };
    for (const auto& c : cases) {
        // The case is named by its label, because the texts hold control characters and broken
        // UTF-8 that would garble a failure message.
        EXPECT_EQ(printableForLog(c.text, c.limit), c.quoted) << c.what;
    }
}

}  // namespace
}  // namespace desktop::test
