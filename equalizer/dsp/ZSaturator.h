#pragma once
// The soft-saturation stage: a memoryless waveshaper with seven shapes, linear below a threshold,
// blended with the dry signal and an even-harmonic term.

class ZSaturator {
public:
    using ShapeFunction = double (*)(const ZSaturator& s, double v);

    double threshold = 0;  // T: below it the shaper is linear, 0 <= T <= 1
    double normaliser = 1; // N = 1 / (shape(1 - T) + T): an input of 1 maps to 1
    double k = 1;          // input scale of the shape
    double g = 1;          // output scale of the shape
    ShapeFunction shape = nullptr;
    double wetWeight = 0;          // s
    double dryWeight = 1;          // 1 - s
    double evenHarmonicWeight = 0; // 0.8 in the effect

    static constexpr int ShapeCount = 7;

    // Sets T and the shape (0 to 6; others are limited to that range) and computes k, g and N.
    void Init(int shapeIndex, double t);
    // Shapes n samples in place: y from the shape (sign-symmetric, +-1 at and beyond +-1), then
    // (y + (y - v)^2 * even-harmonic weight) * wet + v * dry. Computed in double, stored as float.
    void Process(float* samples, int n) const;
    // The shaped value y of one sample (step 1 of Process).
    double Shape(double v) const;
};
