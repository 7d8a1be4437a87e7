// The four-lane section kernels. This file alone is compiled for AVX (no FMA: the products and
// sums stay separate roundings); it is only called where ZCPUFeatures finds AVX.

#include <immintrin.h>

#include "equalizer/vec/ZVecSections.h"

namespace {

struct AVXOps {
    using V = __m256d;
    static constexpr int Lanes = 4;
    static V Load(const double* p) { return _mm256_load_pd(p); }
    static void Store(double* p, V v) { _mm256_store_pd(p, v); }
    static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V Add(V a, V b) { return _mm256_add_pd(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V Offset(V y) { return _mm256_cvtps_pd(_mm_add_ps(_mm256_cvtpd_ps(y), _mm_set1_ps(1e-15f))); }
    static V Narrow(V v) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(v)); }
};

// Two lanes in an SSE register (VEX-encoded here), for the halves of the pairs.
#include "equalizer/vec/ZVecSectionsSSE2.inl"
using HalfOps = SSE2Ops;

// Two sections of two lanes each in an AVX register: the first section's lanes low, the second's
// high.
struct PairOps : AVXOps {
    using Half = HalfOps;
    static V Pack(const double* low, const double* high) {
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_pd(low)), _mm_load_pd(high), 1);
    }
    static void Unpack(V v, double* low, double* high) {
        _mm_store_pd(low, _mm256_castpd256_pd128(v));
        _mm_store_pd(high, _mm256_extractf128_pd(v, 1));
    }
    static void StoreLow(double* p, V v) { _mm_store_pd(p, _mm256_castpd256_pd128(v)); }
    static void StoreHigh(double* p, V v) { _mm_store_pd(p, _mm256_extractf128_pd(v, 1)); }
};

#include "equalizer/vec/ZVecSectionsKernel.inl"

} // namespace

void ZVecSectionsSerialAVX(ZVecSection* sections, int count, double* block, int n) {
    SerialPipelines<SingleRegisters<AVXOps>>(sections, count, block, n);
}

void ZVecSectionsSerialPairsAVX(ZVecSection* sections, int count, double* block, int n) {
    SerialPipelines<PairRegisters<PairOps>>(sections, count, block, n);
}

void ZVecSectionsParallelAVX(ZVecSection* sections, int count, const double* input, double* sum, int n,
                             bool first) {
    ParallelPipelines<SingleRegisters<AVXOps>>(sections, count, input, sum, n, first);
}

void ZVecSectionsParallelPairsAVX(ZVecSection* sections, int count, const double* input, double* sum, int n,
                                  bool first) {
    ParallelPipelines<PairRegisters<PairOps>>(sections, count, input, sum, n, first);
}
