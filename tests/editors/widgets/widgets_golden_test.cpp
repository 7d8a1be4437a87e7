// Bar meters (horizontal and vertical at pitches 2, 4 and 6), the vector editor, a generator
// viewer and the colour field drawn with the "Silver" style, compared with the reviewed PNGs in
// golden/; VANDREL_UPDATE_GOLDEN=1 writes them instead.

#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "controls/ZBarMeter.h"
#include "editors/color/ZColorEditorField.h"
#include "editors/widgets/ZSignalGeneratorViewer.h"
#include "editors/widgets/ZVector2DEditor.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZPanel.h"
#include "gui/control/ZRenderer.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlItem.h"
#include "shell/ZSignalGenerator.h"
#include "styles/ZTexturedStyle.h"
#include "tests/gui/support/GoldenPicture.h"

namespace {

// Draws controls into bitmaps without a window and compares the result with stored pictures. Each
// test loads the style through LoadSilver, fills a grey sheet, lets PaintAt place and draw each
// control on it, and hands the finished sheet to Expect. The style has to be loaded before any
// PaintAt call, because the control's placement and drawing both go through it. Values bound by
// address are locals of the test and must outlive the controls that read them.
void LoadSilver(ZTexturedStyle& style) {
    ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf").c_str()),
                      ZStdFileStream::OpenRead);
    style.LoadResources(in);
    style.LoadStyle(nullptr);
}

void Expect(ZBitmap& picture, const std::string& name) {
    ExpectGoldenPicture(picture, std::string(VANDREL_SOURCE_DIR) + "/tests/editors/widgets/golden/" + name,
                        name);
}

// Paints the control at (x, y) of the picture: the style's picture, then the content.
void PaintAt(ZControl& control, ZBitmap& picture, ZStyle* style, int32_t x, int32_t y, int32_t w, int32_t h) {
    control.SetStyle(style);
    control.sizeX = w;
    control.sizeY = h;
    control.Place();
    // The control draws into a bitmap of exactly its own size, with its origin at (0, 0), and the
    // pixels are copied to (x, y) afterwards. One control therefore cannot paint over its
    // neighbour on the sheet.
    ZBitmap part;
    part.SetSize(w, h);
    // The same grey as the sheets use, so pixels the control leaves unpainted blend into the
    // background.
    part.Fill(ZColor(0x80, 0x80, 0x84, 0xFF));
    ZDrawerUsingStyle drawer(&control, style, &part);
    style->OnControlPlaced(&control);
    style->DrawControl(&control, drawer);
    control.PaintContent(drawer);
    // The copy has no bounds check, so x + w and y + h must stay within the picture; the widest
    // meter ends at 100 + 156 = 256 of 260.
    for (int32_t row = 0; row < h; ++row)
        for (int32_t col = 0; col < w; ++col)
            picture.GetRow(y + row)[x + col] = part.GetRow(row)[col];
}

TEST(WidgetsGolden, BarMetersHorizontalAndVertical) {
    ZTexturedStyle style;
    LoadSilver(style);
    ZBitmap picture;
    picture.SetSize(260, 150);
    picture.Fill(ZColor(0x80, 0x80, 0x84, 0xFF));
    double level = 0.8, low = 0.1;
    ZBarMeter::Range2Colors peak;
    // The bounds are bound by address to low and level. The split at 0.6 lies between 0.1 and 0.8,
    // so the range reaches to both sides of it.
    peak.BindLower(ZBoundValue<double>(&low));
    peak.BindUpper(ZBoundValue<double>(&level));
    peak.split = 0.6;
    ZBarMeter::RangeColor hold;
    hold.BindLower(ZBoundValue<double>(0.9));
    hold.BindUpper(ZBoundValue<double>(0.92));
    hold.color = ZColor(250, 220, 40, 255);
    int32_t x = 4;
    // The tall meters stand at x = 4, 34 and 64, each 24 wide, so the last ends at 88, clear of
    // the wide ones that start at 100.
    for (int32_t pitch : {2, 4, 6}) {
        ZBarMeter meter(nullptr, ZString("meter"));
        meter.segmentSize = pitch;
        // Both ranges are passed by address and shared by all six meters, so they are declared
        // outside the loops.
        meter.AddRange(&peak);
        meter.AddRange(&hold);
        PaintAt(meter, picture, &style, x, 4, 24, 140);
        x += 30;
    }
    int32_t y = 4;
    for (int32_t pitch : {2, 4, 6}) {
        ZBarMeter meter(nullptr, ZString("meter"));
        meter.segmentSize = pitch;
        meter.AddRange(&peak);
        meter.AddRange(&hold);
        // No orientation is set anywhere; the wide meters differ from the tall ones only in
        // position and size, 156 by 20 against 24 by 140.
        PaintAt(meter, picture, &style, 100, y, 156, 20);
        y += 26;
    }
    Expect(picture, "bar_meters.png");
}

TEST(WidgetsGolden, VectorEditorAndGeneratorViewer) {
    ZTexturedStyle style;
    LoadSilver(style);
    ZBitmap picture;
    picture.SetSize(300, 100);
    picture.Fill(ZColor(0x80, 0x80, 0x84, 0xFF));
    // Length 5, so the stored direction is (0.6, -0.8): up and to the right, the mirror image of
    // the direction editor's picture.
    ZVector2DEditor vector(nullptr, ZString("vector"), ZBoundValue<ZVector2D>(ZVector2D{3, -4}));
    PaintAt(vector, picture, &style, 4, 4, 92, 92);
    ZSignalGenerator generator;
    // The loop includes index TableSize, so TableSize + 1 entries are written, and the last one
    // closes the sine's period where the first began.
    for (int32_t i = 0; i <= ZSignalGenerator::TableSize; ++i)
        generator.table[i] = float(std::sin(6.283185307179586 * i / ZSignalGenerator::TableSize));
    ZSignalGeneratorViewer viewer(nullptr, ZString("viewer"), &generator);
    PaintAt(viewer, picture, &style, 100, 4, 196, 92);
    Expect(picture, "vector_and_viewer.png");
}

// The direction (0.6, 0.8) from the markup text "3;4": down and to the right on the screen.
TEST(WidgetsGolden, DirectionEditorFromItsMarkup) {
    ZTexturedStyle style;
    LoadSilver(style);
    ZVector2DEditor vector(nullptr, ZString("vector"));
    ZXmlItem item;
    item.SetName(ZString("vector2deditor"));
    item.SetAttribute(ZString("value"), ZString("3;4"));
    vector.LoadFromXml(item);
    ZBitmap picture;
    picture.SetSize(100, 100);
    picture.Fill(ZColor(0x80, 0x80, 0x84, 0xFF));
    PaintAt(vector, picture, &style, 4, 4, 92, 92);
    Expect(picture, "direction_editor.png");
}

TEST(WidgetsGolden, ColourField) {
    ZTexturedStyle style;
    LoadSilver(style);
    ZColorEditorField field(nullptr, ZString("field"));
    field.SetColor(ZColor(200, 80, 40, 255));
    ZBitmap picture;
    picture.SetSize(330, 270);
    picture.Fill(ZColor(0x80, 0x80, 0x84, 0xFF));
    // 322 by 262 at (4, 4) leaves a grey border of 4 pixels on every side of the 330 by 270 sheet.
    PaintAt(field, picture, &style, 4, 4, 322, 262);
    Expect(picture, "colour_field.png");
}

} // namespace
