#pragma once
// Real and integer values shown in their units: percentages, degrees, frequencies, gains, times,
// pan, pitch, generator shapes, quantised reals and MIDI notes. Each keeps the number value's
// behaviour except its steps, its texts and, for the frequency, a logarithmic position.
//
// Where a class reads its own text, the number is the leading number of the text (what follows
// it is ignored; no number reads as 0); the value is then assigned and clamped, and the answer
// tells whether it changed.

#include <cstdint>

#include "values/ZValueNumber.h"

using ZValueReal = ZValueNumber<double, double, 0, 0>;

// A fraction shown as a percentage (0.5 is "50.0%"); typed text is in percent.
class ZValuePercents : public ZValueReal {
public:
    ZValuePercents(ZBoundValue<double> bound, double minimum, double maximum);
    ZString FormatValue() const override;
    ZContentRef GetDisplayContentAt01(double x) const override;
    bool ParseText(const ZString& text) override;
};

// A share of a full turn shown in degrees and percent; typed text is in degrees.
class ZValueDegreesFrom01 : public ZValueReal {
public:
    ZValueDegreesFrom01(ZBoundValue<double> bound, double minimum, double maximum);
    ZString FormatValue() const override;
    ZContentRef GetDisplayContentAt01(double x) const override;
    bool ParseText(const ZString& text) override;
};

// A frequency in Hz on a logarithmic position: every step of StepBy is a thousandth of the
// logarithmic range. Fine step 1 Hz and coarse 100 Hz, or a hundredth of the range and ten times
// that for ranges narrower than 100 Hz.
class ZValueFrequency : public ZValueNumber<double, double, 0, 1> {
public:
    ZValueFrequency(ZBoundValue<double> bound, double minimum, double maximum);
    void LoadDefinition(ZXmlItem& item) override;
    ZString FormatValue() const override;
    ZContentRef GetDisplayContentAt01(double x) const override;
    bool ParseText(const ZString& text) override;
    // 1 when minimum equals maximum; otherwise the logarithmic position, not limited to 0..1.
    double Get01() const override;
    bool Set01(double x) override;

    double GetLogMinimum() const { return logMinimum_; }
    double GetLogMaximum() const { return logMaximum_; }

private:
    void UpdateLogRange();

    double logMinimum_;
    double logMaximum_;
};

// A frequency in Hz on a linear position; only its text is the frequency's.
class ZValueFrequencyLinear : public ZValueReal {
public:
    ZValueFrequencyLinear(ZBoundValue<double> bound, double minimum, double maximum);
    ZString FormatValue() const override;
};

// A frequency held as its log10 (3 is 1000 Hz); typed text is in Hz, and a number of 0 or below
// is refused, leaving the value and its assigned flag as they were.
class ZValueFrequencyLog : public ZValueReal {
public:
    ZValueFrequencyLog(ZBoundValue<double> bound, double minimum, double maximum);
    ZString FormatValue() const override;
    ZContentRef GetDisplayContentAt01(double x) const override;
    bool ParseText(const ZString& text) override;
};

// A gain factor (1 is 0 dB) shown in dB; typed text is in dB.
class ZValueVolume : public ZValueReal {
public:
    ZValueVolume(ZBoundValue<double> bound, double minimum, double maximum);
    ZString FormatValue() const override;
    ZContentRef GetDisplayContentAt01(double x) const override;
    bool ParseText(const ZString& text) override;
};

// A level in dB, shown and read with the format "{+0.2} dB".
class ZValueGain : public ZValueReal {
public:
    ZValueGain(ZBoundValue<double> bound, double minimum, double maximum);
};

// A time in seconds shown in milliseconds; typed text is in milliseconds.
class ZValueTimeMS : public ZValueReal {
public:
    ZValueTimeMS(ZBoundValue<double> bound, double minimum, double maximum);
    ZString FormatValue() const override;
    ZContentRef GetDisplayContentAt01(double x) const override;
    bool ParseText(const ZString& text) override;
};

// Pan from -1 (left) to 1 (right); typed text is in percent, negative numbers to the left.
class ZValuePan : public ZValueReal {
public:
    ZValuePan(ZBoundValue<double> bound, double minimum, double maximum);
    ZString FormatValue() const override;
    ZContentRef GetDisplayContentAt01(double x) const override;
    bool ParseText(const ZString& text) override;
};

// A pitch factor, shown and read as a signed number with two decimals.
class ZValuePitch : public ZValueReal {
public:
    ZValuePitch(ZBoundValue<double> bound, double minimum, double maximum);
};

// A signal generator shape position 0..15, shown as the mix of two named shapes.
class ZValueSignalGeneratorShape : public ZValueReal {
public:
    ZValueSignalGeneratorShape(ZBoundValue<double> bound, double minimum, double maximum);
    ZString FormatValue() const override;
    ZContentRef GetDisplayContentAt01(double x) const override;
};

// A real quantised to a step (measured from 0, rounded half up) whenever it is clamped.
class ZValueStepDouble : public ZValueReal {
public:
    ZValueStepDouble(ZBoundValue<double> bound, double step, double minimum, double maximum);
    // Reads "step" after the number attributes; the fine and coarse steps stay.
    void LoadDefinition(ZXmlItem& item) override;
    // Quantises (a step of 0 or below leaves the value unquantised), then limits to the range.
    void Clamp() override;

    double GetStep() const { return step_; }
    // The quantisation step and its reciprocal; the fine and coarse steps stay.
    void SetStep(double step);
    // Sets the fine and coarse steps (the markup tag starts from other steps than the
    // constructor's).
    void SetSteps(double fine, double coarse) {
        fine_ = fine;
        coarse_ = coarse;
    }

private:
    double step_;
    double inverseStep_;
};

// A quantised fraction shown as a percentage; typed text is in percent.
class ZValueStepPercents : public ZValueStepDouble {
public:
    ZValueStepPercents(ZBoundValue<double> bound, double step, double minimum, double maximum);
    ZString FormatValue() const override;
    ZContentRef GetDisplayContentAt01(double x) const override;
    bool ParseText(const ZString& text) override;
};

// A MIDI note number shown as a note name with its octave (60 is "C5").
class ZValueMIDINote : public ZValueNumber<int32_t, int32_t, 1, 0> {
public:
    ZValueMIDINote(ZBoundValue<int32_t> bound, int32_t minimum, int32_t maximum);
    ZString FormatValue() const override;
    // The note name of i; the empty content outside 0..127.
    ZContentRef GetStepContent(int32_t i) const override;
};
