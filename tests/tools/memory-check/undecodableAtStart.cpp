// A stand-in for a library whose start-up code runs an instruction valgrind cannot decode on this
// CPU (libhwy's rdtscp where the CPU does not list it): its constructor runs an AVX-512 instruction,
// which valgrind 3.19 decodes on no CPU. Only ever run under valgrind, by memory-check-test: natively
// it would need a CPU with AVX-512.
namespace {

__attribute__((constructor)) void startUp()
{
    // vpxord zmm0, zmm0, zmm0 (EVEX-encoded), written as bytes so that no compiler flag is needed.
    __asm__ volatile(".byte 0x62, 0xf1, 0x7d, 0x48, 0xef, 0xc0" ::: "xmm0");
}

}  // namespace

int main()
{
    return 0;
}
