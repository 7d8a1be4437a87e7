#pragma once
// Biquad sections over up to four channels at once. The channels of a bus sit side by side in one
// vector register (two per SSE2 register, four per AVX register); each lane does exactly the
// arithmetic of the one-channel runner (ZIIRBiquadT<double, float> with the offset added), in the
// same order, so every channel's output has the same bits.
//
// The blocks are frames of `lanes` interleaved doubles, each holding a single-precision value: the
// caller widens its float samples once, runs every section of the cascade on the block and narrows
// once at the end (exact, the values are single precision already).

constexpr int ZVecSectionMaxLanes = 4;

// One section for up to four lanes: the taps as the runner uses them (a1 and a2 are subtracted)
// and the delay line x1, x2, y1, y2 of each lane.
struct alignas(32) ZVecSection {
    double b0[ZVecSectionMaxLanes], b1[ZVecSectionMaxLanes], b2[ZVecSectionMaxLanes];
    double a2[ZVecSectionMaxLanes], a1[ZVecSectionMaxLanes];
    double x1[ZVecSectionMaxLanes], x2[ZVecSectionMaxLanes], y1[ZVecSectionMaxLanes], y2[ZVecSectionMaxLanes];
};

// Widens frames [offset, offset + n) of lanes channels into the block (frame i at block[i * lanes]),
// and narrows them back (exact: the values are single precision).
void ZVecSectionsWiden(const float* const* channels, int offset, int lanes, double* block, int n);
void ZVecSectionsNarrow(const double* block, int lanes, float* const* channels, int offset, int n);

// The lane counts the kernels run in vector registers here: 1 and 2 always, 4 with AVX
// (ZCPUFeatures::UseAVX). Four lanes without AVX still give the same results, one lane at a time.
bool ZVecSectionsHaveLanes(int lanes);

// Runs sections[0..count) one after the other over the block, in place. Per sample and section:
// y = ((b0 x + b1 x1 + b2 x2) - a2 y2) - a1 y1, and the next section reads float(y) + 1e-15f.
void ZVecSectionsSerial(ZVecSection* sections, int count, int lanes, double* block, int n);

// Runs sections[0..count) side by side on the same input block and sums their outputs
// (float(y) + 1e-15f each) into sum in single precision, in the order of the sections: with first,
// the first section's output starts the sum; otherwise every output is added to what sum holds.
void ZVecSectionsParallel(ZVecSection* sections, int count, int lanes, const double* input, double* sum,
                          int n, bool first);

// sum = float(sum) + float(input) for every value (a branch that passes its input unchanged), or
// sum = input with first.
void ZVecSectionsAddInput(const double* input, double* sum, int values, bool first);

// v = float(v) * k for every value.
void ZVecSectionsScale(double* v, int values, float k);

// The delay line of a section that passed its input unchanged over the block (the identity): x1 and
// y1 the last input, x2 and y2 the one before, as the running section would hold them.
void ZVecSectionsFollowIdentity(ZVecSection& section, int lanes, const double* block, int n);
