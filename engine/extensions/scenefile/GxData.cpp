/*
 * Fills a byte block either by copying or by taking over a buffer; refused input leaves a null
 * pointer and size 0 together.
 */
#include "engine/extensions/scenefile/GxData.h"

#include <cstring>
#include <utility>

namespace gx::extension {

GxData::GxData(const uint8_t* bytes, int size)
{
    if (bytes == nullptr || size <= 0) {
        return;
    }
    m_bytes.reset(new uint8_t[static_cast<size_t>(size)]);
    std::memcpy(m_bytes.get(), bytes, static_cast<size_t>(size));
    m_size = size;
}

GxData::GxData(std::unique_ptr<uint8_t[]> bytes, int size)
{
    // A buffer refused for its size is freed with the parameter.
    if (bytes == nullptr || size <= 0) {
        return;
    }
    m_bytes = std::move(bytes);
    m_size = size;
}

GxData::~GxData() = default;

}  // namespace gx::extension
