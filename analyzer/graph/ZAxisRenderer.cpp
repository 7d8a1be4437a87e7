#include "analyzer/graph/ZAxisRenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZTextLayout.h"

namespace {

// Label texts are one line, vertically centred.
constexpr uint8_t LabelTextFlags = 24;
constexpr double Epsilon = 1e-50;

bool Near(double a, double b) {
    return std::fabs(a - b) <= Epsilon;
}

} // namespace

ZAxisRendererList::Label* ZAxisRendererList::AddLabel(double position, const ZContentRef& text) {
    Label* label = new Label(position, text);
    labels.Add(label);
    return label;
}

void ZAxisRendererList::LayoutLabels(ZDrawer& drawer, const ZRect& axis, bool horizontal, Layout& result,
                                     const Options& options, double visibleStart, double visibleEnd) {
    result.Clear();
    result.showTicks = ticks;
    const int32_t n = labels.GetCount();
    if (n == 0) return;

    // A visible range of no width cannot be mapped: the positions are taken as they are.
    const bool zoomed = !(Near(visibleStart, 0) && Near(visibleEnd, 1)) && visibleEnd != visibleStart &&
                        std::isfinite(visibleStart) && std::isfinite(visibleEnd);
    const double axisStart = horizontal ? axis.left : 0;
    const double axisEnd = horizontal ? axis.right : axis.bottom - axis.top;
    const int32_t gap = options.gap;
    ZFont* font = drawer.GetFont(options.font);

    for (Label* label : labels) {
        label->visiblePosition =
            zoomed ? (label->position - visibleStart) / (visibleEnd - visibleStart) : label->position;
        // Without a font a label takes no room.
        const ZTextLayout::Size size =
            font ? ZTextLayout::Measure(font, label->text.GetText()) : ZTextLayout::Size{0, 0};
        label->size = horizontal ? size.width : size.height;
        label->pixelPosition = axisStart + label->visiblePosition * (axisEnd - axisStart);
    }
    auto pixelOf = [](const Label* label) { return int32_t(label->pixelPosition); };
    Label* last = labels[n - 1];
    Label* first = labels[0];
    const bool lastAlways = Near(last->position, 1);
    const bool firstAlways = n > 1 && Near(first->position, 0);

    // One pass over the labels: the ends first, then every stride-th label of the rest from the
    // last towards the first, each shown when it keeps the gap to those shown; returns whether
    // every label tried was shown.
    std::vector<Label*> hidden;
    auto place = [&](int32_t stride) {
        result.labels.clear();
        hidden.clear();
        int32_t upper = INT_MAX;
        int32_t lower = INT_MIN;
        int32_t firstTried = 0;
        int32_t lastTried = n - 1;
        bool all = true;
        if (lastAlways) {
            const int32_t end = pixelOf(last);
            last->rect.left = end - last->size;
            last->rect.right = end;
            upper = last->rect.left - gap - 1;
            result.labels.push_back(last);
            --lastTried;
        }
        if (firstAlways) {
            const int32_t start = pixelOf(first);
            first->rect.left = start;
            first->rect.right = start + first->size;
            lower = first->rect.right + gap + 1;
            firstTried = 1;
        }
        for (int32_t i = lastTried; i >= firstTried; --i) {
            if (i % stride != 0) continue;
            Label* label = labels[i];
            int32_t start = pixelOf(label) - label->size / 2;
            // A label whose place is on the axis but near one of its ends moves inward so that it
            // stands whole; labels beyond the ends stay where they are, outside the view.
            const int32_t at = pixelOf(label);
            if (at >= int32_t(axisStart) && at <= int32_t(axisEnd))
                start = std::max(int32_t(axisStart), std::min(start, int32_t(axisEnd) - label->size));
            const int32_t end = start + label->size;
            if (start >= lower && end <= upper) {
                label->rect.left = start;
                label->rect.right = end;
                upper = start - gap - 1;
                result.labels.push_back(label);
            } else {
                all = false;
                if (ticks && (!zoomed || (label->visiblePosition >= 0 && label->visiblePosition < 1)))
                    hidden.push_back(label);
            }
        }
        if (firstAlways) result.labels.push_back(first);
        return all;
    };
    // Evenly stepped labels (those of a renderer without ticks) that do not all fit keep an even
    // step: every second one, every third one, ..., the first stride with which all fit, rather
    // than the gaps the pass leaves where it happens to drop one. Without such a stride the pass
    // over all labels stands.
    if (!place(1) && !ticks) {
        bool even = false;
        for (int32_t stride = 2; stride < n - 1 && !even; ++stride)
            even = place(stride);
        if (!even) place(1);
    }

    std::reverse(result.labels.begin(), result.labels.end());
    auto mirror = [&](double value) { return horizontal ? value : axis.bottom - value; };
    for (Label* label : result.labels) {
        if (horizontal) {
            label->rect.top = axis.top;
            label->rect.bottom = axis.bottom;
        } else {
            const int32_t start = label->rect.left;
            const int32_t end = label->rect.right;
            label->rect = ZRect{axis.left, axis.bottom - end, axis.right, axis.bottom - start};
            label->pixelPosition = mirror(label->pixelPosition);
        }
    }

    if (!ticks) return;
    if (!hidden.empty()) {
        // The hidden labels were met from the last to the first.
        for (auto it = hidden.rbegin(); it != hidden.rend(); ++it)
            result.ticks.push_back({mirror((*it)->pixelPosition), (*it)->position});
        return;
    }
    for (const Label* label : result.labels) {
        for (int32_t j = 0; j < label->minorTicks.GetCount(); ++j) {
            const double t = label->minorTicks[j];
            const double visible = zoomed ? (t - visibleStart) / (visibleEnd - visibleStart) : t;
            result.ticks.push_back({mirror(axisStart + visible * (axisEnd - axisStart)), t});
        }
    }
}

ZAxisRendererVolumedB::ZAxisRendererVolumedB(int32_t maximumdB) {
    ticks = 1;
    AddLabel(0, ZContentRef(ZTranslate("silence"), LabelTextFlags));
    const double top = std::pow(10.0, maximumdB / 20.0);
    for (int32_t d = -120; d <= maximumdB; d += 6)
        AddLabel(std::sqrt(std::pow(10.0, d / 20.0) / top),
                 ZContentRef(ZFormat("{0} dB").Arg(d).ToString(), LabelTextFlags));
}

ZAxisRendererVolumedBValues::ZAxisRendererVolumedBValues(double minimumdB, double maximumdB, int32_t stepdB,
                                                         bool withUnit) {
    SetRange(minimumdB, maximumdB, stepdB, withUnit);
}

void ZAxisRendererVolumedBValues::SetRange(double minimumdB, double maximumdB, int32_t stepdB,
                                           bool withUnit) {
    Clear();
    if (stepdB <= 0 || !std::isfinite(minimumdB) || !std::isfinite(maximumdB)) return;
    int64_t lo = int64_t(std::floor(minimumdB + 0.5));
    const int64_t hi = int64_t(std::floor(maximumdB + 0.5));
    // The labels pass through 0 when the range holds it.
    if (lo < 0 && hi >= 0) lo = stepdB * (lo / stepdB);
    for (int64_t v = lo; v <= hi; v += stepdB) {
        const ZString text = withUnit ? ZFormat("{0} dB").Arg(v).ToString() : ZString::FromInt64(v);
        AddLabel(v == hi ? 1.0 : (double(v) - minimumdB) / (maximumdB - minimumdB),
                 ZContentRef(text, LabelTextFlags));
    }
}

ZAxisRendererFrequencyLog::ZAxisRendererFrequencyLog(double minimumLog10, double maximumLog10) {
    ticks = 1;
    static const double frequencies[10] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    static const char* const texts[10] = {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"};
    // Minor ticks up to the next label frequency: every 10 Hz from 20, every 10 from 50, none from 100, ...
    static const int32_t divisions[9] = {3, 5, 1, 3, 5, 1, 3, 5, 1};
    const double width = maximumLog10 - minimumLog10;
    for (int32_t i = 0; i < 10; ++i) {
        const double f = frequencies[i];
        const double l = std::log10(f);
        if (!(minimumLog10 - 1e-20 <= l && l - 1e-20 <= maximumLog10)) continue;
        Label* label = AddLabel((l - minimumLog10) / width, ZContentRef(texts[i], LabelTextFlags));
        if (i == 9) continue;
        const int32_t d = divisions[i];
        const double next = frequencies[i + 1];
        for (int32_t j = 1; j < d; ++j) {
            const double a = double(j) / d;
            label->minorTicks.Add((std::log10((1 - a) * f + a * next) - minimumLog10) / width);
        }
    }
}

ZAxisRendererPercents::ZAxisRendererPercents(int32_t minimum, int32_t maximum, int32_t step) {
    SetRange(minimum, maximum, step);
}

void ZAxisRendererPercents::SetRange(int32_t minimum, int32_t maximum, int32_t step) {
    Clear();
    if (step <= 0 || maximum <= minimum) return;
    for (int64_t v = minimum; v <= maximum; v += step)
        AddLabel(double(v - minimum) / double(int64_t(maximum) - minimum),
                 ZContentRef(ZString::FromInt64(v) += "%", LabelTextFlags));
}
