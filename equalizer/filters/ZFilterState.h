#pragma once
// The running IIR filter of one section for one channel.

#include "equalizer/filters/ZAudioFilters.h"
#include "equalizer/vec/ZVecSections.h"

// One biquad section, direct form I, taps normalised by a0, run on an outside four-value delay
// line (x1, x2, y1, y2) kept in double precision. TTap is the precision of taps and arithmetic,
// TSample that of the blocks. Create, SetTaps (the memory stays), Filter, Free.
template <class TTap, class TSample>
class ZIIRBiquadT {
public:
    // taps: b0, b1, b2, a0, a1, a2.
    void SetTaps(const double* taps) {
        const double a0 = taps[3];
        b0_ = TTap(taps[0] / a0);
        b1_ = TTap(taps[1] / a0);
        b2_ = TTap(taps[2] / a0);
        a1_ = TTap(taps[4] / a0);
        a2_ = TTap(taps[5] / a0);
    }

    // Filters n samples from src to dst (may be the same block). With AddOffset, dst gets
    // 1e-15 (single precision) added to every sample after filtering.
    template <bool AddOffset>
    void Filter(const TSample* src, TSample* dst, int n, double* delay) const {
        const TTap b0 = b0_, b1 = b1_, b2 = b2_, a1 = a1_, a2 = a2_;
        TTap x1 = TTap(delay[0]), x2 = TTap(delay[1]), y1 = TTap(delay[2]), y2 = TTap(delay[3]);
        for (int i = 0; i < n; ++i) {
            const TTap x = TTap(src[i]);
            // The feed-forward part and the older output first: only the last step waits for y1.
            const TTap y = ((b0 * x + b1 * x1 + b2 * x2) - a2 * y2) - a1 * y1;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            if constexpr (AddOffset)
                dst[i] = TSample(y) + TSample(1e-15f);
            else
                dst[i] = TSample(y);
        }
        delay[0] = x1;
        delay[1] = x2;
        delay[2] = y1;
        delay[3] = y2;
    }

    // The taps as Filter uses them: b0, b1, b2, a1, a2 (a1 and a2 are subtracted).
    TTap B0() const { return b0_; }
    TTap B1() const { return b1_; }
    TTap B2() const { return b2_; }
    TTap A1() const { return a1_; }
    TTap A2() const { return a2_; }

private:
    TTap b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
};

class ZFilterState {
public:
    using SingleFilter = ZIIRBiquadT<float, float>;  // single-precision taps and samples
    using WideFilter = ZIIRBiquadT<double, double>;  // double-precision taps and samples
    using DoubleFilter = ZIIRBiquadT<double, float>; // double-precision taps over float blocks

    // A precision slot: the version of the section last loaded and the filter object (null until
    // the first use). The object lives inside the slot, so creating it never allocates.
    template <class F>
    struct Slot {
        int32_t version = -1;
        F* filter = nullptr;
        F storage;
    };

    Slot<SingleFilter> single;
    Slot<WideFilter> wide;
    Slot<DoubleFilter> doubled;
    double delayLine[4] = {0, 0, 0, 0}; // x1, x2, y1, y2

    ZFilterState() = default;
    // The slots point into themselves: a copy starts without filter objects, from zero memory.
    ZFilterState(const ZFilterState&) : ZFilterState() {}
    ZFilterState& operator=(const ZFilterState&) {
        Free();
        return *this;
    }

    // Brings the double-precision slot up to the section: creates the object with the section's
    // taps and zero memory, or sets new taps on the existing object (the memory stays) when the
    // section's version changed; nothing when it is the same.
    void Load(const ZAudioFilters::Filter<double>& section) { LoadSlot(doubled, section); }
    void Load(const ZAudioFilters::Filter<float>& section) { LoadSlot(single, section); }

    // Loads the section, filters n samples from src to dst (may be the same block) and adds 1e-15
    // (single precision) to every dst sample.
    void RunSection(const ZAudioFilters::Filter<double>& section, const float* src, float* dst, int n) {
        Load(section);
        doubled.filter->Filter<true>(src, dst, n, delayLine);
    }
    void RunSection(const ZAudioFilters::Filter<float>& section, const float* src, float* dst, int n) {
        Load(section);
        single.filter->Filter<true>(src, dst, n, delayLine);
    }
    // Double blocks through the wide slot.
    void RunSection(const ZAudioFilters::Filter<double>& section, const double* src, double* dst, int n) {
        LoadSlot(wide, section);
        wide.filter->Filter<true>(src, dst, n, delayLine);
    }

    // For the vector road: loads the section as RunSection does and copies its taps and delay line
    // into lane `lane` of v; Keep takes the delay line back afterwards.
    void Load(const ZAudioFilters::Filter<double>& section, ZVecSection& v, int lane) {
        Load(section);
        const DoubleFilter& f = *doubled.filter;
        v.b0[lane] = f.B0();
        v.b1[lane] = f.B1();
        v.b2[lane] = f.B2();
        v.a2[lane] = f.A2();
        v.a1[lane] = f.A1();
        v.x1[lane] = delayLine[0];
        v.x2[lane] = delayLine[1];
        v.y1[lane] = delayLine[2];
        v.y2[lane] = delayLine[3];
    }
    void Keep(const ZVecSection& v, int lane) {
        delayLine[0] = v.x1[lane];
        delayLine[1] = v.x2[lane];
        delayLine[2] = v.y1[lane];
        delayLine[3] = v.y2[lane];
    }

    // Deletes the three filter objects and zeroes the memory; the versions stay, so the next use
    // creates the objects again from zero memory.
    void Free() {
        single.filter = nullptr;
        wide.filter = nullptr;
        doubled.filter = nullptr;
        for (double& d : delayLine)
            d = 0;
    }

private:
    template <class F, class T>
    void LoadSlot(Slot<F>& slot, const ZAudioFilters::Filter<T>& section) {
        if (slot.filter && slot.version == section.version) return;
        const double taps[6] = {double(section.b0),  double(section.b1), double(section.b2), 1.0,
                                -double(section.c1), -double(section.c2)};
        if (!slot.filter) {
            slot.storage = F();
            slot.filter = &slot.storage;
            for (double& d : delayLine)
                d = 0;
        }
        slot.filter->SetTaps(taps);
        slot.version = section.version;
    }
};

// A fixed set of filter states, one per section of a cascade.
template <int N>
struct ZFilterStatesT {
    ZFilterState states[N];

    ZFilterState& operator[](int i) { return states[i]; }
    ZFilterState* Get() { return states; }
    // Frees every state's filter objects.
    void Destroy() {
        for (ZFilterState& s : states)
            s.Free();
    }
};
using ZFilterStates = ZFilterStatesT<10>;
