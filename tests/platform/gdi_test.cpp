// Drawing: DIB sections, block transfers and their clipping, the AlphaBlend formula, shapes,
// focus rectangles, regions, icons and the live-object counts; the shapes against a reviewed
// golden picture.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/WinGdi.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/platform/DibCanvas.h"

namespace {

using Canvas = DibCanvas;

TEST(GdiTest, AlphaBlendFollowsTheIntegerFormula) {
    // The first case traced: source alpha is 128, so the target keeps 127 parts: (128 * 127 + 127)
    // / 255 = 64. Added to the source's 64, 32 and 16 this gives 0x80, 0x60 and 0x50. In the
    // second case the constant first halves the alpha to 64 and the red to 32; the target then
    // gives (128 * 191 + 127) / 255 = 96, and 32 + 96 is 0x80 again.
    struct Case {
        uint32_t src, dst;
        BYTE constant, format;
        uint32_t expected;
    } cases[] = {
        // Premultiplied source, constant 255: d = c + d (255 - a) / 255, rounded.
        {0x80402010, 0xFF808080, 255, AC_SRC_ALPHA, 0xFF806050},
        // Constant 128 scales the source first: c' = (c 128 + 127) / 255.
        {0x80402010, 0xFF808080, 128, AC_SRC_ALPHA, 0xFF807068},
        {0x00000000, 0x12345678, 255, AC_SRC_ALPHA, 0x12345678},
        {0xFFFFFFFF, 0x00000000, 255, AC_SRC_ALPHA, 0xFFFFFFFF},
        {0xFFFFFFFF, 0x12345678, 0, AC_SRC_ALPHA, 0x12345678},
        // Without source alpha: (c t + d (255 - t) + 127) / 255 on every channel.
        {0xFF0000FF, 0x00FF0000, 128, 0, 0x807F0080},
        {0x10203040, 0xF0E0D0C0, 255, 0, 0x10203040},
        {0x10203040, 0xF0E0D0C0, 0, 0, 0xF0E0D0C0},
    };
    for (const Case& c : cases) {
        Canvas src(1, 1, c.src), dst(1, 1, c.dst);
        BLENDFUNCTION blend{AC_SRC_OVER, 0, c.constant, c.format};
        ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 1, blend));
        EXPECT_EQ(dst.At(0, 0), c.expected) << std::hex << c.src << " over " << c.dst;
    }
    // Computed over all values of one channel against the formula itself.
    Canvas src(256, 1), dst(256, 1);
    for (int v = 0; v < 256; ++v) {
        // Half the alpha as colour keeps each source pixel premultiplied, with no channel above
        // its alpha.
        const uint32_t a = uint32_t(v), c = a / 2;
        src.At(v, 0) = a << 24 | c << 16 | c << 8 | c;
        dst.At(v, 0) = 0xFF000000u | uint32_t(255 - v) << 16 | 0x0080FF;
    }
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
    // The blend overwrites its target, so the old pixels are kept for the formula.
    std::vector<uint32_t> before(dst.bits, dst.bits + 256);
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 256, 1, src.dc, 0, 0, 256, 1, blend));
    for (int v = 0; v < 256; ++v) {
        const uint32_t s = src.At(v, 0), d = before[size_t(v)];
        // For v = 128 the scaled alpha is 100 and the source's 64 becomes 50. The target's 127
        // becomes (127 * 155 + 127) / 255 = 77, so the red channel has to be 127.
        const uint32_t ap = ((s >> 24) * 200 + 127) / 255;
        const uint32_t r =
            (((s >> 16) & 255) * 200 + 127) / 255 + (((d >> 16) & 255) * (255 - ap) + 127) / 255;
        ASSERT_EQ((dst.At(v, 0) >> 16) & 255, std::min<uint32_t>(255, r)) << v;
    }
}

// The formula of every blend, pixel by pixel, for rows copied as they are and stretched: the
// rows run two pixels at a time where the processor allows, odd ends one at a time.
TEST(GdiTest, AlphaBlendRowsFollowTheFormulaAtEveryPixel) {
    // Computes one pixel, channel by channel from the low byte up. With source alpha each product
    // is rounded by itself, without it the sum is rounded once, and the two can differ by one:
    // products of 128 and 128 give 1 + 1 = 2 apart but (256 + 127) / 255 = 1 together.
    auto expected = [](uint32_t s, uint32_t d, uint32_t t, bool sourceAlpha) {
        uint32_t out = 0;
        const uint32_t alpha = ((s >> 24) * t + 127) / 255;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t c = (s >> shift) & 255, e = (d >> shift) & 255;
            const uint32_t v = sourceAlpha ? (c * t + 127) / 255 + (e * (255 - alpha) + 127) / 255
                                           : (c * t + e * (255 - t) + 127) / 255;
            out |= std::min<uint32_t>(255, v) << shift;
        }
        return out;
    };
    uint32_t seed = 7;
    // Each call advances the captured seed and returns it, so the pixels of a case depend on the
    // cases before it, yet are the same on each run.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const int sourceWidths[] = {9, 4}; // 9 to 9 as it is, 4 stretched to 9
    for (const BYTE format : {BYTE(AC_SRC_ALPHA), BYTE(0)})
        for (const BYTE constant : {BYTE(255), BYTE(0), BYTE(1), BYTE(128), BYTE(254)})
            for (const int sw : sourceWidths) {
                Canvas src(sw, 3), dst(9, 3);
                for (int i = 0; i < sw * 3; ++i) {
                    uint32_t v = next();
                    // Only the source alpha format needs this. Otherwise the alpha byte is blended
                    // like any other channel and the random value can stay as it is.
                    if (format) {
                        // Premultiplied: no channel above its alpha.
                        const uint32_t a = v >> 24;
                        // With colours held to their alpha the sum stays within 255: the source's
                        // part is at most the scaled alpha, the target's at most 255 minus it.
                        v = a << 24 | std::min(a, (v >> 16) & 255) << 16 | std::min(a, (v >> 8) & 255) << 8 |
                            std::min(a, v & 255);
                    }
                    src.bits[i] = v;
                }
                // Extreme pixels among the random ones: opaque and clear, white and black.
                src.At(0, 0) = 0xFFFFFFFF;
                src.At(1, 0) = 0;
                for (int i = 0; i < 27; ++i)
                    dst.bits[i] = next();
                dst.At(2, 1) = 0xFFFFFFFF;
                const std::vector<uint32_t> before(dst.bits, dst.bits + 27);
                BLENDFUNCTION blend{AC_SRC_OVER, 0, constant, format};
                ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 9, 3, src.dc, 0, 0, sw, 3, blend));
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 9; ++x) {
                        // Takes the source pixel under the centre of the target pixel. For 4
                        // stretched to 9 the columns are 0 0 1 1 2 2 2 3 3; x = 4, for example,
                        // gives 9 * 4 / 18 = 2.
                        const int sx = sw == 9 ? x : int((2 * x + 1) * sw / 18);
                        ASSERT_EQ(dst.At(x, y),
                                  expected(src.At(sx, y), before[size_t(y * 9 + x)], constant, format != 0))
                            << "format " << int(format) << " constant " << int(constant) << " width " << sw
                            << " at " << x << "," << y;
                    }
            }
}

TEST(GdiTest, AlphaBlendRejectsASourceOutsideItsBitmap) {
    Canvas src(10, 10, 0xFFFFFFFF), dst(20, 20, 0xFF000000);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The source box must lie wholly inside its bitmap: 6 + 5 = 11 passes the width of 10, and the
    // next call starts at -1. The third has a source that fits but a target without width, which
    // fails as well.
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 5, 5, src.dc, 6, 6, 5, 5, blend));
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 5, 5, src.dc, -1, 0, 5, 5, blend));
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 0, 5, src.dc, 0, 0, 5, 5, blend));
    EXPECT_EQ(dst.At(0, 0), 0xFF000000u);
    // Stretched 1:2 by nearest pixel, clipped at the target's edge.
    src.At(0, 0) = 0xFF0000FF;
    // Unlike the source, the target box may reach past its bitmap. Only 2 x 2 pixels of it are
    // visible, and at half scale both offsets 0 and 1 fall on source pixel 0.
    EXPECT_TRUE(AlphaBlend(dst.dc, 18, 18, 20, 20, src.dc, 0, 0, 10, 10, blend));
    EXPECT_EQ(dst.At(18, 18), 0xFF0000FFu);
    EXPECT_EQ(dst.At(19, 19), 0xFF0000FFu);
}

TEST(GdiTest, BitBltAndStretchBltClipToBothBitmapsAndTheClipRegion) {
    Canvas src(4, 4), dst(8, 8, 0x11111111);
    // Each source pixel holds its own place, y in the second byte and x in the lowest, so a copied
    // value tells where it came from.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.At(x, y) = uint32_t(0xFF000000 | (y << 8) | x);
    // Partly outside the source and the target: only the overlap is copied.
    ASSERT_TRUE(BitBlt(dst.dc, 6, -1, 4, 4, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.At(6, 0), 0xFF000100u);
    EXPECT_EQ(dst.At(7, 2), 0xFF000301u);
    EXPECT_EQ(dst.At(5, 0), 0x11111111u);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 2, 2, SRCCOPY));
    EXPECT_EQ(dst.At(1, 1), 0xFF000303u);
    EXPECT_EQ(dst.At(2, 2), 0x11111111u); // the source ended at 4
    // The clip region: only its pixels change.
    Canvas big(8, 8, 0);
    HRGN clip = CreateRectRgn(2, 2, 4, 4);
    SelectClipRgn(big.dc, clip);
    // The device context keeps a copy of the region, so the handle can go at once and the clipping
    // stays.
    DeleteObject(clip);
    ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 8, 8, src.dc, 0, 0, 4, 4, SRCCOPY));
    int changed = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (big.At(x, y)) {
                ++changed;
                EXPECT_TRUE(x >= 2 && x < 4 && y >= 2 && y < 4);
            }
    EXPECT_EQ(changed, 4);
    EXPECT_EQ(big.At(2, 3), 0xFF000101u); // nearest: target 2 of 8 takes source 1 of 4
    // A null region lifts the clipping, so the same stretch now reaches the corners.
    SelectClipRgn(big.dc, nullptr);
    ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 8, 8, src.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(big.At(7, 0), 0xFF000003u);
    EXPECT_EQ(big.At(0, 7), 0xFF000300u);
}

TEST(GdiTest, RectangleOutlinesItsBoxAndFillsInside) {
    Canvas c(12, 12, 0xFFFFFFFF);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(c.dc, pen);
    HGDIOBJ oldBrush = SelectObject(c.dc, brush);
    // The right and bottom edges are exclusive: a box to 10 has its last outline pixels at 9.
    ASSERT_TRUE(Rectangle(c.dc, 0, 0, 10, 10));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inBox = x <= 9 && y <= 9;
            const bool edge = inBox && (x == 0 || y == 0 || x == 9 || y == 9);
            // GDI writes a zero alpha byte.
            const uint32_t expected = !inBox ? 0xFFFFFFFFu : edge ? 0x00FF0000u : 0x000000FFu;
            ASSERT_EQ(c.At(x, y), expected) << x << "," << y;
        }
    // Pen and brush leave the device context first, so that deleting them can succeed.
    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(GdiTest, FocusRectTwiceRestoresAndDragFramesNest) {
    Canvas c(20, 20);
    for (int i = 0; i < 400; ++i)
        c.bits[i] = uint32_t(i * 2654435761u);
    std::vector<uint32_t> before(c.bits, c.bits + 400);
    RECT r{3, 4, 17, 15};
    // The rectangle is drawn by inverting pixels, so drawing it again at the same place brings the
    // old ones back. Its corner (3, 4) changes while its neighbour (4, 4) does not, and nothing
    // inside is touched.
    DrawFocusRect(c.dc, &r);
    EXPECT_NE(std::vector<uint32_t>(c.bits, c.bits + 400), before);
    EXPECT_NE(c.At(3, 4), before[4 * 20 + 3]);
    EXPECT_EQ(c.At(4, 4), before[4 * 20 + 4]); // dotted
    EXPECT_EQ(c.At(10, 10), before[10 * 20 + 10]);
    DrawFocusRect(c.dc, &r);
    EXPECT_EQ(std::vector<uint32_t>(c.bits, c.bits + 400), before);
}

TEST(GdiTest, DibSectionsShareOneBitsPointer) {
    // BITMAPINFO itself has room for a single colour, so the header and a table of 256 entries are
    // allocated together. The zeroed memory leaves the fields that are not set below at 0.
    BITMAPINFO* info =
        static_cast<BITMAPINFO*>(std::calloc(1, sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)));
    info->bmiHeader.biSize = 40;
    info->bmiHeader.biWidth = 6;
    info->bmiHeader.biHeight = -2;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 8;
    // Entries are in the order blue, green, red. Entry 200 is thus blue 200, green 55 and red 7,
    // which reads as 0x000737C8 in a 32-bit pixel.
    for (int i = 0; i < 256; ++i)
        info->bmiColors[i] = {BYTE(i), BYTE(255 - i), 7, 0};
    uint8_t* indices = nullptr;
    HBITMAP eight =
        CreateDIBSection(nullptr, info, DIB_RGB_COLORS, reinterpret_cast<void**>(&indices), nullptr, 0);
    // The section keeps its own copy of the colours: the copy to the 32-bit canvas below still
    // finds them.
    std::free(info);
    ASSERT_NE(eight, nullptr);
    BITMAP bm;
    ASSERT_EQ(GetObjectW(eight, sizeof(bm), &bm), int(sizeof(bm)));
    EXPECT_EQ(bm.bmBits, indices);
    EXPECT_EQ(bm.bmWidthBytes, 6); // 8-bit sections: rows of exactly width bytes
    indices[1 * 6 + 5] = 200;
    HDC edc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(edc, eight);
    Canvas c(6, 2);
    ASSERT_TRUE(BitBlt(c.dc, 0, 0, 6, 2, edc, 0, 0, SRCCOPY));
    EXPECT_EQ(c.At(5, 1), 0x000737C8u); // colour 200 of the table
    // Drawing into the 8-bit section picks the nearest table colour, in the same memory.
    SetPixel(edc, 0, 0, RGB(7, 255, 0));
    EXPECT_EQ(indices[0], 0);
    // The refused deletion leaves the bitmap usable; it succeeds once the old bitmap is selected
    // again.
    EXPECT_FALSE(DeleteObject(eight)); // still selected
    SelectObject(edc, old);
    DeleteDC(edc);
    EXPECT_TRUE(DeleteObject(eight));
    // A bottom-up 32-bit section: row 0 of the memory is the bottom row.
    BITMAPINFO up;
    up.bmiHeader.biWidth = 2;
    up.bmiHeader.biHeight = 3;
    uint32_t* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &up, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, b);
    // Drawing coordinates still count from the top. With three rows of two pixels, (1, 0) is in
    // the last row of the memory, at index 2 * 2 + 1 = 5.
    SetPixel(dc, 1, 0, RGB(1, 2, 3));
    EXPECT_EQ(bits[2 * 2 + 1], 0x00010203u);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
    BITMAPINFO bad;
    bad.bmiHeader.biWidth = 0;
    EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0),
              nullptr);
    // The pointer still held the address of the section before, so the failing call must have
    // cleared it.
    EXPECT_EQ(bits, nullptr);
}

TEST(GdiTest, GetDIBitsCopiesPaddedRowsInEitherOrder) {
    // A 5 x 2 32-bit section and an 8-bit one, read back as 32 and 8 bits.
    BITMAPINFO info;
    info.bmiHeader.biWidth = 5;
    info.bmiHeader.biHeight = -2;
    uint32_t* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    ASSERT_NE(b, nullptr);
    // Builds greys in steps of 30 with an alpha of 0x11 on the odd pixels. Pixel 5, the first of
    // the second row, is 0x11969696, and pixel 7 has a grey of 210; the checks below rely on both.
    for (int i = 0; i < 10; ++i)
        bits[i] = 0x11000000u * uint32_t(i & 1) + uint32_t(i * 30) * 0x010101u;
    HDC screen = GetDC(nullptr);
    std::vector<uint32_t> out(10);
    EXPECT_EQ(GetDIBits(screen, b, 0, 2, out.data(), &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(out[6], bits[6]); // alpha kept
    BITMAPINFO up = info;
    // Only the requested layout changes, not the bitmap, so the rows come out in reverse.
    up.bmiHeader.biHeight = 2; // bottom-up: the first line is the bottom row
    EXPECT_EQ(GetDIBits(screen, b, 0, 2, out.data(), &up, DIB_RGB_COLORS), 2);
    EXPECT_EQ(out[0], bits[5]);
    // Asking for 8-bit pixels needs room for 256 colours behind the header, since GetDIBits can
    // return a table along with them.
    auto* grey = static_cast<BITMAPINFO*>(std::calloc(1, sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)));
    grey->bmiHeader = info.bmiHeader;
    grey->bmiHeader.biBitCount = 8;
    // Rows of 5 bytes are padded to a multiple of 4, so two rows take 16 bytes. The fill value
    // shows whether the three spare bytes of a row were written.
    std::vector<uint8_t> eight(16, 0xAA);
    EXPECT_EQ(GetDIBits(screen, b, 0, 2, eight.data(), grey, DIB_RGB_COLORS), 2);
    EXPECT_EQ(eight[8 + 2], 210); // row 1 starts at the padded stride of 8
    EXPECT_EQ(eight[5], 0xAA);    // padding untouched
    // Failures give 0: another size, an unknown bitmap, no DC, a start beyond the bitmap.
    BITMAPINFO wide = info;
    // The bitmap is 5 pixels wide, and the width asked for has to match it.
    wide.bmiHeader.biWidth = 6;
    EXPECT_EQ(GetDIBits(screen, b, 0, 2, out.data(), &wide, DIB_RGB_COLORS), 0);
    EXPECT_EQ(
        GetDIBits(screen, reinterpret_cast<HBITMAP>(intptr_t(0x7)), 0, 2, out.data(), &info, DIB_RGB_COLORS),
        0);
    EXPECT_EQ(GetDIBits(nullptr, b, 0, 2, out.data(), &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetDIBits(screen, b, 2, 1, out.data(), &info, DIB_RGB_COLORS), 0);
    std::free(grey);
    ReleaseDC(nullptr, screen);
    DeleteObject(b);
}

TEST(GdiTest, IconsRoundTripAndObjectsAreCounted) {
    // The counts are compared with their values at the start, not with zero, as other objects may
    // be alive. The inner block ends before the second count, so that both canvases have released
    // their bitmaps and device contexts by then.
    const int32_t objects = Win32GetGdiObjectCount();
    const int32_t dcs = Win32GetDCCount();
    {
        Canvas color(3, 2, 0x80FF0000);
        Canvas mask(3, 2, 0);
        ICONINFO info;
        // FALSE makes it a cursor, the kind whose hotspot is chosen by the caller.
        info.fIcon = FALSE;
        info.xHotspot = 2;
        info.yHotspot = 1;
        info.hbmColor = color.bitmap;
        info.hbmMask = mask.bitmap;
        HICON icon = CreateIconIndirect(&info);
        ASSERT_NE(icon, nullptr);
        ICONINFO back;
        ASSERT_TRUE(GetIconInfo(icon, &back));
        EXPECT_EQ(back.fIcon, FALSE);
        EXPECT_EQ(back.xHotspot, 2u);
        EXPECT_EQ(back.yHotspot, 1u);
        BITMAP bm;
        ASSERT_EQ(GetObjectW(back.hbmColor, sizeof(bm), &bm), int(sizeof(bm)));
        EXPECT_EQ(bm.bmWidth, 3);
        EXPECT_EQ(static_cast<uint32_t*>(bm.bmBits)[5], 0x80FF0000u);
        EXPECT_NE(bm.bmBits, color.bits); // a copy
        // GetIconInfo hands out new bitmaps that belong to the caller. Left undeleted, they would
        // show in the object count at the end.
        DeleteObject(back.hbmColor);
        DeleteObject(back.hbmMask);
        // SetCursor returns the cursor before it, and none was set yet.
        EXPECT_EQ(SetCursor(icon), nullptr);
        EXPECT_EQ(GetCursor(), icon);
        EXPECT_TRUE(DestroyCursor(icon));
        // Destroying the current cursor also unsets it. Its handle is dead after that, so a second
        // destroy fails.
        EXPECT_EQ(GetCursor(), nullptr);
        EXPECT_FALSE(DestroyCursor(icon));
        HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
        EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
        EXPECT_TRUE(DestroyCursor(arrow)); // a shared system pointer stays
        EXPECT_EQ(SetCursor(arrow), nullptr);
        EXPECT_EQ(SetCursor(nullptr), arrow);
    }
    EXPECT_EQ(Win32GetGdiObjectCount(), objects);
    EXPECT_EQ(Win32GetDCCount(), dcs);
    // Handles that were never given out have to be turned down without being followed as pointers.
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(uintptr_t(0x1234))));
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(uintptr_t(0x1234))));
}

TEST(GdiTest, RegionsCombineAndReport) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into a region that already exists, so an empty one is made to receive the
    // results.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    RECT box;
    EXPECT_EQ(GetRgnBox(r, &box), NULLREGION);
    // The overlap of the two squares is the single box from 5 to 10. The results below are not
    // rectangles and report COMPLEXREGION.
    EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), SIMPLEREGION);
    GetRgnBox(r, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(CombineRgn(r, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(r, 14, 14));
    // The point lies in the bounding box of the union but in neither square, which tells a real
    // union from its box.
    EXPECT_FALSE(PtInRegion(r, 14, 2));
    EXPECT_EQ(CombineRgn(r, a, b, RGN_XOR), COMPLEXREGION);
    EXPECT_FALSE(PtInRegion(r, 7, 7));
    // The first region minus the second: (2, 7) is only in the first and stays, (12, 7) is only in
    // the second and was never part of it.
    EXPECT_EQ(CombineRgn(r, a, b, RGN_DIFF), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(r, 2, 7));
    EXPECT_FALSE(PtInRegion(r, 12, 7));
    // Moves the region itself, so the point found at x = 2 is now found at 102.
    OffsetRgn(r, 100, 0);
    EXPECT_TRUE(PtInRegion(r, 102, 7));
    EXPECT_EQ(CombineRgn(r, a, nullptr, 9), ERROR_REGION);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(r);
}

// The golden picture: ellipses, rounded rectangles, polygons and an elliptic region, outlined
// and filled. Made by this test (VANDREL_UPDATE_GOLDENS=1) and reviewed before it was committed.
std::string GoldenPath() {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/platform/golden/gdi_shapes.png";
}

void DrawShapes(Canvas& c) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(20, 20, 20));
    HBRUSH brush = CreateSolidBrush(RGB(80, 160, 240));
    HGDIOBJ oldPen = SelectObject(c.dc, pen);
    HGDIOBJ oldBrush = SelectObject(c.dc, brush);
    Ellipse(c.dc, 2, 2, 30, 22);
    Ellipse(c.dc, 34, 2, 41, 9);
    // The sizes go down to a box of 2 x 2 pixels, where rounding matters the most.
    Ellipse(c.dc, 44, 2, 46, 4);
    RoundRect(c.dc, 2, 26, 40, 50, 12, 8);
    // The corner ellipse of 40 x 40 is larger than the box of 18 x 36, so the corners have to be
    // limited to what fits.
    RoundRect(c.dc, 44, 26, 62, 62, 40, 40);
    const POINT tri[3] = {{4, 54}, {30, 62}, {12, 78}};
    Polygon(c.dc, tri, 3);
    const POINT star[5] = {{48, 66}, {56, 94}, {34, 76}, {62, 76}, {40, 94}};
    Polygon(c.dc, star, 5); // alternate: the middle stays open
    // The second star has the shape of the first, moved by (-34, 16). The outline winds twice
    // around its middle, so this mode fills what the alternate mode left open.
    SetPolyFillMode(c.dc, WINDING);
    const POINT star2[5] = {{14, 82}, {22, 110}, {0, 92}, {28, 92}, {6, 110}};
    Polygon(c.dc, star2, 5);
    HRGN ellipse = CreateEllipticRgn(34, 98, 62, 126);
    HBRUSH red = CreateSolidBrush(RGB(220, 40, 40));
    // The fill covers the whole canvas, and the clip region alone gives it the shape of an
    // ellipse. The clipping is lifted again right after it.
    SelectClipRgn(c.dc, ellipse);
    RECT all{0, 0, c.width, c.height};
    FillRect(c.dc, &all, red);
    SelectClipRgn(c.dc, nullptr);
    // The old pen and brush go back before the new ones are deleted, as a selected object must not
    // be.
    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(red);
    DeleteObject(ellipse);
}

TEST(GdiTest, ShapesMatchTheReviewedGolden) {
    Canvas c(64, 128, 0x00FFFFFF);
    DrawShapes(c);
    // Opaque for the picture: GDI leaves the alpha byte 0.
    std::vector<uint32_t> pixels(c.bits, c.bits + 64 * 128);
    for (uint32_t& p : pixels)
        p |= 0xFF000000u;
    png_image image{};
    // libpng expects a zeroed structure with its version set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (std::getenv("VANDREL_UPDATE_GOLDENS")) {
        image.width = 64;
        image.height = 128;
        image.format = PNG_FORMAT_BGRA;
        // A row stride of 0 lets libpng take it from the width. The run then ends without a
        // comparison, so it says nothing about whether the shapes are right.
        ASSERT_TRUE(png_image_write_to_file(&image, GoldenPath().c_str(), 0, pixels.data(), 0, nullptr));
        return;
    }
    ASSERT_TRUE(png_image_begin_read_from_file(&image, GoldenPath().c_str())) << GoldenPath();
    // Set after the header was read, because that call fills in the file's own format. BGRA is the
    // byte order of these 32-bit pixels in little-endian memory.
    image.format = PNG_FORMAT_BGRA;
    // The size is checked before the pixels are read: the buffer holds exactly 64 x 128 of them,
    // and a larger picture would run past it.
    ASSERT_EQ(image.width, 64u);
    ASSERT_EQ(image.height, 128u);
    std::vector<uint32_t> golden(64 * 128);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, golden.data(), 0, nullptr));
    // Counts all differing pixels instead of stopping at the first, so a failure shows how far the
    // picture is off. A single one is enough to fail.
    int differ = 0;
    for (size_t i = 0; i < golden.size(); ++i)
        if (golden[i] != pixels[i]) ++differ;
    EXPECT_EQ(differ, 0);
}

} // namespace
