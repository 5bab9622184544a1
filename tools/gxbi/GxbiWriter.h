// The ".gxbi" scene-file writer: turns a readable description of a scene (timelines, a tree of
// node records with their animated properties and property blocks) into the bytes the engine's
// scene-file reader reads. Texts are gathered into the document's string cache in order of first
// use. Values are written as given, field by field, so a description may also make documents the
// reader refuses (an unknown property kind, a value of the wrong shape). Property kinds are the
// reader's kind codes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gxbi {

using Bytes = std::vector<uint8_t>;

// The primitive encodings. Every integer ends on a byte boundary, so fields never share a byte.
class Encoder {
public:
    // Bit integers: leading zero bits, a 1 bit, then the bits below the top of value + 1.
    void writeUnsigned(uint32_t value);
    void writeSigned(int32_t value);
    void writeByte(uint8_t value);
    void writeBool(bool value);
    // The short forms for 0, 1, -1 and 0.5, a signed integer for other whole numbers up to 2^24,
    // else four little-endian bytes of the single-precision value.
    void writeFloat(float value);
    // 16-bit big-endian length, then the bytes; longer texts are cut to 65535 bytes.
    void writeRawString(const std::string& text);
    // The index of the text in this encoder's string cache, added on first use.
    void writeCachedString(const std::string& text);
    void append(const Bytes& bytes);

    const Bytes& bytes() const { return m_bytes; }
    const std::vector<std::string>& stringCache() const { return m_strings; }

private:
    void writeCoded(uint64_t coded);

    Bytes m_bytes;
    std::vector<std::string> m_strings;
    std::map<std::string, uint32_t> m_indexes;
};

// One field of a value.
struct Field {
    enum class Type { Unsigned, Signed, Float, Byte, CachedString };
    Type type = Type::Unsigned;
    int64_t integer = 0;
    float real = 0.0f;
    std::string text;
};
using Fields = std::vector<Field>;

Field unsignedField(uint32_t value);
Field signedField(int32_t value);
Field floatField(float value);
Field byteField(uint8_t value);
Field stringField(const std::string& text);

// A property of a node's property block.
struct Property {
    int kind = 0;
    std::string name;
    // 0 and 1 are applied; other values are read but not applied.
    uint8_t platform = 0;
    Fields value;
};

struct Keyframe {
    float time = 0.0f;
    int easingType = 0;
    // Written only for the easing types that carry it (2 to 7).
    float easingOption = 0.0f;
    Fields value;
};

struct AnimatedProperty {
    std::string name;
    int kind = 0;
    std::vector<Keyframe> keyframes;
};

// The properties one node animates in one sequence.
struct NodeTimeline {
    uint32_t sequenceId = 0;
    std::vector<AnimatedProperty> properties;
};

struct Node {
    std::string className;
    // Written only in script-style documents.
    std::string controllerName;
    // 0 none, 1 document root, 2 owner; the name is written only when the type is not 0.
    uint32_t memberType = 0;
    std::string memberName;
    std::vector<NodeTimeline> timelines;
    std::vector<Property> properties;
    // Properties the documents that embed this one may override.
    std::vector<Property> extraProperties;
    std::vector<Node> children;
};

struct CallbackKeyframe {
    float time = 0.0f;
    std::string name;
    // 1 document root, 2 owner.
    uint32_t targetType = 1;
};

struct SoundKeyframe {
    float time = 0.0f;
    std::string file;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
};

struct Sequence {
    float duration = 0.0f;
    std::string name;
    uint32_t sequenceId = 0;
    // -1 for none.
    int32_t chainedSequenceId = -1;
    std::vector<CallbackKeyframe> callbacks;
    std::vector<SoundKeyframe> sounds;
};

struct Document {
    uint32_t version = 5;
    bool scriptStyle = false;
    std::vector<Sequence> sequences;
    // -1 for none.
    int32_t autoPlaySequenceId = -1;
    Node root;
};

// The document's bytes: header, string cache, sequences, root node record.
Bytes writeDocument(const Document& document);

// Writes one node record (and its children) to the encoder.
void writeNode(Encoder& encoder, const Node& node, bool scriptStyle);
void writeFields(Encoder& encoder, const Fields& fields);

}  // namespace gxbi
