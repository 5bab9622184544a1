/*
 * Serialises a scene description in two layers: Encoder turns single values into bytes, and the
 * write functions walk the description and fix the order of the fields. The stream carries no
 * field names, so the order, the counts and the conditions for leaving a field out are themselves
 * the format and must change together with the reader. Lists go out as a count followed by their
 * records, and nodes are written recursively. writeDocument() encodes the body into one Encoder,
 * then uses a second for the header, the body's string cache and the finished body bytes.
 */
#include "tools/gxbi/GxbiWriter.h"

#include <cmath>
#include <cstring>

namespace gxbi {

namespace {

constexpr uint8_t kMagic[] = {'i', 'b', 'x', 'g'};
// The largest length that fits the two bytes written before a raw string.
constexpr size_t kMaxStringBytes = 0xFFFF;

// Float type bytes.
constexpr uint8_t kFloatZero = 0;
constexpr uint8_t kFloatOne = 1;
constexpr uint8_t kFloatMinusOne = 2;
constexpr uint8_t kFloatHalf = 3;
constexpr uint8_t kFloatInteger = 4;
constexpr uint8_t kFloatRaw = 5;
// Whole numbers up to this size are exact as floats and written as integers.
constexpr float kLargestWholeFloat = 16777216.0f;

constexpr int kFirstEasingWithOption = 2;
constexpr int kLastEasingWithOption = 7;

uint32_t count(size_t size)
{
    return static_cast<uint32_t>(size);
}

void writeKeyframe(Encoder& encoder, const Keyframe& keyframe)
{
    encoder.writeFloat(keyframe.time);
    encoder.writeUnsigned(static_cast<uint32_t>(keyframe.easingType));
    // The option is left out altogether, not written as zero: type 1 gives time, type, value,
    // while type 4 gives time, type, option, value.
    if (keyframe.easingType >= kFirstEasingWithOption && keyframe.easingType <= kLastEasingWithOption) {
        encoder.writeFloat(keyframe.easingOption);
    }
    writeFields(encoder, keyframe.value);
}

// The value goes out with no count or field types of its own, so the kind written first has to
// tell how it is laid out.
void writeProperty(Encoder& encoder, const Property& property)
{
    encoder.writeUnsigned(static_cast<uint32_t>(property.kind));
    encoder.writeCachedString(property.name);
    encoder.writeByte(property.platform);
    writeFields(encoder, property.value);
}

void writeSequence(Encoder& encoder, const Sequence& sequence)
{
    encoder.writeFloat(sequence.duration);
    encoder.writeCachedString(sequence.name);
    encoder.writeUnsigned(sequence.sequenceId);
    // Signed, unlike the sequence's own id, because -1 has to be written when nothing is chained.
    encoder.writeSigned(sequence.chainedSequenceId);
    encoder.writeUnsigned(count(sequence.callbacks.size()));
    for (const CallbackKeyframe& callback : sequence.callbacks) {
        encoder.writeFloat(callback.time);
        encoder.writeCachedString(callback.name);
        encoder.writeUnsigned(callback.targetType);
    }
    encoder.writeUnsigned(count(sequence.sounds.size()));
    for (const SoundKeyframe& sound : sequence.sounds) {
        encoder.writeFloat(sound.time);
        encoder.writeCachedString(sound.file);
        encoder.writeFloat(sound.pitch);
        encoder.writeFloat(sound.pan);
        encoder.writeFloat(sound.gain);
    }
}

}  // namespace

// The coded value must not be zero, because the search for the top bit ends only at a 1 bit; both
// callers see to that. The number of leading zeros tells how many bits follow the first 1. For
// example, writeUnsigned(4) codes 5, binary 101, so topBit is 2 and the bits 0 0 1 0 1 fill a byte
// from its low end, giving 0x14.
void Encoder::writeCoded(uint64_t coded)
{
    int topBit = 63;
    while (((coded >> topBit) & 1) == 0) {
        --topBit;
    }
    // topBit zero bits, then the bits of the coded value from the top down, least significant
    // bit of each byte first.
    int bitPosition = 0;
    uint8_t current = 0;
    auto putBit = [&](bool bit) {
        if (bit) {
            current = static_cast<uint8_t>(current | (1u << bitPosition));
        }
        if (++bitPosition == 8) {
            m_bytes.push_back(current);
            current = 0;
            bitPosition = 0;
        }
    };
    for (int i = 0; i < topBit; ++i) {
        putBit(false);
    }
    for (int bit = topBit; bit >= 0; --bit) {
        putBit(((coded >> bit) & 1) != 0);
    }
    // A partly filled byte is kept with its unused high bits zero, so the next field starts on a
    // fresh byte.
    if (bitPosition != 0) {
        m_bytes.push_back(current);
    }
}

// Adding 1 makes 0 writable, as coded 1. The sum is made in 64 bits because 4294967295 would wrap
// to 0 in 32; here it becomes 2^32 and takes 65 bits, which is nine bytes.
void Encoder::writeUnsigned(uint32_t value)
{
    writeCoded(static_cast<uint64_t>(value) + 1);
}

// The lowest coded bit holds the sign, odd for zero and above, even for negatives: 0, -1, 1, -2
// become 1, 2, 3, 4, and nothing becomes 0. Widening first lets the smallest int32_t be negated
// without overflow.
void Encoder::writeSigned(int32_t value)
{
    const int64_t wide = value;
    writeCoded(wide >= 0 ? static_cast<uint64_t>(wide) * 2 + 1 : static_cast<uint64_t>(-wide) * 2);
}

void Encoder::writeByte(uint8_t value)
{
    m_bytes.push_back(value);
}

void Encoder::writeBool(bool value)
{
    writeByte(value ? 1 : 0);
}

void Encoder::writeFloat(float value)
{
    // Negative zero compares equal to 0, so it is picked out by its sign bit and sent to the raw
    // form; the zero and integer forms would lose the sign.
    const bool negativeZero = value == 0.0f && std::signbit(value);
    if (value == 0.0f && !negativeZero) {
        writeByte(kFloatZero);
    } else if (value == 1.0f) {
        writeByte(kFloatOne);
    } else if (value == -1.0f) {
        writeByte(kFloatMinusOne);
    } else if (value == 0.5f) {
        writeByte(kFloatHalf);
    } else if (!negativeZero && std::trunc(value) == value && std::fabs(value) <= kLargestWholeFloat) {
        // The bound has been checked by now, so the cast is exact. 3.0 gives the type byte 4 and
        // then the signed integer 3, coded 7, as the byte 0x1C.
        writeByte(kFloatInteger);
        writeSigned(static_cast<int32_t>(value));
    } else {
        // Fractions, larger numbers, infinities and NaN end here as well. NaN fails the comparison
        // with its truncated value; an infinity passes it but exceeds the bound.
        writeByte(kFloatRaw);
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        // Shifting puts the low byte first whatever the byte order of the host.
        for (int shift = 0; shift < 32; shift += 8) {
            writeByte(static_cast<uint8_t>(bits >> shift));
        }
    }
}

void Encoder::writeRawString(const std::string& text)
{
    const size_t length = text.size() < kMaxStringBytes ? text.size() : kMaxStringBytes;
    // High byte first: a text of 300 bytes starts with 0x01, 0x2C.
    writeByte(static_cast<uint8_t>(length >> 8));
    writeByte(static_cast<uint8_t>(length & 0xFF));
    m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

void Encoder::writeCachedString(const std::string& text)
{
    auto found = m_indexes.find(text);
    if (found == m_indexes.end()) {
        // The index is taken before the text is added, so it equals the text's position in
        // m_strings. Writing "a", "b", "a" gives the indexes 0, 1, 0 and two cached texts.
        found = m_indexes.emplace(text, count(m_strings.size())).first;
        m_strings.push_back(text);
    }
    writeUnsigned(found->second);
}

void Encoder::append(const Bytes& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

Field unsignedField(uint32_t value)
{
    Field field;
    field.type = Field::Type::Unsigned;
    // The 64-bit member holds the full range of both uint32_t and int32_t, so writeFields() can
    // cast back without loss.
    field.integer = value;
    return field;
}

Field signedField(int32_t value)
{
    Field field;
    field.type = Field::Type::Signed;
    field.integer = value;
    return field;
}

Field floatField(float value)
{
    Field field;
    field.type = Field::Type::Float;
    field.real = value;
    return field;
}

Field byteField(uint8_t value)
{
    Field field;
    field.type = Field::Type::Byte;
    field.integer = value;
    return field;
}

Field stringField(const std::string& text)
{
    Field field;
    field.type = Field::Type::CachedString;
    field.text = text;
    return field;
}

// The field types only choose the encoding and are not written. An empty list adds no bytes.
void writeFields(Encoder& encoder, const Fields& fields)
{
    for (const Field& field : fields) {
        switch (field.type) {
        case Field::Type::Unsigned:
            encoder.writeUnsigned(static_cast<uint32_t>(field.integer));
            break;
        case Field::Type::Signed:
            encoder.writeSigned(static_cast<int32_t>(field.integer));
            break;
        case Field::Type::Float:
            encoder.writeFloat(field.real);
            break;
        case Field::Type::Byte:
            encoder.writeByte(static_cast<uint8_t>(field.integer));
            break;
        case Field::Type::CachedString:
            encoder.writeCachedString(field.text);
            break;
        }
    }
}

void writeNode(Encoder& encoder, const Node& node, bool scriptStyle)
{
    encoder.writeCachedString(node.className);
    if (scriptStyle) {
        encoder.writeCachedString(node.controllerName);
    }
    encoder.writeUnsigned(node.memberType);
    if (node.memberType != 0) {
        encoder.writeCachedString(node.memberName);
    }
    encoder.writeUnsigned(count(node.timelines.size()));
    for (const NodeTimeline& timeline : node.timelines) {
        encoder.writeUnsigned(timeline.sequenceId);
        encoder.writeUnsigned(count(timeline.properties.size()));
        for (const AnimatedProperty& property : timeline.properties) {
            // Name before kind here, whereas writeProperty() puts the kind first.
            encoder.writeCachedString(property.name);
            encoder.writeUnsigned(static_cast<uint32_t>(property.kind));
            encoder.writeUnsigned(count(property.keyframes.size()));
            for (const Keyframe& keyframe : property.keyframes) {
                writeKeyframe(encoder, keyframe);
            }
        }
    }
    // Both counts come before the first record, and the two blocks then follow with no mark
    // between them. With counts 3 and 2, the first three of five records are the ordinary
    // properties.
    encoder.writeUnsigned(count(node.properties.size()));
    encoder.writeUnsigned(count(node.extraProperties.size()));
    for (const std::vector<Property>* block : {&node.properties, &node.extraProperties}) {
        for (const Property& property : *block) {
            writeProperty(encoder, property);
        }
    }
    encoder.writeUnsigned(count(node.children.size()));
    for (const Node& child : node.children) {
        // A child's whole subtree is written before its next sibling. The style is handed down
        // unchanged because the header stores it once for the whole document.
        writeNode(encoder, child, scriptStyle);
    }
}

Bytes writeDocument(const Document& document)
{
    // The body first, so that its texts are in the cache written before it.
    Encoder body;
    body.writeUnsigned(count(document.sequences.size()));
    for (const Sequence& sequence : document.sequences) {
        writeSequence(body, sequence);
    }
    body.writeSigned(document.autoPlaySequenceId);
    writeNode(body, document.root, document.scriptStyle);

    // This encoder's own cache stays empty, as the header uses only raw strings. The indexes in
    // the body refer to the body's cache, which must therefore be written in its own order,
    // unsorted.
    Encoder file;
    for (uint8_t byte : kMagic) {
        file.writeByte(byte);
    }
    file.writeUnsigned(document.version);
    file.writeBool(document.scriptStyle);
    file.writeUnsigned(count(body.stringCache().size()));
    for (const std::string& text : body.stringCache()) {
        file.writeRawString(text);
    }
    // Plain joining works because each encoding ends on a whole byte, so the body's bytes mean the
    // same wherever they are placed.
    file.append(body.bytes());
    return file.bytes();
}

}  // namespace gxbi
