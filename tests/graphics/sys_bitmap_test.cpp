// System bitmaps: DIB sections shared with the bitmaps, their copies and reading bitmap handles.

#include <gtest/gtest.h>

#include <vector>

#include "bitmap_test_support.h"
#include "core/ZList.h"
#include "core/ZMemory.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZNamedBitmap.h"
#include "graphics/ZSysBitmap.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WindowEmulation.h"

namespace {

// Packs the position into the colour: x in the low 16 bits, y from bit 16 up, alpha 0x80, so (4,
// 2) gives 0x80020004. Every pixel of a small bitmap then has its own value, and a swapped axis or
// a wrong stride fails the comparison. y must stay below 256 or it runs into the alpha byte.
ZColor Numbered(int x, int y) {
    return ZColor(uint32_t(0x80000000u | (uint32_t(y) << 16) | uint32_t(x)));
}

// Entry i has green i and blue 255 - i, so no two entries are equal; entry 6 is 0xFF0006F9.
std::vector<ZColor> Palette() {
    std::vector<ZColor> p(256);
    for (int i = 0; i < 256; ++i)
        p[i] = ZColor(uint32_t(0xFF000000u | uint32_t(i) << 8 | uint32_t(255 - i)));
    return p;
}

} // namespace

TEST(ZSysBitmap, SystemBitmapSharesItsPixelsWithTheSection) {
    // Object counts are compared with a baseline taken at the start, since the absolute number
    // depends on what else is alive. The inner scope lets the last check see what the destructors
    // give back.
    const int32_t objects = Win32GetGdiObjectCount();
    {
        ZBitmap b(7, 3, true);
        ZSysBitmap* sys = b.GetDirectSys();
        ASSERT_NE(sys, nullptr);
        EXPECT_EQ(Win32GetGdiObjectCount(), objects + 1);
        BITMAP bm;
        // GetObjectW returns the number of bytes it wrote, so a full sizeof(bm) means that the
        // handle is a bitmap and bm is filled.
        ASSERT_EQ(GetObjectW(sys->GetHandle(), sizeof(bm), &bm), int(sizeof(bm)));
        EXPECT_EQ(bm.bmBits, b.GetStorage());
        EXPECT_EQ(bm.bmWidthBytes, 28);
        EXPECT_EQ(sys->GetWidth(), 7);
        EXPECT_EQ(sys->GetHeight(), 3);
        // GDI drawing lands in the bitmap's pixels, top-down.
        HDC dc = CreateCompatibleDC(nullptr);
        // The bitmap is selected out again before the context goes, because GDI does not delete a
        // bitmap that is still selected and the count after Release would be off.
        HGDIOBJ old = SelectObject(dc, sys->GetHandle());
        // Row 2 is the last one: in a bottom-up section this pixel would land in row 0. A COLORREF
        // keeps red in its low byte, while the pixel read back has red in bits 16 to 23.
        SetPixel(dc, 6, 2, RGB(1, 2, 3));
        SelectObject(dc, old);
        DeleteDC(dc);
        EXPECT_EQ(b.GetRow(2)[6].GetValue() & 0xFFFFFFu, 0x010203u);
        // Indexed bitmaps: rows of exactly width bytes, also for a width that is not a multiple
        // of 4.
        ZBitmap indexed;
        std::vector<ZColor> palette = Palette();
        indexed.SetSizeIndexed(5, 2, palette.data());
        ASSERT_EQ(GetObjectW(indexed.GetDirectSys()->GetHandle(), sizeof(bm), &bm), int(sizeof(bm)));
        EXPECT_EQ(bm.bmWidthBytes, 5);
        EXPECT_EQ(bm.bmBits, indexed.GetIndices());
        EXPECT_EQ(Win32GetGdiObjectCount(), objects + 2);
        // Release gives the section back at once, without waiting for the destructor; the indexed
        // bitmap's section stays until the scope ends.
        b.Release();
        EXPECT_EQ(Win32GetGdiObjectCount(), objects + 1);
    }
    EXPECT_EQ(Win32GetGdiObjectCount(), objects);
}

TEST(ZSysBitmap, CopiesHoldThePixelsOrIndices) {
    std::vector<ZColor> pixels;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            pixels.push_back(Numbered(x, y));
    ZSysBitmap* copy = ZCreateDIB32Copy(5, 3, pixels.data());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetBits(), static_cast<void*>(pixels.data()));
    // Index 2 * 5 + 4 = 14 is the last pixel, so a copy that stopped short or used another row
    // length would show here.
    EXPECT_EQ(static_cast<ZColor*>(copy->GetBits())[2 * 5 + 4].GetValue(), Numbered(4, 2).GetValue());
    delete copy;

    std::vector<ZColor> palette = Palette();
    std::vector<uint8_t> indices{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ZSysBitmap* eight = ZCreateDIB8Copy(5, 2, palette.data(), indices.data());
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->GetBitsPerPixel(), 8);
    // With rows of 5 unpadded bytes, index 5 is the first pixel of the second row, which holds 6.
    EXPECT_EQ(static_cast<uint8_t*>(eight->GetBits())[5], 6);
    EXPECT_EQ(eight->GetColorTable()[9].GetValue(), palette[9].GetValue());
    // Through GDI the second row's first pixel is colour 6 of the table.
    ZBitmap target(5, 2, true);
    HDC src = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(src, eight->GetHandle());
    HGDIOBJ oldDst = SelectObject(dst, target.GetDirectSys()->GetHandle());
    EXPECT_TRUE(BitBlt(dst, 0, 0, 5, 2, src, 0, 0, SRCCOPY));
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    EXPECT_EQ(target.GetRow(1)[0].GetValue() & 0xFFFFFFu, palette[6].GetValue() & 0xFFFFFFu);
    delete eight;

    // A zero width or a negative height gives null, not an empty bitmap.
    EXPECT_EQ(ZCreateDIB32Copy(0, 3, pixels.data()), nullptr);
    EXPECT_EQ(ZCreateDIB8(5, -1, palette.data()), nullptr);
}

TEST(ZSysBitmap, GetBitmapBitsPadsRowsAndFailsWithNull) {
    ZBitmap b(5, 2, true);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            b.GetRow(y)[x] = Numbered(x, y);
    struct Case {
        int32_t bytes;
        int32_t stride;
    };
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 4 bytes make 20 as they are, 5 pixels
    // of 1 byte make 5, rounded up to 8.
    for (Case c : {Case{4, 20}, Case{1, 8}}) {
        ZBitmapBits bits = ZGetBitmapBits(b.GetDirectSys()->GetHandle(), c.bytes);
        ASSERT_NE(bits.bits, nullptr) << c.bytes;
        EXPECT_EQ(bits.width, 5);
        EXPECT_EQ(bits.height, 2);
        EXPECT_EQ(bits.stride, c.stride);
        // Adding the stride leads to row 1, where entry 3 is 0x80010003, alpha included. The
        // one-byte case has no such pixels to compare.
        if (c.bytes == 4)
            EXPECT_EQ(reinterpret_cast<uint32_t*>(bits.bits + bits.stride)[3], Numbered(3, 1).GetValue());
        // The returned buffer belongs to the caller, who gives it back with ZFree.
        ZFree(bits.bits);
    }
    // Not a bitmap, or a depth GetDIBits does not give.
    EXPECT_EQ(ZGetBitmapBits(reinterpret_cast<void*>(intptr_t(0x9)), 4).bits, nullptr);
    EXPECT_EQ(ZGetBitmapBits(b.GetDirectSys()->GetHandle(), 2).bits, nullptr);
    // A pen is a valid GDI object of the wrong kind, unlike the made-up handle above, so this
    // covers a different way to fail.
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(ZGetBitmapBits(pen, 4).bits, nullptr);
    DeleteObject(pen);
}

TEST(ZSysBitmap, CreateSysBitmapCopiesOrKeepsTheSection) {
    const int32_t objects = Win32GetGdiObjectCount();
    ZBitmap plain(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            plain.GetRow(y)[x] = Numbered(x, y);
    ZSysBitmap* sys = plain.CreateSysBitmap();
    ASSERT_NE(sys, nullptr);
    // GetDirectSys also returns a section that is only a copy, so a non-null result does not prove
    // that the storage is shared.
    EXPECT_EQ(plain.GetDirectSys(), sys);
    EXPECT_NE(sys->GetBits(), plain.GetStorage()); // a copy; the storage stays plain
    EXPECT_EQ(static_cast<ZColor*>(sys->GetBits())[2 * 4 + 3].GetValue(), Numbered(3, 2).GetValue());
    // A second call replaces the section (the count shows the first one gone).
    EXPECT_NE(plain.CreateSysBitmap(), nullptr);
    EXPECT_EQ(Win32GetGdiObjectCount(), objects + 1);

    // Indexed (a plain copy): palette and indices.
    std::vector<ZColor> palette = Palette();
    // SetSizeIndexed makes a section of its own, so the plain indexed bitmap this case needs is
    // obtained by copying from one.
    ZBitmap section;
    section.SetSizeIndexed(5, 2, palette.data());
    for (int i = 0; i < 10; ++i)
        section.GetIndices()[i] = uint8_t(20 + i);
    ZBitmap indexed;
    indexed.CopyFrom(section);
    ZSysBitmap* eight = indexed.CreateSysBitmap();
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->GetBitsPerPixel(), 8);
    // The indices run from 20 to 29, so byte 7 (row 1, column 2) holds 27.
    EXPECT_EQ(static_cast<uint8_t*>(eight->GetBits())[7], 27);
    EXPECT_EQ(eight->GetColorTable()[27].GetValue(), palette[27].GetValue());

    // Pixels that are a section's bits keep that section (and stay readable).
    ZBitmap direct(3, 3, true);
    direct.GetRow(1)[1] = Numbered(1, 1);
    ZSysBitmap* own = direct.GetDirectSys();
    EXPECT_EQ(direct.CreateSysBitmap(), own);
    EXPECT_EQ(direct.GetRow(1)[1].GetValue(), Numbered(1, 1).GetValue());

    // Released by hand because the count is checked while the bitmaps are still in scope.
    plain.Release();
    indexed.Release();
    section.Release();
    direct.Release();
    EXPECT_EQ(Win32GetGdiObjectCount(), objects);
}

TEST(ZSysBitmap, AlphaSysBitmapIsPremultiplied) {
    ZBitmap b(3, 1);
    b.GetRow(0)[0] = ZColor(0xFFFFFFFFu);
    b.GetRow(0)[1] = ZColor(0x80C86400u); // a 128: 200 -> 100, 100 -> 50
    b.GetRow(0)[2] = ZColor(0x00FFFFFFu);
    ZSysBitmap* alpha = b.CreateAlphaSysBitmap();
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(b.GetAlphaSys(), alpha);
    const auto* p = static_cast<const ZColor*>(alpha->GetBits());
    // The expected channels follow (channel x alpha) >> 8: 255 x 255 = 65025 gives 254, so even
    // full alpha loses one step, and alpha itself is kept.
    EXPECT_EQ(p[0].GetValue(), 0xFFFEFEFEu);
    EXPECT_EQ(p[1].GetValue(), 0x80643200u);
    EXPECT_EQ(p[2].GetValue(), 0x00000000u);
    EXPECT_EQ(b.GetRow(0)[0].GetValue(), 0xFFFFFFFFu); // the bitmap itself unchanged
    b.ReleaseAlphaSysBitmap();
    EXPECT_EQ(b.GetAlphaSys(), nullptr);

    ZBitmap empty;
    EXPECT_EQ(bitmaptest::ErrorOf([&] { empty.CreateAlphaSysBitmap(); }),
              "Could not create system bitmap with alpha.");
    EXPECT_EQ(empty.GetAlphaSys(), nullptr);
}

TEST(ZSysBitmap, LoadFromSysBitmapGivesOpaquePixelsOnlyWithoutAnyAlpha) {
    for (bool oneAlpha : {false, true}) {
        ZBitmap source(4, 2, true);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                source.GetRow(y)[x] = ZColor(uint32_t(Numbered(x, y).GetValue() & 0xFFFFFFu));
        // One pixel with alpha 1, the smallest that counts, is enough for the load to keep all
        // alphas as they are, zeros included.
        if (oneAlpha) source.GetRow(1)[2] = ZColor(0x01000000u);
        ZBitmap b(9, 9, true); // replaced, whatever it held
        ASSERT_TRUE(b.LoadFromSysBitmap(*source.GetDirectSys()));
        EXPECT_EQ(b.GetDirectSys(), nullptr);
        EXPECT_EQ(b.GetWidth(), 4);
        EXPECT_EQ(b.GetHeight(), 2);
        // The clip rectangle has inclusive ends, so 4 x 2 pixels give 0..3 and 0..1.
        EXPECT_EQ(b.GetClipRect(), (ZRect{0, 0, 3, 1}));
        EXPECT_EQ(b.GetRow(1)[3].GetValue(),
                  (oneAlpha ? 0u : 0xFF000000u) | (Numbered(3, 1).GetValue() & 0xFFFFFFu));
        EXPECT_EQ(b.GetRow(1)[2].GetValue() >> 24, 1u * oneAlpha + 255u * !oneAlpha);
    }
    ZSysBitmap notABitmap(reinterpret_cast<void*>(intptr_t(0x9)), false);
    ZBitmap b(2, 2);
    EXPECT_FALSE(b.LoadFromSysBitmap(notABitmap));
    // The failed load also drops the 2 x 2 pixels the bitmap had before.
    EXPECT_EQ(b.GetWidth(), 0);
    EXPECT_EQ(b.GetStorage(), nullptr);
}

TEST(ZSysBitmap, LoadFromIconClearsAlphaUnderTheMaskAndDeletesItsBitmaps) {
    ZBitmap color(4, 2, true);
    color.Fill(ZColor(0xFF102030u));
    ZBitmap mask;
    std::vector<ZColor> palette = Palette();
    mask.SetSizeIndexed(4, 2, palette.data());
    // In a mask 4 pixels wide, index 1 is (1, 0) and index 6 is (2, 1); these two must lose their
    // alpha but keep their colour.
    for (int i = 0; i < 8; ++i)
        mask.GetIndices()[i] = (i == 1 || i == 6) ? 1 : 0;
    ICONINFO info;
    info.hbmColor = color.GetDirectSys()->GetHandle();
    info.hbmMask = mask.GetDirectSys()->GetHandle();
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    info.hbmColor = nullptr;
    HICON maskOnly = CreateIconIndirect(&info);
    ASSERT_NE(maskOnly, nullptr);
    // Counted after both icons exist, so that only what the loads leave behind can change the
    // number.
    const int32_t objects = Win32GetGdiObjectCount();

    ZBitmap b;
    ASSERT_TRUE(b.LoadFromIcon(icon));
    ASSERT_EQ(b.GetWidth(), 4);
    EXPECT_EQ(b.GetRow(0)[1].GetValue(), 0x00102030u);
    EXPECT_EQ(b.GetRow(1)[2].GetValue(), 0x00102030u);
    EXPECT_EQ(b.GetRow(1)[1].GetValue(), 0xFF102030u);
    EXPECT_EQ(b.GetRow(0)[0].GetValue(), 0xFF102030u);
    EXPECT_EQ(Win32GetGdiObjectCount(), objects); // the icon information's bitmaps are gone
    // Without a colour bitmap, or not an icon: false, the bitmap empty, nothing left behind.
    EXPECT_FALSE(b.LoadFromIcon(maskOnly));
    // The bitmap still held the 4 x 2 image of the first load, so null storage shows that a
    // failure empties it.
    EXPECT_EQ(b.GetStorage(), nullptr);
    EXPECT_FALSE(b.LoadFromIcon(reinterpret_cast<void*>(intptr_t(0x9))));
    EXPECT_EQ(Win32GetGdiObjectCount(), objects);
    DestroyIcon(icon);
    DestroyIcon(maskOnly);
}

// A bitmap list owns its named records: removing one, or clearing the list, gives back the
// pixels and the system bitmap with it.
TEST(ZSysBitmap, ANamedBitmapGoesWithItsRecord) {
    const int32_t objects = Win32GetGdiObjectCount();
    ZList<ZNamedBitmap> list;
    for (const char* name : {"knob", "fader"}) {
        auto* record = new ZNamedBitmap;
        record->name = ZString(name);
        record->fileName = ZString(name) + ZString(".png");
        record->bitmap.SetSize(4, 4, true);
        // The list takes over the record, hence no delete here. Each record brings one section,
        // which lets the object count stand for the live records.
        list.Add(record);
    }
    EXPECT_EQ(Win32GetGdiObjectCount(), objects + 2);
    list.RemoveAt(0);
    EXPECT_EQ(Win32GetGdiObjectCount(), objects + 1);
    ASSERT_EQ(list.GetCount(), 1);
    // The remaining record has moved down to index 0; Compare gives 0 for equal strings.
    EXPECT_EQ(ZString::Compare(list[0]->name, ZString("fader")), 0);
    list.Clear();
    EXPECT_EQ(Win32GetGdiObjectCount(), objects);
}
