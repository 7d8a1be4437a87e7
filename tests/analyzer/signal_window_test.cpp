/*
 * Compares generated signal windows with formulas written out here, and the Bessel function behind
 * the Kaiser window with known values. A window takes its Kaiser attenuation first, then Generate
 * fills the points for a length and a type number, and the getters read the points, their sum and
 * the sum of squares. Several tests call Generate again on one object, so they also cover
 * replacing an earlier window and keeping it when the type is refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "analyzer/dsp/ZBesselI0.h"
#include "analyzer/dsp/ZSignalWindow.h"
#include "core/ZException.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(SignalWindow, ReferencePoints) {
    ZSignalWindow hann;
    hann.Generate(4096, 2);
    // The cosine runs over 4095 steps, so its 4096 points sum to 1 (the last repeats the first):
    // 4096 / 2 - 1 / 2 = 2047.5.
    EXPECT_NEAR(hann.GetSum(), 2047.5, 1e-3);
    EXPECT_EQ(hann.GetLength(), 4096);
    EXPECT_EQ(hann.GetType(), 2);

    ZSignalWindow kaiser;
    kaiser.SetKaiserAttenuation(170.0);
    kaiser.Generate(4096, 8);
    const double beta = 0.1102 * (170.0 - 8.7);
    EXPECT_NEAR(beta, 17.775, 1e-3);
    // At point 0 the root in the Kaiser formula is 0 and I0(0) is 1, which leaves 1 / I0(beta).
    // Point 2048 is half the length, where the quotient is 1.
    EXPECT_NEAR(kaiser.GetPoints()[0], 1.0 / ZBesselI0(beta), 1e-12);
    EXPECT_NEAR(kaiser.GetPoints()[0], 2.0e-7, 0.05e-7);
    EXPECT_FLOAT_EQ(kaiser.GetPoints()[2048], 1.0f);

    ZSignalWindow lanczos;
    lanczos.Generate(101, 5);
    // The ends lie at x = -1 and x = 1, where sin(x) / x is 0.8415; point 50 lies at x = 0.
    EXPECT_NEAR(lanczos.GetPoints()[0], 0.8415, 1e-4);
    EXPECT_NEAR(lanczos.GetPoints()[100], 0.8415, 1e-4);
    EXPECT_FLOAT_EQ(lanczos.GetPoints()[50], 1.0f);
}

TEST(SignalWindow, EveryTypeFollowsItsFormula) {
    const int n = 37;
    const double m = n - 1;
    const double beta = 0.1102 * (60.0 - 8.7);
    // The position in this list is the type number passed to Generate, so the order matters. Types
    // 1 to 7 divide by n - 1; the Kaiser formula at 8 divides by n, which puts its peak at 18.5,
    // between two points.
    const std::vector<std::function<double(int)>> formulas = {
        [](int) { return 1.0; },
        [&](int i) { return 0.53836 - 0.46164 * std::cos(2 * kPi * i / m); },
        [&](int i) { return 0.5 - 0.5 * std::cos(2 * kPi * i / m); },
        [&](int i) { return 0.42 - 0.5 * std::cos(2 * kPi * i / m) + 0.08 * std::cos(4 * kPi * i / m); },
        [&](int i) { return std::sin(kPi * i / m); },
        [&](int i) {
            // With 37 points, point 18 gives x = 0 exactly, and the quotient would be 0 / 0.
            const double x = 2.0 * i / m - 1.0;
            return x == 0.0 ? 1.0 : std::sin(x) / x;
        },
        [&](int i) { return 1.0 - std::abs(2.0 * i / m - 1.0); },
        [&](int i) { return std::exp(-0.5 * std::pow((i - m / 2) / (0.4 * m / 2), 2)); },
        [&](int i) {
            return ZBesselI0(beta * std::sqrt(1.0 - 4.0 * std::pow(i - n / 2.0, 2) / (double(n) * n))) /
                   ZBesselI0(beta);
        },
    };
    for (int type = 0; type < 9; ++type) {
        SCOPED_TRACE(type);
        ZSignalWindow w;
        // The attenuation has to match the 60 that beta is computed from above, and has to be set
        // before Generate.
        w.SetKaiserAttenuation(60.0);
        w.Generate(n, type);
        double sum = 0, squares = 0;
        for (int i = 0; i < n; ++i) {
            const double expected = formulas[type](i);
            EXPECT_NEAR(w.GetPoints()[i], expected, 1e-6) << "point " << i;
            sum += expected;
            squares += expected * expected;
        }
        // 37 points that are each off by up to 1e-6 can add up to 3.7e-5, hence the wider
        // tolerance.
        EXPECT_NEAR(w.GetSum(), sum, 1e-4);
        EXPECT_NEAR(w.GetSumOfSquares(), squares, 1e-4);
    }
}

// The formula for beta used above would give 0.1102 * (10 - 8.7) = 0.143 and end points near
// 0.995, so exact ones need a case of their own.
TEST(SignalWindow, KaiserBelow20dBIsRectangular) {
    ZSignalWindow w;
    w.SetKaiserAttenuation(10.0);
    w.Generate(16, 8);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(w.GetPoints()[i], 1.0f);
}

TEST(SignalWindow, UnknownTypeThrowsAndKeepsTheWindow) {
    ZSignalWindow w;
    w.Generate(64, 2);
    // The nearest numbers on either side of the valid range 0 to 8.
    for (int type : {9, -1}) {
        try {
            w.Generate(128, type);
            ADD_FAILURE() << "type " << type << " accepted";
        } catch (const ZException& e) {
            EXPECT_EQ(ZString::Compare(e.GetMessage(), "Unknown signal window type."), 0);
            EXPECT_EQ(e.GetCode(), ZException::General);
        }
        EXPECT_EQ(w.GetType(), 2);
        EXPECT_EQ(w.GetLength(), 64);
        // 64 / 2 - 1 / 2: the points of the first window are still there.
        EXPECT_NEAR(w.GetSum(), 31.5, 1e-4);
    }
}

TEST(SignalWindow, TinyLengthsHaveNoNaN) {
    ZSignalWindow w;
    for (int type = 0; type < 9; ++type) {
        // With one point n - 1 is 0, so the plain formulas would divide by zero.
        w.Generate(1, type);
        EXPECT_FLOAT_EQ(w.GetPoints()[0], 1.0f) << type;
        w.Generate(0, type);
        EXPECT_EQ(w.GetSum(), 0.0f);
    }
}

TEST(BesselI0, PowerSeries) {
    EXPECT_DOUBLE_EQ(ZBesselI0(0.0), 1.0);
    EXPECT_NEAR(ZBesselI0(1.0), 1.2660658777520082, 1e-8);
    // Dividing by the reference makes the tolerance relative; near 5 million an absolute 1e-7
    // would be too strict.
    EXPECT_NEAR(ZBesselI0(5.0) / 27.239871823604453, 1.0, 1e-7);
    EXPECT_NEAR(ZBesselI0(17.775) / 4997297.839741987, 1.0, 1e-7);
}

} // namespace
