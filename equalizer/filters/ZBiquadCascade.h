#pragma once
// Cascades of filter sections and their runners.

#include "equalizer/filters/ZAudioFilters.h"
#include "equalizer/filters/ZFilterState.h"

template <int N>
struct ZAudioFilters::BiquadCascadeT {
    static constexpr int Capacity = N;

    Filter<double> sections[N];
    int32_t count = N; // sections in use

    // Order 0: one first-order section; order k from 1 to the capacity: k Butterworth biquads
    // (a Butterworth filter of order 2k). Larger orders are limited to the capacity.
    void DesignLowPass(double frequency, double sampleRate, int order) {
        DesignPass(LowPass6, LowPass, frequency, sampleRate, order);
    }
    void DesignHighPass(double frequency, double sampleRate, int order) {
        DesignPass(HighPass6, HighPass, frequency, sampleRate, order);
    }
    // Section i = Design(type, 0 dB, f, fs, ButterworthQ(order, i)); the count becomes the order.
    void DesignButterworth(int type, double frequency, double sampleRate, int order) {
        if (order < 1) order = 1;
        if (order > N) order = N;
        for (int i = 0; i < order; ++i)
            sections[i].Design(type, 0.0, frequency, sampleRate, ButterworthQ(order, i));
        count = order;
    }

    // Runs the sections in use: section 0 from src to dst, every further one in place on dst, each
    // through its own state (states[i]) and with 1e-15 added after it. A count of 0 writes nothing.
    // Each sample is widened once for all the sections (the same bits as one section at a time).
    void Run(ZFilterState* states, const float* src, float* dst, int n) {
        const int k = count < N ? count : N;
        RunSections(states, sections, 1, k, src, dst, n);
    }
    void Run(ZFilterStatesT<N>& states, const float* src, float* dst, int n) {
        Run(states.Get(), src, dst, n);
    }

    // Splits src into two bands over eight sections: second gets src through sections 1, 3, 5, 7
    // and first through 0, 2, 4, 6, each as in Run. The second band is computed first, so src may
    // be the first destination (not the second).
    void RunSplit(ZFilterState* states, const float* src, float* first, float* second, int n) {
        static_assert(N >= 8, "the band split needs eight sections");
        RunSections(states + 1, sections + 1, 2, 4, src, second, n);
        RunSections(states, sections, 2, 4, src, first, n);
    }

private:
    void DesignPass(int firstOrderType, int biquadType, double frequency, double sampleRate, int order) {
        if (order <= 0) {
            sections[0].Design(firstOrderType, 0.0, frequency, sampleRate, ButterworthQ(1, 0));
            count = 1;
            return;
        }
        DesignButterworth(biquadType, frequency, sampleRate, order);
    }
};
