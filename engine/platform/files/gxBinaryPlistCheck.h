// A structural check of binary property lists made before libplist parses them. libplist copies
// an object once for every reference to it and recurses once per nesting level, so a few hundred
// bytes of shared references can expand into billions of nodes and a long chain can exhaust the
// stack. The check walks the object graph without recursion, bounds-checking every offset, count
// and reference, and refuses cycles, deep nesting, large expansions and dictionary keys libplist
// cannot hand out (a key that is not text, or holds a zero character, on which libplist aborts).
#pragma once

#include <cstddef>
#include <cstdint>

namespace gx {

// True when the binary property list's objects stay within `maxDepth` nesting levels and expand
// into at most `maxNodes` nodes. False, with one log line, for anything else or damaged data.
bool binaryPlistIsBounded(const uint8_t* data, size_t size, int maxDepth, uint64_t maxNodes);

}  // namespace gx
