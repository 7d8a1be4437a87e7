/*
 * Draws the visible stretch of a sample into a bitmap and blends that bitmap over the graph area.
 * Paint calls Render only when the bitmap's size differs from the area's, so releasing the image
 * is how SetImage forces a new picture. Render turns the editor's visible fractions into frame
 * numbers and amplitude limits and passes them to ZDrawWaveform, which cleans, clamps and shapes
 * each value before placing it.
 */
#include "analyzer/graphs/ZAudioImageGraph.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZDrawer.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyle.h"
#include "io/ZAudioSample.h"

namespace {

// Used for every span and line, and also as the alpha of the black for a single channel.
constexpr uint8_t Strength = 240;

double Shape(double v, int32_t mode) {
    switch (mode) {
    case 1:
        return std::fabs(v);
    case 2:
        return v * v;
    case 3:
        // The threshold is -90 dB, where the formula itself reaches 0, so the curve has no jump
        // and the logarithm of 0 is avoided. A value of 0.1 is -20 dB and gives -20 / 90 + 1,
        // about 0.78.
        return std::fabs(v) < 3.16227766e-5 ? 0 : 20 * std::log10(std::fabs(v)) / 90 + 1;
    case 4:
        // The same over 120 dB, cut off at 1e-6: 0.1 gives about 0.83.
        return std::fabs(v) < 1e-6 ? 0 : 20 * std::log10(std::fabs(v)) / 120 + 1;
    default:
        return v;
    }
}

// A sample as drawn: a value that is no number (a float file can hold them) is silence.
inline double Level(float v) {
    // NaN is the only value unequal to itself. It has to go here, because it would pass through
    // the later clamps and cannot be converted to a pixel.
    return v == v ? double(v) : 0.0;
}

} // namespace

void ZDrawWaveform(const ZAudioSample& sample, ZBitmap& bitmap, bool vertical, int64_t first, int64_t last,
                   double amplitudeStart, double amplitudeEnd, ZColor colorA, ZColor colorB, int32_t mode) {
    if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1)
        ZThrow(ZTranslate(ZString("Bitmap is not initialized.")));
    const int64_t frames = sample.GetFrameCount();
    if (frames <= 0) return;
    // The range never reaches past the sample.
    first = std::clamp<int64_t>(first, 0, frames - 1);
    last = std::clamp<int64_t>(last, 0, frames - 1);
    // A last frame before the first makes this zero or negative, and then no channel is drawn.
    const int64_t n = last - first + 1;
    const int32_t T = vertical ? bitmap.GetHeight() : bitmap.GetWidth();
    const int32_t amp = vertical ? bitmap.GetWidth() : bitmap.GetHeight();
    const double width = amplitudeEnd - amplitudeStart;
    // The amplitude pixel of a shaped value, kept within what an integer holds.
    auto pixel = [&](double shaped) {
        // The end of the amplitude range falls on pixel 0. For a range of -1 to 1 over 100 pixels,
        // 0.5 gives (1 - 0.5) * 100 / 2 = 25. A range without width puts everything on 0.
        const double a = width != 0 ? (amplitudeEnd - shaped) * amp / width : 0;
        return int32_t(std::clamp(a, -1e9, 1e9));
    };
    auto span = [&](int32_t t, int32_t a1, int32_t a2, ZColor color) {
        if (vertical)
            bitmap.DrawHorizontalSpan(a1, T - 1 - t, a2, color, Strength);
        else
            bitmap.DrawVerticalSpan(t, a1, a2, color, Strength);
    };

    const int32_t channels = sample.GetChannelCount();
    for (int32_t c = 0; n > 0 && c < channels; ++c) {
        const float* data = sample.GetData(c);
        if (!data) continue;
        data += first;
        ZColor color = channels == 1 ? ZColor(0, 0, 0, Strength) : (c % 2 == 0 ? colorB : colorA);
        if (n > T) {
            double previousMin = 0, previousMax = 0;
            int64_t start = 0;
            for (int32_t i = 0; i < T; ++i) {
                // Each slice ends where the next starts, so no sample is skipped or counted twice:
                // 10 samples over 4 pixels end at 2, 5, 7 and 10. The product is formed in 64
                // bits, so long samples don't overflow.
                const int64_t end = (int64_t(i) + 1) * n / T;
                double lo = 0, hi = 0;
                if (end > start) {
                    lo = hi = Level(data[start]);
                    for (int64_t k = start + 1; k < end; ++k) {
                        const double v = Level(data[k]);
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                    }
                }
                start = end;
                lo = std::clamp(lo, -1.0, 1.0);
                hi = std::clamp(hi, -1.0, 1.0);
                // The next slice is compared with these unstretched bounds; passing on stretched
                // ones would let the spans grow from pixel to pixel.
                const double rawLo = lo, rawHi = hi;
                // No gap to the previous slice.
                if (previousMax < lo) lo = previousMax;
                if (previousMin > hi) hi = previousMin;
                previousMin = rawLo;
                previousMax = rawHi;
                // Modes other than 0 fold negative values upwards, so a slice that crosses zero
                // has its smallest magnitude at 0, not at either end. With -0.8 to 0.3 in mode 1
                // the span starts at the pixel of 0.8 and runs to the bitmap's edge.
                if (mode == 0 || lo >= 0 || hi <= 0)
                    span(i, pixel(Shape(hi, mode)), pixel(Shape(lo, mode)), color);
                else
                    span(i, pixel(Shape(std::max(hi, -lo), mode)), amp - 1, color);
            }
        } else if (n == 1) {
            // One sample: a single point in the middle of the time axis.
            const int32_t a = pixel(Shape(std::clamp(Level(data[0]), -1.0, 1.0), mode));
            span(T / 2, a, a, color);
        } else {
            // The pen starts at the middle of the amplitude axis, so the first line leads from
            // there to the first sample.
            bitmap.SetPen(vertical ? ZPoint{amp / 2, T - 1} : ZPoint{0, amp / 2});
            for (int64_t j = 0; j < n; ++j) {
                const int32_t a = pixel(Shape(std::clamp(Level(data[j]), -1.0, 1.0), mode));
                // At least two samples get here, so the divisor is not zero. Sample 1 of 5 over
                // 100 pixels lands at 25; vertical mode counts from the back.
                const int32_t t = int32_t((vertical ? (n - 1 - j) : j) * T / (n - 1));
                bitmap.LineToWithAlpha(vertical ? ZPoint{a, t} : ZPoint{t, a}, color, Strength);
            }
        }
    }
    bitmap.Soften(0.2f);
}

void ZAudioImageGraph::SetImage(ZAudioSample* sample, const ImageReference& reference) {
    sample_ = sample;
    if (reference.bitmap) {
        image_ = reference.bitmap;
        imageSet = 1;
    } else if (reference.copy) {
        imageSet = 1;
    } else {
        image_ = &ownBitmap_;
    }
    // A released image no longer matches the graph area's size, which makes the next Paint render
    // again.
    image_->Release();
}

void ZAudioImageGraph::Render(ZGraphEditor& editor) {
    ZWindowLock lock(&editor, true);
    const ZRect& area = editor.graphArea;
    if (!sample_ || area.right < area.left || area.bottom < area.top) {
        image_->Release();
        return;
    }
    // The area's edges are inclusive, hence the + 1: 10 to 109 is 100 pixels.
    image_->SetSize(area.right - area.left + 1, area.bottom - area.top + 1, true);
    image_->Fill(ZColor(255, 255, 255, 0));
    ZColor a, b;
    editor.GetColor(a, 5);
    editor.GetColor(b, 7);
    a.a = b.a = 255;
    const bool vertical = TestFlag(FlagVertical);
    const double* time = vertical ? editor.visibleY : editor.visibleX;
    const double* amplitude = vertical ? editor.visibleX : editor.visibleY;
    const int64_t n = sample_->GetFrameCount();
    // Limiting happens before the conversion, since a double outside the integer's range must not
    // be cast. With 1000 frames, a view end of 1 gives 1000 and is limited to 999.
    auto bound = [&](double v) {
        const double f = std::isfinite(v) ? std::clamp(v, 0.0, double(std::max<int64_t>(n - 1, 0))) : 0.0;
        return int64_t(f);
    };
    const int64_t first = bound(n * time[0]);
    const int64_t last = bound(n * time[1]);
    double start = amplitude[0], end = amplitude[1];
    // The view runs from 0 to 1, but plain values run from -1 to 1: a view of 0.25 to 0.75 becomes
    // -0.5 to 0.5.
    if (amplitudeMode == 0) {
        start = 2 * start - 1;
        end = 2 * end - 1;
    }
    ZDrawWaveform(*sample_, *image_, vertical, first, last, start, end, a, b, amplitudeMode);
    if (ZStyle* style = editor.GetStyle())
        if (ZRenderer* renderer = style->GetControlRenderer(&editor)) renderer->UpdateBitmap(*image_);
}

void ZAudioImageGraph::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
    if (!sample_) return;
    const ZRect& area = editor.graphArea;
    // Only the size is compared, so a change of anything else, such as amplitudeMode, shows after
    // a call to Render.
    if (image_->GetWidth() != area.right - area.left + 1 || image_->GetHeight() != area.bottom - area.top + 1)
        Render(editor);
    if (image_->GetWidth() < 1 || image_->GetHeight() < 1) return;
    drawer.StretchBlt(area, *image_, ZRect{0, 0, image_->GetWidth() - 1, image_->GetHeight() - 1}, imageAlpha,
                      ZColorOp::Alphablend);
}
