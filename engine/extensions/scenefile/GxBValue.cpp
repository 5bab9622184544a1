/*
 * Boxes a value under a type tag that is fixed at construction. Ints, bools and bytes share m_int,
 * so the number getters need to tell only floats apart.
 */
#include "engine/extensions/scenefile/GxBValue.h"

namespace gx::extension {

GxBValue* GxBValue::make(Type type)
{
    auto* value = new GxBValue(type);
    value->autorelease();
    return value;
}

GxBValue* GxBValue::createInt(int value)
{
    GxBValue* boxed = make(kTypeInt);
    boxed->m_int = value;
    return boxed;
}

GxBValue* GxBValue::createFloat(float value)
{
    GxBValue* boxed = make(kTypeFloat);
    boxed->m_float = value;
    return boxed;
}

GxBValue* GxBValue::createBool(bool value)
{
    GxBValue* boxed = make(kTypeBool);
    // Stored as exactly 1 because boolValue compares with 1.
    boxed->m_int = value ? 1 : 0;
    return boxed;
}

GxBValue* GxBValue::createByte(uint8_t value)
{
    GxBValue* boxed = make(kTypeByte);
    boxed->m_int = value;
    return boxed;
}

GxBValue* GxBValue::createString(const std::string& text)
{
    GxBValue* boxed = make(kTypeString);
    boxed->m_text = text;
    return boxed;
}

int GxBValue::intValue() const
{
    // A float of -2.9 gives -2; a text gives 0, since its m_int is never set.
    return m_type == kTypeFloat ? static_cast<int>(m_float) : m_int;
}

float GxBValue::floatValue() const
{
    return m_type == kTypeFloat ? m_float : static_cast<float>(m_int);
}

}  // namespace gx::extension
