#pragma once
// A row of values shown as vertical bars across a graph editor's whole x range, drawn with the
// mouse: the left button sets each bar under the pointer to the value at the pointer's height,
// the right button resets bars to the base value. T supplies where the values live:
// ZBarGraphArrayWithCountBase (values and count of an owner's record, up to Capacity values) or
// ZStepSequencerGraphBase (the steps of a step sequence, which also stamps the chosen step type on
// every edited step).
//
// The count is read through the owner's pointer and limited to what the store holds; stored
// presets set it. A range whose maximum equals its minimum draws every bar on the base line and
// "set" stores the minimum.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "analyzer/graph/ZGraph.h"
#include "core/ZEvent.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZDrawer.h"
#include "gui/control/ZSystemEvent.h"

template <class V, int Capacity>
class ZBarGraphArrayWithCountBase {
public:
    // The count, 0 without a count pointer, limited to 0..Capacity.
    int32_t GetBarCount() const { return count ? std::clamp(*count, 0, int32_t(Capacity)) : 0; }
    void StoreBar(int32_t index, double value) { values[index] = V(value); }
    double GetBar(int32_t index) const { return double(values[index]); }

    V* values = nullptr;      // not owned
    int32_t* count = nullptr; // not owned
};

class ZStepSequencerGraphBase {
public:
    // The most steps a step-type store holds.
    static constexpr int32_t StepCapacity = 256;
    // The object whose step-type event is posted when an edit stamps a step's type.
    struct Owner {
        ZEvent<ZOnItemParams<int32_t>, ZHandlerNoAdditionals> stepTypeChanged;
    };
    struct StepTypes {
        uint8_t types[StepCapacity] = {};
    };

    int32_t GetBarCount() const { return count ? std::clamp(*count, 0, StepCapacity) : 0; }
    void StoreBar(int32_t index, double value) { SetStep(index, value); }
    double GetBar(int32_t index) const { return double(values[index]); }
    // With a step-type store and a current step type of 0 or more, the step takes that type (its
    // low byte) and the owner's step-type event is posted (sender: the graph, item: the step);
    // then the value is stored.
    void SetStep(int32_t position, double value);

    float* values = nullptr;
    int32_t* count = nullptr;
    StepTypes* stepTypes = nullptr;
    Owner* owner = nullptr;
    int32_t currentStepType = -1;

protected:
    // The graph that posts the owner's event (the bar graph over this base).
    ZObject* sender_ = nullptr;
};

// Geometry of a bar graph in an editor: the plotting rectangle, the pixels per view unit and the
// width of one bar.
struct ZBarGraphGeometry {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double sx = 0, sy = 0, barWidth = 0, xmin = 0, ymin = 0, ymax = 1;
    static ZBarGraphGeometry Of(const ZGraphEditor& editor, int32_t count);
    // The pixel row of a normalised height.
    int32_t Row(double u) const { return y1 - int32_t(std::trunc((u - ymin) * sy)); }
};

// The fill colours of even and odd bars: the colour at ((a + 1) x 100) >> 8 and ((a + 1) x 80) >> 8
// of its alpha a.
void ZBarGraphFillColors(ZColor color, ZColor& even, ZColor& odd);

template <class T>
class ZBarGraph : public ZGraph, public T {
public:
    ZBarGraph() {
        if constexpr (std::is_base_of_v<ZStepSequencerGraphBase, T>) this->sender_ = this;
    }

    void Paint(ZGraphEditor& editor, ZDrawer& drawer) override {
        const int32_t n = this->GetBarCount();
        if (n < 1 || !this->values) return;
        const ZBarGraphGeometry g = ZBarGraphGeometry::Of(editor, n);
        if (!(g.barWidth >= 2)) return;
        const double origin = g.xmin * g.sx;
        const int32_t baseY = g.Row(Normalised(baseValue));
        ZDrawerClipScope clip(drawer, ZRect{g.x0, g.y0, g.x1, g.y1}, true);
        ZColor color;
        GetColor(color, editor, drawer);
        ZColor even, odd;
        ZBarGraphFillColors(color, even, odd);
        const bool outlines = TestFlag(1);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t left = g.x0 + int32_t(std::trunc(i * g.barWidth - origin));
            const int32_t right = g.x0 + int32_t(std::trunc((i + 1) * g.barWidth - origin)) - 1;
            const int32_t valueY = g.Row(Normalised(this->GetBar(i)));
            const int32_t top = std::max(std::min(baseY, valueY), g.y0);
            const int32_t bottom = std::min(std::max(baseY, valueY), g.y1);
            drawer.FillRectangle(ZRect{left, top, right, bottom}, (i & 1) ? odd : even, ZColorOp::Alphablend);
            if (outlines) drawer.Rectangle(ZRect{left, top, right, bottom}, color, ZColorOp::Alphablend);
        }
    }

    int32_t OnMouse(ZGraphEditor& editor, ZSystemEvent& event) override {
        const int32_t n = this->GetBarCount();
        if (n < 1 || !this->values) return 0;
        constexpr uint8_t LeftHeld = 1, RightHeld = 4;
        bool set;
        switch (event.type) {
        case ZSystemEvent::LeftButtonDown:
            set = true;
            break;
        case ZSystemEvent::RightButtonDown:
            set = false;
            break;
        case ZSystemEvent::MouseMove:
            if (event.state & LeftHeld)
                set = true;
            else if (event.state & RightHeld)
                set = false;
            else
                return 0;
            break;
        default:
            return 0;
        }
        const ZBarGraphGeometry g = ZBarGraphGeometry::Of(editor, n);
        if (!(g.barWidth >= 2)) return 0;
        const double index = std::trunc((g.xmin * g.sx + event.x - g.x0) / g.barWidth);
        double value = baseValue;
        if (set) {
            const double u = g.sy != 0 ? g.ymax - (event.y - g.y0) / g.sy : 0;
            const double span = maximumValue - minimumValue;
            value = span != 0 ? std::clamp(minimumValue + u * span, std::min(minimumValue, maximumValue),
                                           std::max(minimumValue, maximumValue))
                              : minimumValue;
        }
        if (index >= 0 && index < n) {
            const int32_t i = int32_t(index);
            this->StoreBar(i, value);
            ZOnItemParams<int32_t> params;
            params.sender = this;
            params.item = i;
            itemEvent.Post(&ZGlobalEventProcessor, params);
            editor.Invalidate();
        }
        return 1;
    }

    double minimumValue = 0.0;
    double maximumValue = 1.0;
    double baseValue = 0.0;
    ZEvent<ZOnItemParams<int32_t>, ZHandlerNoAdditionals> itemEvent;

private:
    // A value's normalised height; 0 (the base line) for an empty range.
    double Normalised(double v) const {
        const double span = maximumValue - minimumValue;
        return span != 0 ? (v - minimumValue) / span : 0.0;
    }
};
