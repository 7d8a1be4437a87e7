#pragma once
// Axis renderers: the label sources of the scales drawn beside graphs and meters. Each one is a
// list of labels at normalised positions 0..1 along the whole axis; laying them out on an axis
// of a given length decides which labels have room (the ends always do, the middle ones give
// way) and where the ticks of the others go. The concrete renderers only fill the list.

#include <cstdint>
#include <vector>

#include "core/ZArray.h"
#include "core/ZList.h"
#include "core/ZRect.h"
#include "gui/ZContentRef.h"

class ZDrawer;

class ZAxisRenderer {
public:
    // What the layout is asked to keep: the smallest space between two labels in pixels, and
    // the drawer's font the texts are measured in (-1: the control's own).
    struct Options {
        int32_t gap = 10;
        int32_t font = -1;
    };
    struct Layout;

    virtual ~ZAxisRenderer() = default;
    // Fills the layout with the labels that fit on the axis rectangle and the ticks to draw.
    // visibleStart and visibleEnd are the shown part of the whole axis as fractions 0..1.
    virtual void LayoutLabels(ZDrawer& drawer, const ZRect& axis, bool horizontal, Layout& result,
                              const Options& options, double visibleStart, double visibleEnd) = 0;
};

class ZAxisRendererList : public ZAxisRenderer {
public:
    struct Label {
        Label(double position, const ZContentRef& text) : text(text), position(position) {}

        ZContentRef text;
        double pixelPosition = 0; // along the axis, set by the layout
        double position = 0;      // on the whole axis, 0..1
        double visiblePosition = 0;
        int32_t size = 0; // the text's extent along the axis
        ZRect rect;       // where the text goes
        ZArray<double> minorTicks;
    };

    ZAxisRendererList() = default;
    ZAxisRendererList(const ZAxisRendererList&) = delete;
    ZAxisRendererList& operator=(const ZAxisRendererList&) = delete;

    // Appends a label (the list owns it); labels go in ascending position.
    Label* AddLabel(double position, const ZContentRef& text);
    void Clear() { labels.Clear(); }
    int32_t GetCount() const { return labels.GetCount(); }
    Label* GetLabel(int32_t index) const { return labels[index]; }

    void LayoutLabels(ZDrawer& drawer, const ZRect& axis, bool horizontal, Layout& result,
                      const Options& options, double visibleStart, double visibleEnd) override;

    ZList<Label> labels;
    // Set: labels without room leave a tick, or when all fit, their own minor ticks are shown.
    uint8_t ticks = 0;
};

struct ZAxisRenderer::Layout {
    struct Tick {
        double pixel;    // along the axis, mirrored like the labels on a vertical axis
        double position; // on the whole axis, 0..1
    };
    // The labels shown, ascending, pointing into the renderer's list.
    std::vector<ZAxisRendererList::Label*> labels;
    std::vector<Tick> ticks;
    uint8_t showTicks = 0;

    void Clear() {
        labels.clear();
        ticks.clear();
        showTicks = 0;
    }
};

// A meter's scale: "silence" at 0, then every 6 dB from -120 dB up to the maximum, placed on the
// square root of the amplitude relative to the maximum.
class ZAxisRendererVolumedB : public ZAxisRendererList {
public:
    explicit ZAxisRendererVolumedB(int32_t maximumdB);
};

// One label every step dB between the rounded limits, through 0 when the range holds it.
class ZAxisRendererVolumedBValues : public ZAxisRendererList {
public:
    ZAxisRendererVolumedBValues(double minimumdB, double maximumdB, int32_t stepdB, bool withUnit);
    // A step of 0 or less, or a limit that is not a number, leaves no labels.
    void SetRange(double minimumdB, double maximumdB, int32_t stepdB, bool withUnit);
};

// The audio frequencies 20 Hz .. 20 kHz on a range given as base-10 logarithms of Hz, with the
// minor ticks between them.
class ZAxisRendererFrequencyLog : public ZAxisRendererList {
public:
    ZAxisRendererFrequencyLog(double minimumLog10, double maximumLog10);
};

// One label every step percent.
class ZAxisRendererPercents : public ZAxisRendererList {
public:
    ZAxisRendererPercents(int32_t minimum, int32_t maximum, int32_t step);
    // A step of 0 or less, or a maximum not above the minimum, leaves no labels.
    void SetRange(int32_t minimum, int32_t maximum, int32_t step);
};
