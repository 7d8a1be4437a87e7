#pragma once
// Filter sections: one biquad or first-order section with its design values, version counter and
// coefficients, and the Butterworth cascades built from them.

#include <cstdint>

template <class T>
class ZAudioDelayT; // equalizer/filters/ZAudioDelay.h

class ZAudioFilters {
public:
    enum FilterType : int {
        Peak = 0,
        LowShelf = 1,
        HighShelf = 2,
        LowPass = 3,
        HighPass = 4,
        LowPass6 = 5,
        HighPass6 = 6,
        BandPass = 7,
        Notch = 8,
        AllPass = 9,
        AllPass6 = 10,
    };
    // Band types are Peak to Notch.
    static constexpr int BandTypeCount = 9;

    // A delay line of samples of type T, defined in ZAudioDelay.h.
    template <class T>
    using Delay = ZAudioDelayT<T>;

    // One section: y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] + c1 y[n-1] + c2 y[n-2]
    // (c1 = -a1/a0, c2 = -a2/a0). Every stored coefficient carries the offset Epsilon, so none is
    // exactly 0 unless said otherwise. T is double for the equalizer, float for the analyzer.
    template <class T>
    struct Filter {
        // 1e-15 in single precision, widened: 1.0000000036274937e-15 for double.
        static constexpr T Epsilon = T(1e-15f);
        // Designs use the frequency limited to this share of the sample rate: at fs/2 and above,
        // sin w turns negative and would put a pole outside the unit circle.
        static constexpr double MaxFrequencyRatio = 0.499;

        T cosW0 = 0;
        T alpha = 0;
        int32_t version = 0; // stepped by every design; the filter states compare it
        int32_t type = Peak;
        T gain = 0;       // dB, biquad types only
        T frequency = 0;  // Hz, as given
        T sampleRate = 0; // Hz
        T q = 0;
        T b0 = 0;
        T b2 = 0;
        T c2 = 0;
        T b1 = 0;
        T c1 = 0;

        // Stores the design values and computes the section (types 0 to 10).
        void Design(int filterType, T gainDb, T frequencyHz, T sampleRateHz, T qValue);
        // Steps the version, then computes the biquad coefficients of the stored type from cosW0,
        // alpha and the amplitude a. Throws "Invalid filter type." (invalid argument) for the
        // first-order types 5 and 6 and for types outside 0 to 9.
        void ComputeCoefficients(T a);
    };

    // Q of section i (0-based) of a Butterworth cascade of `order` biquads (order 1 to 10):
    // 1 / (2 sin((2i + 1) pi / (4 order))), largest first, from a table of ten-digit constants.
    static double ButterworthQ(int order, int i);

    // A cascade of up to N sections with the count in use; N is 10 for the graph's high- and
    // low-pass and the up-sampling filters, 2 and 4 for the level helpers and the modulators'
    // input filter, 8 for the band split. Defined in ZBiquadCascade.h.
    template <int N>
    struct BiquadCascadeT;
    using BiquadCascade = BiquadCascadeT<10>;
    using BiquadCascade2 = BiquadCascadeT<2>;
    using BiquadCascade4 = BiquadCascadeT<4>;
    using BiquadSplit = BiquadCascadeT<8>;
};

// Per-type flags of the band editor: a gain handle (types 0 to 2) and a Q handle (0 to 4, 7 to 9).
bool ZFilterTypeHasVerticalHandle(int type);
bool ZFilterTypeHasQHandle(int type);
