/*
 * Turns a shape number into its name, and a continuous shape position into two neighbouring shapes
 * with a blend share.
 */
#include "shell/names/ZSignalGeneratorShapes.h"

namespace {

// Stored presets and markup name the shapes with these texts, spelling included.
const char* const ShapeNames[ZSignalGeneratorShapes::ShapeCount] = {
    "Exponencial",    "Triangle",     "Sine power 8",     "Sine power 4", "Sine square", "Sine", "Harmonics",
    "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root",  "Rectangle",   "Saw",  "Full saw",
    "Noise",          "Mess",
};

} // namespace

ZString ZSignalGeneratorShapes::GetShapeName(int32_t i) {
    if (i < 0 || i >= ShapeCount) return ZString();
    return ZString(ShapeNames[i]);
}

void ZSignalGeneratorShapes::SplitIndexFraction(double x, int32_t& index, double& fraction) {
    // The negated test also catches NaN, whose cast to an integer would be undefined.
    if (!(x >= 0)) {
        index = 0;
        fraction = 0;
    } else if (x >= ShapeCount - 1) {
        // Index 14 with share 1 stands for the last shape, so index + 1 stays valid for a caller
        // that blends.
        index = ShapeCount - 2;
        fraction = 1;
    } else {
        index = static_cast<int32_t>(x);
        fraction = x - index;
    }
}
