// A run-time type id for the classes that others must recognise without a dynamic cast across
// library boundaries (the director, the call-function actions, the file utilities): a 32-bit
// hash of the class's type name, computed once per class.
#pragma once

#include <cstdint>

namespace gx {

class TypeInfo {
public:
    virtual ~TypeInfo() = default;
    virtual uint32_t getTypeId() = 0;
};

// h = (h * 16777619) XOR toupper(ch) over the name's characters, in 32-bit unsigned arithmetic.
uint32_t typeNameHash(const char* typeName);

}  // namespace gx
