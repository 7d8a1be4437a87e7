// Every primitive family's member of each colour operation applies that operation: one pixel
// drawn by each family equals the operation's own result on it.
#include <gtest/gtest.h>

#include <set>

#include "raster_test_support.h"

using namespace rastertest;

TEST(RasterFamilies, EachMemberAppliesItsOwnOperation) {
    const ZColor start = Rgba(90, 160, 30, 128);
    const ZColor color = Rgba(200, 60, 120, 200);
    std::set<uint32_t> results;
    ForEachOp([&](auto opc) {
        constexpr ZColorOp Op = decltype(opc)::value;
        const ZPixelOp<Op> op(color);
        ZColor once = start, twice = start;
        op.Cover(once, 255);
        op.Cover(twice, 255);
        op.Cover(twice, 255);
        results.insert(once.GetValue());

        ZBitmap src;
        Make(src, 1, 1, color);
        ZAlphaMask mask;
        MakeMask(mask, 1, 1, 255);
        auto check = [&](const char* family, ZColor want, auto&& draw) {
            ZBitmap b;
            Make(b, 3, 3, start);
            draw(b);
            EXPECT_TRUE(Same(Px(b, 1, 1), want))
                << ZColorOpName(int32_t(Op)).ToAscii(true).GetData() << " " << family;
            EXPECT_TRUE(Same(Px(b, 0, 0), start)) << family;
        };
        check("FillRectangle", once, [&](ZBitmap& b) { b.FillRectangle<Op>(1, 1, 1, 1, op); });
        check("HorzLine", once, [&](ZBitmap& b) { b.HorzLine<Op>(1, 1, 1, op); });
        check("VertLine", once, [&](ZBitmap& b) { b.VertLine<Op>(1, 1, 1, op); });
        check("FrameRectangle", twice, [&](ZBitmap& b) { b.FrameRectangle<Op>({1, 1, 1, 1}, op); });
        check("Line", once, [&](ZBitmap& b) { b.Line<Op>(1, 1, 1, 1, op); });
        check("LineTo", once, [&](ZBitmap& b) {
            b.SetPen({1, 0});
            b.SetClipRect({0, 1, 2, 2});
            b.LineTo<Op>({1, 1}, op);
        });
        check("PolyLine", once, [&](ZBitmap& b) {
            const ZPoint pts[] = {{1, 2}, {1, 1}};
            b.SetClipRect({0, 0, 2, 1});
            b.PolyLine<Op>(pts, 2, op);
        });
        check("DrawAlphaMask", once, [&](ZBitmap& b) { b.DrawAlphaMask<Op>({1, 1, 1, 1}, mask, 0, 0, op); });
        // The blits' opacity 255 with a source of alpha A gives the strength A, as coverage 255 does.
        check("BitBlt", once, [&](ZBitmap& b) { b.BitBlt<Op>({1, 1, 1, 1}, src, 0, 0, Rgba(0, 0, 0, 255)); });
        check("PatBlt", once, [&](ZBitmap& b) {
            b.PatBlt<Op>({1, 1, 1, 1}, src, {0, 0, 0, 0}, Rgba(0, 0, 0, 255), 1, 1);
        });
    });
    // The fixture tells the operations apart.
    EXPECT_EQ(results.size(), 16u);
}
