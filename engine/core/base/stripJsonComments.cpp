/*
 * Runs a single pass in which each character goes through a small state machine, and what is kept
 * is collected in a second string that replaces the caller's text at the end.
 */
#include "engine/core/base/stripJsonComments.h"

namespace {

enum class ScanState {
    Text,
    AfterSlash,
    SingleQuoted,
    DoubleQuoted,
    LineComment,
    BlockComment,
};

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

}  // namespace

void stripJsonComments(std::string& text)
{
    std::string kept;
    kept.reserve(text.size());
    ScanState state = ScanState::Text;
    // Carries over to the next character: after a backslash inside a string, a quote is copied
    // without ending the string.
    bool escaped = false;
    // The character before the current one inside a block comment; the opening asterisk counts,
    // so slash, asterisk, slash closes at once.
    char previous = '\0';
    for (const char c : text) {
        switch (state) {
        case ScanState::Text:
            if (c == '/') {
                // The slash is held back until the next character shows whether it opens a
                // comment.
                state = ScanState::AfterSlash;
                continue;
            }
            if (c == '"') {
                state = ScanState::DoubleQuoted;
            } else if (c == '\'') {
                state = ScanState::SingleQuoted;
            }
            kept.push_back(c);
            break;
        case ScanState::AfterSlash:
            if (c == '/') {
                state = ScanState::LineComment;
            } else if (c == '*') {
                state = ScanState::BlockComment;
                previous = c;
            } else {
                // A lone slash is text, and the character after it is not looked at again.
                kept.push_back('/');
                kept.push_back(c);
                state = ScanState::Text;
            }
            break;
        case ScanState::SingleQuoted:
        case ScanState::DoubleQuoted:
            kept.push_back(c);
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == (state == ScanState::DoubleQuoted ? '"' : '\'')) {
                // Only the kind of quote that opened the string closes it, so an apostrophe
                // between double quotes is plain text.
                state = ScanState::Text;
            }
            break;
        case ScanState::LineComment:
            if (isLineBreak(c)) {
                // With a two-character line break, the first one ends the comment and the second
                // is copied as text.
                kept.push_back(c);
                state = ScanState::Text;
            }
            break;
        case ScanState::BlockComment:
            if (isLineBreak(c)) {
                kept.push_back(c);
            } else if (c == '/' && previous == '*') {
                state = ScanState::Text;
            }
            previous = c;
            break;
        }
    }
    if (state == ScanState::AfterSlash) {
        // The text ended while a slash was held back, so no later character could settle it; it is
        // put back.
        kept.push_back('/');
    }
    text.swap(kept);
}
