#pragma once
// Edits in a headless window measured with the fixed-pitch test font (6 pixels a character, 8 a
// line), a drawer that records what an edit paints, and helpers that send keys, characters and
// clicks straight to a control.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "controls/ZScrollBar.h"
#include "controls/edit/ZEdit.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/ZWindow.h"
#include "gui/control/ZRenderer.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/controls/ControlsTestStyle.h"
#include "tests/controls/edit/ClipboardHolder.h"
#include "tests/gui/GuiTestKit.h"

// The controls style with black text, light edits and a slanted font of its own for index 2.
class EditTestStyle : public ControlsTestStyle {
public:
    EditTestStyle() {
        fonttest::LoadFixture(italic);
        italic.SynthesizeStyle(false, true);
    }
    ZFont italic;
    ZFont* GetFont(int32_t index, ZControl* control, uint8_t state) override {
        return index == 2 ? &italic : ControlsTestStyle::GetFont(index, control, state);
    }
    void GetControlColor(ZColor& color, int32_t, ZControl*, uint8_t) override { color = ColorOf(0xFF000000); }
    // Scroll bars take no room here, so that line tables are measured at the edit's own width.
    ZPoint GetDefaultSize(ZControl* control) override {
        if (dynamic_cast<ZScrollBar*>(control)) return {0, 0};
        return ControlsTestStyle::GetDefaultSize(control);
    }
    void DrawControl(ZControl* control, ZDrawerToZBitmap& drawer) override {
        if (control->controlType == ZEdit::TypeEdit) {
            const ZRect at = control->GetRect();
            drawer.FillRectangle({0, 0, at.right - at.left, at.bottom - at.top}, ColorOf(0xFFF0F0E0),
                                 ZColorOp::Copy);
            return;
        }
        ControlsTestStyle::DrawControl(control, drawer);
    }
};

// What an edit asked the drawer to paint.
struct Painted {
    struct Text {
        ZFont* font;
        ZRect rect;
        std::string text;
        uint8_t flags;
        ZColorOp op;
    };
    struct Fill {
        ZRect rect;
        ZColorOp op;
    };
    struct Line {
        ZPoint from, to;
        ZColorOp op;
    };
    std::vector<Text> texts;
    std::vector<Fill> fills;
    std::vector<Line> lines;
};

class RecordingDrawer : public ZDrawerUsingStyle {
public:
    RecordingDrawer(ZControl* control, ZStyle* style, ZBitmap* target)
        : ZDrawerUsingStyle(control, style, target) {}
    Painted painted;
    ZPoint pen{0, 0};

    int32_t AlignedTextOut(ZFont* font, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           const ZString& text, uint8_t flags, ZColor color, ZColorOp op) override {
        std::string s;
        for (int32_t i = 0; i < text.GetLength(); ++i)
            s += char(text.GetChar(i));
        painted.texts.push_back({font, {left, top, right, bottom}, s, flags, op});
        return ZDrawerUsingStyle::AlignedTextOut(font, left, top, right, bottom, text, flags, color, op);
    }
    void FillRectangle(const ZRect& rect, ZColor color, ZColorOp op) override {
        painted.fills.push_back({rect, op});
        ZDrawerUsingStyle::FillRectangle(rect, color, op);
    }
    void MoveTo(ZPoint point) override {
        pen = point;
        ZDrawerUsingStyle::MoveTo(point);
    }
    void LineTo(ZPoint point, ZColor color, ZColorOp op) override {
        painted.lines.push_back({pen, point, op});
        ZDrawerUsingStyle::LineTo(point, color, op);
    }
};

// What the control paints into a scratch bitmap.
inline Painted PaintOf(ZControl* control, ZStyle* style) {
    ZBitmap target(400, 300, true);
    RecordingDrawer d(control, style, &target);
    control->PaintContent(d);
    return d.painted;
}

inline std::string Str(const ZString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text.GetChar(i);
        out += c < 128 ? char(c) : '?';
    }
    return out;
}

inline ZString Z(const std::u16string& text) {
    ZString s;
    for (char16_t c : text)
        s += c;
    return s;
}

// The screen of a top-level window as a bitmap (rows from the top, height rows at most); empty
// when it has none.
inline ZBitmap ScreenOf(HWND hwnd, int height = 1 << 20) {
    std::vector<uint32_t> pixels;
    int width = 0, full = 0;
    ZBitmap shown;
    if (!Win32ReadWindowScreen(hwnd, pixels, width, full)) return shown;
    height = std::min(height, full);
    shown.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            shown.GetRow(y)[x] = ColorOf(pixels[size_t(y * width + x)]);
    return shown;
}

// Pixels that differ from the reviewed golden at tests/controls/<name> (-1: another size);
// VANDREL_UPDATE_GOLDENS writes the picture there first, to be opened and judged.
inline int DifferFromGolden(ZBitmap& shown, const std::string& name) {
    const std::string path = std::string(VANDREL_SOURCE_DIR) + "/tests/controls/" + name;
    if (std::getenv("VANDREL_UPDATE_GOLDENS")) shown.SavePNGFile(ZString::Copy8Bit(path.c_str()));
    ZBitmap golden;
    golden.LoadPNGFile(ZString::Copy8Bit(path.c_str()));
    if (golden.GetWidth() != shown.GetWidth() || golden.GetHeight() != shown.GetHeight()) return -1;
    int differ = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x) {
            const ZColor a = golden.GetRow(y)[x], b = shown.GetRow(y)[x];
            differ += a.r != b.r || a.g != b.g || a.b != b.b;
        }
    return differ;
}

// Counts the posts of an event.
struct Counter : ZEventTarget {
    int32_t count = 0;
    void Hit(ZOnNotifyParams*) { ++count; }
};

class EditTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ZGlobalWindows = nullptr;
        delete root;
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        ws = root->GetWindowSystem();
        ZDialogScript::Reset();
        window = new FrameWindow(nullptr, ZString("EditWindow"), ZString("Edits"));
        ws->SetRect(window, {100, 100, 100 + 239, 100 + 119});
    }
    void TearDown() override {
        delete window;
        ZDialogScript::Reset();
        GuiTest::TearDown();
    }
    // An edit whose content rectangle is width x height at (4, 4) of the window.
    template <class E = ZEdit>
    E* Make(const char* text, int32_t width, int32_t height, bool multi = false) {
        auto* e = new E(window, ZString("Edit"), ZString(text), false);
        if (multi) e->SetOption(ZEdit::MultiLine, true);
        e->posX = 4;
        e->posY = 4;
        e->sizeX = width;
        e->sizeY = height;
        e->useDefaultSize = false;
        e->onChange.AddHandler(&changes, &Counter::Hit);
        window->ShowWindow();
        window->RefreshWindow();
        e->WrapLines();
        return e;
    }
    // Sends a key down and up with the modifier state; the key-down result.
    static int32_t Key(ZControl* c, int32_t key, uint8_t state = 0) {
        ZSystemEvent down;
        down.type = ZSystemEvent::KeyDown;
        down.key = key;
        down.state = state;
        const int32_t used = c->OnEvent(down);
        ZSystemEvent up = down;
        up.type = ZSystemEvent::KeyUp;
        c->OnEvent(up);
        return used;
    }
    static void Type(ZControl* c, const std::u16string& text) {
        for (char16_t ch : text) {
            ZSystemEvent e;
            e.type = ZSystemEvent::Character;
            e.character = ch;
            c->OnEvent(e);
        }
    }
    // A mouse event at a point of the control's own coordinates.
    static int32_t Mouse(ZControl* c, int32_t type, int32_t x, int32_t y, uint8_t state = 0) {
        const ZRect at = c->GetWindowRect();
        ZSystemEvent e;
        e.type = type;
        e.x = at.left + x;
        e.y = at.top + y;
        e.state = state;
        return c->OnEvent(e);
    }
    int32_t Changes() {
        ZGlobalEventProcessor.ExecuteEvents();
        const int32_t n = changes.count;
        changes.count = 0;
        return n;
    }
    EditTestStyle style;
    ZWindow* window = nullptr;
    Counter changes;
};
