// GxData: a reference-counted block of bytes. The scene-file reader keeps the whole file it decodes
// in one, taking the buffer the file was read into, so the bytes live as long as the reader that
// reads them and the file is held once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/base/GxObject.h"

namespace gx::extension {

class GxData : public GxObject {
public:
    // Creation
    // Copies `size` bytes; a null pointer or a negative size gives no bytes.
    GxData(const uint8_t* bytes, int size);
    // Takes the buffer as it is; a null buffer or a size below 1 gives no bytes.
    GxData(std::unique_ptr<uint8_t[]> bytes, int size);
    ~GxData() override;

    // Properties
    // Null when the data holds no bytes.
    const uint8_t* bytes() const { return m_bytes.get(); }
    int size() const { return m_size; }

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    int m_size = 0;
};

}  // namespace gx::extension
