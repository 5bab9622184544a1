// Text encoding helpers: the bitmap-font label turns its UTF-8 text into 16-bit characters with
// them and tidies line ends while wrapping; the engine log and the text layout read outside UTF-8
// one strictly checked character at a time; texture code rounds sizes up to powers of two and
// matches file names without regard to case.
// 16-bit text holds one unsigned unit per character (no surrogate pairs), either zero-terminated
// or in a vector without terminator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gx {

using Utf16Text = std::vector<uint16_t>;

// The unit that stands for a byte sequence that is not a character.
constexpr uint16_t kUtf16Replacement = 0xFFFF;
// The length argument of the UTF-8 helpers that means "up to the terminating zero byte".
constexpr int kUtf8UntilTerminator = -1;

// Units before the terminator; 0 for no text.
int utf16Length(const uint16_t* text);
Utf16Text utf16ToVector(const uint16_t* text);
// Index of the last unit that differs from the given one; -1 when there is none.
int utf16FindLastNotChar(const Utf16Text& text, uint16_t unit);
// The Unicode White_Space characters of the 16-bit range.
bool isUnicodeSpace(uint16_t unit);
// Removes the run of spaces at the end.
void utf16TrimTrailingSpace(Utf16Text& text);

// Characters of a UTF-8 text, each stepped over by the length its lead byte announces. A negative
// length (kUtf8UntilTerminator) walks up to the terminating zero byte; a length of 0 or more walks
// at most that many bytes and also stops at a zero byte. The walk never passes either end: a
// character cut short by it still counts as one (it decodes to kUtf16Replacement).
// No text, length 0 or a text starting with a zero byte gives 0.
int utf8CharCount(const char* text, int length);
// A new zero-terminated 16-bit text of the characters utf8CharCount counts (count + 1 units);
// the count goes to the optional output. Invalid or cut sequences give kUtf16Replacement, and
// characters beyond the 16-bit range keep their low 16 bits.
std::unique_ptr<uint16_t[]> utf8ToUtf16(const char* text, int length, int* count = nullptr);

// The length (1 to 4) of the well-formed UTF-8 character at the start of the text, its code point
// in `character`; 0, and `character` untouched, when the bytes there are not one: a byte that
// starts nothing, an overlong form, a surrogate, a value above U+10FFFF or a sequence cut short.
// The text ends at its zero byte, which is never part of a character and is never read past.
size_t utf8Character(const unsigned char* text, uint32_t* character);

// The smallest power of two not below n; 0 for 0 and for values above 2^31.
uint32_t nextPowerOfTwo(uint32_t n);

// True when `part` occurs anywhere in `text` with ASCII letters compared without case.
bool containsIgnoringCase(const std::string& text, const char* part);

}  // namespace gx
