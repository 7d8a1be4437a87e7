#pragma once
// Float block kernels behind ZVector. Each has an SSE path and a plain loop with the same result
// (ZCPUFeatures::UseSSE chooses); the SSE path works in three phases: single elements up to the
// first 16-byte boundary of the destination (of the source for the reductions), blocks of sixteen
// and four, then single elements.

// out = the largest |src[i]|. Meant for n >= 4 (the SSE path reads the first four elements before
// aligning); smaller counts take the plain loop, and n <= 0 gives 0.
void ZVecMaxAbs(const float* src, int n, float* out);
// out = the sum in four partial sums: the elements before the first 16-byte boundary and the last
// (n' mod 4) elements go to sum 0, each other element to sum p mod 4 by its position p from the
// boundary (n' = elements from the boundary on); out = (sum 0 + sum 2) + (sum 1 + sum 3). The
// plain path adds in the same order, so both paths agree bit for bit.
void ZVecSum(const float* src, int n, float* out);
// buf[i] = min(max(buf[i], low), high); with low > high every element becomes high.
void ZVecClamp(float* buf, int n, float low, float high);
// buf[i] = buf[i] * k.
void ZVecMulC(float* buf, int n, float k);
// dst[i] = src[i] * k.
void ZVecMulCTo(float* dst, const float* src, int n, float k);
// dst[i] = dst[i] + src[i] * k.
void ZVecAddProductC(float* dst, const float* src, int n, float k);
// dst[i] = a[i] * ka + b[i] * kb (the wave-table morph of the signal generator, via ZVector::Mix2).
void ZVecMix2(float* dst, const float* a, float ka, const float* b, float kb, int n);
