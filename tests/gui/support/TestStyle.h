#pragma once
// The test style: fixed metrics and flat colours, so that pictures and pixel values of controls
// can be told exactly.

#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZControl.h"
#include "gui/control/ZStyle.h"

// Colours of the test style (0xAARRGGBB).
constexpr uint32_t WindowFill = 0xFF203040;
constexpr uint32_t WindowFrame = 0xFFC0C0C0;
constexpr uint32_t CaptionFill = 0xFF4060A0;
constexpr uint32_t PanelFill = 0xFF808080;
constexpr uint32_t PanelFrame = 0xFF000000;
constexpr uint32_t LabelFill = 0xFFE0E0E0;

inline ZColor ColorOf(uint32_t argb) {
    ZColor c;
    c.a = uint8_t(argb >> 24);
    c.r = uint8_t(argb >> 16);
    c.g = uint8_t(argb >> 8);
    c.b = uint8_t(argb);
    return c;
}

// Windows are filled and framed with a caption bar of 14 rows, framed panels (type 3) filled and
// framed, labels (type 1) filled; other controls paint nothing.
class TestStyle : public ZStyle {
public:
    int32_t scalePercent = 100;
    ZPoint defaultSize{40, 20};
    ZPoint collapsedSize{0, 14};
    // Filled into the window shape when non-empty: one value per pixel, row by row.
    int32_t shapeWidth = 0, shapeHeight = 0;
    std::vector<uint8_t> shape;
    int32_t paintFailure = 0; // 1: a ZException while painting, 2: another exception
    std::vector<ZControl*> painted, hidden, destroyed;
    std::vector<std::string> destroyedNames;
    int32_t loads = 0;

    void LoadStyle(ZWindows*) override { ++loads; }
    int32_t ScaleX(int32_t pixels) const override { return pixels * scalePercent / 100; }
    int32_t ScaleY(int32_t pixels) const override { return pixels * scalePercent / 100; }
    ZPoint GetDefaultSize(ZControl*) override { return defaultSize; }
    void GetCollapsedSize(ZControl*, int32_t& width, int32_t& height) override {
        width = collapsedSize.x;
        height = collapsedSize.y;
    }
    void GetWindowShape(ZControl*, ZAlphaMask& mask) override {
        if (shape.empty()) return;
        mask.SetSize(shapeWidth, shapeHeight);
        for (int32_t y = 0; y < shapeHeight; ++y)
            for (int32_t x = 0; x < shapeWidth; ++x)
                mask.SetValue(x, y, shape[size_t(y * shapeWidth + x)]);
    }
    // The drawer's origin is the control's top-left corner; it clips to what is painted.
    void DrawControl(ZControl* control, ZDrawerToZBitmap& drawer) override {
        painted.push_back(control);
        if (paintFailure == 1) ZThrow(ZString("paint failed"), 0);
        if (paintFailure == 2) throw std::runtime_error("paint failed");
        const ZRect at = control->GetRect();
        const ZRect r{0, 0, at.right - at.left, at.bottom - at.top};
        if (control->IsWindow()) {
            drawer.FillRectangle(r, ColorOf(WindowFill), ZColorOp::Copy);
            if (control->captionType)
                drawer.FillRectangle({r.left, r.top, r.right, r.top + 13}, ColorOf(CaptionFill),
                                     ZColorOp::Copy);
            Frame(drawer, r, WindowFrame);
        } else if (control->controlType == ZControl::TypePanel) {
            drawer.FillRectangle(r, ColorOf(PanelFill), ZColorOp::Copy);
            Frame(drawer, r, PanelFrame);
        } else if (control->controlType == 1) {
            drawer.FillRectangle(r, ColorOf(LabelFill), ZColorOp::Copy);
        }
    }
    // The caption bar: the top 14 rows of a captioned window.
    bool IsOnCaption(ZControl* control, int32_t x, int32_t y) override {
        return control->captionType && x >= 0 && x < control->sizeX && y >= 0 && y < 14;
    }
    void OnControlHidden(ZControl* control) override { hidden.push_back(control); }
    void OnControlDestroyed(ZControl* control) override {
        destroyed.push_back(control);
        std::string text;
        for (int32_t i = 0; i < control->name.GetLength(); ++i)
            text += char(control->name.GetChar(i));
        destroyedNames.push_back(text);
    }

private:
    static void Frame(ZDrawerToZBitmap& d, const ZRect& r, uint32_t argb) {
        const ZColor c = ColorOf(argb);
        d.FillRectangle({r.left, r.top, r.right, r.top}, c, ZColorOp::Copy);
        d.FillRectangle({r.left, r.bottom, r.right, r.bottom}, c, ZColorOp::Copy);
        d.FillRectangle({r.left, r.top, r.left, r.bottom}, c, ZColorOp::Copy);
        d.FillRectangle({r.right, r.top, r.right, r.bottom}, c, ZColorOp::Copy);
    }
};
