// Float block operations on both paths, the running sum, bisection and complex division.

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZCPUFeatures.h"
#include "core/ZComplex.h"
#include "core/ZException.h"
#include "core/ZRunningSum.h"
#include "core/ZVector.h"

namespace {

// Forces the plain paths for a scope.
struct PlainPaths {
    // The old setting is read in the initializer list, before the body changes it, so scopes can
    // nest.
    explicit PlainPaths(bool on) : was(ZCPUFeatures::PlainPathsForced()) {
        ZCPUFeatures::ForcePlainPaths(on);
    }
    // Restoring in the destructor also covers an ASSERT that returns from the middle of a test.
    ~PlainPaths() { ZCPUFeatures::ForcePlainPaths(was); }
    bool was;
};

// Deterministic values of mixed sign and magnitude.
float Value(int i, int salt) {
    // Unsigned arithmetic wraps by definition, so the same index and salt give the same value on
    // each run.
    uint32_t x = uint32_t(i) * 2654435761u + uint32_t(salt) * 40503u;
    x ^= x >> 13;
    // The remainder runs from 0 to 20000, so the results lie between about -10.03 and 10.03.
    return (float(x % 20001) - 10000.0f) / 997.0f;
}

// 37 is nine groups of four and one more, so counts from 0 to 37 meet each remainder modulo four
// repeatedly.
constexpr int MaxCount = 37;

// Buffers aligned to 16 bytes, used from a start offset of 0 to 3 floats.
struct Blocks {
    // The eight spare floats leave at least five behind the longest run (offset 3 + 37 = 40 of
    // 45), so a write past the end shows up instead of leaving the array.
    alignas(16) float dst[MaxCount + 8];
    alignas(16) float a[MaxCount + 8];
    alignas(16) float b[MaxCount + 8];
    // Equal salts give identical blocks, which the comparison of the two paths relies on; the
    // three arrays get different salts so that mixed-up operands are noticed.
    void Fill(int salt) {
        for (int i = 0; i < MaxCount + 8; ++i) {
            dst[i] = Value(i, salt);
            a[i] = Value(i, salt + 1);
            b[i] = Value(i, salt + 2);
        }
    }
};

using Operation = std::function<void(float* dst, const float* a, const float* b, int n)>;

// Each operation runs on identical blocks once per path, for each pairing of start offsets and
// each count. The two results must agree bit for bit, and the plain one must then match the
// formula.
TEST(ZVector, EveryOperationGivesTheSameResultOnBothPathsAndMatchesItsFormula) {
    ASSERT_TRUE(ZCPUFeatures::SSE) << "the SSE path needs the SSE flag";
    // The bounds lie well inside the range of Value, so Clamp meets elements below, between and
    // above them.
    const float k = 0.8125f, lo = -3.5f, hi = 4.25f;
    struct Case {
        const char* name;
        Operation op;
        // Null for MulRamp, whose gain depends on the element's position, which a formula of the
        // three values cannot see. For it only the agreement of the paths and the untouched
        // surroundings are checked here.
        std::function<float(float d, float a, float b)> formula;
    } cases[] = {
        {"MulC", [&](float* d, const float*, const float*, int n) { ZVector::MulC(d, n, k); },
         [&](float d, float, float) { return d * k; }},
        {"Mul", [](float* d, const float* a, const float* b, int n) { ZVector::Mul(d, a, b, n); },
         [](float, float a, float b) { return a * b; }},
        {"Mul in place", [](float* d, const float*, const float* b, int n) { ZVector::Mul(d, d, b, n); },
         [](float d, float, float b) { return d * b; }},
        {"MulCTo", [&](float* d, const float* a, const float*, int n) { ZVector::MulCTo(d, a, n, k); },
         [&](float, float a, float) { return a * k; }},
        {"AddProductC",
         [&](float* d, const float* a, const float*, int n) { ZVector::AddProductC(d, a, n, k); },
         [&](float d, float a, float) { return d + a * k; }},
        {"Clamp", [&](float* d, const float*, const float*, int n) { ZVector::Clamp(d, n, lo, hi); },
         [&](float d, float, float) { return d < lo ? lo : (d > hi ? hi : d); }},
        {"MulRamp",
         [&](float* d, const float* a, const float*, int n) { ZVector::MulRamp(d, a, n, 0.5f, 0.01f); },
         nullptr},
        {"Mix2",
         [&](float* d, const float* a, const float* b, int n) { ZVector::Mix2(d, a, 0.25f, b, -1.5f, n); },
         [](float, float a, float b) { return a * 0.25f + b * -1.5f; }},
    };
    for (const Case& c : cases) {
        for (int offset = 0; offset < 4; ++offset) {
            for (int shift = 0; shift < 4; ++shift) {
                // Shift 0 gives destination and sources the same alignment, the others differing
                // ones: offset 3 with shift 2 starts the sources at 1.
                const int source = (offset + shift) % 4; // the sources' start offset
                for (int n = 0; n <= MaxCount; ++n) {
                    SCOPED_TRACE(std::string(c.name) + " offsets " + std::to_string(offset) + "/" +
                                 std::to_string(source) + " count " + std::to_string(n));
                    // The third block is never passed to an operation. It keeps the input values,
                    // which are needed because the operations overwrite dst and some also read it.
                    Blocks sse, plain, original;
                    sse.Fill(n + offset);
                    plain.Fill(n + offset);
                    original.Fill(n + offset);
                    {
                        // The inner braces end the forced setting before the other path is run.
                        PlainPaths forced(false);
                        c.op(sse.dst + offset, sse.a + source, sse.b + source, n);
                    }
                    {
                        PlainPaths forced(true);
                        c.op(plain.dst + offset, plain.a + source, plain.b + source, n);
                    }
                    // This compares the whole array, spare elements included, as bytes, so even
                    // 0.0 against -0.0 would count as a difference.
                    ASSERT_EQ(std::memcmp(sse.dst, plain.dst, sizeof(sse.dst)), 0);
                    for (int i = 0; i < MaxCount + 8; ++i) {
                        const bool inside = i >= offset && i < offset + n;
                        // Maps a destination index to its source index: with offset 3 and source
                        // 1, element 5 is the third of the run and reads index 3. Outside the run
                        // j can be negative, so it is used only when inside is true.
                        const int j = i - offset + source;
                        float expected = original.dst[i];
                        if (inside && c.formula)
                            expected = c.formula(original.dst[i], original.a[j], original.b[j]);
                        // Elements outside the run must still hold their original value, even
                        // where there is no formula.
                        if (!inside || c.formula) {
                            ASSERT_EQ(plain.dst[i], expected) << "element " << i;
                        }
                    }
                }
            }
        }
    }
}

TEST(ZVector, ReductionsOnBothPaths) {
    for (int offset = 0; offset < 4; ++offset) {
        for (int n = 0; n <= MaxCount; ++n) {
            SCOPED_TRACE("offset " + std::to_string(offset) + " count " + std::to_string(n));
            Blocks blocks;
            blocks.Fill(n * 7 + offset);
            const float* p = blocks.a + offset;

            // The plain sum adds in index order; the kernel in its four partial sums.
            float indexOrder = 0.0f;
            // Float addition is not associative, so the order of adding can change the last bits.
            // Each path is therefore compared exactly with a reference summed in its own order.
            for (int i = 0; i < n; ++i)
                indexOrder += p[i];
            float kernel = 0.0f;
            // Calling the kernel directly gives the reference for the path that is not forced to
            // plain.
            ZVecSum(p, n, &kernel);
            float maxAbs = 0.0f;
            // A maximum does not depend on the order, so one reference serves both paths.
            for (int i = 0; i < n; ++i)
                maxAbs = std::max(maxAbs, std::fabs(p[i]));
            {
                PlainPaths forced(true);
                EXPECT_EQ(ZVector::Sum(p, n), indexOrder);
                EXPECT_EQ(ZVector::MaxAbs(p, n), maxAbs);
            }
            {
                PlainPaths forced(false);
                EXPECT_EQ(ZVector::Sum(p, n), kernel);
                EXPECT_EQ(ZVector::MaxAbs(p, n), maxAbs);
            }
        }
    }
}

TEST(ZVector, EdgeCases) {
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain" : "sse");
        PlainPaths forced(plain);
        // The largest magnitude belongs to a negative value, so a maximum without the absolute
        // value would give 2. Three elements stay below a group of four; the next array fills one
        // exactly.
        float three[] = {-3, 1, 2};
        EXPECT_EQ(ZVector::MaxAbs(three, 3), 3.0f);
        float four[] = {-3, 1, 2, 0};
        EXPECT_EQ(ZVector::MaxAbs(four, 4), 3.0f);
        EXPECT_EQ(ZVector::MaxAbs(three, 0), 0.0f);
        // A negative count is treated like an empty block.
        EXPECT_EQ(ZVector::Sum(three, -1), 0.0f);

        float clamp[] = {-0.5f, 2.0f, 0.25f};
        ZVector::Clamp(clamp, 3, 0, 1);
        EXPECT_EQ(clamp[0], 0.0f);
        EXPECT_EQ(clamp[1], 1.0f);
        EXPECT_EQ(clamp[2], 0.25f);

        float same[] = {1.5f, -2.0f, 3.0f};
        // Source and destination are the same array; gain 1 with step 0 must leave it as it was.
        ZVector::MulRamp(same, same, 3, 1.0f, 0.0f);
        EXPECT_EQ(same[0], 1.5f);
        EXPECT_EQ(same[1], -2.0f);
        float out[3];
        ZVector::MulRamp(out, same, 3, 2.0f, 0.0f);
        EXPECT_EQ(out[2], 6.0f);
    }
    // The ramp's gain is a float advanced by repeated addition.
    float ones[100], ramp[100];
    for (float& v : ones)
        v = 1.0f;
    // A source of ones makes each output the gain itself.
    ZVector::MulRamp(ramp, ones, 100, 0.0f, 0.1f);
    float g = 0.0f;
    // 0.1f is not exact, so i * 0.1f would round differently from this running sum, and the exact
    // comparison would fail for some elements.
    for (int i = 0; i < 100; ++i, g += 0.1f)
        ASSERT_EQ(ramp[i], g);
}

// The first and last inputs land on the first and last outputs, so the step is (n - 1) / (count -
// 1): from 2 to 5 values it is 0.25, from 5 to 3 it is 2. A single input is repeated.
TEST(ZVector, ResampleLinearInPlace) {
    struct Case {
        // The vector must hold the larger of n and count, since the result is written over the
        // input; the zeros behind the inputs are that room.
        std::vector<float> values;
        int n, count;
        std::vector<float> expected;
    } cases[] = {
        {{0, 1, 0, 0, 0}, 2, 5, {0, 0.25f, 0.5f, 0.75f, 1}},
        {{1, 2, 3, 4, 9}, 5, 2, {1, 9}},
        {{0, 2, 4, 6, 8}, 5, 3, {0, 4, 8}},
        {{7, 0, 0, 0}, 1, 4, {7, 7, 7, 7}},
        {{5, 6, 7}, 3, 3, {5, 6, 7}},
        {{5, 6, 7}, 3, 1, {5, 6, 7}}, // count < 2: nothing
        {{5, 6, 7}, 0, 3, {5, 6, 7}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " to " + std::to_string(c.count));
        ZVector::ResampleLinear(c.values.data(), c.n, c.count);
        // Only the expected elements are compared, so what remains behind a shortened result is
        // left open.
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ(c.values[i], c.expected[i]) << "element " << i;
    }
}

TEST(ZRunningSum, WindowAndLongBlocks) {
    ZRunningSum sum;
    // Lengths are cut to whole numbers but not below 1: 0.7 gives 1, and 3.9 further down gives 3.
    sum.SetLength(0.7);
    EXPECT_EQ(sum.GetLength(), 1);
    float one[] = {4, 5};
    sum.Write(one, 2);
    EXPECT_EQ(sum.GetSum(), 5.0);

    sum.SetLength(3.9);
    EXPECT_EQ(sum.GetLength(), 3);
    EXPECT_DOUBLE_EQ(sum.GetFactor(), 1.0 / 3);
    // Setting a length empties the window; the 5 from before is gone.
    EXPECT_EQ(sum.GetSum(), 0.0);
    float block[] = {1, 2, 3, 4, 5};
    // The third slot still holds zero, so the sum is 1 + 2.
    sum.Write(block, 2); // 1, 2
    EXPECT_EQ(sum.GetSum(), 3.0);
    sum.Write(block + 2, 2); // 3 then 4 replaces the 1
    EXPECT_EQ(sum.GetSum(), 9.0);
    sum.Write(block, 5); // longer than the window: its last three values
    EXPECT_EQ(sum.GetSum(), 12.0);
    // After a block longer than the window the history is in order from slot 0 as 3, 4, 5, and the
    // next write starts at slot 0 again.
    EXPECT_EQ(sum.GetHistory()[0], 3.0f);
    EXPECT_EQ(sum.GetHistory()[2], 5.0f);
    sum.Write(block, 1); // position 0 again: the 3 leaves
    EXPECT_EQ(sum.GetSum(), 10.0);
    EXPECT_DOUBLE_EQ(sum.GetMean(), 10.0 / 3);

    // Shortening also clears the history rather than keeping the newest values.
    sum.SetLength(2);
    EXPECT_EQ(sum.GetHistory().GetCount(), 2);
    EXPECT_EQ(sum.GetHistory()[0], 0.0f);
}

TEST(ZSolveBisection, FindsTheTargetAndStopsAtOnceWithinTheTolerance) {
    // Counts the evaluations, so the test can see when the search stops early.
    int calls = 0;
    auto square = [&](double x) {
        ++calls;
        return x * x;
    };
    EXPECT_NEAR(ZSolveBisection(2.0, 0.0, 2.0, square, 1e-9), std::sqrt(2.0), 1e-8);
    calls = 0;
    EXPECT_EQ(ZSolveBisection(0.0, 0.0, 2.0, square, 1e-9), 0.0);
    // One call means that the lower bound is evaluated first and returned when it already meets
    // the target.
    EXPECT_EQ(calls, 1);
    // A falling function works too.
    EXPECT_NEAR(ZSolveBisection(
                    0.5, 0.0, 1.0, [](double x) { return 1 - x; }, 1e-9),
                0.5, 1e-8);
    // A tolerance no double reaches: the search ends once the interval cannot be split, at the
    // lower of the two neighbouring doubles around the root.
    for (double tolerance : {0.0, 1e-300}) {
        // x must not overshoot while the next double above it does, which pins the result to a
        // single value.
        double x = ZSolveBisection(2.0, 0.0, 2.0, square, tolerance);
        EXPECT_LE(x * x, 2.0) << tolerance;
        EXPECT_GT(std::nextafter(x, 3.0) * std::nextafter(x, 3.0), 2.0) << tolerance;
    }
    // Doubles near 1e9 are about 1.2e-7 apart, so 1e-6 allows only a few steps of error even from
    // this wide interval.
    EXPECT_NEAR(ZSolveBisection(
                    1e9, 1e6, 1e12, [](double x) { return x; }, 0.0),
                1e9, 1e-6);
}

TEST(Complex, Division) {
    // Multiplying by the conjugate gives (11 + 2i) / 25. Here the divisor's imaginary part is the
    // larger one; in the next division its real part is.
    Complex q = Complex(1, 2) / Complex(3, 4);
    EXPECT_NEAR(q.re, 0.44, 1e-15);
    EXPECT_NEAR(q.im, 0.08, 1e-15);
    Complex r = Complex(1, 2) / Complex(4, 3); // the other branch
    EXPECT_NEAR(r.re, 0.4, 1e-15);
    EXPECT_NEAR(r.im, 0.2, 1e-15);
    // Squaring the parts directly would give 1e600, far above the largest double of about 1.8e308.
    Complex big = Complex(1e300, 1e300) / Complex(1e300, 1e300); // no intermediate overflow
    EXPECT_DOUBLE_EQ(big.re, 1.0);
    EXPECT_DOUBLE_EQ(big.im, 0.0);
    // Zero divided by zero must throw as well.
    for (Complex value : {Complex(1, 2), Complex(0, 0)}) {
        Complex c = value;
        try {
            c /= Complex(0, 0);
            FAIL();
        } catch (const ZException& e) {
            // The lambda narrows the message unit by unit, which is enough for its plain ASCII
            // text.
            EXPECT_EQ(std::string("Complex division by zero."), [&] {
                std::string s;
                for (int32_t i = 0; i < e.GetMessage().GetLength(); ++i)
                    s += char(e.GetMessage().GetChar(i));
                return s;
            }());
        }
        // The division must throw before it writes to its target, so both parts keep their values.
        EXPECT_EQ(c.re, value.re);
        EXPECT_EQ(c.im, value.im);
    }
}

} // namespace
