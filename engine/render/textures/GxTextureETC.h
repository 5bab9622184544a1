// GxTextureETC: the loader of ETC-compressed ".pkm" textures. This platform cannot load them, so
// loadFile always refuses; the texture object asks it once for every ".pkm" name the texture
// cache is given.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/core/base/GxObject.h"

namespace gx {

class GxTextureETC : public GxObject {
public:
    GxTextureETC() = default;

    // Always false, with one log line.
    bool loadFile(const char* path);

    GLuint getName() const { return m_name; }
    uint32_t getWidth() const { return m_width; }
    uint32_t getHeight() const { return m_height; }

private:
    GLuint m_name = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};

}  // namespace gx
