// The envelope evaluator: item values, the cursor, block rendering, the vector items against the
// plain ones, smoothing joins, the zero-from position and the follower's custom steps.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZCPUFeatures.h"
#include "core/ZException.h"
#include "shell/objects/ZEnvelope.h"
#include "shell/objects/ZEnvelopeComputer.h"
#include "tests/io/xml_test_util.h"

namespace {

using Point = ZEnvelope::Point;

Point P(double x, double y, int32_t type = ZEnvelopePointMode2, double c = 0, double cx = 0) {
    Point p(x, y, c);
    p.type = type;
    p.cx = cx;
    return p;
}

ZEnvelope Env(std::vector<Point> points) {
    ZEnvelope e;
    e.points = std::move(points);
    return e;
}

// Builds with the plain items or the vector items.
struct PathGuard {
    explicit PathGuard(bool plain) : was(ZCPUFeatures::PlainPathsForced()) {
        ZCPUFeatures::ForcePlainPaths(plain);
    }
    ~PathGuard() { ZCPUFeatures::ForcePlainPaths(was); }
    bool was;
};

ZEnvelopeComputer Build(const ZEnvelope& e, bool plain) {
    PathGuard g(plain);
    return ZEnvelopeComputer(e);
}

TEST(EvaluatorItems, ValuesPerKind) {
    struct Case {
        const char* what;
        int32_t type;
        double c, cx, x, value;
    };
    const double tau = 1.5 - std::sqrt(1.25); // the Bezier parameter whose x is 0.5
    const Case cases[] = {
        {"Mode2 c=0", ZEnvelopePointMode2, 0, 0, 0.5, 0.5},
        {"Mode2 c=1", ZEnvelopePointMode2, 1, 0, 0.5, 0.0625},
        {"Mode2 c=-1", ZEnvelopePointMode2, -1, 0, 0.5, 0.9375},
        {"Mode2 c=0.5", ZEnvelopePointMode2, 0.5, 0, 0.25, 0.5 * std::pow(0.25, 4) + 0.5 * 0.25},
        {"Mode1 c=0.5", ZEnvelopePointMode1, 0.5, 0, 0.5, 0.375},
        {"Mode1 c=-1", ZEnvelopePointMode1, -1, 0, 0.25, 0.5 - 0.0625},
        {"Mode3 c=0", ZEnvelopePointMode3, 0, 0, 0.3, 0.3},
        {"Mode3 c=0.3", ZEnvelopePointMode3, 0.3, 0, 0.5,
         1 - std::pow(1 - std::pow(0.5, std::exp(0.9)), 1 / std::exp(0.9))},
        {"Free1 c=0.5", ZEnvelopePointFree1, 0.5, 0, 0.5, 0.625},
        {"Free1 cx=0.5", ZEnvelopePointFree1, 0, 0.5, 0.5, tau},
        {"Double1 first", ZEnvelopePointDouble1, 1, 0, 0.25, 0.03125},
        {"Double1 second", ZEnvelopePointDouble1, 1, 0, 0.75, 0.96875},
        {"Stairs 16", ZEnvelopePointStairs, 0.5, 0, 0.49, 7.0 / 16},
        {"Stairs N=1", ZEnvelopePointStairs, 0.15, 0, 0.9, 0},
        {"Pulses up", ZEnvelopePointPulses, 0.25, 0, 0.01, 1},
        {"Pulses up 2nd", ZEnvelopePointPulses, 0.25, 0, 0.13, 0},
        {"Pulses c<0", ZEnvelopePointPulses, -0.25, 0, 0.01, 0},
        {"Saw", ZEnvelopePointSaw, 0.25, 0, 0.125, 0.5},
        {"Saw c<0", ZEnvelopePointSaw, -0.25, 0, 0.0625, 0.75},
        {"Triangles peak", ZEnvelopePointTriangles, 0.25, 0, 1.0 / 7, 1},
        {"Triangles valley", ZEnvelopePointTriangles, 0.25, 0, 2.0 / 7, 0},
        {"Sines start", ZEnvelopePointSines, 0.25, 0, 0, 0},
        {"Sines quarter", ZEnvelopePointSines, 0.25, 0, 1.0 / 14, 0.5},
        {"before", ZEnvelopePointMode2, 0.7, 0, -3, 0},
        {"after", ZEnvelopePointMode2, 0.7, 0, 3, 1},
    };
    for (bool plain : {true, false}) {
        for (const Case& c : cases) {
            ZEnvelopeComputer e = Build(Env({P(0, 0, c.type, c.c, c.cx), P(1, 1)}), plain);
            EXPECT_NEAR(e.GetValue(c.x), c.value, 1e-12) << c.what << (plain ? " plain" : " vector");
        }
    }
    // The repeating counts and ends.
    ZEnvelopeComputer stairs(Env({P(0, 0, ZEnvelopePointStairs, 0.5), P(1, 1)}));
    std::vector<double> levels;
    for (int i = 0; i < 1000; ++i) {
        const double v = stairs.GetValue(i / 1000.0);
        if (levels.empty() || levels.back() != v) levels.push_back(v);
    }
    EXPECT_EQ(levels.size(), 16u);
    EXPECT_DOUBLE_EQ(levels.back(), 15.0 / 16);
    ZEnvelopeComputer sines(Env({P(0, 0, ZEnvelopePointSines, 0.25), P(1, 1)}));
    EXPECT_NEAR(sines.GetValue(1 - 1e-12), 1, 1e-9); // n - 1/2 waves end at hi
    ZEnvelopeComputer tri(Env({P(0, 0, ZEnvelopePointTriangles, 0.25), P(1, 1)}));
    EXPECT_NEAR(tri.GetValue(1 - 1e-12), 1, 1e-9);
}

TEST(EvaluatorItems, ConstantsAndJumps) {
    ZEnvelopeComputer flat(Env({P(0, 0.5, ZEnvelopePointMode3, 0.7), P(1, 0.5)}));
    EXPECT_DOUBLE_EQ(flat.GetValue(0.3), 0.5);
    ZEnvelopeComputer jump(Env({P(0, 0), P(0.5, 0), P(0.5 + 1e-9, 1), P(1, 1)}));
    EXPECT_DOUBLE_EQ(jump.GetValue(0.5 + 0.5e-9), 0);
    EXPECT_DOUBLE_EQ(jump.GetValue(0.5 + 1e-9), 1);
    ZEnvelope none;
    none.yMin = -1;
    none.yMax = 3;
    EXPECT_DOUBLE_EQ(ZEnvelopeComputer(none).GetValue(0.2), 1);
    EXPECT_DOUBLE_EQ(ZEnvelopeComputer(Env({P(0.4, 0.7)})).GetValue(-5), 0.7);
}

TEST(EvaluatorCursor, FallingXNeedsSeek) {
    ZEnvelopeComputer e(Env({P(0, 0), P(0.5, 1), P(1, 0)}));
    EXPECT_DOUBLE_EQ(e.GetValue(0.75), 0.5);
    EXPECT_DOUBLE_EQ(e.GetValue(0.25), 1.5); // still the falling segment's line
    e.Seek(0.2);
    EXPECT_DOUBLE_EQ(e.GetValue(0.2), 0.4);
    EXPECT_DOUBLE_EQ(e.GetValue(0.75), 0.5);
    e.Seek(0.25);
    EXPECT_DOUBLE_EQ(e.GetValue(0.25), 0.5);
    // A copy keeps its own items.
    ZEnvelopeComputer copy = e;
    e.SetEnvelope(Env({P(0, 9), P(1, 9)}));
    copy.Seek(0);
    EXPECT_DOUBLE_EQ(copy.GetValue(0.75), 0.5);
}

TEST(EvaluatorItems, InvalidType) {
    ZEnvelope bad = Env({P(0, 0, 12), P(1, 1)});
    EXPECT_EQ(xmltest::ThrownMessage([&] { ZEnvelopeComputer e(bad); }), "Invalid control point type.");
    bad.points[0].type = -1;
    EXPECT_EQ(xmltest::ThrownMessage([&] { ZEnvelopeComputer e(bad); }), "Invalid control point type.");
}

// One point of every kind, with smoothing on two corners, over x 0..1.
ZEnvelope Mixed() {
    ZEnvelope e;
    e.yMin = -1;
    e.points = {P(0, 0, ZEnvelopePointMode1, 0.5),     P(0.5, 1, ZEnvelopePointMode2, 0.6),
                P(1, -0.5, ZEnvelopePointMode3, -0.4), P(1.5, 0.5, ZEnvelopePointFree1, 0.3, -0.6),
                P(2, -1, ZEnvelopePointDouble1, 0.7),  P(2.5, 0.8, ZEnvelopePointSmooth2),
                P(3, 0.1, ZEnvelopePointStairs, 0.5),  P(3.5, 0.9, ZEnvelopePointPulses, 0.3),
                P(4, 0, ZEnvelopePointSaw, -0.3),      P(4.5, 1, ZEnvelopePointTriangles, 0.4),
                P(5, 0.2, ZEnvelopePointSines, 0.35),  P(5.5, 0.6, ZEnvelopePointSmooth1),
                P(6, 0, ZEnvelopePointMode2),          P(7, 1)};
    e.points[1].smoothness1 = 0.5;
    e.points[12].smoothness1 = 0.4;
    e.points[12].smoothingType = ZEnvelopeSmoothingMode2;
    for (Point& p : e.points)
        p.x /= 8;
    return e;
}

TEST(EvaluatorRender, BlocksMatchGetValueAndCounts) {
    for (bool plain : {true, false}) {
        ZEnvelopeComputer reference = Build(Mixed(), plain);
        ZEnvelopeComputer block = Build(Mixed(), plain);
        const double dx = 1.0 / 512, x0 = -1.0 / 32;
        const int n = 4480;
        std::vector<double> out(n + 1, 12345.0);
        std::vector<float> outF(n + 1, 12345.0f);
        // In three pieces, so that blocks also start inside items.
        block.Render(out.data(), x0, dx, 100);
        block.Render(out.data() + 100, x0 + 100 * dx, dx, 301);
        block.Render(out.data() + 401, x0 + 401 * dx, dx, n - 401);
        ZEnvelopeComputer blockF = Build(Mixed(), plain);
        blockF.RenderFloat(outF.data(), x0, dx, n);
        EXPECT_EQ(out[n], 12345.0);
        EXPECT_EQ(outF[n], 12345.0f);
        double x = x0;
        for (int i = 0; i < n; ++i) {
            const double v = reference.GetValue(x);
            EXPECT_NEAR(out[size_t(i)], v, 1e-12) << i << (plain ? " plain" : " vector");
            EXPECT_NEAR(outF[size_t(i)], v, 1e-6) << i << (plain ? " plain" : " vector");
            x += dx;
        }
    }
}

TEST(EvaluatorVector, VectorItemsMatchPlainItems) {
    if (!ZCPUFeatures::SSE2) GTEST_SKIP() << "no SSE2";
    // Without cubic joins every vector item is within 1e-12 of its plain item.
    ZEnvelope e = Mixed();
    e.points[5].type = ZEnvelopePointMode1;
    e.points[11].type = ZEnvelopePointMode2;
    e.points[11].curvature = -0.8;
    e.points[12].smoothingType = ZEnvelopeSmoothingMode1;
    ZEnvelopeComputer plain = Build(e, true), vector = Build(e, false);
    EXPECT_FALSE(plain.UsesSSE());
    EXPECT_TRUE(vector.UsesSSE());
    EXPECT_EQ(plain.GetItemCount(), vector.GetItemCount());
    double worst = 0;
    for (int i = 0; i <= 8000; ++i)
        worst = std::max(worst, std::fabs(plain.GetValue(i / 8000.0) - vector.GetValue(i / 8000.0)));
    EXPECT_LT(worst, 1e-12);
    std::vector<double> a(8000), b(8000);
    plain.Seek(-1);
    vector.Seek(-1);
    plain.Render(a.data(), -0.1, 0.00015, 8000);
    vector.Render(b.data(), -0.1, 0.00015, 8000);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-12) << i;

    // With cubic joins the vector cubic's numeric slopes shift the joins that take a slope from
    // it: a small difference on a plain curve, a larger one where the cubic is short and far from
    // x = 0 (its expanded coefficients then lose digits in the numeric slope).
    const auto worstOver = [](const ZEnvelope& env) {
        ZEnvelopeComputer p = Build(env, true), v = Build(env, false);
        double w = 0;
        for (int i = 0; i <= 8000; ++i)
            w = std::max(w, std::fabs(p.GetValue(i / 8000.0) - v.GetValue(i / 8000.0)));
        return w;
    };
    ZEnvelope simple = Env({P(0, 0), P(0.4, 1, ZEnvelopePointSmooth1), P(0.7, 0.2), P(1, 0.6)});
    simple.points[2].smoothness1 = 0.5;
    const double worstSimple = worstOver(simple), worstMixed = worstOver(Mixed());
    EXPECT_GT(worstSimple, 0);
    EXPECT_LT(worstSimple, 1e-6);
    EXPECT_LT(worstMixed, 1e-4);
    std::printf("cubic join difference, vector against plain: %.3g (simple), %.3g (every kind)\n",
                worstSimple, worstMixed);
}

double SlopeAt(ZEnvelopeComputer& e, double x, double h = 1e-6) {
    e.Seek(x - h);
    const double a = e.GetValue(x - h);
    const double b = e.GetValue(x + h);
    return (b - a) / (2 * h);
}

TEST(EvaluatorSmooth, Smooth1AndSmooth2Slopes) {
    for (bool plain : {true, false}) {
        // Smooth 1 takes the slopes of its neighbouring items: 2 from the line, 0 from the end.
        ZEnvelopeComputer s1 = Build(Env({P(0, 0), P(0.5, 1, ZEnvelopePointSmooth1), P(1, 0)}), plain);
        EXPECT_NEAR(SlopeAt(s1, 0.5 + 1e-5), 2, 1e-3);
        EXPECT_NEAR(SlopeAt(s1, 1 - 1e-5), 0, 1e-3);
        EXPECT_NEAR(s1.GetValue(0.75), 0.625, 1e-12); // 1 + 2u - 20u² + 24u³ at u = 0.25
        // Smooth 2 takes them from the neighbouring points; a point at or below both neighbours
        // gets slope 0.
        ZEnvelopeComputer s2 =
            Build(Env({P(0, 0), P(0.5, 1, ZEnvelopePointSmooth2), P(1, 0.5), P(1.5, 1)}), plain);
        EXPECT_NEAR(SlopeAt(s2, 0.5 + 1e-5), 0.5, 1e-3);
        EXPECT_NEAR(SlopeAt(s2, 1 - 1e-5), 0, 1e-3);
    }
}

TEST(EvaluatorSmooth, CornerJoins) {
    for (bool plain : {true, false}) {
        // Mode 1: the tangents cross inside the range, so the join is a Bezier through the crossing.
        ZEnvelope e = Env({P(0, 0), P(0.5, 1), P(1, 0)});
        e.points[1].smoothness1 = 0.5;
        ZEnvelopeComputer bezier = Build(e, plain);
        EXPECT_EQ(bezier.GetItemCount(), 5);
        EXPECT_NEAR(bezier.GetValue(0.5), 0.875, 1e-12);
        bezier.Seek(0);
        EXPECT_NEAR(bezier.GetValue(0.375), 0.75, 1e-12);
        EXPECT_NEAR(bezier.GetValue(0.625), 0.75, 1e-12);
        EXPECT_NEAR(SlopeAt(bezier, 0.375 + 2e-6), 2, 1e-4);
        EXPECT_NEAR(SlopeAt(bezier, 0.625 - 2e-6), -2, 1e-4);

        // Mode 2: always the cubic, meeting the neighbours in value and slope.
        e.points[1].smoothingType = ZEnvelopeSmoothingMode2;
        e.points[1].flags &= uint8_t(~Point::SymmetricSmoothing);
        e.points[1].smoothness2 = 0.25;
        ZEnvelopeComputer cubic = Build(e, plain);
        const double xL = 0.375, xR = 0.5625; // 0.5 - 0.5 * 0.25 and 0.5 + 0.25 * 0.25
        EXPECT_NEAR(cubic.GetValue(xL), 0.75, 1e-12);
        EXPECT_NEAR(cubic.GetValue(xR - 1e-12), 0.875, 1e-9);
        EXPECT_NEAR(SlopeAt(cubic, xL + 2e-6), 2, 1e-4);
        EXPECT_NEAR(SlopeAt(cubic, xR - 2e-6), -2, 1e-4);
        EXPECT_LT(cubic.GetValue(0.5), 1);
    }
}

TEST(EvaluatorZeroFrom, Positions) {
    EXPECT_DOUBLE_EQ(ZEnvelopeComputer(Env({P(0, 1), P(0.7, 0), P(1, 0)})).GetZeroFrom(), 0.7);
    EXPECT_DOUBLE_EQ(ZEnvelopeComputer(Env({P(0, 1), P(0.7, 0), P(1, 0.2)})).GetZeroFrom(), 1.7e308);
    // A smoothed corner ending the run moves it to where the join ends.
    ZEnvelope e = Env({P(0, 1), P(0.5, 0), P(1, 0)});
    e.points[1].smoothness1 = 0.5;
    EXPECT_DOUBLE_EQ(ZEnvelopeComputer(e).GetZeroFrom(), 0.625);
}

TEST(EvaluatorFollower, CustomStepsFromZero) {
    // The speed at distance d is the shape's value there: a line from (0, 0) to (1, 1).
    ZEnvelopeComputer shape(Env({P(0, 0), P(1, 1)}));
    const double q = 0.5, k = (0.25 + 1e-10) * (1 - q); // distance 0.5
    EXPECT_DOUBLE_EQ(ZEnvelopeComputer::CustomAttackStep(0, 0.5, q, shape), k * 0.5);
    EXPECT_DOUBLE_EQ(ZEnvelopeComputer::CustomReleaseStep(0.5, 0, q, shape), 0.5 - k * 0.5);
    // The logarithmic steps leave 0 instead of staying there, and give no NaN at k = 1.
    const double up = ZEnvelopeComputer::CustomLogAttackStep(0, 0.5, q, shape);
    EXPECT_NEAR(up, std::exp((1 - k) * std::log(1e-15) + k * std::log(0.5)), 1e-30);
    EXPECT_GT(up, 0);
    ZEnvelopeComputer full(Env({P(0, 1), P(1, 1)}));
    EXPECT_DOUBLE_EQ(ZEnvelopeComputer::CustomLogAttackStep(0, 0.5, 0, full), 0.5);
    const double down = ZEnvelopeComputer::CustomLogReleaseStep(0.5, 0, q, shape);
    EXPECT_TRUE(std::isfinite(down));
    EXPECT_NEAR(down, std::exp((1 - k) * std::log(0.5) + k * std::log(1e-15)), 1e-18);
    EXPECT_NEAR(ZEnvelopeComputer::CustomLogReleaseStep(0.5, 0, 0, full), 1e-15, 1e-27);
    // Falling distances are found after a Seek.
    EXPECT_DOUBLE_EQ(ZEnvelopeComputer::CustomAttackStep(0.9, 1, q, shape),
                     0.9 + (0.01 + 1e-10) * (1 - q) * 0.1);
}

} // namespace
