#pragma once
// The bar meter: a level shown as a row of lit segments between a minimum and a maximum. What is
// lit is a list of ranges, each painting the part of the bar between its two bound limits in one
// colour or in two colours split at a value; later ranges paint over earlier ones.
//
// The limits may live in values the audio side writes: a paint copies each range's pair once
// (UpdateLimits, whole atomic loads) and paints from the copy, and a limit that is no finite
// number paints nothing.

#include <cstdint>
#include <vector>

#include "controls/ZButton.h"
#include "graphics/ZColor.h"
#include "gui/ZControl.h"
#include "values/ZBoundValue.h"

class ZBarMeter : public ZControl {
public:
    class Range {
    public:
        virtual void Paint(ZBarMeter& meter, ZDrawerToZBitmap& drawer) = 0;
        virtual void UpdateLimits() = 0;

    protected:
        ~Range() = default; // the owners keep their ranges
    };

    class RangeBase : public Range {
    public:
        // Copies the bound limits into from and to, each read whole.
        void UpdateLimits() override;
        // Binds, copies or (empty) returns to the own limit, as a bound value does.
        void BindLower(const ZBoundValue<double>& value) { Bind(lower, value); }
        void BindUpper(const ZBoundValue<double>& value) { Bind(upper, value); }

        bool enabled = true;
        double from = 0, to = 0;
        ZBoundValue<double> lower{0.0};
        ZBoundValue<double> upper{0.0};
        int32_t colorIndex = 1;

    protected:
        ~RangeBase() = default;
        static void Bind(ZBoundValue<double>& limit, const ZBoundValue<double>& value);
        // The own colour when its alpha is not 0, else the drawer's colour of the index.
        static ZColor Pick(ZDrawerToZBitmap& drawer, ZColor own, int32_t index);
    };

    class RangeColor : public RangeBase {
    public:
        void Paint(ZBarMeter& meter, ZDrawerToZBitmap& drawer) override;
        ZColor color; // used instead of the index when its alpha is not 0
    };

    // from .. min(to, split) in the first colour, and max(split, from) .. to in the second when
    // the split lies below to.
    class Range2Colors : public RangeBase {
    public:
        void Paint(ZBarMeter& meter, ZDrawerToZBitmap& drawer) override;
        int32_t colorIndex2 = 5;
        ZColor color1, color2; // used when their alpha is not 0
        double split = 0.5;
    };

    // Without text no child; with text a button "text" at the right (textWidth wide) or at the
    // bottom (textHeight high) whose clicks reach the reset event.
    ZBarMeter(ZControl* parent, const ZString& name, bool withText = false, bool textOnRight = false,
              int32_t textFont = 0, int32_t textWidth = 0, int32_t textHeight = 0);
    ~ZBarMeter() override;

    // The meter does not own its ranges.
    void AddRange(Range* range) { ranges.push_back(range); }

    // Paints from .. to of the scale in the colour: one-pixel lines for a pitch of 2, three lines
    // (shade, colour, shade) for a vertical pitch of 4, else gradient segments from the colour to
    // its shade with a one-pixel gap. Nothing for an empty, inverted or non-finite interval, or
    // for a scale whose maximum does not lie above its minimum.
    void PaintRange(ZDrawerToZBitmap& drawer, double from, double to, ZColor color);
    // The shade of a segment: the brightest of red, green and blue moved 64 towards the middle,
    // the hue kept, alpha unchanged.
    static ZColor Shade(ZColor color);

    // 10 x 10.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // Fills in both directions.
    uint8_t GetFillFlags() override { return 3; }
    // The whole scale in colour 1 at an eighth of its alpha, then every enabled range's limits
    // copied and, in list order, the range painted.
    void PaintContent(ZDrawerToZBitmap& drawer) override;

    ZButton* text = nullptr;
    std::vector<Range*> ranges;
    double minimum = 0.0, maximum = 1.0;
    int32_t segmentSize = 2;
    ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals> onReset;

private:
    void OnTextClick(ZOnClickParams* params);
};
