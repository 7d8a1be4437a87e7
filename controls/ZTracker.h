#pragma once
// The tracker: a horizontal slider over a value, or over an interval of a value and a maximum
// value, with the value's text in a typed-entry area at its right end where the style has one.
//
// A left drag puts the value at the pointer, a right drag the maximum value (a right click on a
// single value resets it); Ctrl or the middle button drags in steps; Shift or a click in the
// entry area types the value; Alt aims the wheel, the keys and step drags at the maximum value.

#include <memory>
#include <vector>

#include "controls/value/ZControlValue.h"

class ZTracker : public ZControlValue {
public:
    // A tracker without a value (its picture alone).
    ZTracker() : ZTracker(nullptr, ZString()) {}
    // Control type 9, bits 4 and 5 cleared, bit 6 set, highlighted under the mouse, layout ratio
    // y 0, the style's default size.
    ZTracker(ZControl* parent, const ZString& name, ZValue* value = nullptr, bool ownsValue = false,
             ZValue* maxValue = nullptr, bool ownsMaxValue = false);

    int32_t OnEvent(ZSystemEvent& event) override;
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;
    uint8_t GetFillFlags() override { return 1; }
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }

    // The point (control coordinates) lies in the style's typed-entry area.
    bool IsInEntryArea(int32_t x, int32_t y);
    // The width of the widest text the value (an interval: "low .. high") shows anywhere in its
    // range, measured with the drawer in the control's content font: every step of a stepped
    // value, else the ends, evenly spread positions between them and the value as it stands.
    // Kept until the value, the font or its height changes.
    // Trackers sharing their value width (ShareValueWidth) answer the widest of the group.
    int32_t GetWidestValueTextWidth(ZDrawer& drawer);
    // The trackers of one column show value areas as wide as the widest of them, so that their
    // tracks end at one place; a tracker leaves its group when it goes.
    static void ShareValueWidth(const std::vector<ZTracker*>& trackers);
    ~ZTracker() override;

    // What the style's picture shows, kept by Actualise: the value's position from 0 to 1 (an
    // interval shows [value, secondValue]) and whether the value button is shown.
    double value = 0;
    double secondValue = 0;
    bool range = false;
    bool showsValueButton = false;

protected:
    void OnShown() override;

private:
    // The style's position of a column, not clamped.
    double PositionAt(int32_t x);
    bool TypingAsked(const ZSystemEvent& event, int32_t x, int32_t y);

    struct WidestText {
        const ZValue* value = nullptr;
        const ZValue* maxValue = nullptr;
        const void* font = nullptr;
        int32_t fontHeight = 0;
        int32_t width = 0;
    };
    int32_t GetOwnWidestValueTextWidth(ZDrawer& drawer);

    WidestText widest_;
    std::shared_ptr<std::vector<ZTracker*>> valueGroup_;
};
