// A stand-in for a run the memory checks must fail, for memory-check-test:
//   gx-memory-faults              does nothing wrong
//   gx-memory-faults overrun      writes one byte past a 128-byte heap block, then frees it
//   gx-memory-faults undecodable  runs an instruction valgrind cannot decode (AVX-512), after
//                                 start-up; only ever run under valgrind
// Natively the overrun goes unnoticed: glibc's allocator rounds a block of 128 bytes up, so the byte
// past it is still inside the chunk; only a memory check sees it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const char* fault = argc > 1 ? argv[1] : "";
    if (std::strcmp(fault, "overrun") == 0) {
        char* block = static_cast<char*>(std::malloc(128));
        // The empty statements hide the block from the optimiser, which would otherwise drop it.
        __asm__ volatile("" : "+r"(block));
        std::memset(block, 0, 128);
        block[128] = 1;
        __asm__ volatile("" : : "r"(block) : "memory");
        std::free(block);
    } else if (std::strcmp(fault, "undecodable") == 0) {
        __asm__ volatile(".byte 0x62, 0xf1, 0x7d, 0x48, 0xef, 0xc0" ::: "xmm0");
    } else if (*fault != '\0') {
        std::fprintf(stderr, "unknown fault %s\n", fault);
        return 2;
    }
    return 0;
}
