/*
 * Bends samples above a threshold along one of seven curves and mixes the result with the input.
 * Init picks the curve and derives its scales, then takes the normaliser from the finished curve;
 * Process sends each sample through Shape and applies the three weights, which Init leaves alone.
 * Init must run first, since the curve pointer starts as null.
 */
#include "equalizer/dsp/ZSaturator.h"

#include <cmath>

static double ZShapeSine(const ZSaturator& s, double v) {
    return s.g * std::sin(s.k * v);
}
static double ZShapeCubic(const ZSaturator& s, double v) {
    const double u = s.k * v;
    return s.g * (u - 0.15 * u * u - 0.15 * u * u * u);
}
static double ZShapeParabola(const ZSaturator& s, double v) {
    const double u = s.k * v;
    return s.g * (1 - (u - 1) * (u - 1));
}
static double ZShapeRational(const ZSaturator& s, double v) {
    const double u = s.k * v;
    return v / (1 + u * u);
}
static double ZShapeTanh(const ZSaturator& s, double v) {
    return s.g * std::tanh(s.k * v);
}
static double ZShapePade(const ZSaturator& s, double v) {
    const double u = s.k * v;
    return s.g * u * (u * u + 27) / (9 * u * u + 27);
}
static double ZShapeAtan(const ZSaturator& s, double v) {
    return s.g * std::atan(s.k * v);
}

void ZSaturator::Init(int shapeIndex, double t) {
    threshold = t;
    const double a = 1 - t;
    // At t = 1 the curved part has no width, so k falls back to 1 instead of dividing by zero; the
    // curve then returns 0 and the normaliser is 1.
    k = t != 1 ? 1 / a : 1;
    g = a;
    if (shapeIndex < 0) shapeIndex = 0;
    if (shapeIndex >= ShapeCount) shapeIndex = ShapeCount - 1;
    // Each case keeps the slope 1 at v = 0, which joins the curve to the linear part without a
    // kink: for the sine with t = 0.5, k = pi and g = 1 / pi.
    switch (shapeIndex) {
    case 0:
        k *= M_PI / 2;
        g = a * 2 / M_PI;
        shape = ZShapeSine;
        break;
    case 1:
        k *= 1.1941918983186133;
        g = a * 0.837386354243376;
        shape = ZShapeCubic;
        break;
    case 2:
        g = a / 2;
        shape = ZShapeParabola;
        break;
    case 3:
        g = a;
        shape = ZShapeRational;
        break;
    case 4:
        k *= M_PI;
        g = a / M_PI;
        shape = ZShapeTanh;
        break;
    case 5:
        k *= 3;
        g = a / 3;
        shape = ZShapePade;
        break;
    default:
        k *= 2 * M_PI;
        g = a / (2 * M_PI);
        shape = ZShapeAtan;
        break;
    }
    normaliser = 1 / (shape(*this, a) + t);
}

double ZSaturator::Shape(double v) const {
    const double m = v < 0 ? -v : v;
    double y;
    if (m >= 1)
        y = 1;
    else if (m < threshold)
        y = m * normaliser;
    else
        y = (shape(*this, m - threshold) + threshold) * normaliser;
    return v < 0 ? -y : y;
}

void ZSaturator::Process(float* samples, int n) const {
    const double wet = wetWeight, dry = dryWeight, even = evenHarmonicWeight;
    for (int i = 0; i < n; ++i) {
        const double v = samples[i];
        const double y = Shape(v);
        const double d = y - v;
        samples[i] = float((y + d * d * even) * wet + v * dry);
    }
}
