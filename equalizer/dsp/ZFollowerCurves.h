#pragma once
// Attack and release smoothing rules of the envelope follower and its adaptive release-time rules.

// One smoothing step: moves the follower value y toward the target x with the coefficient q
// (0 <= q <= 1) and returns the new value. The logarithmic rules need y and x above 0.
using ZFollowerCurve = double (*)(double y, double x, double q);

double ZFollowerLinear(double y, double x, double q);
double ZFollowerLogarithmic(double y, double x, double q);
double ZFollowerSquareRoot(double y, double x, double q);
double ZFollowerSquare(double y, double x, double q);
double ZFollowerAdaptiveAttack1(double y, double x, double q);
double ZFollowerAdaptiveAttack2(double y, double x, double q);
double ZFollowerAdaptiveRelease1(double y, double x, double q);
double ZFollowerAdaptiveRelease2(double y, double x, double q);

// The rule of an attack or release index 0 to 5; null for 6 and 7 (the follower's own shapes)
// and for any other index.
ZFollowerCurve ZFollowerAttackCurve(int index);
ZFollowerCurve ZFollowerReleaseCurve(int index);

// Settings of the adaptive release rules.
struct ZFollowerReleaseSettings {
    double downRate = 0;
    double upRate = 0;
    double minimumTime = 0;
    double maximumTime = 0;
    double threshold = 0;
    double timeScale = 1;
};

// What the release rules read and update.
struct ZFollowerReleaseState {
    double y = 0;                  // the follower's value
    double releaseCoefficient = 0; // exp(-1/t)
    double releaseTime = 0;
    int calls = 0; // calls since the last update
};

// Runs the adaptive release rule of the follower mode (0 none, 1 to 5): counts the call and acts
// on every 16th only, setting the release time and the coefficient exp(-1/t) (0 when |t| < 1e-50).
void ZFollowerAdaptiveRelease(int mode, const ZFollowerReleaseSettings& settings,
                              ZFollowerReleaseState& state);
