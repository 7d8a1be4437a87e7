// Knobs as the "Silver" style draws them: the dial at the left, right of it the title in bold
// over the value's text, and a knob whose own font stays for its title.

#include <memory>
#include <string>

#include "controls/ZKnob.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "tests/controls/value/SilverKit.h"
#include "tests/controls/value/ValueKit.h"

namespace {

// Draws the control as its window's paint pass would: the style's picture, then its content.
void DrawInto(ZBitmap& sheet, ZControl& c, ZStyle& style, int32_t x, int32_t y, ZColor ground) {
    c.SetStyle(&style);
    c.ComputeClientRect();
    style.OnControlPlaced(&c);
    ZBitmap picture(c.sizeX, c.sizeY);
    picture.Fill(ground);
    {
        ZDrawerUsingStyle drawer(&c, &style, &picture);
        drawer.SetClipRect({0, 0, c.sizeX - 1, c.sizeY - 1});
        c.Paint(drawer);
        c.PaintContent(drawer);
    }
    ZDrawerToZBitmap target(&sheet);
    target.BitBlt({x, y, x + c.sizeX - 1, y + c.sizeY - 1}, picture, 0, 0, 255, ZColorOp::Copy);
}

TEST(ValuePictures, KnobsShowTheirTitleInBoldOverTheValue) {
    std::unique_ptr<ZTexturedStyle> style = LoadSilver();
    const ZColor ground(0x80, 0x80, 0x84, 0xFF);
    ZBitmap sheet(256, 48);
    sheet.Fill(ground);

    ZKnob knob(nullptr, ZString("knob"), new RealValue(ZBoundValue<double>(0.7), 0.0, 1.0), true);
    knob.SetLabel(ZContentRef(ZString("Gain"), 24));
    knob.sizeX = 120;
    knob.sizeY = 40;
    DrawInto(sheet, knob, *style, 4, 4, ground);
    // A knob with a font of its own keeps it for the title.
    ZKnob own(nullptr, ZString("own"), new RealValue(ZBoundValue<double>(0.2), 0.0, 1.0), true);
    own.SetLabel(ZContentRef(ZString("Gain"), 24));
    own.fontIndex = 2;
    own.sizeX = 120;
    own.sizeY = 40;
    DrawInto(sheet, own, *style, 132, 4, ground);

    ExpectControlsGolden(sheet, "value/golden", "knobs.png");
}

} // namespace
