#pragma once
// The interval of a sorted array of doubles that holds a value.

#include <cstdint>

// The index i with values[i] <= x < values[i+1] over values[first..last] sorted ascending,
// values within 1e-50 counting as equal: first for x below values[first], last - 1 for x at or
// above values[last]. -1 when the range holds no interval; 0 when it holds one.
int32_t ZFindInterval(int32_t first, int32_t last, const double* values, double x);
