// The edits' and menus' figures, each against a plain loop in the same run ("ratio" = measured /
// plain):
// - TypeAtEnd: one character typed at the end of a 100 KB wrapped multi-line text (insert, line
//   wrapping, scrolling to the cursor, repaint request), µs per key; plain: summing the glyph
//   advances of the whole text once.
// - OpenMenu: a 40-item menu of icon rows measured, laid out and painted whole, ms; plain: the
//   same item contents drawn into fixed rows of the menu's size, each clipped to its row.
// - KeyDispatch: a character and a Backspace handed to a focused edit, events per second; plain:
//   the same events handed to a control that takes none.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "controls/edit/ZEdit.h"
#include "controls/menu/ZMenu.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZWindows.h"
#include "gui/control/ZRenderer.h"
#include "tests/controls/ControlsTestStyle.h"

namespace {

double Seconds(const std::function<void()>& run, int32_t repeat) {
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < repeat; ++i)
        run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeat;
}

ZString HundredKilobytes() {
    std::string text;
    while (text.size() < 100 * 1024)
        text += "lorem ipsum dolor sit amet consectetur ";
    return ZString::Copy8Bit(text.c_str());
}

void TypeAtEnd(benchmark::State& state) {
    ControlsTestStyle style;
    ZEdit edit(nullptr, ZString("Edit"), ZString(), false);
    edit.SetStyle(&style);
    edit.SetOption(ZEdit::MultiLine, true);
    edit.contentRect = {0, 0, 399, 299};
    const ZString text = HundredKilobytes();
    edit.SetText(text);
    edit.SetCursorPos(text.GetLength());
    ZFont* font = edit.GetFont();
    volatile int64_t sink = 0;
    const double plain = Seconds([&] { sink = sink + font->GetTextWidth(text); }, 20);
    int32_t typed = 0;
    for (auto _ : state) {
        edit.InsertChar(u'x');
        if (++typed % 64 == 0) {
            // Keep the text at its size.
            state.PauseTiming();
            edit.SetText(text);
            edit.SetCursorPos(text.GetLength());
            state.ResumeTiming();
        }
    }
    const double perKey = Seconds([&] { edit.InsertChar(u'y'); }, 20);
    state.counters["us_per_key"] = perKey * 1e6;
    state.counters["plain_us"] = plain * 1e6;
    state.counters["ratio"] = perKey / plain;
    edit.SetStyle(nullptr);
}
BENCHMARK(TypeAtEnd)->Unit(benchmark::kMicrosecond);

struct MenuScene {
    ControlsTestStyle style;
    ZWindows* root;
    ZMenu* menu;
    MenuScene() {
        ZDrawerToZBitmap::ForceSoftware(true);
        style.metrics = {{6, 12}, {19, 16}};
        root = new ZWindows(nullptr, &style, nullptr);
        ZGlobalWindows = root;
        menu = new ZMenu(nullptr, ZString("Menu"));
        for (int32_t i = 0; i < 40; ++i)
            menu->AddItem(ZCreateMenuItem(ZString("Menu item"), i % 50, i));
    }
    ~MenuScene() {
        delete menu;
        ZGlobalWindows = nullptr;
        delete root;
        ZDrawerToZBitmap::ForceSoftware(false);
    }
};

void OpenMenu(benchmark::State& state) {
    MenuScene scene;
    ZMenu& menu = *scene.menu;
    ZBitmap target(1000, 1000, true);
    auto open = [&] {
        menu.itemHeight = 12;
        menu.SetOption(ZMenu::FixedItemHeight, false);
        menu.ComputeLayoutSize();
        menu.Place();
        ZDrawerUsingStyle drawer(&menu, &scene.style, &target);
        menu.PaintContent(drawer);
    };
    for (auto _ : state)
        open();
    const double measured = Seconds(open, 20);
    const double plain = Seconds(
        [&] {
            ZDrawerUsingStyle drawer(&menu, &scene.style, &target);
            const ZRect saved = drawer.GetClipRect();
            for (int32_t i = 0; i < menu.GetItemCount(); ++i) {
                const ZContentRef content = menu.GetItem(i)->content;
                const ZRect r{0, i * 14, 83, i * 14 + 13};
                drawer.SetClipRect(r);
                content.Get()->Draw(content, drawer, r);
            }
            drawer.SetClipRect(saved);
        },
        20);
    state.counters["rows_painted"] = menu.visibleCount;
    state.counters["width"] = menu.sizeX;
    state.counters["ms"] = measured * 1e3;
    state.counters["plain_ms"] = plain * 1e3;
    state.counters["ratio"] = measured / plain;
}
BENCHMARK(OpenMenu)->Unit(benchmark::kMillisecond);

void KeyDispatch(benchmark::State& state) {
    ControlsTestStyle style;
    ZEdit edit(nullptr, ZString("Edit"), ZString("some text"), false);
    edit.SetStyle(&style);
    edit.contentRect = {0, 0, 199, 11};
    edit.SetCursorPos(9);
    ZControl plainControl(nullptr, ZString("Plain"));
    ZSystemEvent character;
    character.type = ZSystemEvent::Character;
    character.character = u'a';
    ZSystemEvent back;
    back.type = ZSystemEvent::KeyDown;
    back.key = 8;
    for (auto _ : state) {
        edit.OnEvent(character);
        edit.OnEvent(back);
    }
    const int32_t n = 20000;
    const double measured = Seconds(
        [&] {
            edit.OnEvent(character);
            edit.OnEvent(back);
        },
        n);
    const double plain = Seconds(
        [&] {
            plainControl.OnEvent(character);
            plainControl.OnEvent(back);
        },
        n);
    state.counters["events_per_s"] = 2 / measured;
    state.counters["plain_events_per_s"] = 2 / plain;
    state.counters["ratio"] = measured / plain;
    edit.SetStyle(nullptr);
}
BENCHMARK(KeyDispatch);

} // namespace
