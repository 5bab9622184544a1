// The sources of the eight built-in shader programs with their keys and attribute bindings, in
// type order. The shader cache builds one program from each entry.
#pragma once

#include <GLES2/gl2.h>

#include <array>

namespace gx {

struct BuiltinShaderAttribute {
    const char* name;
    GLuint index;
};

struct BuiltinShader {
    const char* key;
    const char* vertexSource;
    const char* fragmentSource;
    // The first attributeCount entries are bound, in this order.
    std::array<BuiltinShaderAttribute, 3> attributes;
    int attributeCount;
};

constexpr int kBuiltinShaderCount = 8;

// Entry i is the built-in program of type i.
const BuiltinShader& builtinShader(int type);

}  // namespace gx
