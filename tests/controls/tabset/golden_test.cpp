// Tab sets as the "Silver" style draws them: with the style's tab pictures, and as plain layers
// (the selected tab one layer darker, its text inverted), with an indicator on and off, in the
// scrolling and the fit-all mode.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "controls/ZTabSet.h"
#include "graphics/ZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "tests/controls/value/SilverKit.h"

namespace {

TEST(TabSetPictures, StyledAndLayeredTabsWithIndicators) {
    std::unique_ptr<ZTexturedStyle> style = LoadSilver();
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
    ExpectControlsGolden(sheet, "tabset/golden", "tabsets.png");
}

} // namespace
