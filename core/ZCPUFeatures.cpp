#include "core/ZCPUFeatures.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

bool ZCPUFeatures::SSE = false;
bool ZCPUFeatures::SSE2 = false;
bool ZCPUFeatures::SSE3 = false;
bool ZCPUFeatures::SSSE3 = false;
bool ZCPUFeatures::SSE41 = false;
bool ZCPUFeatures::SSE42 = false;
bool ZCPUFeatures::AVX = false;
bool ZCPUFeatures::forcePlain_ = false;
bool ZCPUFeatures::holdToSSE2_ = false;

void ZCPUFeatures::SetFromFeatureWords(uint32_t ecx, uint32_t edx) {
    SSE = (edx >> 25) & 1;
    SSE2 = (edx >> 26) & 1;
    SSE3 = ecx & 1;
    SSSE3 = (ecx >> 9) & 1;
    SSE41 = (ecx >> 19) & 1;
    SSE42 = (ecx >> 20) & 1;
}

void ZCPUFeatures::SetAVXFromWords(uint32_t ecx, uint64_t xcr0) {
    const bool avx = (ecx >> 28) & 1, osxsave = (ecx >> 27) & 1;
    AVX = avx && osxsave && (xcr0 & 6) == 6;
}

void ZCPUFeatures::Detect() {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
#if defined(__i386__) || defined(__x86_64__)
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) ecx = edx = 0;
#endif
    SetFromFeatureWords(ecx, edx);
    uint64_t xcr0 = 0;
#if defined(__i386__) || defined(__x86_64__)
    if ((ecx >> 27) & 1) {
        uint32_t lo = 0, hi = 0;
        __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        xcr0 = uint64_t(hi) << 32 | lo;
    }
#endif
    SetAVXFromWords(ecx, xcr0);
}

// The flags are needed before any audio runs; the library entry may call Detect again. The flags
// live in this file, so whoever reads them also links this initialiser.
static struct ZCPUFeaturesAtLoad {
    ZCPUFeaturesAtLoad() { ZCPUFeatures::Detect(); }
} cpuFeaturesAtLoad;
