/*
 * Computes the coefficients of one filter section and supplies the Q values for Butterworth
 * cascades. Design stores the request, limits the frequency, then either finishes a first-order
 * section itself or leaves cosW0, alpha and the type in the members for ComputeCoefficients. That
 * step reads only those members and the amplitude, so it can be repeated with a new amplitude once
 * Design has set them.
 */
#include "equalizer/filters/ZAudioFilters.h"

#include <cmath>

#include "core/ZException.h"
#include "core/ZTranslate.h"

template <class T>
void ZAudioFilters::Filter<T>::Design(int filterType, T gainDb, T frequencyHz, T sampleRateHz, T qValue) {
    frequency = frequencyHz;
    type = filterType;
    sampleRate = sampleRateHz;
    q = qValue;
    T f = frequencyHz;
    const T limit = T(MaxFrequencyRatio * double(sampleRateHz));
    // At 48000 Hz this stops at 23952 Hz. Only the local f is limited; the frequency member keeps
    // the value asked for.
    if (f > limit) f = limit;
    const T w = T(2 * M_PI) * f / sampleRateHz;
    const T e = Epsilon;
    passThrough = false;
    switch (filterType) {
    case LowPass6: {
        // The first-order types return before ComputeCoefficients, so each steps the version
        // itself.
        ++version;
        // The pole: 1000 Hz at 48000 Hz gives w = 0.1309, p = 0.8773 and b0 of about 0.1227, for
        // unit gain at 0 Hz.
        const T p = std::exp(-w);
        b0 = 1 - p + e;
        b1 = 0;
        b2 = 0;
        c1 = p + e;
        c2 = 0;
        return;
    }
    case HighPass6: {
        ++version;
        const T p = std::exp(-w);
        // Gives unit gain at half the sample rate, 2r / (1 + p); at 0 Hz b0 and b1 cancel but for
        // Epsilon.
        const T r = (1 + p) / 2;
        b0 = r + e;
        b1 = e - r;
        b2 = 0;
        c1 = p + e;
        c2 = 0;
        return;
    }
    case AllPass6: {
        ++version;
        const T p = std::exp(-w);
        b0 = p + e;
        // Practically -1, so the numerator mirrors the denominator and only the phase changes.
        b1 = T(-0.999999999999999);
        b2 = 0;
        c1 = p + e;
        c2 = 0;
        return;
    }
    default:
        cosW0 = std::cos(w);
        // qValue must not be 0, as it divides here.
        alpha = std::sin(w) / (2 * qValue);
        gain = gainDb;
        // The amplitude is the square root of the linear gain, since peaks and shelves reach a
        // squared: 12 dB gives a = 1.995 and a gain of 3.98.
        ComputeCoefficients(std::pow(T(10), gainDb * T(0.5) * T(0.05)));
        return;
    }
}

template <class T>
void ZAudioFilters::Filter<T>::ComputeCoefficients(T a) {
    ++version;
    const T c = cosW0, al = alpha;
    T nb0, nb1, nb2, a0, a1, a2;
    switch (type) {
    case Peak:
        // Replacing a by 1 / a swaps numerator and denominator, so a cut exactly mirrors an equal
        // boost.
        nb0 = 1 + al * a;
        nb1 = -2 * c;
        nb2 = 1 - al * a;
        a0 = 1 + al / a;
        a1 = -2 * c;
        a2 = 1 - al / a;
        break;
    case LowShelf: {
        const T s = std::sqrt(a);
        nb0 = a * ((a + 1) - (a - 1) * c + 2 * s * al);
        nb1 = 2 * a * ((a - 1) - (a + 1) * c);
        nb2 = a * ((a + 1) - (a - 1) * c - 2 * s * al);
        a0 = (a + 1) + (a - 1) * c + 2 * s * al;
        a1 = -2 * ((a - 1) + (a + 1) * c);
        a2 = (a + 1) + (a - 1) * c - 2 * s * al;
        break;
    }
    case HighShelf: {
        const T s = std::sqrt(a);
        nb0 = a * ((a + 1) + (a - 1) * c + 2 * s * al);
        nb1 = -2 * a * ((a - 1) + (a + 1) * c);
        nb2 = a * ((a + 1) + (a - 1) * c - 2 * s * al);
        a0 = (a + 1) - (a - 1) * c + 2 * s * al;
        a1 = 2 * ((a - 1) - (a + 1) * c);
        a2 = (a + 1) - (a - 1) * c - 2 * s * al;
        break;
    }
    case LowPass:
        nb0 = (1 - c) / 2;
        nb1 = 1 - c;
        nb2 = (1 - c) / 2;
        a0 = 1 + al;
        a1 = -2 * c;
        a2 = 1 - al;
        break;
    case HighPass:
        nb0 = (1 + c) / 2;
        nb1 = -(1 + c);
        nb2 = (1 + c) / 2;
        a0 = 1 + al;
        a1 = -2 * c;
        a2 = 1 - al;
        break;
    case BandPass:
        nb0 = al;
        nb1 = 0;
        nb2 = -al;
        a0 = 1 + al;
        a1 = -2 * c;
        a2 = 1 - al;
        break;
    case Notch:
        nb0 = 1;
        nb1 = -2 * c;
        nb2 = 1;
        a0 = 1 + al;
        a1 = -2 * c;
        a2 = 1 - al;
        break;
    case AllPass:
        nb0 = 1 - al;
        nb1 = -2 * c;
        nb2 = 1 + al;
        a0 = 1 + al;
        a1 = -2 * c;
        a2 = 1 - al;
        break;
    default:
        // The version has already been stepped here, while b0 to c2 keep their former values.
        ZThrow(ZTranslate("Invalid filter type."), ZException::InvalidArgument);
    }
    // Compared before Epsilon is added, which would hide equality. A peak or shelf at 0 dB has a =
    // 1 and passes this test.
    passThrough = nb0 == a0 && nb1 == a1 && nb2 == a2;
    const T e = Epsilon;
    b0 = nb0 / a0 + e;
    b1 = nb1 / a0 + e;
    b2 = nb2 / a0 + e;
    c1 = -a1 / a0 + e;
    c2 = -a2 / a0 + e;
}

// The template bodies live in this source file, so another sample type needs its own instantiation
// here.
template struct ZAudioFilters::Filter<float>;
template struct ZAudioFilters::Filter<double>;

// 1 / (2 sin((2i - 1) pi / (4k))) for k = 1 to 10, i = 1 to k, to ten digits.
static const double ZButterworthQTable[10][10] = {
    {0.7071067812},
    {1.306562965, 0.5411961001},
    {1.931851653, 0.7071067812, 0.5176380902},
    {2.562915448, 0.8999762231, 0.6013448869, 0.5097955791},
    {3.196226611, 1.101344632, 0.7071067812, 0.5611631188, 0.5062325629},
    {3.830648788, 1.306562965, 0.8213398159, 0.6302362070, 0.5411961001, 0.5043144803},
    {4.465702135, 1.513871322, 0.9397929600, 0.7071067812, 0.5905110548, 0.5297264863, 0.5031637883},
    {5.101148619, 1.722447098, 1.060677686, 0.7881546235, 0.6468217834, 0.5669440348, 0.5224986149,
     0.5024192862},
    {5.736856623, 1.931851653, 1.183100792, 0.8717233978, 0.7071067812, 0.6103872944, 0.5516889595,
     0.5176380902, 0.5019099188},
    {6.372747422, 2.141828785, 1.306562965, 0.9569404277, 0.7698845216, 0.6575434999, 0.5864138483,
     0.5411961001, 0.5142075968, 0.5015460992},
};

double ZAudioFilters::ButterworthQ(int order, int i) {
    if (order < 1) order = 1;
    if (order > 10) order = 10;
    if (i < 0) i = 0;
    // Limited after order, so unfilled zeros in a row are never returned: order 3 with i = 7 gives
    // 0.5176380902.
    if (i >= order) i = order - 1;
    return ZButterworthQTable[order - 1][i];
}

bool ZFilterTypeHasVerticalHandle(int type) {
    return type >= ZAudioFilters::Peak && type <= ZAudioFilters::HighShelf;
}

// Depends on the enum's numbering; the gaps are the first-order types, whose coefficients ignore
// Q.
bool ZFilterTypeHasQHandle(int type) {
    return (type >= ZAudioFilters::Peak && type <= ZAudioFilters::HighPass) ||
           (type >= ZAudioFilters::BandPass && type <= ZAudioFilters::AllPass);
}
