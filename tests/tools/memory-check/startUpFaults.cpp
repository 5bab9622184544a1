// A stand-in for a library whose start-up code runs an instruction valgrind may not decode, for
// memory-check-test; the build makes one program of it for each pair of these:
//   GX_STAND_IN_RDTSCP           the constructor runs rdtscp (as libhwy's does), which valgrind
//                                3.19 decodes only on a CPU that lists it; without it, an AVX-512
//                                instruction, which it decodes on no CPU
//   GX_STAND_IN_READ_PAST_BLOCK  before that, the constructor reads one byte past a heap block
// Only ever run under valgrind: natively the instruction needs a CPU that has it.
#include <cstdlib>

namespace {

constexpr std::size_t kBlockSize = 128;

__attribute__((constructor)) void startUp()
{
#ifdef GX_STAND_IN_READ_PAST_BLOCK
    char* block = static_cast<char*>(std::malloc(kBlockSize));
    // The empty statements hide the block and the byte read from the optimiser, which would
    // otherwise drop them.
    __asm__ volatile("" : "+r"(block));
    char pastEnd = block[kBlockSize];
    __asm__ volatile("" : : "r"(pastEnd) : "memory");
    std::free(block);
#endif
#ifdef GX_STAND_IN_RDTSCP
    __asm__ volatile("rdtscp" ::: "rax", "rcx", "rdx");
#else
    // vpxord zmm0, zmm0, zmm0 (EVEX-encoded), written as bytes so that no compiler flag is needed.
    __asm__ volatile(".byte 0x62, 0xf1, 0x7d, 0x48, 0xef, 0xc0" ::: "xmm0");
#endif
}

}  // namespace

int main()
{
    return 0;
}
