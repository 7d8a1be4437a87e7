// Tab sets as the "Silver" style draws them: with the style's tab pictures, and as plain layers
// (the selected tab one layer darker, its text inverted), with an indicator on and off, in the
// scrolling and the fit-all mode.

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "controls/ZTabSet.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "io/ZStdFileStream.h"
#include "styles/ZTexturedStyle.h"

namespace {

std::unique_ptr<ZTexturedStyle> Silver() {
    auto style = std::make_unique<ZTexturedStyle>();
    ZStdFileStream in(ZString::Copy8Bit((std::string(VANDREL_STYLE_FILES_DIR) + "/Silver.zrf").c_str()),
                      ZStdFileStream::OpenRead);
    style->LoadResources(in);
    style->LoadStyle(nullptr);
    return style;
}

void ExpectGolden(ZBitmap& sheet, const std::string& name) {
    const std::string golden = std::string(VANDREL_SOURCE_DIR) + "/tests/controls/tabset/golden/" + name;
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

TEST(TabSetPictures, StyledAndLayeredTabsWithIndicators) {
    std::unique_ptr<ZTexturedStyle> style = Silver();
    const ZColor ground(0x80, 0x80, 0x84, 0xFF);
    ZBitmap sheet(248, 4 * 26 + 4);
    sheet.Fill(ground);
    bool on = true, off = false;
    int32_t y = 4;
    for (bool fitAll : {false, true})
        for (int32_t type : {int32_t(ZTabSet::TypeTabSet), int32_t(ZControl::TypeControl)}) {
            ZTabSet tabs(nullptr, ZString("tabs"), fitAll);
            tabs.SetStyle(style.get());
            tabs.sizeX = 240;
            tabs.sizeY = 22;
            tabs.controlType = type;
            // The tabs with an indicator are given room for its icon beside the text.
            tabs.AddTab(ZContentRef(ZString("Input"), 25));
            tabs.AddTab(ZContentRef(ZString("Output"), 24), nullptr, 64).indicator = &on;
            tabs.AddTab(ZContentRef(ZString("Side chain"), 24), nullptr, 92).indicator = &off;
            tabs.SetSelected(ZBoundValue<int32_t>(1), false);
            style->OnControlPlaced(&tabs);
            tabs.Place();
            ZBitmap picture(tabs.sizeX, tabs.sizeY);
            picture.Fill(ground);
            {
                ZDrawerUsingStyle drawer(&tabs, style.get(), &picture);
                drawer.SetClipRect({0, 0, tabs.sizeX - 1, tabs.sizeY - 1});
                tabs.Paint(drawer);
                tabs.PaintContent(drawer);
            }
            ZDrawerToZBitmap target(&sheet);
            target.BitBlt({4, y, 4 + tabs.sizeX - 1, y + tabs.sizeY - 1}, picture, 0, 0, 255, ZColorOp::Copy);
            y += 26;
        }
    ExpectGolden(sheet, "tabsets.png");
}

} // namespace
