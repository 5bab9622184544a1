// Allocation helpers of the engine's plain storage. Running out of memory for engine storage
// cannot be recovered from (the hash tables end the process too), so these log and abort
// instead of handing back a null block that would be written through later.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gx {

void* gxCheckedMalloc(size_t size);
void* gxCheckedCalloc(size_t count, size_t size);
void* gxCheckedRealloc(void* block, size_t size);
// Doubles a capacity, ending the process when it would no longer fit in 32 bits.
uint32_t gxDoubledCapacity(uint32_t capacity);

}  // namespace gx
