#include "equalizer/vec/ZVecSections.h"

#include "core/ZCPUFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The AVX kernels, compiled for AVX in their own file.
void ZVecSectionsSerialAVX(ZVecSection* sections, int count, double* block, int n);
void ZVecSectionsSerialPairsAVX(ZVecSection* sections, int count, double* block, int n);
void ZVecSectionsParallelAVX(ZVecSection* sections, int count, const double* input, double* sum, int n,
                             bool first);

namespace {

struct ScalarOps {
    using V = double;
    static constexpr int Lanes = 1;
    static V Load(const double* p) { return *p; }
    static void Store(double* p, V v) { *p = v; }
    static V Mul(V a, V b) { return a * b; }
    static V Add(V a, V b) { return a + b; }
    static V Sub(V a, V b) { return a - b; }
    static V Offset(V y) { return double(float(y) + 1e-15f); }
    static V Narrow(V v) { return double(float(v)); }
};

#if defined(__SSE2__)
struct SSE2Ops {
    using V = __m128d;
    static constexpr int Lanes = 2;
    static V Load(const double* p) { return _mm_load_pd(p); }
    static void Store(double* p, V v) { _mm_store_pd(p, v); }
    static V Mul(V a, V b) { return _mm_mul_pd(a, b); }
    static V Add(V a, V b) { return _mm_add_pd(a, b); }
    static V Sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V Offset(V y) { return _mm_cvtps_pd(_mm_add_ps(_mm_cvtpd_ps(y), _mm_set1_ps(1e-15f))); }
    static V Narrow(V v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }
};
#else
// Two scalar lanes where the compiler has no SSE2 (the arithmetic is the same).
struct SSE2Ops {
    struct V {
        double v[2];
    };
    static constexpr int Lanes = 2;
    static V Load(const double* p) { return {{p[0], p[1]}}; }
    static void Store(double* p, V a) { p[0] = a.v[0], p[1] = a.v[1]; }
    static V Mul(V a, V b) { return {{a.v[0] * b.v[0], a.v[1] * b.v[1]}}; }
    static V Add(V a, V b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1]}}; }
    static V Sub(V a, V b) { return {{a.v[0] - b.v[0], a.v[1] - b.v[1]}}; }
    static V Offset(V y) { return {{ScalarOps::Offset(y.v[0]), ScalarOps::Offset(y.v[1])}}; }
    static V Narrow(V a) { return {{ScalarOps::Narrow(a.v[0]), ScalarOps::Narrow(a.v[1])}}; }
};
#endif

#include "equalizer/vec/ZVecSectionsKernel.inl"

#if defined(__SSE2__)
// Two sections of one lane each in an SSE2 register, for a single channel.
struct PairOps : SSE2Ops {
    using Half = ScalarOps;
    static V Pack(const double* low, const double* high) { return _mm_loadh_pd(_mm_load_sd(low), high); }
    static void Unpack(V v, double* low, double* high) {
        _mm_store_sd(low, v);
        _mm_storeh_pd(high, v);
    }
    static void StoreLow(double* p, V v) { _mm_store_sd(p, v); }
    static void StoreHigh(double* p, V v) { _mm_storeh_pd(p, v); }
};
#endif

} // namespace

bool ZVecSectionsHaveLanes(int lanes) {
    return lanes == 1 || lanes == 2 || (lanes == 4 && ZCPUFeatures::UseAVX());
}

void ZVecSectionsSerial(ZVecSection* sections, int count, int lanes, double* block, int n) {
    if (count <= 0 || n <= 0) return;
    if (lanes == 1) {
#if defined(__SSE2__)
        SerialPairs<PairOps>(sections, count, block, n);
#else
        Serial<ScalarOps>(sections, count, block, n);
#endif
    } else if (lanes == 2 && ZCPUFeatures::UseAVX())
        ZVecSectionsSerialPairsAVX(sections, count, block, n);
    else if (lanes == 2)
        Serial<SSE2Ops>(sections, count, block, n);
    else if (lanes == 4)
        ZVecSectionsSerialAVX(sections, count, block, n);
}

void ZVecSectionsParallel(ZVecSection* sections, int count, int lanes, const double* input, double* sum,
                          int n, bool first) {
    if (count <= 0 || n <= 0) return;
    if (lanes == 1)
        Parallel<ScalarOps>(sections, count, input, sum, n, first);
    else if (lanes == 2)
        Parallel<SSE2Ops>(sections, count, input, sum, n, first);
    else if (lanes == 4)
        ZVecSectionsParallelAVX(sections, count, input, sum, n, first);
}

void ZVecSectionsAddInput(const double* input, double* sum, int values, bool first) {
    if (first) {
        for (int i = 0; i < values; ++i)
            sum[i] = input[i];
        return;
    }
    for (int i = 0; i < values; ++i)
        sum[i] = double(float(sum[i]) + float(input[i]));
}

void ZVecSectionsScale(double* v, int values, float k) {
    for (int i = 0; i < values; ++i)
        v[i] = double(float(v[i]) * k);
}

void ZVecSectionsFollowIdentity(ZVecSection& section, int lanes, const double* block, int n) {
    if (n <= 0) return;
    for (int l = 0; l < lanes; ++l) {
        const double last = block[(n - 1) * lanes + l];
        const double before = n >= 2 ? block[(n - 2) * lanes + l] : section.x1[l];
        section.x1[l] = section.y1[l] = last;
        section.x2[l] = section.y2[l] = before;
    }
}
