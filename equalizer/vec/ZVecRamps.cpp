/*
 * Fills an array with a polynomial evaluated at stepped x values. Each exported function forwards
 * to a template for its polynomial, instantiated for double or float output. That template unpacks
 * the coefficients and passes a per-element lambda to one shared loop, which owns the stepping of
 * x. Only the stored result is converted to the output type, so both variants walk the same x
 * sequence.
 */
#include "equalizer/vec/ZVecRamps.h"

#include <cmath>

template <class T, class F>
static void ZVecRamp(T* dst, double x0, double dx, int n, F element) {
    // x0 and dx arrive here by value, so writes through dst cannot disturb the stepping even if
    // the caller's references point into the output.
    double x = x0;
    for (int i = 0; i < n; ++i) {
        dst[i] = T(element(x));
        x = x + dx;
    }
}

template <class T>
static void ZVecCubic(const double* c, T* dst, double x0, double dx, int n) {
    // The coefficients are copied out before the loop writes anything. With c = {1, 2, 3, 4} and x
    // = 2 the element is (6 + 4) + 8 + 8 = 26.
    const double c3 = c[0], c2 = c[1], c1 = c[2], c0 = c[3];
    ZVecRamp(dst, x0, dx, n, [=](double x) {
        const double x2 = x * x;
        // Floating-point addition is not associative, so regrouping these terms, for instance into
        // Horner form, can change the last bits.
        return ((x * c1 + c0) + x2 * x * c3) + x2 * c2;
    });
}

template <class T>
static void ZVecQuadratic(const double* c, T* dst, double x0, double dx, int n) {
    const double c2 = c[0], c1 = c[1], c0 = c[2];
    ZVecRamp(dst, x0, dx, n, [=](double x) { return (x * c1 + c0) + x * x * c2; });
}

template <class T>
static void ZVecRootQuadratic(const double* c, const double* inner, T* dst, double x0, double dx, int n) {
    const double c2 = c[0], c1 = c[1], c0 = c[2];
    const double o = inner[0], b = inner[1], a = inner[2], s = inner[3];
    ZVecRamp(dst, x0, dx, n, [=](double x) {
        // A negative or NaN radicand counts as 0, which makes g equal to o. With a = 1, b = -4, s
        // = 2, o = 1, x = 3 gives g = 1 and x = 8 gives g = 5.
        const double r = x * a + b;
        const double g = std::sqrt(r > 0 ? r : 0.0) * s + o;
        return (g * c1 + c0) + g * g * c2;
    });
}

template <class T>
static void ZVecQuartic(const double* c, T* dst, double x0, double dx, int n) {
    const double c4 = c[0], c3 = c[1], c2 = c[2], c1 = c[3], c0 = c[4];
    ZVecRamp(dst, x0, dx, n, [=](double x) {
        const double x2 = x * x;
        return (((x * c1 + c0) + x2 * c2) + x2 * x2 * c4) + x2 * x * c3;
    });
}

void ZVecCubicRamp(const double* c, double* dst, const double& x0, const double& dx, int n) {
    ZVecCubic(c, dst, x0, dx, n);
}
void ZVecCubicRampFloat(const double* c, float* dst, const double& x0, const double& dx, int n) {
    ZVecCubic(c, dst, x0, dx, n);
}
void ZVecQuadraticRamp(const double* c, double* dst, const double& x0, const double& dx, int n) {
    ZVecQuadratic(c, dst, x0, dx, n);
}
void ZVecQuadraticRampFloat(const double* c, float* dst, const double& x0, const double& dx, int n) {
    ZVecQuadratic(c, dst, x0, dx, n);
}
void ZVecRootQuadraticRamp(const double* c, const double* inner, double* dst, const double& x0,
                           const double& dx, int n) {
    ZVecRootQuadratic(c, inner, dst, x0, dx, n);
}
void ZVecRootQuadraticRampFloat(const double* c, const double* inner, float* dst, const double& x0,
                                const double& dx, int n) {
    ZVecRootQuadratic(c, inner, dst, x0, dx, n);
}
void ZVecQuarticRamp(const double* c, double* dst, const double& x0, const double& dx, int n) {
    ZVecQuartic(c, dst, x0, dx, n);
}
void ZVecQuarticRampFloat(const double* c, float* dst, const double& x0, const double& dx, int n) {
    ZVecQuartic(c, dst, x0, dx, n);
}
