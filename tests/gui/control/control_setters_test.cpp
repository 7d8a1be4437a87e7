// What a control asks of its style and the setters that repaint it; the change and close events;
// the pointer chosen for a point.

#include <gtest/gtest.h>

#include "graphics/ZFont.h"
#include "gui/win32/ZCursor.h"
#include "tests/gui/WindowKit.h"

namespace {

// Answers colours and fonts by index and state, and the pointer of every code, recording what
// it was asked.
class AskedStyle : public TestStyle {
public:
    ZFont fonts[3];
    ZCursor cursors[13];
    std::vector<std::pair<int32_t, uint8_t>> asked; // cursor code, state
    AskedStyle() {
        for (ZCursor& c : cursors) {
            auto* b = new ZBitmap(2, 2);
            b->FillSolid({0, 0, 1, 1}, ColorOf(0xFFFFFFFF));
            c.SetBitmap(b, 0, 0, 128);
        }
    }
    void GetControlColor(ZColor& color, int32_t index, ZControl*, uint8_t state) override {
        color = ColorOf(0xFF000000u | uint32_t(index) << 8 | state);
    }
    ZFont* GetFont(int32_t index, ZControl*, uint8_t) override { return index < 3 ? &fonts[index] : nullptr; }
    ZCursor* GetCursor(int32_t code, ZControl*, uint8_t state) override {
        asked.push_back({code, state});
        return &cursors[code];
    }
};

// Answers a fixed pointer code and counts its actualisations.
class PointerControl : public ZControl {
public:
    using ZControl::ZControl;
    int32_t code = CursorArrowLeftRight;
    int32_t actualised = 0;
    int32_t GetCursorAt(int32_t, int32_t, ZCursor*&) override { return code; }
    void Actualise() override { ++actualised; }
};

struct Listener : ZEventTarget {
    std::vector<ZObject*> senders;
    void On(ZOnNotifyParams* p) { senders.push_back(p->sender); }
};

class ControlSetters : public WindowTest {
protected:
    AskedStyle asked;
};

} // namespace

TEST_F(ControlSetters, TheStyleAnswersForTheControlAndSettersRepaint) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    w.SetStyle(&asked);
    PointerControl c(&w, ZString("c"));
    c.posX = c.posY = 5;
    c.sizeX = c.sizeY = 10;
    Place(w, 0, 0, 60, 40);
    w.ShowWindow();
    Drain();

    asked.scalePercent = 150;
    EXPECT_EQ(c.StyleScaleX(10), 15);
    EXPECT_EQ(c.StyleScaleY(7), 10);
    c.minSizeX = c.minSizeY = 3;
    c.SetDefaultSize();
    EXPECT_EQ(c.sizeX, 40);
    EXPECT_EQ(c.sizeY, 20);
    EXPECT_EQ(c.minSizeX, 0);
    EXPECT_EQ(c.minSizeY, 0);
    c.sizeX = c.sizeY = 10;
    ZColor color;
    c.GetColor(color, 7);
    EXPECT_EQ(color.GetValue(), 0xFF000700u | c.GetState());
    EXPECT_EQ(c.GetFont(), &asked.fonts[0]);

    // Each setter stores its value and asks for a repaint of the control.
    const int32_t before = c.GetInvalidateCount();
    c.SetFont(2);
    EXPECT_EQ(c.GetFont(), &asked.fonts[2]);
    c.SetControlType(ZControl::TypePanel);
    EXPECT_EQ(c.controlType, ZControl::TypePanel);
    EXPECT_EQ(c.GetInvalidateCount(), before + 2);
    EXPECT_TRUE(c.pendingPaint);

    PointerControl other(&w, ZString("other"));
    ZActualiseAll({&c, &other, &c});
    EXPECT_EQ(c.actualised, 2);
    EXPECT_EQ(other.actualised, 1);
}

TEST_F(ControlSetters, TheChangeEventIsPostedOrCalledAndTheCloseEventFiresOnClose) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    ZControl c(&w, ZString("c"));
    Listener changes, closes;
    c.onChange.AddHandler(&changes, &Listener::On);
    w.onClose.AddHandler(&closes, &Listener::On);
    c.PostChange();
    EXPECT_TRUE(changes.senders.empty()) << "runs after the current message";
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(changes.senders, (std::vector<ZObject*>{&c}));
    c.CallChange();
    EXPECT_EQ(changes.senders.size(), 2u);
    w.OnClose();
    EXPECT_EQ(closes.senders, (std::vector<ZObject*>{&w}));
}

TEST_F(ControlSetters, ThePointerComesFromTheOverrideTheActiveWindowOrIsTheArrow) {
    ZWindow w(nullptr, ZString("w"), ZString("w"));
    w.SetStyle(&asked);
    PointerControl c(&w, ZString("c"));
    c.sizeX = c.sizeY = 10;
    Place(w, 0, 0, 60, 40);
    w.ShowWindow();
    w.ActivateWindow();
    Drain();
    ASSERT_EQ(ws->GetForegroundControl(), &w);

    // Each choice is the last pointer the style was asked for (setting and restoring the
    // override update the pointer themselves too).
    c.UpdateCursorAt(3, 3);
    ASSERT_FALSE(asked.asked.empty());
    EXPECT_EQ(asked.asked.back(), std::make_pair(int32_t(ZControl::CursorArrowLeftRight), c.GetState()));
    root->SetCursorOverride(ZControl::CursorSize);
    c.UpdateCursorAt(3, 3);
    EXPECT_EQ(asked.asked.back(), std::make_pair(int32_t(ZControl::CursorSize), c.GetState()));
    root->RestoreCursor();
    // Another program's window taking the focus deactivates the window.
    HWND foreign = ForeignWindow(u"Another program", 300, 300);
    SendMessageW(Handle(w), WM_KILLFOCUS, reinterpret_cast<WPARAM>(foreign), 0);
    ASSERT_FALSE(w.active);
    c.UpdateCursorAt(3, 3);
    EXPECT_EQ(asked.asked.back(), std::make_pair(int32_t(ZControl::CursorArrow), c.GetState()));
    DestroyWindow(foreign);
}
