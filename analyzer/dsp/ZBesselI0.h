#pragma once
// Modified Bessel function of the first kind, order 0 (used by the Kaiser windows).

// I0(x) by its power series: the sum of ((x/2)^k / k!)^2, k = 0, 1, ..., stopped when a term
// falls below 1e-8 of the sum so far, at k = 25 at the latest.
double ZBesselI0(double x);
