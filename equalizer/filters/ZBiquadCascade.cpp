/*
 * Filters a float block through a chain of biquads, either section by section or widened to double
 * and run as one program. The program path loads every section's taps and delay line first and
 * keeps the delay lines at the end, so the next block continues seamlessly.
 */
#include "equalizer/filters/ZBiquadCascade.h"

#include <algorithm>

#include "core/ZCPUFeatures.h"

void ZAudioFilters::RunSections(ZFilterState* states, const Filter<double>* sections, int stride, int count,
                                const float* src, float* dst, int n) {
    if (count <= 0 || n <= 0) return;
    constexpr int MaxSections = 16;
    // Partly overlapping blocks take the plain path, as do more than 16 sections, which would not
    // fit the program array.
    const bool apart = src == dst || src + n <= dst || dst + n <= src;
    if (ZCPUFeatures::PlainPathsForced() || !apart || count > MaxSections) {
        for (int i = 0; i < count; ++i)
            states[i * stride].RunSection(sections[i * stride], i == 0 ? src : dst, dst, n);
        return;
    }
    ZVecSection program[MaxSections];
    for (int i = 0; i < count; ++i)
        states[i * stride].Load(sections[i * stride], program[i], 0);
    constexpr int Frames = 256;
    alignas(32) double block[Frames];
    for (int done = 0; done < n; done += Frames) {
        const int m = std::min(Frames, n - done);
        for (int i = 0; i < m; ++i)
            block[i] = double(src[done + i]);
        ZVecSectionsSerial(program, count, 1, block, m);
        for (int i = 0; i < m; ++i)
            dst[done + i] = float(block[i]);
    }
    for (int i = 0; i < count; ++i)
        states[i * stride].Keep(program[i], 0);
}
