// The engine log: outside text in a message reaches the output with every control and stray byte
// shown as a visible escape, once, and other UTF-8 unchanged; a long message is cut to the line's
// limit without ever splitting an escape or a character. The same escaping serves programs that
// write lines of their own.
#include "engine/core/base/GxLog.h"

#include <gtest/gtest.h>

#include <string>

namespace gx {
namespace {

std::string loggedLine(const std::string& message)
{
    testing::internal::CaptureStdout();
    engineLog("title: %s", message.c_str());
    return testing::internal::GetCapturedStdout();
}

TEST(GxLogTest, ControlsAndStrayBytesOfOutsideTextAreShownAsEscapes)
{
    const struct {
        const char* name;
        std::string message;
        std::string shown;
    } cases[] = {
        {"plain text", "Pom Blue", "Pom Blue"},
        {"Japanese", "ポムヴィのおにわ「たいてい」", "ポムヴィのおにわ「たいてい」"},
        {"a four-byte character", "\xF0\x9F\x8C\xB8", "\xF0\x9F\x8C\xB8"},
        {"a no-break space, just past the C1 controls", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
        {"a backslash", "C:\\x41", "C:\\x41"},
        {"a terminal colour sequence", "\x1B[31mred\x1B[0m", "\\x1B[31mred\\x1B[0m"},
        {"the bell", "ding\a", "ding\\x07"},
        {"a newline inside the message", "two\nlines", "two\\x0Alines"},
        {"a carriage return and a tab", "a\rb\tc", "a\\x0Db\\x09c"},
        {"the last C0 control", "\x1F", "\\x1F"},
        {"DEL", "x\x7Fy", "x\\x7Fy"},
        {"the C1 control CSI", "\xC2\x9B" "2J", "\\u009B2J"},
        {"the first and last C1 controls", "\xC2\x80\xC2\x9F", "\\u0080\\u009F"},
        {"the right-to-left override", "abc\xE2\x80\xAE" "fed", "abc\\u202Efed"},
        {"the embeddings and pop", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "\\u202A\\u202B\\u202C\\u202D"},
        {"the isolates", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066\\u2067\\u2068\\u2069"},
        {"the marks", "\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", "\\u200E\\u200F\\u061C"},
        {"characters beside the controls", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5",
            "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5"},
        {"a byte that starts nothing", "a\xFF" "b", "a\\xFFb"},
        {"a lone continuation byte", "\x80", "\\x80"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"an overlong three-byte form", "\xE0\x80\xAE", "\\xE0\\x80\\xAE"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"a character cut short at the end", "end\xE3\x81", "end\\xE3\\x81"},
        {"a character cut short before another", "\xE3\x81" "a", "\\xE3\\x81a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loggedLine(c.message), "gx: title: " + c.shown + "\n") << c.name;
        // Programs that write their own lines escape them alike.
        EXPECT_EQ(escapedLogText(("title: " + c.message).c_str()), "title: " + c.shown) << c.name;
    }
}

TEST(GxLogTest, ALongMessageIsCutToTheLimitBetweenWholeEscapesAndCharacters)
{
    const size_t limit = static_cast<size_t>(kEngineLogMaxLength);
    const std::string prefix = "gx: title: ";
    const size_t room = limit - std::string("title: ").size();
    const struct {
        const char* name;
        std::string message;
        std::string shown;
    } cases[] = {
        // Escapes take four bytes for one: the line holds as many whole ones as fit.
        {"escapes", std::string(limit, '\x1B'), [&] {
             std::string shown;
             for (size_t i = 0; i < room / 4; ++i) {
                 shown += "\\x1B";
             }
             return shown;
         }()},
        // Three-byte characters stop before the one that would pass the limit.
        {"Japanese", [&] {
             std::string text;
             for (size_t i = 0; i < limit; ++i) {
                 text += "あ";
             }
             return text;
         }(),
            [&] {
                std::string shown;
                for (size_t i = 0; i < room / 3; ++i) {
                    shown += "あ";
                }
                return shown;
            }()},
        {"plain", std::string(3 * limit, 'a'), std::string(room, 'a')},
    };
    for (const auto& c : cases) {
        const std::string line = loggedLine(c.message);
        EXPECT_EQ(line, prefix + c.shown + "\n") << c.name;
        EXPECT_LE(line.size(), std::string("gx: \n").size() + limit) << c.name;
    }
}

}  // namespace
}  // namespace gx
