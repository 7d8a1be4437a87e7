// Knobs as the "Silver" style draws them: the dial at the left, right of it the title in bold
// over the value's text, and a knob whose own font stays for its title.

#include <cstdlib>
#include <memory>
#include <string>

#include "controls/ZKnob.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"
#include "tests/controls/value/ValueKit.h"

namespace {

std::unique_ptr<ZTexturedStyle> Silver() {
    auto style = std::make_unique<ZTexturedStyle>();
    ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf").c_str()),
                      ZStdFileStream::OpenRead);
    style->LoadResources(in);
    style->LoadStyle(nullptr);
    return style;
}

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

void ExpectGolden(ZBitmap& sheet, const std::string& name) {
    const std::string golden = std::string(VANDREL_SOURCE_DIR) + "/tests/controls/value/golden/" + name;
    if (const char* update = std::getenv("VANDREL_UPDATE_GOLDEN"); update && *update == '1') {
        sheet.SavePNGFile(ZString::Copy8Bit(golden.c_str()));
        GTEST_SKIP() << "golden image written to " << golden;
    }
    const std::string saved = ::testing::TempDir() + name;
    sheet.SavePNGFile(ZString::Copy8Bit(saved.c_str()));
    ZBitmap mine, expected;
    mine.LoadPNGFile(ZString::Copy8Bit(saved.c_str()));
    expected.LoadPNGFile(ZString::Copy8Bit(golden.c_str()));
    ASSERT_EQ(expected.GetWidth(), sheet.GetWidth());
    ASSERT_EQ(expected.GetHeight(), sheet.GetHeight());
    int32_t differing = 0;
    for (int32_t y = 0; y < sheet.GetHeight(); ++y)
        for (int32_t x = 0; x < sheet.GetWidth(); ++x)
            differing += !(expected.GetRow(y)[x] == mine.GetRow(y)[x]);
    EXPECT_EQ(differing, 0) << "pixels differ from " << golden << " (this run's sheet: " << saved << ")";
}

TEST(ValuePictures, KnobsShowTheirTitleInBoldOverTheValue) {
    std::unique_ptr<ZTexturedStyle> style = Silver();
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

    ExpectGolden(sheet, "knobs.png");
}

} // namespace
