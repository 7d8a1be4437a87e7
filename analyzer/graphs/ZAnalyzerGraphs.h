#pragma once
// The analyzer's curves as graphs of a graph editor. Each graph holds a linear spectrum of Points
// values that its Update fetches (from an analyzer input and processor slot, or from a stored
// spectrum), weights and post-processes; its paint turns the spectrum into display values on the
// 0..1 level scale, labels up to four peaks with their frequency and note, and draws a strip of
// gradient colours under the curve. ZFunctionGraphT draws the curve itself over the editor's x
// range. The classes are templates over the analyzer core's sample type and point count, so the
// core stays free of the window system; ZSpectralAnalyzerAdvancedT names them as its own.
//
// Threads: everything here runs on the GUI thread; fetching a spectrum takes the input's lock.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "analyzer/ZAnalyzerT.h"
#include "analyzer/graph/ZGraph.h"
#include "analyzer/graph/ZGraphUtilities.h"
#include "analyzer/graph/ZValueToColor.h"
#include "core/ZString.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZTextLayout.h"
#include "values/ZFormatUnits.h"

template <typename T, int Points>
class ZAnalyzerGraphBaseT : public ZGraph,
                            public ZSpectralAnalyzerT<T, Points>::PostProcessor,
                            public ZSpectralAnalyzerT<T, Points>::Interpolator {
public:
    using Analyzer = ZSpectralAnalyzerT<T, Points>;
    using Post = typename Analyzer::PostProcessor;
    using Interp = typename Analyzer::Interpolator;

    ZAnalyzerGraphBaseT() = default;
    ZAnalyzerGraphBaseT(const ZAnalyzerGraphBaseT&) = delete;
    ZAnalyzerGraphBaseT& operator=(const ZAnalyzerGraphBaseT&) = delete;

    // The post-processing steps on the spectrum.
    virtual void PostProcess() { Post::Apply(spectrum); }
    virtual void Normalize() { Post::Normalize(spectrum); }
    // Points linear magnitudes into destination.
    virtual void FetchSpectrum(T* destination) = 0;
    // Fetches, weights and post-processes the spectrum; its largest value (the reference of the
    // common normalisation).
    virtual T Update() {
        FetchSpectrum(spectrum);
        if (owner) owner->ApplyWeighting(spectrum);
        PostProcess();
        return *std::max_element(spectrum, spectrum + Points);
    }

    // The analyzer's minimum level of the display scale (-120 dB without an owner).
    double GetMinimumLevel() const { return owner ? owner->GetMinimumLevel() : -120.0; }
    // The spectrum as display values of the interpolator (dB above the minimum level, 0..1).
    void ConvertToDisplay() {
        const double minimum = GetMinimumLevel();
        T* display = Interp::GetValues();
        for (int i = 0; i < Points; ++i)
            display[i] = Post::ToDisplay(spectrum[i], minimum);
    }

    T spectrum[Points] = {};
    Analyzer* owner = nullptr;
    // The five-colour gradient of the colour strip and the sonogram; the analyzer that owns the
    // graph owns it too. Null: no strip.
    const ZValueToColor<5>* gradient = nullptr;
    bool showPeaks = false;       // "Peaks"
    bool showColorValues = true;  // "ShowColorValues"
    bool colorValuesFill = false; // "ShowColorValuesFill"
    int32_t stripIndex = 0;       // the strip's place counted from the graph's bottom
};

// A graph whose shown spectrum falls back slowly: with the release setting, each Update keeps
// the larger of the new spectrum and the held one times the square root of the release.
template <typename T, int Points>
class ZAnalyzerGraphBaseWithReleaseT : public ZAnalyzerGraphBaseT<T, Points> {
public:
    T Update() override {
        if (!release) return ZAnalyzerGraphBaseT<T, Points>::Update();
        this->FetchSpectrum(scratch_);
        if (this->owner) this->owner->ApplyWeighting(scratch_);
        const double r = *release;
        const T fall = T(std::isfinite(r) && r > 0 ? std::sqrt(r) : 0.0);
        for (int i = 0; i < Points; ++i)
            held[i] = std::max(held[i] * fall, scratch_[i]);
        std::copy(held, held + Points, this->spectrum);
        this->PostProcess();
        return *std::max_element(this->spectrum, this->spectrum + Points);
    }

    T held[Points] = {};
    const double* release = nullptr; // "Decay"; null: no release

private:
    T scratch_[Points] = {};
};

// The graphs drawn as curves. Their paint converts the spectrum into display values and draws
// the peak labels and the colour strip; ZFunctionGraphT adds the curve.
template <typename T, int Points>
class ZAnalyzerGraphFunctionBaseT : public ZAnalyzerGraphBaseWithReleaseT<T, Points> {
public:
    static constexpr int MaxLabels = 4;
    struct Peak {
        int32_t index;
        float value;
    };

    void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

    // The strict local maxima of the spectrum over 0.1 of its largest value m (above 1e-10),
    // points 2 .. Points - 3 with both neighbours on each side lower, strongest first (values
    // within 1e-20 count as equal and keep their order), at most MaxLabels; their count.
    int32_t FindPeaks(Peak (&peaks)[MaxLabels]) const;
    // The frequency of the peak at point i from the display values around it and the centre
    // frequencies of the analyzer's map; NaN when it cannot be told.
    double PeakFrequency(int32_t i) const;

private:
    void PaintLabels(ZGraphEditor& editor, ZDrawer& drawer, ZColor color);
    void PaintStrip(ZGraphEditor& editor, ZDrawer& drawer, ZColor color);
};

// A graph of one processor slot of one analyzer input (Base: the curve or the sonogram base).
template <typename T, int Points, class Base>
class ZAnalyzerGraphStateT : public Base {
public:
    void FetchSpectrum(T* destination) override {
        if (!this->owner || !input) {
            std::fill(destination, destination + Points, T(0));
            return;
        }
        this->owner->ComputeSpectrum(*input, destination, slot, this->deharmonize ? *this->deharmonize : 0.0);
    }

    typename ZSpectralAnalyzerT<T, Points>::Input* input = nullptr;
    int32_t slot = 0;
};

// A curve of a stored spectrum (the comparison).
template <typename T, int Points>
class ZAnalyzerGraphStateConstantT : public ZAnalyzerGraphFunctionBaseT<T, Points> {
public:
    void FetchSpectrum(T* destination) override {
        if (stored)
            std::copy(stored, stored + Points, destination);
        else
            std::fill(destination, destination + Points, T(0));
    }

    const T* stored = nullptr; // Points values, not owned
};

// The value hint of the analyzer's graph editor for the point (x = log10 of Hz, y): the frequency,
// the note with its cents and the editor's text of y, one a line.
inline ZString ZAnalyzerPointText(ZGraphEditor& editor, double x, double y) {
    const double f = std::pow(10.0, x);
    return ZFormatFrequency(f) + "\n" + ZFormatNoteOfFrequency(f) + "\n" + editor.FormatY(y);
}

// ---- implementation ---------------------------------------------------------------------------

template <typename T, int Points>
int32_t ZAnalyzerGraphFunctionBaseT<T, Points>::FindPeaks(Peak (&peaks)[MaxLabels]) const {
    const T* s = this->spectrum;
    const T m = *std::max_element(s, s + Points);
    if (!(m > T(1e-10))) return 0;
    const T threshold = T(0.1) * m;
    // Insertion into the sorted list: a new point goes after every kept one that is not clearly
    // weaker, so equals keep the order of their points.
    int32_t count = 0;
    for (int32_t i = 2; i < Points - 2; ++i) {
        const T v = s[i];
        if (!(v > threshold && v > s[i - 2] && v > s[i - 1] && v > s[i + 1] && v > s[i + 2])) continue;
        int32_t at = count;
        while (at > 0 && double(v) > double(peaks[at - 1].value) + 1e-20)
            --at;
        if (at >= MaxLabels) continue;
        const int32_t last = std::min<int32_t>(count, MaxLabels - 1);
        for (int32_t k = last; k > at; --k)
            peaks[k] = peaks[k - 1];
        peaks[at] = Peak{i, float(v)};
        if (count < MaxLabels) ++count;
    }
    return count;
}

template <typename T, int Points>
double ZAnalyzerGraphFunctionBaseT<T, Points>::PeakFrequency(int32_t i) const {
    if (!this->owner || i < 1 || i >= Points - 1) return NAN;
    const auto& map = this->owner->GetFrequencyMap();
    if (map.GetCount() != Points) return NAN;
    const float* centre = map.GetCentres();
    const T* d = this->GetValues();
    const double L = d[i - 1], E = d[i], R = d[i + 1];
    const double fL = centre[i - 1], fE = centre[i], fR = centre[i + 1];
    // Towards the higher neighbour, the closer the more nearly it reaches the peak; a tie
    // between the three values leaves the peak's own centre.
    double f;
    if (L < R)
        f = E - L != 0 ? fE + (fR - fE) * (E - R) / (E - L) : fE;
    else
        f = E - R != 0 ? fE + (fL - fE) * (E - L) / (E - R) : fE;
    return std::isfinite(f) ? f : NAN;
}

template <typename T, int Points>
void ZAnalyzerGraphFunctionBaseT<T, Points>::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
    const ZRect& a = editor.graphArea;
    this->Normalize();
    this->ConvertToDisplay();
    const int32_t width = a.right - a.left + 1;
    this->SetDensity(width > 0 ? (editor.visibleX[1] - editor.visibleX[0]) * Points / width : 1.0);
    ZColor color;
    this->GetColor(color, editor, drawer);
    if (this->showPeaks) PaintLabels(editor, drawer, color);
    if (this->showColorValues) PaintStrip(editor, drawer, color);
}

template <typename T, int Points>
void ZAnalyzerGraphFunctionBaseT<T, Points>::PaintLabels(ZGraphEditor& editor, ZDrawer& drawer,
                                                         ZColor color) {
    Peak peaks[MaxLabels];
    const int32_t count = FindPeaks(peaks);
    if (count == 0) return;
    const uint32_t luminance = 19595u * color.r + 38469u * color.g + 7471u * color.b;
    const ZColor text = (luminance & 0x800000u) ? ZColor(0, 0, 0, 255) : ZColor(255, 255, 255, 255);
    const ZColor background(uint8_t(255 - text.r), uint8_t(255 - text.g), uint8_t(255 - text.b), 255);
    ZFont* font = drawer.GetFont(0);
    const ZRect& a = editor.graphArea;
    const double* vx = editor.visibleX;
    const double* vy = editor.visibleY;
    // The weakest first, so the strongest lies on top.
    for (int32_t r = count - 1; r >= 0; --r) {
        const int32_t i = peaks[r].index;
        const double f = PeakFrequency(i);
        if (!(f > 0)) continue;
        const double gx = (std::log10(f) - std::log10(20.0)) / 3;
        const double E = this->GetValues()[i];
        const double px = a.left + (gx - vx[0]) * (a.right - a.left) / (vx[1] - vx[0]);
        const double py = a.bottom - (a.bottom - a.top) * (E - vy[0]) / (vy[1] - vy[0]);
        if (!std::isfinite(px) || !std::isfinite(py)) continue;
        const int32_t x = int32_t(px), y = int32_t(py);
        if (x < a.left || x > a.right || y < a.top || y > a.bottom) continue;

        const ZString label = ZFormatFrequency(f) + "\n" + ZFormatNoteNameOfFrequency(f);
        ZTextLayout::Size size{0, 0};
        if (font) size = ZTextLayout::Measure(font, label);
        const ZRect box = editor.PlaceValueHint(ZPoint{x, y - 20}, size.width + 4, size.height + 4);

        ZColor c = color;
        c.a = uint8_t((255 - 31 * r) * (color.a + 1) / 256);
        drawer.FillCircle(x, y, 2, c, ZColorOp::Alphablend);
        // From the middle of the box's nearer side across to halfway, then down to the peak.
        const int32_t edge = box.left > x ? box.left : box.right;
        const int32_t middle = (box.top + box.bottom) / 2;
        const int32_t half = (edge + x) / 2;
        drawer.MoveTo(ZPoint{edge, middle});
        drawer.LineTo(ZPoint{half, middle}, c, ZColorOp::Alphablend);
        drawer.LineTo(ZPoint{x, y}, c, ZColorOp::Alphablend);
        editor.DrawValueHint(drawer, box, label, font, background, text);
    }
}

template <typename T, int Points>
void ZAnalyzerGraphFunctionBaseT<T, Points>::PaintStrip(ZGraphEditor& editor, ZDrawer& drawer, ZColor color) {
    if (!this->gradient) return;
    const ZRect& a = editor.graphArea;
    const int32_t h = drawer.ScaleY(10);
    const int32_t bottom = a.bottom - h * this->stripIndex;
    const bool filling = this->colorValuesFill;
    const int32_t top = filling ? a.top - 1 : bottom - h + 1;
    const int32_t alpha = filling ? color.a / 2 : color.a;
    const double* vx = editor.visibleX;
    const int32_t span = a.right - a.left;
    for (int32_t x = a.left; x <= a.right; ++x) {
        const double gx = span > 0 ? vx[0] + (x - a.left) * (vx[1] - vx[0]) / span : vx[0];
        ZColor c = this->gradient->GetColor(this->Sample(gx));
        c.a = uint8_t((c.a + 1) * alpha / 256);
        drawer.FillRectangle(ZRect{x, top, x, bottom}, c, ZColorOp::Alphablend);
    }
}

extern template class ZAnalyzerGraphBaseT<float, 1024>;
extern template class ZAnalyzerGraphBaseWithReleaseT<float, 1024>;
extern template class ZAnalyzerGraphFunctionBaseT<float, 1024>;
