#pragma once
// Polynomial ramps in double arithmetic: x starts at x0 and grows by dx after each of the n
// elements (x = x + dx, so rounding accumulates). One variant writes doubles, the other floats.

// c: c3, c2, c1, c0; element ((x c1 + c0) + x^3 c3) + x^2 c2.
void ZVecCubicRamp(const double* c, double* dst, const double& x0, const double& dx, int n);
void ZVecCubicRampFloat(const double* c, float* dst, const double& x0, const double& dx, int n);
// c: c2, c1, c0; element (x c1 + c0) + x^2 c2.
void ZVecQuadraticRamp(const double* c, double* dst, const double& x0, const double& dx, int n);
void ZVecQuadraticRampFloat(const double* c, float* dst, const double& x0, const double& dx, int n);
// c: c2, c1, c0; inner: o, b, a, s; g = sqrt(max(0, x a + b)) s + o, element (g c1 + c0) + g^2 c2.
void ZVecRootQuadraticRamp(const double* c, const double* inner, double* dst, const double& x0,
                           const double& dx, int n);
void ZVecRootQuadraticRampFloat(const double* c, const double* inner, float* dst, const double& x0,
                                const double& dx, int n);
// c: c4, c3, c2, c1, c0; element (((x c1 + c0) + x^2 c2) + x^4 c4) + x^3 c3.
void ZVecQuarticRamp(const double* c, double* dst, const double& x0, const double& dx, int n);
void ZVecQuarticRampFloat(const double* c, float* dst, const double& x0, const double& dx, int n);
