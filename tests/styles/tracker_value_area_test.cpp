// A tracker's value area in the generated looks: wide enough for the widest text its value shows
// anywhere in its range, at the tracker's minimal width and at wider ones, so the value is never
// squeezed into the end of the track.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "controls/ZBorrowedDrawer.h"
#include "controls/ZControlContent.h"
#include "controls/ZRotator.h"
#include "controls/ZTracker.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "tests/equalizer/EngineTestText.h"
#include "tests/styles/StyledWindowKit.h"
#include "values/ZValueUnits.h"

namespace {

struct Case {
    const char* name;
    std::function<ZValue*()> make;
};

// The tracker's text as it is drawn at a position, and the room the style gives it.
struct Shown {
    int32_t textWidth, textHeight, areaWidth, areaHeight;
};

Shown ShowAt(ZTracker& t, double x) {
    t.Set01(x);
    ZBorrowedDrawer borrowed(&t);
    const ZPoint text = ZContentNaturalSize(t.GetContent(), borrowed.Get());
    const ZRect area = t.GetContentRect();
    return {text.x, text.y, area.right - area.left + 1, area.bottom - area.top + 1};
}

TEST(TrackerValueArea, TheWidestValueTextFitsAtTheMinimalWidthAndWider) {
    static double frequency = 1000, gain = 0, percent = 0.5, ms = 0.01;
    const Case cases[] = {
        {"frequency", [] { return new ZValueFrequency(ZBoundValue<double>(&frequency), 20, 20000); }},
        {"gain", [] { return new ZValueGain(ZBoundValue<double>(&gain), -24, 24); }},
        {"percent", [] { return new ZValuePercents(ZBoundValue<double>(&percent), 0, 1); }},
        {"time", [] { return new ZValueTimeMS(ZBoundValue<double>(&ms), 0, 2); }},
    };
    for (const char* file : {"Default.zrf", "Silver.zrf"}) {
        ZTexturedStyle style;
        styledwindow::LoadGenerated(style, file);
        for (const Case& c : cases) {
            ZTracker t(nullptr, ZString("t"), c.make(), true);
            t.SetStyle(&style);
            int32_t mw = 0, mh = 0;
            style.GetMinimalSize(&t, mw, mh);
            // The height its layout gives it.
            t.sizeX = t.sizeY = 0;
            t.ComputeLayoutSize();
            for (int32_t width : {mw, mw + 1, 2 * mw, 400}) {
                t.sizeX = width;
                t.ComputeClientRect();
                ZRect button;
                style.GetTrackerButtonRect(button, &t);
                ASSERT_GE(button.right, button.left) << file << " " << c.name << " at " << width;
                // The track keeps room left of the value.
                EXPECT_GE(button.left, 20) << file << " " << c.name << " at " << width;
                for (double x : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                    const Shown s = ShowAt(t, x);
                    EXPECT_LE(s.textWidth, s.areaWidth)
                        << file << " " << c.name << " at " << width << ", position " << x << ": "
                        << Utf8(t.GetContent().Get()->text);
                    EXPECT_LE(s.textHeight, s.areaHeight) << file << " " << c.name;
                }
            }
        }
    }
}

TEST(TrackerValueArea, ATrackerWithoutAValueKeepsThePicturesMinimalButton) {
    ZTexturedStyle style;
    styledwindow::LoadGenerated(style, "Silver.zrf");
    ZTracker t;
    t.SetStyle(&style);
    t.sizeX = 100;
    ZRect button;
    style.GetTrackerButtonRect(button, &t);
    EXPECT_GT(button.left, button.right);
    int32_t mw = 0, mh = 0;
    style.GetMinimalSize(&t, mw, mh);
    int32_t bw = 0, bh = 0;
    style.ZBaseStyle::GetMinimalSize(&t, bw, bh);
    EXPECT_EQ(mw, bw);
}

} // namespace

namespace {

// A rotator that shows its value keeps the dial above the text: its layout gives it the dial's
// height and the text's, and the dial's picture stays in the rows above the text.
TEST(RotatorValueStrip, TheDialStandsAboveItsValueText) {
    static double percent = 0.5;
    ZTexturedStyle style;
    styledwindow::LoadGenerated(style, "Silver.zrf");
    ZRotator r(nullptr, ZString("r"), new ZValuePercents(ZBoundValue<double>(&percent), 0, 1), true);
    r.SetStyle(&style);
    r.sizeX = r.sizeY = 0;
    r.ComputeLayoutSize();
    r.ComputeClientRect();
    const ZPoint dial = style.GetDefaultSize(&r);
    int32_t strip;
    {
        ZBorrowedDrawer borrowed(&r);
        strip = r.GetValueStripHeight(borrowed.Get());
    }
    ASSERT_GT(strip, 0);
    EXPECT_GE(r.sizeY, dial.y + strip);

    // The dial alone, drawn on a plain ground: nothing of it in the text's rows.
    ZBitmap picture(r.sizeX, r.sizeY);
    const ZColor ground(0x10, 0x20, 0x30, 0xFF);
    picture.Fill(ground);
    {
        ZDrawerUsingStyle drawer(&r, &style, &picture);
        drawer.SetClipRect({0, 0, r.sizeX - 1, r.sizeY - 1});
        r.Paint(drawer);
    }
    // (The dial's rectangle is inclusive of its last row, which meets the text's top border.)
    int32_t inStrip = 0, above = 0;
    for (int32_t y = 0; y < r.sizeY; ++y)
        for (int32_t x = 0; x < r.sizeX; ++x)
            (y > r.sizeY - strip ? inStrip : above) += !(picture.GetRow(y)[x] == ground);
    EXPECT_GT(above, 0);
    EXPECT_EQ(inStrip, 0);
}

} // namespace
