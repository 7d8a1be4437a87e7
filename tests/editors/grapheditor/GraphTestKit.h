#pragma once
// What the graph editor tests stand on: a style with one colour per index and the fixed-pitch
// test font (6 pixels a character, 8 a line) for every font index, an editor placed at a size
// with that style, painting into a bitmap, and injected mouse events.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/ZBuffer.h"
#include "editors/grapheditor/ZGraphEditor.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZFont.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyle.h"
#include "tests/graphics/font_test_support.h"

class GraphTestStyle : public ZStyle {
public:
    GraphTestStyle() { fonttest::LoadFixture(font); }
    ZFont font;
    // Colours by index; any other index is opaque grey.
    std::map<int32_t, ZColor> colors{
        {1, ZColor(20, 40, 60, 255)}, {5, ZColor(200, 30, 30, 255)}, {7, ZColor(30, 30, 200, 255)}};
    ZFont* GetFont(int32_t, ZControl*, uint8_t) override { return &font; }
    void GetControlColor(ZColor& color, int32_t index, ZControl*, uint8_t) override {
        const auto it = colors.find(index);
        color = it == colors.end() ? ZColor(128, 128, 128, 255) : it->second;
    }
    // The zoom bars are 8 pixels thick.
    ZPoint GetDefaultSize(ZControl*) override { return {8, 8}; }
};

inline std::string Utf8(const ZString& text) {
    const ZBuffer bytes = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
}

// An editor of its own (no window) at a size, laid out with the test style.
struct EditorFixture {
    GraphTestStyle style;
    ZGraphEditor editor{nullptr, ZString("graph")};

    explicit EditorFixture(int32_t width = 300, int32_t height = 200) {
        editor.SetStyle(&style);
        Resize(width, height);
    }
    void Resize(int32_t width, int32_t height) {
        editor.sizeX = width;
        editor.sizeY = height;
        editor.Place();
    }
    // Paints the editor's content over a white background.
    ZBitmap Paint() {
        ZBitmap bitmap(editor.sizeX, editor.sizeY);
        bitmap.Fill(ZColor(255, 255, 255, 255));
        ZDrawerUsingStyle drawer(&editor, &style, &bitmap);
        editor.PaintContent(drawer);
        return bitmap;
    }
    int32_t Mouse(int32_t type, int32_t x, int32_t y, uint8_t state = 0, int32_t wheel = 0) {
        ZSystemEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.state = state;
        e.wheelDelta = wheel;
        return editor.OnEvent(e);
    }
};
