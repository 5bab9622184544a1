// GxBValue: one boxed value of a scene file (an int, a float, a bool, a byte or a text). Custom
// properties handed to the game's screens, keyframe values and the remembered base values of
// animated properties are kept in it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/base/GxObject.h"

namespace gx::extension {

class GxBValue : public GxObject {
public:
    enum Type : int {
        kTypeInt = 0,
        kTypeFloat = 1,
        kTypeBool = 2,
        kTypeByte = 3,
        kTypeString = 4,
    };

    // Creation (each autoreleased)
    static GxBValue* createInt(int value);
    static GxBValue* createFloat(float value);
    static GxBValue* createBool(bool value);
    static GxBValue* createByte(uint8_t value);
    static GxBValue* createString(const std::string& text);

    // Properties
    Type type() const { return m_type; }
    // The number as an int; a float value is truncated toward zero.
    int intValue() const;
    // The number as a float; int, bool and byte values are converted.
    float floatValue() const;
    // True only when the held int is exactly 1.
    bool boolValue() const { return intValue() == 1; }
    // The low byte of the held int.
    uint8_t byteValue() const { return static_cast<uint8_t>(intValue() & 0xFF); }
    // Empty unless the value is a text.
    const std::string& stringValue() const { return m_text; }

private:
    explicit GxBValue(Type type)
        : m_type(type)
    {
    }
    static GxBValue* make(Type type);

    Type m_type;
    int m_int = 0;
    float m_float = 0.0f;
    std::string m_text;
};

}  // namespace gx::extension
