// A structural check of binary property lists made before libplist parses them. libplist copies
// an object once for every reference to it and recurses once per nesting level, so a few hundred
// bytes of shared references can expand into billions of nodes and a long chain can exhaust the
// stack. Text and data are copied once per reference too: a string of 20 KB shared by 20,000
// references is 400 MB. The check walks the object graph without recursion, bounds-checking every
// offset, count and reference, and refuses cycles, deep nesting, expansions into too many nodes or
// too many bytes of text and data, and dictionary keys libplist cannot hand out (a key that is not
// text, or holds a zero character, on which libplist aborts).
#pragma once

#include <cstddef>
#include <cstdint>

namespace gx {

struct BinaryPlistLimits {
    int maxDepth;
    uint64_t maxNodes;
    // The text and data libplist would copy out, counted once for every reference that reaches
    // them, UTF-16 text as the UTF-8 it becomes.
    uint64_t maxCopiedBytes;
};

// True when the binary property list's objects stay within the limits. False, with one log line,
// for anything else or damaged data.
bool binaryPlistIsBounded(const uint8_t* data, size_t size, const BinaryPlistLimits& limits);

}  // namespace gx
