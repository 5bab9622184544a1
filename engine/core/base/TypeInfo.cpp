/*
 * Folds a zero-terminated name, which must not be null, into 32 bits; names differing only in
 * ASCII case share an id.
 */
#include "engine/core/base/TypeInfo.h"

#include <cctype>

namespace gx {

namespace {
constexpr uint32_t kTypeHashPrime = 16777619u;
}  // namespace

uint32_t typeNameHash(const char* typeName)
{
    uint32_t hash = 0;
    for (const char* ch = typeName; *ch != '\0'; ++ch) {
        // toupper is undefined for negative values, hence the cast to unsigned char first.
        hash = (hash * kTypeHashPrime) ^ static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(*ch)));
    }
    return hash;
}

}  // namespace gx
