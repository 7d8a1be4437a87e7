// Pointer objects, their system pointers and the pointer override.

#include "graphics/ZBitmap.h"
#include "gui/win32/ZCursor.h"
#include "platform/win32/WinGdi.h"
#include "tests/gui/GuiTestKit.h"

namespace {

// Shows a pointer object in a window and checks the system pointer made from it, then switches the
// root's pointer override and counts how often the active window is asked to update its pointer.
// The first test follows one pointer from its bitmap through SetCursor to deletion, using the
// process's GDI object count to find leaks. The second depends on which window is in front, so the
// window is activated before any count is taken.
class CursorTest : public GuiTest {};

ZCursor* MakeCursor() {
    auto* cursor = new ZCursor;
    auto* bitmap = new ZBitmap(4, 4);
    // Columns 0 and 1 get alpha 255 and columns 2 and 3 get 40, on either side of the threshold
    // 128 passed below, so each row has both opaque and transparent pixels.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            bitmap->GetRow(y)[x].a = uint8_t(x < 2 ? 255 : 40);
    cursor->SetBitmap(bitmap, 1, 2, 128);
    return cursor;
}

TEST_F(CursorTest, TheSystemPointerIsMadeOnceKeptAtSlot3AndDiesWithTheCursor) {
    TestWindow w(*root, 0, 0, 10, 10);
    // Taken before the pointer exists, so that the later counts show exactly one object more while
    // it lives and none after its deletion.
    const int32_t objects = Win32GetGdiObjectCount();
    ZCursor* cursor = MakeCursor();
    ws->SetCursor(&w, cursor);
    const auto& entry = cursor->GetSystemData().GetEntry(3);
    EXPECT_EQ(entry.key, 0x44433357u);
    EXPECT_EQ(entry.kind, 2);
    HCURSOR shown = GetCursor();
    ASSERT_NE(shown, nullptr);
    ws->SetCursor(&w, cursor); // made once
    EXPECT_EQ(GetCursor(), shown);
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(shown, &info));
    EXPECT_EQ(info.xHotspot, 1u);
    EXPECT_EQ(info.yHotspot, 2u);
    BITMAP bm;
    GetObjectW(info.hbmMask, sizeof(bm), &bm);
    // Pixel 0 has alpha 255, at least 128, so its mask is 0; pixel 3 has alpha 40, so its mask is
    // white.
    EXPECT_EQ(static_cast<uint32_t*>(bm.bmBits)[0], 0u);          // opaque
    EXPECT_EQ(static_cast<uint32_t*>(bm.bmBits)[3], 0x00FFFFFFu); // below the threshold
    // GetIconInfo hands out copies of both bitmaps that the caller owns; left alive, they would
    // spoil the count checked next.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(Win32GetGdiObjectCount(), objects + 1);
    delete cursor;
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_EQ(Win32GetGdiObjectCount(), objects);
    // No bitmap: the system refuses.
    ZCursor empty;
    EXPECT_THROW(ws->SetCursor(&w, &empty), ZException);
}

TEST_F(CursorTest, OverrideAndRestoreReachTheForegroundControlAtOnce) {
    TestWindow w(*root, 0, 0, 10, 10);
    ws->ActivateWindow(&w);
    const int32_t before = w.GetUpdateCursorCount();
    EXPECT_EQ(root->GetCursorOverride(), -1);
    root->SetCursorOverride(2);
    EXPECT_EQ(root->GetCursorOverride(), 2);
    EXPECT_EQ(w.GetUpdateCursorCount(), before + 1);
    root->RestoreCursor();
    EXPECT_EQ(root->GetCursorOverride(), -1);
    EXPECT_EQ(w.GetUpdateCursorCount(), before + 2);
    // A foreign window in front: only stored.
    WNDCLASSEXW wc;
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"ForeignWindow";
    RegisterClassExW(&wc);
    HWND foreign = CreateWindowExW(0, u"ForeignWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 5, 5, nullptr,
                                   nullptr, nullptr, nullptr);
    SetForegroundWindow(foreign);
    EXPECT_EQ(ws->GetForegroundControl(), nullptr);
    // With no foreground control of its own to tell, the root keeps the 5 but the window's update
    // count stays at before + 2.
    root->SetCursorOverride(5);
    EXPECT_EQ(root->GetCursorOverride(), 5);
    EXPECT_EQ(w.GetUpdateCursorCount(), before + 2);
    DestroyWindow(foreign);
}

} // namespace
