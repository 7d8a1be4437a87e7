/*
 * Turns an envelope into a list of closed-form curve pieces and evaluates or renders them.
 * SetEnvelope builds a constant lead-in, an item per segment and a constant tail, then fills in
 * the smooth segments from their neighbours and finally splices joins around smoothed points.
 * GetValue, Render and RenderFloat walk the list with a shared cursor that they move forward, so
 * Seek has to come before a step back in x. Evaluating changes cursor and lastX, so one computer
 * cannot serve two threads at once. The step functions at the end read such curves as
 * distance-dependent speeds for a level that follows a target.
 */
#include "shell/objects/ZEnvelopeComputer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ZCPUFeatures.h"
#include "core/ZException.h"
#include "equalizer/vec/ZVecRamps.h"
#include "shell/objects/ZEnvelope.h"

namespace {

using Item = ZEnvelopeComputer::Item;

[[noreturn]] void ThrowInvalidType() {
    ZThrow("Invalid control point type.");
}

// Fills n values of an item by evaluating it at x0, x0 + dx, ... (x accumulated).
template <typename T, typename I>
void RenderByValue(const I& item, T* out, double x0, double dx, int n) {
    double x = x0;
    for (int i = 0; i < n; ++i) {
        out[i] = T(item.GetValue(x));
        x += dx;
    }
}

// Coefficients, in x, of the polynomial k[0] + k[1] t + ... + k[m] t^m with t = a x + b; the
// result is scaled by s and shifted by o.
template <int M>
void ComposeLinear(const double (&k)[M + 1], double a, double b, double s, double o, double (&out)[M + 1]) {
    // Horner in polynomials: r = r * (a x + b) + k[j].
    double r[M + 1] = {};
    // With M = 2, k = {0, 0, 1}, a = 2 and b = -1, r runs through {1, 0, 0} and {-1, 2, 0} to {1,
    // -4, 4}, the expansion of (2x - 1)². The inner loop can stop before p = M because r[M] is
    // still zero when a round starts.
    for (int j = M; j >= 0; --j) {
        double next[M + 1] = {};
        for (int p = 0; p < M; ++p) {
            next[p + 1] += r[p] * a;
            next[p] += r[p] * b;
        }
        next[0] += k[j];
        std::copy(next, next + M + 1, r);
    }
    for (int p = 0; p <= M; ++p)
        out[p] = r[p] * s;
    out[0] += o;
}

// Holds one level: the lead-in, the tail, flat segments and jumps between points that share an x.
// Its slope of 0 makes joins and smooth segments leave it level.
struct ItemConstant : Item {
    ItemConstant(double end, double value) : Item(end), v(value) {}
    Item* Clone() const override { return new ItemConstant(*this); }
    void RenderFloat(float* out, double, double, int n) const override { std::fill(out, out + n, float(v)); }
    void Render(double* out, double, double, int n) const override { std::fill(out, out + n, v); }
    double GetValue(double) const override { return v; }
    double GetSlopeBefore(double) const override { return 0; }
    double GetSlopeAfter(double) const override { return 0; }
    double v;
};

struct ItemLinear : Item {
    ItemLinear(double x0, double y0, double x1, double y1) : Item(x1) {
        // Divides by the width, as the other shapes do; SetEnvelope gives segments of 1e-8 or less
        // to ItemConstant instead.
        slope = (y1 - y0) / (x1 - x0);
        intercept = y0 - slope * x0;
    }
    Item* Clone() const override { return new ItemLinear(*this); }
    void RenderFloat(float* out, double x0, double dx, int n) const override {
        RenderByValue(*this, out, x0, dx, n);
    }
    void Render(double* out, double x0, double dx, int n) const override {
        RenderByValue(*this, out, x0, dx, n);
    }
    double GetValue(double x) const override { return slope * x + intercept; }
    double GetSlopeBefore(double) const override { return slope; }
    double GetSlopeAfter(double) const override { return slope; }
    double slope, intercept;
};

// q x² + B x + C, kept as {q, B, C}.
struct ItemQuadratic : Item {
    ItemQuadratic(double x0, double y0, double x1, double y1, double c) : Item(x1) {
        const double d = x1 - x0, dy = y1 - y0;
        // In t = (x - x0) / d the curve is y0 + dy ((1 - c) t + c t²), which meets both end points
        // whatever c is. From (0, 0) to (1, 1) with c = 0.5, x = 0.5 gives 0.25 + 0.125 = 0.375.
        const double a = dy / d * (1 - c), q = dy * c / (d * d);
        k[0] = q;
        k[1] = a - 2 * q * x0;
        k[2] = y0 - a * x0 + q * x0 * x0;
    }
    Item* Clone() const override { return new ItemQuadratic(*this); }
    void RenderFloat(float* out, double x0, double dx, int n) const override {
        RenderByValue(*this, out, x0, dx, n);
    }
    void Render(double* out, double x0, double dx, int n) const override {
        RenderByValue(*this, out, x0, dx, n);
    }
    double GetValue(double x) const override { return (x * k[1] + k[2]) + x * x * k[0]; }
    double GetSlopeBefore(double x) const override { return 2 * k[0] * x + k[1]; }
    double GetSlopeAfter(double x) const override { return 2 * k[0] * x + k[1]; }
    double k[3];
};

// Shares coefficients, their order and the slopes with the scalar item. Clone has to be overridden
// again, or a copy would fall back to the scalar class.
struct ItemQuadraticSSE : ItemQuadratic {
    using ItemQuadratic::ItemQuadratic;
    Item* Clone() const override { return new ItemQuadraticSSE(*this); }
    void RenderFloat(float* out, double x0, double dx, int n) const override {
        ZVecQuadraticRampFloat(k, out, x0, dx, n);
    }
    void Render(double* out, double x0, double dx, int n) const override {
        ZVecQuadraticRamp(k, out, x0, dx, n);
    }
    double GetValue(double x) const override {
        const __m128d v = _mm_set_sd(x);
        __m128d r = _mm_add_sd(_mm_mul_sd(v, _mm_set_sd(k[1])), _mm_set_sd(k[2]));
        r = _mm_add_sd(r, _mm_mul_sd(_mm_mul_sd(v, v), _mm_set_sd(k[0])));
        return _mm_cvtsd_f64(r);
    }
};

// The quartic y0 + dy p((x - x0) / d) in x, kept highest power first {a4, a3, a2, a1, a0}.
struct QuarticCurve {
    void Set(double x0, double y0, double x1, double y1, double c) {
        double p[5] = {};
        // For c > 0 the shape is (1 - c) t + c t⁴; the other branch is 1 minus the -c shape taken
        // at 1 - t. At t = 0.5, c = 0.5 gives 0.28125 and c = -0.5 gives 0.71875. Both branches
        // run from 0 to 1, and c = 0 makes the second a plain line.
        if (c > 0) {
            p[4] = c;
            p[1] = 1 - c;
        } else {
            // The point mirror of the -c curve.
            p[4] = c;
            p[3] = -4 * c;
            p[2] = 6 * c;
            p[1] = 1 - 3 * c;
        }
        const double d = x1 - x0;
        double inX[5];
        ComposeLinear<4>(p, 1 / d, -x0 / d, y1 - y0, y0, inX);
        for (int j = 0; j < 5; ++j)
            a[j] = inX[4 - j];
    }
    double Value(double x) const {
        const double x2 = x * x;
        return (((x * a[3] + a[4]) + x2 * a[2]) + x2 * x2 * a[0]) + x2 * x * a[1];
    }
    // Adds the terms in the same order as Value; keep the two alike so that both paths agree
    // closely.
    double ValueSSE(double x) const {
        const __m128d v = _mm_set_sd(x), v2 = _mm_mul_sd(v, v);
        __m128d r = _mm_add_sd(_mm_mul_sd(v, _mm_set_sd(a[3])), _mm_set_sd(a[4]));
        r = _mm_add_sd(r, _mm_mul_sd(v2, _mm_set_sd(a[2])));
        r = _mm_add_sd(r, _mm_mul_sd(_mm_mul_sd(v2, v2), _mm_set_sd(a[0])));
        r = _mm_add_sd(r, _mm_mul_sd(_mm_mul_sd(v2, v), _mm_set_sd(a[1])));
        return _mm_cvtsd_f64(r);
    }
    double Slope(double x) const { return ((4 * a[0] * x + 3 * a[1]) * x + 2 * a[2]) * x + a[3]; }
    double a[5];
};

struct ItemFourthOrder : Item {
    ItemFourthOrder(double x0, double y0, double x1, double y1, double c) : Item(x1) {
        curve.Set(x0, y0, x1, y1, c);
    }
    Item* Clone() const override { return new ItemFourthOrder(*this); }
    void RenderFloat(float* out, double x0, double dx, int n) const override {
        RenderByValue(*this, out, x0, dx, n);
    }
    void Render(double* out, double x0, double dx, int n) const override {
        RenderByValue(*this, out, x0, dx, n);
    }
    double GetValue(double x) const override { return curve.Value(x); }
    double GetSlopeBefore(double x) const override { return curve.Slope(x); }
    double GetSlopeAfter(double x) const override { return curve.Slope(x); }
    QuarticCurve curve;
};

struct ItemFourthOrderSSE : ItemFourthOrder {
    using ItemFourthOrder::ItemFourthOrder;
    Item* Clone() const override { return new ItemFourthOrderSSE(*this); }
    void RenderFloat(float* out, double x0, double dx, int n) const override {
        ZVecQuarticRampFloat(curve.a, out, x0, dx, n);
    }
    void Render(double* out, double x0, double dx, int n) const override {
        ZVecQuarticRamp(curve.a, out, x0, dx, n);
    }
    double GetValue(double x) const override { return curve.ValueSSE(x); }
};

// Follows y0 + dy (1 - (1 - t^e)^(1/e)) with e = exp(3c): c = 0 gives a line, and opposite signs
// give reciprocal exponents that bend to opposite sides. For e = 2, t = 0.6 gives 1 - sqrt(1 -
// 0.36) = 0.2 of the rise. In the render methods the parameter x0 is the first sample position and
// hides the member x0, the segment's start.
struct ItemExponencial : Item {
    ItemExponencial(double px0, double py0, double x1, double y1, double c)
        : Item(x1), x0(px0), y0(py0), d(x1 - px0), dy(y1 - py0), e(std::exp(3 * c)) {}
    Item* Clone() const override { return new ItemExponencial(*this); }
    void RenderFloat(float* out, double x0, double dx, int n) const override {
        RenderByValue(*this, out, x0, dx, n);
    }
    void Render(double* out, double x0, double dx, int n) const override {
        RenderByValue(*this, out, x0, dx, n);
    }
    double GetValue(double x) const override {
        // The numeric slopes look just outside the segment; a negative t has no real power.
        const double t = std::max(0.0, (x - x0) / d);
        return y0 + dy * (1 - std::pow(std::max(0.0, 1 - std::pow(t, e)), 1 / e));
    }
    double x0, y0, d, dy, e;
};

// Quadratic Bezier curve from P0 through (cxp, cyp) to P1.
struct BezierCurve {
    // For tau in 0..1, x = x0 + 2 (cxp - x0) tau + g tau² and y = C + B tau + A tau². Value solves
    // the first for tau and puts it into the second. This needs cxp between x0 and x1, so that x
    // rises with tau and the positive root is the right one.
    void Set(double px0, double y0, double cxp, double cyp, double x1, double y1) {
        x0 = px0;
        A = y0 - 2 * cyp + y1;
        B = 2 * (cyp - y0);
        C = y0;
        g = x0 - 2 * cxp + x1;
        // A control point halfway between the ends makes g vanish, and the root formula divides by
        // g.
        linear = std::fabs(g) < 1e-10;
        if (linear) {
            // x = x0 + 2 (cxp - x0) tau: y as a quadratic in x.
            const double w = 2 * (cxp - x0);
            const double a = w != 0 ? 1 / w : 0, b = -x0 * a;
            const double k[3] = {C, B, A};
            double inX[3];
            ComposeLinear<2>(k, a, b, 1, 0, inX);
            q[0] = inX[2];
            q[1] = inX[1];
            q[2] = inX[0];
        } else {
            xa = cxp;
            // The part of the discriminant without x: (cxp - x0)² - g x0 reduces to this.
            root = cxp * cxp - x0 * x1;
            // The same root as (o, b, a, s) for the vector ramp: tau = sqrt(max(0, x a + b)) s + o.
            inner[0] = (x0 - cxp) / g;
            inner[1] = root;
            inner[2] = g;
            inner[3] = 1 / g;
        }
        coeff[0] = A;
        coeff[1] = B;
        coeff[2] = C;
    }
    double Value(double x) const {
        if (linear) return (x * q[1] + q[2]) + x * x * q[0];
        // From (0, 0) over (0.25, 0.75) to (1, 1), g is 0.5 and root 0.0625. At x = 0.375 the
        // square root is 0.5, so tau = (0.5 - 0.25) / 0.5 = 0.5 and y = 0.75 - 0.125 = 0.625. The
        // max absorbs a radicand that rounding pushes below zero.
        const double tau = (x0 - xa + std::sqrt(std::max(0.0, g * x + root))) / g;
        return (tau * B + C) + tau * tau * A;
    }
    double ValueSSE(double x) const {
        const __m128d v = _mm_set_sd(x);
        if (linear) {
            __m128d r = _mm_add_sd(_mm_mul_sd(v, _mm_set_sd(q[1])), _mm_set_sd(q[2]));
            return _mm_cvtsd_f64(_mm_add_sd(r, _mm_mul_sd(_mm_mul_sd(v, v), _mm_set_sd(q[0]))));
        }
        __m128d s = _mm_max_sd(_mm_setzero_pd(),
                               _mm_add_sd(_mm_mul_sd(v, _mm_set_sd(inner[2])), _mm_set_sd(inner[1])));
        s = _mm_sqrt_sd(s, s);
        const __m128d tau = _mm_add_sd(_mm_mul_sd(s, _mm_set_sd(inner[3])), _mm_set_sd(inner[0]));
        __m128d r = _mm_add_sd(_mm_mul_sd(tau, _mm_set_sd(B)), _mm_set_sd(C));
        return _mm_cvtsd_f64(_mm_add_sd(r, _mm_mul_sd(_mm_mul_sd(tau, tau), _mm_set_sd(A))));
    }
    double x0 = 0, A = 0, B = 0, C = 0, g = 0, xa = 0, root = 0;
    double q[3] = {}, inner[4] = {}, coeff[3] = {};
    bool linear = false;
};

struct ItemBezier : Item {
    ItemBezier(double x0, double y0, double cxp, double cyp, double x1, double y1) : Item(x1) {
        curve.Set(x0, y0, cxp, cyp, x1, y1);
    }
    Item* Clone() const override { return new ItemBezier(*this); }
    void RenderFloat(float* out, double x0, double dx, int n) const override {
        RenderByValue(*this, out, x0, dx, n);
    }
    void Render(double* out, double x0, double dx, int n) const override {
        RenderByValue(*this, out, x0, dx, n);
    }
    double GetValue(double x) const override { return curve.Value(x); }
    BezierCurve curve;
};

struct ItemBezierSSE : ItemBezier {
    using ItemBezier::ItemBezier;
    Item* Clone() const override { return new ItemBezierSSE(*this); }
    void RenderFloat(float* out, double x0, double dx, int n) const override {
        // Set fills q just for the linear case and inner just for the other, so the flag has to
        // pick the ramp.
        if (curve.linear)
            ZVecQuadraticRampFloat(curve.q, out, x0, dx, n);
        else
            ZVecRootQuadraticRampFloat(curve.coeff, curve.inner, out, x0, dx, n);
    }
    void Render(double* out, double x0, double dx, int n) const override {
        if (curve.linear)
            ZVecQuadraticRamp(curve.q, out, x0, dx, n);
        else
            ZVecRootQuadraticRamp(curve.coeff, curve.inner, out, x0, dx, n);
    }
    double GetValue(double x) const override { return curve.ValueSSE(x); }
};

// Two Mode2 halves meeting at the middle of the segment, the second with the opposite bend.
struct ItemDouble : Item {
    // From (0, 0) to (1, 1) with c = 0.5 the halves meet at (0.5, 0.5): x = 0.25 gives 0.5 *
    // 0.28125 = 0.140625 and x = 0.75 gives 0.5 + 0.5 * 0.71875 = 0.859375.
    ItemDouble(double x0, double y0, double x1, double y1, double c, bool sse) : Item(x1), vector(sse) {
        mx = (x0 + x1) / 2;
        const double my = (y0 + y1) / 2;
        first.Set(x0, y0, mx, my, c);
        second.Set(mx, my, x1, y1, -c);
    }
    Item* Clone() const override { return new ItemDouble(*this); }
    template <typename T, typename F>
    void RenderHalves(T* out, double x0, double dx, int n, F ramp) const {
        // The values before the middle come from the first half.
        int k = 0;
        // Counts the samples below mx, the same test as in GetValue, so a sample on mx goes to the
        // second half. The second ramp starts at the x reached here, not at mx.
        double x = x0;
        while (k < n && x < mx) {
            x += dx;
            ++k;
        }
        if (k > 0) ramp(first.a, out, x0, dx, k);
        if (k < n) ramp(second.a, out + k, x, dx, n - k);
    }
    void RenderFloat(float* out, double x0, double dx, int n) const override {
        RenderHalves(out, x0, dx, n, ZVecQuarticRampFloat);
    }
    void Render(double* out, double x0, double dx, int n) const override {
        RenderHalves(out, x0, dx, n, ZVecQuarticRamp);
    }
    double GetValue(double x) const override {
        const QuarticCurve& h = x < mx ? first : second;
        return vector ? h.ValueSSE(x) : h.Value(x);
    }
    QuarticCurve first, second;
    double mx = 0;
    bool vector = false;
};

// Cubic Hermite curve from (x0, y0) with slope s0 to (x1, y1) with slope s1, kept in x
// highest power first {a3, a2, a1, a0}.
struct CubicCurve {
    void Set(double x0, double y0, double s0, double x1, double y1, double s1) {
        const double D = x1 - x0, dy = y1 - y0;
        // With u = x - x0 the curve is y0 + s0 u + d u² + b u³, where d and b follow from the
        // value y1 and slope s1 at u = D. From (0, 0) to (1, 1) with both slopes 0 they are 3 and
        // -2, which gives 0.5 in the middle.
        const double d = (3 * dy - D * (2 * s0 + s1)) / (D * D);
        const double b = (dy - D * D * d - D * s0) / (D * D * D);
        const double k[4] = {y0, s0, d, b};
        double inX[4];
        ComposeLinear<3>(k, 1, -x0, 1, 0, inX);
        for (int j = 0; j < 4; ++j)
            a[j] = inX[3 - j];
    }
    double Value(double x) const {
        const double x2 = x * x;
        return ((x * a[2] + a[3]) + x2 * x * a[0]) + x2 * a[1];
    }
    double ValueSSE(double x) const {
        const __m128d v = _mm_set_sd(x), v2 = _mm_mul_sd(v, v);
        __m128d r = _mm_add_sd(_mm_mul_sd(v, _mm_set_sd(a[2])), _mm_set_sd(a[3]));
        r = _mm_add_sd(r, _mm_mul_sd(_mm_mul_sd(v2, v), _mm_set_sd(a[0])));
        return _mm_cvtsd_f64(_mm_add_sd(r, _mm_mul_sd(v2, _mm_set_sd(a[1]))));
    }
    double Slope(double x) const { return (3 * a[0] * x + 2 * a[1]) * x + a[2]; }
    double a[4];
};

struct ItemCubic : Item {
    ItemCubic(double x0, double y0, double s0, double x1, double y1, double s1) : Item(x1) {
        curve.Set(x0, y0, s0, x1, y1, s1);
    }
    Item* Clone() const override { return new ItemCubic(*this); }
    void RenderFloat(float* out, double x0, double dx, int n) const override {
        RenderByValue(*this, out, x0, dx, n);
    }
    void Render(double* out, double x0, double dx, int n) const override {
        RenderByValue(*this, out, x0, dx, n);
    }
    double GetValue(double x) const override { return curve.Value(x); }
    double GetSlopeBefore(double x) const override { return curve.Slope(x); }
    double GetSlopeAfter(double x) const override { return curve.Slope(x); }
    CubicCurve curve;
};

// The vector cubic has the base item's numeric slopes.
struct ItemCubicSSE : Item {
    // Derives from Item, not ItemCubic, so slopes that SetEnvelope reads from it can differ
    // slightly from the exact ones of the scalar item.
    ItemCubicSSE(double x0, double y0, double s0, double x1, double y1, double s1) : Item(x1) {
        curve.Set(x0, y0, s0, x1, y1, s1);
    }
    Item* Clone() const override { return new ItemCubicSSE(*this); }
    void RenderFloat(float* out, double x0, double dx, int n) const override {
        ZVecCubicRampFloat(curve.a, out, x0, dx, n);
    }
    void Render(double* out, double x0, double dx, int n) const override {
        ZVecCubicRamp(curve.a, out, x0, dx, n);
    }
    double GetValue(double x) const override { return curve.ValueSSE(x); }
    CubicCurve curve;
};

// Base of the repeating items: t over the segment and the (lo, hi) order.
struct RepeatingItem : Item {
    // The size of c sets the repetitions n, its sign the direction. lo is the value a repetition
    // starts from, not the smaller one: with c = -0.25 it is y1. Pulses are paired the other way
    // round, so a positive c begins with y1.
    RepeatingItem(double px0, double py0, double x1, double y1, double c)
        : Item(x1), x0(px0), y0(py0), y1v(y1), d(x1 - px0), n(ZEnvelopeComputer::RepeatCount(c)) {
        lo = c >= -1e-50 ? py0 : y1;
        hi = c >= -1e-50 ? y1 : py0;
        pulseFirst = c > 1e-20 ? y1 : py0;
        pulseSecond = c > 1e-20 ? py0 : y1;
    }
    // The sample count is k here because n is the member holding the repetitions.
    void RenderFloat(float* out, double x0, double dx, int k) const override {
        RenderByValue(*this, out, x0, dx, k);
    }
    void Render(double* out, double x0, double dx, int k) const override {
        RenderByValue(*this, out, x0, dx, k);
    }
    double T(double x) const { return (x - x0) / d; }
    double x0, y0, y1v, d;
    int32_t n;
    double lo = 0, hi = 0, pulseFirst = 0, pulseSecond = 0;
};

struct ItemStairs : RepeatingItem {
    using RepeatingItem::RepeatingItem;
    Item* Clone() const override { return new ItemStairs(*this); }
    // Makes n equal steps from y0: with n = 4 from 0 to 1, T = 0.6 gives floor(2.4) / 4 = 0.5. The
    // last step is 0.75; y1 itself is left to what follows.
    double GetValue(double x) const override { return y0 + std::floor(T(x) * n) * (y1v - y0) / n; }
    double GetSlopeBefore(double) const override { return 0; }
    double GetSlopeAfter(double) const override { return 0; }
};

struct ItemPulses : RepeatingItem {
    using RepeatingItem::RepeatingItem;
    Item* Clone() const override { return new ItemPulses(*this); }
    double GetValue(double x) const override {
        // Numbers the half periods; even ones show pulseFirst. With n = 2, T = 0.3 gives
        // floor(1.2) = 1, the second level. The fabs is for positions before the segment, where
        // fmod would return -1 for an odd number and pass the test for even.
        const double k = std::floor(T(x) * 2 * n);
        return std::fmod(std::fabs(k), 2.0) < 0.5 ? pulseFirst : pulseSecond;
    }
    double GetSlopeBefore(double) const override { return 0; }
    double GetSlopeAfter(double) const override { return 0; }
};

struct ItemSaw : RepeatingItem {
    using RepeatingItem::RepeatingItem;
    Item* Clone() const override { return new ItemSaw(*this); }
    double GetValue(double x) const override {
        const double s = T(x) * n;
        // The fraction of s climbs from lo towards hi and drops back at each whole number: n = 4
        // and T = 0.3 give s = 1.2, so 0.2 of the way.
        return lo + (hi - lo) * (s - std::floor(s));
    }
};

struct ItemTriangles : RepeatingItem {
    using RepeatingItem::RepeatingItem;
    Item* Clone() const override { return new ItemTriangles(*this); }
    double GetValue(double x) const override {
        // The odd number of ramps, 2n - 1, makes the curve start at lo and end at hi. With n = 2,
        // T = 0.5 gives s = 1.5 and half the height, while T = 1 gives 3 mod 2 = 1, which is hi.
        double s = std::fmod(T(x) * (2.0 * n - 1), 2.0);
        if (s < 0) s += 2;
        return lo + (hi - lo) * (1 - std::fabs(s - 1));
    }
};

struct ItemSines : RepeatingItem {
    using RepeatingItem::RepeatingItem;
    Item* Clone() const override { return new ItemSines(*this); }
    double GetValue(double x) const override {
        const double mid = (lo + hi) / 2, half = (hi - lo) / 2;
        // The phase runs from -pi/2 to 2 pi n - 3 pi/2, so the sine goes from -1 to 1 and the wave
        // from lo to hi, level at both ends.
        return mid + half * std::sin(T(x) * (2 * M_PI * n - M_PI) - M_PI / 2);
    }
};

// The slope at B between A and C for the Smooth2 joins.
double NeighbourSlope(const ZEnvelope::Point& a, const ZEnvelope::Point& b, const ZEnvelope::Point& c) {
    // At either end of the curve SetEnvelope passes the same point twice, which gives slope 0
    // here.
    if (std::fabs(a.x - b.x) <= 1e-50 || std::fabs(b.x - c.x) <= 1e-50) return 0;
    // A point no higher than either neighbour stays level; a sloped tangent would take the curve
    // below it.
    if (b.y <= std::min(a.y, c.y) + 1e-20) return 0;
    return ((c.y - b.y) / (c.x - b.x) + (b.y - a.y) / (b.x - a.x)) / 2;
}

} // namespace

int32_t ZEnvelopeComputer::RepeatCount(double c) {
    // Rounds 64 c²: 1 gives 64, 0.5 gives 16, 0.25 gives 4 and 0.1 gives 1. Squaring leaves the
    // sign free to choose the direction, and the minimum of 1 keeps the count usable as a divisor.
    const int32_t n = int32_t(std::floor(64 * c * c + 0.5));
    return n < 1 ? 1 : n;
}

ZEnvelopeComputer::ZEnvelopeComputer(const ZEnvelope& envelope) {
    SetEnvelope(envelope);
}

ZEnvelopeComputer::ZEnvelopeComputer(const ZEnvelopeComputer& other) {
    *this = other;
}

// The items are owned through base pointers, so Clone makes the right class for the copy. The
// cursor comes along, and the copy continues from the same position.
ZEnvelopeComputer& ZEnvelopeComputer::operator=(const ZEnvelopeComputer& other) {
    if (this == &other) return *this;
    items.clear();
    items.reserve(other.items.size());
    for (const auto& item : other.items)
        items.emplace_back(item->Clone());
    lastX = other.lastX;
    cursor = other.cursor;
    minX = other.minX;
    maxX = other.maxX;
    zeroFrom = other.zeroFrom;
    useSSE = other.useSSE;
    return *this;
}

// Exchanges the lists without cloning or allocating, unlike assignment. The cursor must travel
// with its items, since it is an index into them.
void ZEnvelopeComputer::Swap(ZEnvelopeComputer& other) noexcept {
    items.swap(other.items);
    std::swap(lastX, other.lastX);
    std::swap(cursor, other.cursor);
    std::swap(minX, other.minX);
    std::swap(maxX, other.maxX);
    std::swap(zeroFrom, other.zeroFrom);
    std::swap(useSSE, other.useSSE);
}

// Rebuilds the list and rewinds it. The envelope is not kept, so later edits to it need another
// call. Points are expected in ascending x.
void ZEnvelopeComputer::SetEnvelope(const ZEnvelope& envelope) {
    items.clear();
    cursor = 0;
    minX = envelope.xMin;
    maxX = envelope.xMax;
    lastX = minX;
    zeroFrom = Far;
    useSSE = ZCPUFeatures::SSE2 && !ZCPUFeatures::PlainPathsForced();
    const auto& pts = envelope.points;
    const int32_t n = int32_t(pts.size());
    if (n == 0) {
        items.emplace_back(new ItemConstant(Far, (envelope.yMin + envelope.yMax) / 2));
        return;
    }
    if (n == 1) {
        items.emplace_back(new ItemConstant(Far, pts[0].y));
        return;
    }

    // A smooth segment needs the slopes on both sides, and the item to its right does not exist
    // yet, so it is remembered here and built in a second pass.
    struct SmoothPlace {
        size_t place;
        int32_t type;
        int32_t i; // the segment runs from point i - 1 to point i
    };
    std::vector<SmoothPlace> smooth;
    items.reserve(size_t(n) + 1);
    // Holds the first value up to the first point, and gives the first segment a left neighbour to
    // take a slope from.
    items.emplace_back(new ItemConstant(pts[0].x, pts[0].y));
    for (int32_t i = 1; i < n; ++i) {
        const ZEnvelope::Point& p0 = pts[size_t(i - 1)];
        const ZEnvelope::Point& p1 = pts[size_t(i)];
        const double x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y, c = p0.curvature;
        if (p0.type < 0 || p0.type >= 12) ThrowInvalidType();
        Item* item = nullptr;
        // Too narrow to divide by: the old value is held and the jump falls on x1. This comes
        // before the type tests, so narrow segments of the smooth types end here too.
        if (std::fabs(x1 - x0) <= 1e-8) {
            item = new ItemConstant(x1, y0);
        } else if (p0.type == ZEnvelopePointStairs) {
            if (RepeatCount(c) <= 1)
                item = new ItemConstant(x1, y0);
            else
                item = new ItemStairs(x0, y0, x1, y1, c);
        } else if (p0.type == ZEnvelopePointPulses) {
            item = new ItemPulses(x0, y0, x1, y1, c);
        } else if (p0.type == ZEnvelopePointSaw) {
            item = new ItemSaw(x0, y0, x1, y1, c);
        } else if (p0.type == ZEnvelopePointTriangles) {
            item = new ItemTriangles(x0, y0, x1, y1, c);
        } else if (p0.type == ZEnvelopePointSines) {
            item = new ItemSines(x0, y0, x1, y1, c);
        } else if (ZEnvelope::PointTypeInfo[p0.type].bits &
                   (ZEnvelope::UsesCurvatureX | ZEnvelope::UsesCurvatureY)) {
            if (std::fabs(y0 - y1) < 1e-20) {
                item = new ItemConstant(x1, y0);
            } else if (p0.IsStraight()) {
                item = new ItemLinear(x0, y0, x1, y1);
            } else {
                switch (p0.type) {
                case ZEnvelopePointMode1:
                    item = useSSE ? new ItemQuadraticSSE(x0, y0, x1, y1, c)
                                  : new ItemQuadratic(x0, y0, x1, y1, c);
                    break;
                case ZEnvelopePointMode2:
                    item = useSSE ? new ItemFourthOrderSSE(x0, y0, x1, y1, c)
                                  : new ItemFourthOrder(x0, y0, x1, y1, c);
                    break;
                case ZEnvelopePointMode3:
                    item = new ItemExponencial(x0, y0, x1, y1, c);
                    break;
                case ZEnvelopePointFree1: {
                    // Maps -1..1 to 0..1 of the segment's box, so 0 is its middle: (0, 0) to (1,
                    // 1) with cx = -0.5 and c = 0.5 puts the control point at (0.25, 0.75). Inside
                    // the box cxp stays between x0 and x1, as BezierCurve needs.
                    const double cxp = x0 + (x1 - x0) * (p0.cx + 1) / 2, cyp = y0 + (y1 - y0) * (c + 1) / 2;
                    item = useSSE ? new ItemBezierSSE(x0, y0, cxp, cyp, x1, y1)
                                  : new ItemBezier(x0, y0, cxp, cyp, x1, y1);
                    break;
                }
                case ZEnvelopePointDouble1:
                    item = new ItemDouble(x0, y0, x1, y1, c, useSSE);
                    break;
                default:
                    ThrowInvalidType();
                }
            }
        } else {
            // item stays null: the empty entry holds the place until the second pass.
            smooth.push_back({items.size(), p0.type, i});
        }
        items.emplace_back(item);
    }
    // Ends at Far, which is what stops the cursor loops; positions must stay below it.
    items.emplace_back(new ItemConstant(Far, pts[size_t(n - 1)].y));

    for (const SmoothPlace& s : smooth) {
        const int32_t i = s.i;
        const ZEnvelope::Point& a = pts[size_t(std::max(0, i - 2))];
        const ZEnvelope::Point& p0 = pts[size_t(i - 1)];
        const ZEnvelope::Point& p1 = pts[size_t(i)];
        const ZEnvelope::Point& b = pts[size_t(std::min(n - 1, i + 1))];
        double s0 = 0, s1 = 0;
        if (s.type == ZEnvelopePointSmooth1) {
            // The second pass runs left to right, so the item before is filled already. The one
            // after is still null if it is smooth too, and the two then meet with slope 0.
            s0 = items[s.place - 1]->GetSlopeBefore(p0.x);
            const Item* after = items[s.place + 1].get();
            s1 = after ? after->GetSlopeAfter(p1.x) : 0;
        } else if (s.type == ZEnvelopePointSmooth2) {
            s0 = NeighbourSlope(a, p0, p1);
            s1 = NeighbourSlope(p0, p1, b);
        } else {
            ThrowInvalidType();
        }
        if (useSSE)
            items[s.place].reset(new ItemCubicSSE(p0.x, p0.y, s0, p1.x, p1.y, s1));
        else
            items[s.place].reset(new ItemCubic(p0.x, p0.y, s0, p1.x, p1.y, s1));
    }

    // Smoothing around the points, from the last to the first: the incoming item of point i is
    // item i and the outgoing one item i + 1, since insertions only move the later items.
    bool zeroRun = true;
    // Follows the trailing run of points at zero and leaves its start in zeroFrom: heights 1, 0, 0
    // at 0, 0.5, 1 give 0.5. A join calls again with its end xR, which moves the start behind the
    // bend. The first nonzero height ends the run.
    const auto continueZeroRun = [&](double x, double y) {
        if (!zeroRun) return;
        if (std::fabs(y) <= 1e-50)
            zeroFrom = x;
        else
            zeroRun = false;
    };
    for (int32_t i = n - 1; i >= 0; --i) {
        const ZEnvelope::Point& p = pts[size_t(i)];
        // A neighbour within 1e-8 marks a jump and leaves no room to bend, so the corner stays
        // hard; the point is left out of the zero run as well.
        if ((i > 0 && std::fabs(p.x - pts[size_t(i - 1)].x) <= 1e-8) ||
            (i + 1 < n && std::fabs(pts[size_t(i + 1)].x - p.x) <= 1e-8))
            continue;
        continueZeroRun(p.x, p.y);
        const double s1 = p.smoothness1, s2 = p.EffectiveSmoothness2();
        if (!(std::fabs(s1) >= 0.00001 || std::fabs(s2) >= 0.00001)) continue;
        double lo = 0, hi = 0;
        envelope.GetSmoothingRange(i, lo, hi);
        // With a smoothness of at most 1, xR stays within half the way to the next point and
        // cannot reach into that point's join, which is already in the list.
        const double xL = (1 - s1) * p.x + s1 * lo, xR = (1 - s2) * p.x + s2 * hi;
        Item* in = items[size_t(i)].get();
        Item* out = items[size_t(i) + 1].get();
        const double yL = in->GetValue(xL), yR = out->GetValue(xR);
        if (std::fabs(yL - yR) <= 1e-50 && std::fabs(yL - p.y) <= 1e-50 && std::fabs(yR - p.y) <= 1e-50)
            continue;
        const double sL = in->GetSlopeBefore(xL), sR = out->GetSlopeAfter(xR);
        Item* join = nullptr;
        bool cubic = true;
        double d = 0;
        if (p.smoothingType != ZEnvelopeSmoothingMode2 && std::fabs(sL - sR) >= 1e-50) {
            // Distance from xL to where the tangents of both ends cross. With (0.4, 0.8) at slope
            // 2 and (0.6, 0.8) at slope -2 it is (0 - 0.4) / -4 = 0.1, so they cross at (0.5, 1).
            d = (yL - yR - sR * (xL - xR)) / (sR - sL);
            // The crossing becomes the Bezier control point and must lie inside xL..xR for y to
            // remain a function of x. Otherwise the cubic is used, as for Mode2 smoothing and
            // equal slopes; the negated test sends NaN there too.
            cubic = !(d >= 1e-10 && d <= xR - xL - 1e-10);
        }
        if (cubic) {
            if (useSSE)
                join = new ItemCubicSSE(xL, yL, sL, xR, yR, sR);
            else
                join = new ItemCubic(xL, yL, sL, xR, yR, sR);
        } else {
            const double cxp = xL + d, cyp = yL + sL * d;
            join = useSSE ? new ItemBezierSSE(xL, yL, cxp, cyp, xR, yR)
                          : new ItemBezier(xL, yL, cxp, cyp, xR, yR);
        }
        // Cuts the incoming item short. The outgoing one needs no change: the join ends at xR, and
        // the cursor enters the next item from there.
        in->endX = xL;
        items.emplace(items.begin() + std::ptrdiff_t(i) + 1, join);
        continueZeroRun(xR, yR);
    }
    lastX = minX;
}

// An item covers positions below its endX; at endX the next one answers. After a larger x, call
// Seek before asking for a smaller one, or a later item is evaluated outside its segment.
double ZEnvelopeComputer::GetValue(double x) {
    while (items[size_t(cursor)]->endX <= x)
        ++cursor;
    lastX = x;
    return items[size_t(cursor)]->GetValue(x);
}

void ZEnvelopeComputer::Seek(double x) {
    // Handles steps back; moving forward is left to GetValue and RenderChunks.
    if (!(x < lastX)) return;
    while (cursor > 0 && items[size_t(cursor - 1)]->endX > x)
        --cursor;
    lastX = x;
}

namespace {

// Splits a block at the item borders, so that an item renders its stretch in one call. dx must be
// positive. Returns the position after the last sample, which the callers keep in lastX, and a
// following block can continue without Seek.
template <typename T, typename R>
double RenderChunks(std::vector<std::unique_ptr<Item>>& items, int32_t& cursor, T* out, double x0, double dx,
                    int n, R render, bool snapToEnd) {
    while (items[size_t(cursor)]->endX <= x0)
        ++cursor;
    double x = x0;
    int remaining = n;
    const int32_t last = int32_t(items.size()) - 1;
    while (remaining > 0) {
        const Item& item = *items[size_t(cursor)];
        double f = remaining;
        if (cursor < last) {
            // Counts the samples below endX: x = 0.4, dx = 0.04 and endX = 0.5 give ceil(2.5) = 3,
            // namely 0.4, 0.44 and 0.48. A sample exactly on endX goes to the next item.
            f = std::ceil((item.endX - x) / dx);
            // An item that lies wholly behind x is passed over with no samples.
            if (!(f >= 0)) f = 0;
        }
        // Compared as double, so a count too large for int is not cast.
        if (f < remaining) {
            const int k = int(f);
            render(item, out, x, dx, k);
            out += k;
            remaining -= k;
            ++cursor;
            x += k * dx;
            // If rounding leaves x at or short of the border, the float path starts the next item
            // exactly on it, while the double path keeps the plain sum.
            if (snapToEnd && x <= item.endX) x = item.endX;
        } else {
            render(item, out, x, dx, remaining);
            x += remaining * dx;
            remaining = 0;
        }
    }
    return x;
}

} // namespace

// Searches forward from the cursor, so a block that begins before the last position needs Seek
// first.
void ZEnvelopeComputer::Render(double* out, double x0, double dx, int n) {
    lastX = RenderChunks(
        items, cursor, out, x0, dx, n,
        [](const Item& item, double* o, double x, double d, int k) { item.Render(o, x, d, k); }, false);
}

void ZEnvelopeComputer::RenderFloat(float* out, double x0, double dx, int n) {
    lastX = RenderChunks(
        items, cursor, out, x0, dx, n,
        [](const Item& item, float* o, double x, double d, int k) { item.RenderFloat(o, x, d, k); }, true);
}

namespace {

// The squared curve value at this distance scales the base speed 1 - q: a value of 0.5 with q =
// 0.9 gives 0.25 * 0.1 = 0.025. With q below 1 the 1e-10 keeps the level moving where the curve is
// zero, and the limit of 1 stops a step from passing the target. Seek comes first because the
// distance may have shrunk since the last call.
double StepSpeed(double distance, double q, ZEnvelopeComputer& shape) {
    shape.Seek(distance);
    const double a = shape.GetValue(distance);
    return std::min(1.0, (a * a + 1e-10) * (1 - q));
}

// A geometric mix, level^(1-k) * target^k: from 0.01 to 1 with k = 0.5 it gives 0.1.
double LogMix(double level, double target, double k) {
    // A level or target of 0 has no logarithm: both start from the detector's offset.
    const double l = std::max(level, 1e-15), t = std::max(target, 1e-15);
    return std::exp((1 - k) * std::log(l) + k * std::log(t));
}

} // namespace

double ZEnvelopeComputer::CustomAttackStep(double level, double target, double q,
                                           ZEnvelopeComputer& attackShape) {
    const double d = target - level;
    return level + StepSpeed(d, q, attackShape) * d;
}

double ZEnvelopeComputer::CustomReleaseStep(double level, double target, double q,
                                            ZEnvelopeComputer& releaseShape) {
    const double d = level - target;
    return level - StepSpeed(d, q, releaseShape) * d;
}

// The curve is still read at the linear distance; the logarithm enters in the mix, so the level
// moves by a ratio.
double ZEnvelopeComputer::CustomLogAttackStep(double level, double target, double q,
                                              ZEnvelopeComputer& attackShape) {
    return LogMix(level, target, StepSpeed(target - level, q, attackShape));
}

// Just the distance changes sign against the attack; LogMix takes level and target in the same
// order.
double ZEnvelopeComputer::CustomLogReleaseStep(double level, double target, double q,
                                               ZEnvelopeComputer& releaseShape) {
    return LogMix(level, target, StepSpeed(level - target, q, releaseShape));
}
