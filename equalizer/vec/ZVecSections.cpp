/*
 * Runs filter sections over blocks of doubles, picking a kernel by lane count and by what the
 * processor and compiler offer. A block is interleaved: frame k of lane l sits at k * lanes + l.
 * Widening builds such a block from float channels and narrowing writes one back, while the serial
 * and parallel entry points process blocks in between. The remaining helpers mix input into a sum,
 * scale values and bring a section's state up to date without filtering. Several steps round to
 * float on purpose inside double storage, so the precision of intermediate results is part of the
 * behaviour.
 */
#include "equalizer/vec/ZVecSections.h"

#include "core/ZCPUFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

// The AVX kernels, compiled for AVX in their own file.
void ZVecSectionsSerialAVX(ZVecSection* sections, int count, double* block, int n);
// The Pairs kernels take two-lane blocks, the plain ones four-lane blocks. Every call sits behind
// UseAVX, since AVX instructions fault on a processor without them.
void ZVecSectionsSerialPairsAVX(ZVecSection* sections, int count, double* block, int n);
void ZVecSectionsParallelAVX(ZVecSection* sections, int count, const double* input, double* sum, int n,
                             bool first);
void ZVecSectionsParallelPairsAVX(ZVecSection* sections, int count, const double* input, double* sum, int n,
                                  bool first);

namespace {

// The one-lane operation set the kernel templates are instantiated with; ArrayOps reuses its
// Offset and Narrow for each lane, so a change there reaches both.
struct ScalarOps {
    using V = double;
    static constexpr int Lanes = 1;
    static V Load(const double* p) { return *p; }
    static void Store(double* p, V v) { *p = v; }
    static V Mul(V a, V b) { return a * b; }
    static V Add(V a, V b) { return a + b; }
    static V Sub(V a, V b) { return a - b; }
    // The sum is formed in float. A y of 0 becomes about 1e-15, far above the float denormal
    // range, while at y = 1 the offset is below float resolution and only the rounding to float
    // remains.
    static V Offset(V y) { return double(float(y) + 1e-15f); }
    static V Narrow(V v) { return double(float(v)); }
};

#if defined(__SSE2__)
#include "equalizer/vec/ZVecSectionsSSE2.inl"
#endif

// N scalar lanes: four lanes where the processor has no AVX, two where the compiler has no SSE2
// (the arithmetic is the same).
template <int N>
struct ArrayOps {
    struct V {
        double v[N];
    };
    static constexpr int Lanes = N;
    // Builds a result lane by lane. The lambda runs before Each returns, so capturing operands by
    // reference is fine.
    template <class F>
    static V Each(F f) {
        V r;
        for (int i = 0; i < N; ++i)
            r.v[i] = f(i);
        return r;
    }
    static V Load(const double* p) {
        return Each([p](int i) { return p[i]; });
    }
    static void Store(double* p, V a) {
        for (int i = 0; i < N; ++i)
            p[i] = a.v[i];
    }
    static V Mul(V a, V b) {
        return Each([&](int i) { return a.v[i] * b.v[i]; });
    }
    static V Add(V a, V b) {
        return Each([&](int i) { return a.v[i] + b.v[i]; });
    }
    static V Sub(V a, V b) {
        return Each([&](int i) { return a.v[i] - b.v[i]; });
    }
    static V Offset(V y) {
        return Each([&](int i) { return ScalarOps::Offset(y.v[i]); });
    }
    static V Narrow(V a) {
        return Each([&](int i) { return ScalarOps::Narrow(a.v[i]); });
    }
};
#if !defined(__SSE2__)
using SSE2Ops = ArrayOps<2>;
#endif

#include "equalizer/vec/ZVecSectionsKernel.inl"

#if defined(__SSE2__)
// Two sections of one lane each in an SSE2 register, for a single channel.
struct PairOps : SSE2Ops {
    using Half = ScalarOps;
    // The two doubles come from separate addresses, so the values of two sections need not be
    // adjacent or aligned.
    static V Pack(const double* low, const double* high) { return _mm_loadh_pd(_mm_load_sd(low), high); }
    static void Unpack(V v, double* low, double* high) {
        _mm_store_sd(low, v);
        _mm_storeh_pd(high, v);
    }
    // Each of these two writes a single double and leaves the memory beside it untouched.
    static void StoreLow(double* p, V v) { _mm_store_sd(p, v); }
    static void StoreHigh(double* p, V v) { _mm_storeh_pd(p, v); }
};
#endif

} // namespace

// Four lanes are reported only with AVX, yet the functions below still accept 4 without it and
// fall back to ArrayOps<4>. Any other count, such as 3, is refused here and does nothing there.
bool ZVecSectionsHaveLanes(int lanes) {
    return lanes == 1 || lanes == 2 || (lanes == 4 && ZCPUFeatures::UseAVX());
}

// The block is processed in place. The AVX tests must come before the plain tests for the same
// lane count, or the AVX kernels would never be reached.
void ZVecSectionsSerial(ZVecSection* sections, int count, int lanes, double* block, int n) {
    if (count <= 0 || n <= 0) return;
    if (lanes == 1) {
#if defined(__SSE2__)
        SerialPipelines<PairRegisters<PairOps>>(sections, count, block, n);
#else
        Serial<ScalarOps>(sections, count, block, n);
#endif
    } else if (lanes == 2 && ZCPUFeatures::UseAVX())
        ZVecSectionsSerialPairsAVX(sections, count, block, n);
    else if (lanes == 2)
        SerialPipelines<SingleRegisters<SSE2Ops>>(sections, count, block, n);
    else if (lanes == 4 && ZCPUFeatures::UseAVX())
        ZVecSectionsSerialAVX(sections, count, block, n);
    else if (lanes == 4)
        Serial<ArrayOps<4>>(sections, count, block, n);
}

void ZVecSectionsParallel(ZVecSection* sections, int count, int lanes, const double* input, double* sum,
                          int n, bool first) {
    // With no sections sum is not written even when first is set, so the caller cannot rely on
    // this call to initialise it.
    if (count <= 0 || n <= 0) return;
    if (lanes == 1) {
#if defined(__SSE2__)
        ParallelPipelines<PairRegisters<PairOps>>(sections, count, input, sum, n, first);
#else
        Parallel<ScalarOps>(sections, count, input, sum, n, first);
#endif
    } else if (lanes == 2 && ZCPUFeatures::UseAVX())
        ZVecSectionsParallelPairsAVX(sections, count, input, sum, n, first);
    else if (lanes == 2)
        ParallelPipelines<SingleRegisters<SSE2Ops>>(sections, count, input, sum, n, first);
    else if (lanes == 4 && ZCPUFeatures::UseAVX())
        ZVecSectionsParallelAVX(sections, count, input, sum, n, first);
    else if (lanes == 4)
        Parallel<ArrayOps<4>>(sections, count, input, sum, n, first);
}

// The vector loops store with aligned instructions, so block must be 16-byte aligned for 2 or 4
// lanes; the channels may have any alignment.
void ZVecSectionsWiden(const float* const* channels, int offset, int lanes, double* block, int n) {
    int i = 0;
#if defined(__SSE2__)
    if (lanes == 2) {
        const float *a = channels[0] + offset, *b = channels[1] + offset;
        for (; i + 4 <= n; i += 4) {
            const __m128 x = _mm_loadu_ps(a + i), y = _mm_loadu_ps(b + i);
            // Interleaving gives lo = a0 b0 a1 b1 and hi = a2 b2 a3 b3. The conversion reads only
            // the lower two floats, so movehl first brings the upper pair down.
            const __m128 lo = _mm_unpacklo_ps(x, y), hi = _mm_unpackhi_ps(x, y);
            double* d = block + i * 2;
            _mm_store_pd(d, _mm_cvtps_pd(lo));
            _mm_store_pd(d + 2, _mm_cvtps_pd(_mm_movehl_ps(lo, lo)));
            _mm_store_pd(d + 4, _mm_cvtps_pd(hi));
            _mm_store_pd(d + 6, _mm_cvtps_pd(_mm_movehl_ps(hi, hi)));
        }
    } else if (lanes == 4) {
        const float *a = channels[0] + offset, *b = channels[1] + offset, *c = channels[2] + offset,
                    *e = channels[3] + offset;
        for (; i + 4 <= n; i += 4) {
            __m128 r0 = _mm_loadu_ps(a + i), r1 = _mm_loadu_ps(b + i), r2 = _mm_loadu_ps(c + i),
                   r3 = _mm_loadu_ps(e + i);
            // Turns four channel rows into four frame rows, each holding one sample of every
            // channel in lane order.
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            double* d = block + i * 4;
            const __m128 rows[4] = {r0, r1, r2, r3};
            for (int k = 0; k < 4; ++k) {
                _mm_store_pd(d + 4 * k, _mm_cvtps_pd(rows[k]));
                _mm_store_pd(d + 4 * k + 2, _mm_cvtps_pd(_mm_movehl_ps(rows[k], rows[k])));
            }
        }
    }
#endif
    // Finishes the frames the vector loops left: with n = 10 they cover 0 to 7 and this does 8 and
    // 9. For other lane counts, or without SSE2, i is still 0 and this does everything.
    for (int l = 0; l < lanes; ++l) {
        const float* in = channels[l] + offset;
        for (int k = i; k < n; ++k)
            block[k * lanes + l] = double(in[k]);
    }
}

// The inverse of the widening, with the same 16-byte alignment needed for block in the vector
// paths.
void ZVecSectionsNarrow(const double* block, int lanes, float* const* channels, int offset, int n) {
    int i = 0;
#if defined(__SSE2__)
    if (lanes == 2) {
        float *a = channels[0] + offset, *b = channels[1] + offset;
        for (; i + 4 <= n; i += 4) {
            const double* d = block + i * 2;
            const __m128 f01 = _mm_movelh_ps(_mm_cvtpd_ps(_mm_load_pd(d)), _mm_cvtpd_ps(_mm_load_pd(d + 2)));
            const __m128 f23 =
                _mm_movelh_ps(_mm_cvtpd_ps(_mm_load_pd(d + 4)), _mm_cvtpd_ps(_mm_load_pd(d + 6)));
            // f01 holds a0 b0 a1 b1 and f23 holds a2 b2 a3 b3; the even positions form channel a
            // and the odd ones channel b.
            _mm_storeu_ps(a + i, _mm_shuffle_ps(f01, f23, _MM_SHUFFLE(2, 0, 2, 0)));
            _mm_storeu_ps(b + i, _mm_shuffle_ps(f01, f23, _MM_SHUFFLE(3, 1, 3, 1)));
        }
    } else if (lanes == 4) {
        float *a = channels[0] + offset, *b = channels[1] + offset, *c = channels[2] + offset,
              *e = channels[3] + offset;
        for (; i + 4 <= n; i += 4) {
            const double* d = block + i * 4;
            __m128 r[4];
            for (int k = 0; k < 4; ++k)
                r[k] = _mm_movelh_ps(_mm_cvtpd_ps(_mm_load_pd(d + 4 * k)),
                                     _mm_cvtpd_ps(_mm_load_pd(d + 4 * k + 2)));
            _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
            _mm_storeu_ps(a + i, r[0]);
            _mm_storeu_ps(b + i, r[1]);
            _mm_storeu_ps(c + i, r[2]);
            _mm_storeu_ps(e + i, r[3]);
        }
    }
#endif
    for (int l = 0; l < lanes; ++l) {
        float* out = channels[l] + offset;
        for (int k = i; k < n; ++k)
            out[k] = float(block[k * lanes + l]);
    }
}

// values counts doubles over all lanes, not frames. The first input is copied at full double
// precision; later ones are added in float, so adding 1e-9 to 1.0 leaves 1.0.
void ZVecSectionsAddInput(const double* input, double* sum, int values, bool first) {
    if (first) {
        for (int i = 0; i < values; ++i)
            sum[i] = input[i];
        return;
    }
    for (int i = 0; i < values; ++i)
        sum[i] = double(float(sum[i]) + float(input[i]));
}

// The product is taken in float, so even k = 1 rounds the values to float precision.
void ZVecSectionsScale(double* v, int values, float k) {
    for (int i = 0; i < values; ++i)
        v[i] = double(float(v[i]) * k);
}

// Leaves the section's state as if it had passed the block through unchanged, so inputs and
// outputs share the same history. With lanes = 2, n = 3 and l = 1, last is block[5] and before is
// block[3].
void ZVecSectionsFollowIdentity(ZVecSection& section, int lanes, const double* block, int n) {
    if (n <= 0) return;
    for (int l = 0; l < lanes; ++l) {
        const double last = block[(n - 1) * lanes + l];
        // A single-frame block has no earlier frame, so the old x1 moves back one place; it must
        // be read before the next line overwrites it.
        const double before = n >= 2 ? block[(n - 2) * lanes + l] : section.x1[l];
        section.x1[l] = section.y1[l] = last;
        section.x2[l] = section.y2[l] = before;
    }
}
