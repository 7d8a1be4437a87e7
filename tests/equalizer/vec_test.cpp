// Vector kernels: SSE and forced plain paths against the element loop, every count 0-67 and
// every start offset 0-3; the ramps and the processor feature bits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "core/ZCPUFeatures.h"
#include "core/ZVec.h"
#include "core/ZVector.h"
#include "equalizer/vec/ZVecRamps.h"

namespace {

// 16-byte aligned buffers with a chosen start offset.
struct Buffer {
    // Sixteen bytes are four floats, so offsets 0 to 3 give every alignment a float can have. The
    // largest use ends at element 3 + 67 = 70, which leaves spare elements behind it to reveal
    // writes past the end.
    alignas(16) float data[96];
    float* At(int offset) { return data + offset; }
};

// The same seed gives the same numbers, so a failure can be repeated. The generator relies on
// unsigned wrap-around. Its part lies between -16 and 16, and adding 1 / (i + 3), a third for the
// first element, brings in fractions a float must round, so a different order of operations can
// show in the last bit.
void Fill(float* p, int n, uint32_t seed) {
    for (int i = 0; i < n; ++i) {
        seed = seed * 214013 + 2531011;
        p[i] = float(int((seed >> 16) & 0x7fff) - 16384) / 1024.0f + 1.0f / float(i + 3);
    }
}

// Comparing bytes is stricter than ==, as 0 and -0 count as different; with n = 0 the result is
// true.
bool SameBits(const float* a, const float* b, int n) {
    return std::memcmp(a, b, n * sizeof(float)) == 0;
}

// Runs f once on each path; restores the switch.
void BothPaths(const std::function<void(bool plain)>& f) {
    // An ASSERT that fails inside f leaves only f, so the second path still runs and the switch is
    // still restored. The switch is global, and tests that follow would otherwise stay on the
    // plain path.
    for (bool plain : {false, true}) {
        ZCPUFeatures::ForcePlainPaths(plain);
        f(plain);
    }
    ZCPUFeatures::ForcePlainPaths(false);
}

} // namespace

TEST(ZVec, DetectionFindsSSEOnThisMachine) {
    ZCPUFeatures::Detect();
    EXPECT_TRUE(ZCPUFeatures::SSE);
    EXPECT_TRUE(ZCPUFeatures::SSE2);
    EXPECT_TRUE(ZCPUFeatures::UseSSE());
    // Forcing the plain paths has to win over the detected features.
    ZCPUFeatures::ForcePlainPaths(true);
    EXPECT_FALSE(ZCPUFeatures::UseSSE());
    ZCPUFeatures::ForcePlainPaths(false);
}

TEST(ZVec, FeatureBitsComeFromTheirPositions) {
    struct Case {
        uint32_t ecx, edx;
        bool sse, sse2, sse3, ssse3, sse41, sse42;
    };
    // The bits are those of CPUID leaf 1. The single-bit rows show that each flag reads its own
    // bit; the last row sets every bit except these six and must find no feature.
    const Case cases[] = {
        {0, 1u << 25, true, false, false, false, false, false},
        {0, 1u << 26, false, true, false, false, false, false},
        {1u << 0, 0, false, false, true, false, false, false},
        {1u << 9, 0, false, false, false, true, false, false},
        {1u << 19, 0, false, false, false, false, true, false},
        {1u << 20, 0, false, false, false, false, false, true},
        {~((1u << 0) | (1u << 9) | (1u << 19) | (1u << 20)), ~((1u << 25) | (1u << 26)), false, false, false,
         false, false, false},
    };
    for (const Case& c : cases) {
        ZCPUFeatures::SetFromFeatureWords(c.ecx, c.edx);
        EXPECT_EQ(ZCPUFeatures::SSE, c.sse);
        EXPECT_EQ(ZCPUFeatures::SSE2, c.sse2);
        EXPECT_EQ(ZCPUFeatures::SSE3, c.sse3);
        EXPECT_EQ(ZCPUFeatures::SSSE3, c.ssse3);
        EXPECT_EQ(ZCPUFeatures::SSE41, c.sse41);
        EXPECT_EQ(ZCPUFeatures::SSE42, c.sse42);
    }
    // The flags are global, so the processor's real features are read again after the invented
    // words.
    ZCPUFeatures::Detect();
}

TEST(ZVec, ElementwiseKernelsMatchTheElementLoopBitForBit) {
    // All kernels share one signature so that a single loop can drive them; those that work in
    // place read the destination as their input and ignore a and b.
    struct Kernel {
        const char* name;
        std::function<void(float*dst, const float*a, const float*b, int n)> run, reference;
    };
    const float k = 0.7312f, kb = -1.377f, low = -3.5f, high = 7.25f;
    const Kernel kernels[] = {
        {"MulC", [&](float* d, const float*, const float*, int n) { ZVecMulC(d, n, k); },
         [&](float* d, const float*, const float*, int n) {
             for (int i = 0; i < n; ++i)
                 d[i] = d[i] * k;
         }},
        {"MulCTo", [&](float* d, const float* a, const float*, int n) { ZVecMulCTo(d, a, n, k); },
         [&](float* d, const float* a, const float*, int n) {
             for (int i = 0; i < n; ++i)
                 d[i] = a[i] * k;
         }},
        {"AddProductC", [&](float* d, const float* a, const float*, int n) { ZVecAddProductC(d, a, n, k); },
         [&](float* d, const float* a, const float*, int n) {
             // The product is rounded before it is added, so a kernel that fused the two steps
             // could differ in the last bit.
             for (int i = 0; i < n; ++i)
                 d[i] = d[i] + a[i] * k;
         }},
        {"Clamp", [&](float* d, const float*, const float*, int n) { ZVecClamp(d, n, low, high); },
         [&](float* d, const float*, const float*, int n) {
             for (int i = 0; i < n; ++i)
                 d[i] = std::min(std::max(d[i], low), high);
         }},
        {"Mix2", [&](float* d, const float* a, const float* b, int n) { ZVecMix2(d, a, k, b, kb, n); },
         [&](float* d, const float* a, const float* b, int n) {
             for (int i = 0; i < n; ++i)
                 d[i] = a[i] * k + b[i] * kb;
         }},
        {"ZVector::Mix2",
         [&](float* d, const float* a, const float* b, int n) { ZVector::Mix2(d, a, k, b, kb, n); },
         [&](float* d, const float* a, const float* b, int n) {
             for (int i = 0; i < n; ++i)
                 d[i] = a[i] * k + b[i] * kb;
         }},
    };
    for (const Kernel& kernel : kernels)
        BothPaths([&](bool plain) {
            for (int n = 0; n <= 67; ++n)
                for (int dOff = 0; dOff < 4; ++dOff) {
                    // For n = 5 and dOff = 2 this gives a the offset 3 and b the offset 0. When n
                    // is a multiple of 4, a has the destination's alignment, so the loop meets
                    // matching and differing alignments.
                    const int sOff = (dOff + n) % 4; // sources misaligned against the destination
                    Buffer d, want, a, b;
                    Fill(d.data, 96, 1 + n);
                    Fill(a.data, 96, 100 + n);
                    Fill(b.data, 96, 200 + n);
                    // The reference must start from the same contents, both because some kernels
                    // read the destination and because the elements outside the range are compared
                    // too.
                    std::memcpy(want.data, d.data, sizeof d.data);
                    kernel.run(d.At(dOff), a.At(sOff), b.At(3 - sOff), n);
                    kernel.reference(want.At(dOff), a.At(sOff), b.At(3 - sOff), n);
                    // The whole buffer is compared, not just n elements, so a write before or
                    // after the range fails as well.
                    ASSERT_TRUE(SameBits(d.data, want.data, 96))
                        << kernel.name << (plain ? " plain" : " sse") << " n " << n << " offset " << dOff;
                }
        });
}

// The sum in the documented partial-sum order.
static float ReferenceSum(const float* p, int n) {
    // The head is the number of elements before the next 16-byte boundary. A pointer one float
    // past a boundary with n = 10 has a head of 3, a body of 4 and a tail of 3; with n = 2 the
    // head is cut to 2 and nothing remains.
    int head = int((reinterpret_cast<uintptr_t>(p) & 15) / 4);
    head = head ? 4 - head : 0;
    if (head > n) head = n;
    const int rest = n - head, body = rest - rest % 4;
    // Four partial sums stand for the four lanes of an SSE register; head and tail both go into
    // the first.
    float s[4] = {0, 0, 0, 0};
    for (int i = 0; i < head; ++i)
        s[0] += p[i];
    for (int i = 0; i < body; ++i)
        s[i % 4] += p[head + i];
    for (int i = head + body; i < n; ++i)
        s[0] += p[i];
    // Float addition is not associative, so the partial sums must be joined in exactly this order
    // to give the same bits.
    return (s[0] + s[2]) + (s[1] + s[3]);
}

TEST(ZVec, ReductionsMatchTheirReferences) {
    BothPaths([&](bool plain) {
        for (int n = 0; n <= 67; ++n)
            for (int off = 0; off < 4; ++off) {
                Buffer b;
                Fill(b.data, 96, 300 + n);
                const float* p = b.At(off);
                // Starting at -1 reveals a kernel that leaves the result unwritten for n = 0,
                // where the reference is 0.
                float sum = -1;
                ZVecSum(p, n, &sum);
                const float want = ReferenceSum(p, n);
                ASSERT_EQ(std::memcmp(&sum, &want, 4), 0)
                    << (plain ? "plain" : "sse") << " n " << n << " " << off;
                // Counts below four are left to the edge case test for the maximum.
                if (n < 4) continue;
                float m = -1, wantMax = 0;
                for (int i = 0; i < n; ++i)
                    wantMax = std::max(wantMax, std::fabs(p[i]));
                ZVecMaxAbs(p, n, &m);
                ASSERT_EQ(m, wantMax) << (plain ? "plain" : "sse") << " n " << n << " " << off;
            }
    });
}

TEST(ZVec, EdgeCasesOfMaxAbsAndClamp) {
    BothPaths([&](bool plain) {
        alignas(16) float v[4] = {-3, 1, 2, 0.5f};
        float m = 0;
        ZVecMaxAbs(v, 4, &m);
        EXPECT_EQ(m, 3);
        // The old value 5 must be overwritten with 0 when the count is zero or negative.
        m = 5;
        ZVecMaxAbs(v, 0, &m);
        EXPECT_EQ(m, 0);
        ZVecMaxAbs(v, -2, &m);
        EXPECT_EQ(m, 0);
        ZVecMaxAbs(v, 2, &m); // below four elements: the plain loop
        EXPECT_EQ(m, 3);
        // The framework's wrapper: the routine from four elements, 0 for none.
        EXPECT_EQ(ZVector::MaxAbs(v, 4), 3);
        EXPECT_EQ(ZVector::MaxAbs(v, 2), 3);
        EXPECT_EQ(ZVector::MaxAbs(v, 0), 0);
        EXPECT_EQ(ZVector::MaxAbs(v, -3), 0);

        alignas(16) float c[21];
        Fill(c, 21, 9);
        // The upper limit is applied last and wins: min(max(x, 2), -2) is -2 for every x. The 21
        // elements make five groups of four and one left over.
        ZVecClamp(c, 21, 2, -2); // low above high
        for (float x : c)
            EXPECT_EQ(x, -2) << plain;
    });
}

TEST(ZVecRamps, EachRampInDoubleAndFloat) {
    // Coefficients start with the highest power, so this is x squared at 0, 0.5, 1 and 1.5. These
    // values are exact in binary and can be compared with ==.
    const double quadratic[3] = {1, 0, 0};
    double d[4];
    float f[4];
    const double x0 = 0, dx = 0.5;
    ZVecQuadraticRamp(quadratic, d, x0, dx, 4);
    ZVecQuadraticRampFloat(quadratic, f, x0, dx, 4);
    const double want[4] = {0, 0.25, 1, 2.25};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d[i], want[i]);
        EXPECT_EQ(f[i], float(want[i]));
    }

    // Each coefficient in its place: x0 = 1, dx = 1 gives x = 1, 2, 3.
    const double cubic[4] = {2, 3, 5, 7};      // 2x^3 + 3x^2 + 5x + 7
    const double quartic[5] = {1, 2, 3, 5, 7}; // x^4 + 2x^3 + 3x^2 + 5x + 7
    const double rootQ[3] = {1, 2, 3};         // g^2 + 2g + 3
    const double inner[4] = {0.5, 1, 3, 2};    // g = sqrt(3x + 1) * 2 + 0.5
    const double one = 1;
    double cd[3], qd[3], rd[3];
    float cf[3], qf[3], rf[3];
    ZVecCubicRamp(cubic, cd, one, one, 3);
    ZVecCubicRampFloat(cubic, cf, one, one, 3);
    ZVecQuarticRamp(quartic, qd, one, one, 3);
    ZVecQuarticRampFloat(quartic, qf, one, one, 3);
    ZVecRootQuadraticRamp(rootQ, inner, rd, one, one, 3);
    ZVecRootQuadraticRampFloat(rootQ, inner, rf, one, one, 3);
    for (int i = 0; i < 3; ++i) {
        const double x = i + 1;
        // For x = 1 the root is 2, so g = 4.5 and the result is 20.25 + 9 + 3 = 32.25.
        const double g = std::sqrt(3 * x + 1) * 2 + 0.5;
        EXPECT_DOUBLE_EQ(cd[i], 2 * x * x * x + 3 * x * x + 5 * x + 7);
        EXPECT_DOUBLE_EQ(qd[i], x * x * x * x + 2 * x * x * x + 3 * x * x + 5 * x + 7);
        EXPECT_DOUBLE_EQ(rd[i], g * g + 2 * g + 3);
        // The float versions must equal the double result rounded once at the end.
        EXPECT_EQ(cf[i], float(cd[i]));
        EXPECT_EQ(qf[i], float(qd[i]));
        EXPECT_EQ(rf[i], float(rd[i]));
    }
    // The root's argument is limited at 0.
    const double x1 = -10;
    ZVecRootQuadraticRamp(rootQ, inner, rd, x1, one, 1);
    // Here 3 x -10 + 1 = -29 becomes 0, which leaves g = 0.5 and not a NaN.
    EXPECT_DOUBLE_EQ(rd[0], 0.25 + 1 + 3);
}

TEST(ZVecRamps, XAdvancesByRepeatedAddition) {
    const double linear[3] = {0, 1, 0}; // the element is x itself
    double d[1000];
    const double x0 = 0, dx = 0.1;
    ZVecQuadraticRamp(linear, d, x0, dx, 1000);
    double x = 0;
    // The loop repeats the ramp's own additions, rounding included, so an exact comparison holds;
    // a ramp computed as i * dx would fail here.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(d[i], x) << i;
        x = x + 0.1;
    }
    EXPECT_NE(d[999], 999 * 0.1); // the accumulated rounding, not i * dx
}
