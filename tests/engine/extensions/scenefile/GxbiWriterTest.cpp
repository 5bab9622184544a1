// The scene-file writer's primitive encodings, checked byte for byte against the format's
// examples, and the layout of a whole document.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/gxbi/GxbiWriter.h"

namespace {

using gxbi::Bytes;
using gxbi::Encoder;

// An input and the exact bytes it must give. The value is 64 bits wide so that one type holds both
// unsigned and signed 32-bit inputs; each test casts it down before the call.
struct EncodingCase {
    int64_t value;
    Bytes bytes;
};

TEST(GxbiWriterTest, UnsignedIntegersMatchTheFormatExamples)
{
    const EncodingCase cases[] = {
        {0, {0x01}},
        {1, {0x02}},
        {2, {0x06}},
        {3, {0x04}},
        {4, {0x14}},
        {5, {0x0C}},
        {127, {0x80, 0x00}},
        {300, {0x00, 0x69, 0x01}},
    };
    for (const EncodingCase& c : cases) {
        // Each case needs a new encoder, because bytes() accumulates across writes.
        Encoder encoder;
        encoder.writeUnsigned(static_cast<uint32_t>(c.value));
        EXPECT_EQ(encoder.bytes(), c.bytes) << c.value;
    }
}

TEST(GxbiWriterTest, SignedIntegersMatchTheFormatExamples)
{
    const EncodingCase cases[] = {
        {0, {0x01}},
        {-1, {0x02}},
        {1, {0x06}},
        {-2, {0x04}},
        {2, {0x14}},
        {-1000, {0x00, 0x7C, 0x01}},
    };
    for (const EncodingCase& c : cases) {
        Encoder encoder;
        encoder.writeSigned(static_cast<int32_t>(c.value));
        EXPECT_EQ(encoder.bytes(), c.bytes) << c.value;
    }
}

TEST(GxbiWriterTest, FloatsTakeTheShortestForm)
{
    struct FloatCase {
        float value;
        Bytes bytes;
    };
    // The whole numbers 2 and -1000 are 0x04 followed by their signed encoding, as in the test
    // above. 1.5f is 0x05 and its four IEEE bytes, lowest first (0x3FC00000). Negative zero
    // compares equal to 0.0f, so only its sign bit keeps it out of the one-byte form.
    const FloatCase cases[] = {
        {0.0f, {0x00}},
        {1.0f, {0x01}},
        {-1.0f, {0x02}},
        {0.5f, {0x03}},
        {2.0f, {0x04, 0x14}},
        {-1000.0f, {0x04, 0x00, 0x7C, 0x01}},
        {1.5f, {0x05, 0x00, 0x00, 0xC0, 0x3F}},
        {-0.0f, {0x05, 0x00, 0x00, 0x00, 0x80}},
    };
    for (const FloatCase& c : cases) {
        Encoder encoder;
        encoder.writeFloat(c.value);
        EXPECT_EQ(encoder.bytes(), c.bytes) << c.value;
    }
}

TEST(GxbiWriterTest, CachedStringsShareOneEntryPerText)
{
    Encoder encoder;
    encoder.writeCachedString("b");
    encoder.writeCachedString("a");
    encoder.writeCachedString("b");
    // Indices follow first use, not the alphabet: "b" is 0 and "a" is 1, written as unsigned
    // integers. The second "b" adds a byte but no cache entry.
    EXPECT_EQ(encoder.bytes(), (Bytes{0x01, 0x02, 0x01}));
    EXPECT_EQ(encoder.stringCache(), (std::vector<std::string>{"b", "a"}));
}

TEST(GxbiWriterTest, DocumentPutsTheStringCacheBeforeTheBody)
{
    gxbi::Document document;
    document.root.className = "GxNode";
    const Bytes bytes = gxbi::writeDocument(document);
    // The string is a two-byte length, high byte first, then its text with no terminator. The
    // version and auto-play bytes are the unsigned 5 and signed -1 of the tests above.
    const Bytes expected = {
        'i', 'b', 'x', 'g',
        0x0C,                       // version 5
        0x00,                       // not script-style
        0x02,                       // one cached string
        0x00, 0x06, 'G', 'x', 'N', 'o', 'd', 'e',
        0x01,                       // no sequences
        0x02,                       // auto-play -1
        0x01,                       // class name: string 0
        0x01,                       // no member
        0x01,                       // no timelines
        0x01, 0x01,                 // no properties, no extra properties
        0x01,                       // no children
    };
    EXPECT_EQ(bytes, expected);
}

}  // namespace
