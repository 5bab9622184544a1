// Property lists from memory, XML and binary, as the file utilities read them from files.
#include <cstddef>
#include <cstdint>

#include "engine/core/base/GxArray.h"
#include "engine/core/base/GxDictionary.h"
#include "engine/platform/files/GxPropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gx::gxSafeRelease(gx::GxPropertyList::dictionaryFromMemory(data, size));
    gx::gxSafeRelease(gx::GxPropertyList::arrayFromMemory(data, size));
    return 0;
}
