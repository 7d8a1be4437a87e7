// Line breaking, justification, table columns, objects and backgrounds of STML documents, with
// the fixed-pitch test font (6 pixels a character, 8 a line) so positions are exact.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/ZBitmap.h"
#include "gui/stml/ZSTML.h"
#include "tests/graphics/raster_test_support.h"
#include "tests/gui/stml/StmlTestDrawer.h"

using rastertest::Make;

namespace {

constexpr int32_t a = fonttest::FixtureAdvance;
constexpr int32_t h = fonttest::FixtureLineHeight;

struct Stml : ::testing::Test {
    Stml() : drawer(&target, true) { target.SetSize(200, 100, false); }

    ZSTML& Doc(const char* markup) {
        document = std::make_unique<ZSTML>();
        document->SetText(ZString(markup));
        return *document;
    }
    // Where each glyph mask was drawn, less the glyph's own offset: the pen positions.
    std::vector<std::pair<int, int>> Pens(const char* text) {
        std::vector<std::pair<int, int>> pens;
        std::string visible;
        for (const char* c = text; *c; ++c)
            if (*c != ' ') visible += *c;
        std::vector<StmlTestDrawer::Call> masks = drawer.Only("mask");
        EXPECT_EQ(masks.size(), visible.size());
        for (size_t i = 0; i < masks.size() && i < visible.size(); ++i) {
            ZGlyph* glyph = drawer.GetFont(0)->GetGlyph(char16_t(visible[i]));
            pens.push_back({masks[i].rect.left - glyph->left, masks[i].rect.top - glyph->top});
        }
        return pens;
    }

    ZBitmap target;
    StmlTestDrawer drawer;
    std::unique_ptr<ZSTML> document;
};

TEST_F(Stml, LineBreaking) {
    struct Case {
        const char* markup;
        int32_t width, height, widest;
    } cases[] = {
        {"aaa bb cccc", 100 * a, h, 11 * a},
        {"aaa bb cccc", 7 * a, 2 * h, 6 * a}, // breaks at the blank
        {"aaa bb cccc", 6 * a, 2 * h, 6 * a}, // the blank after "bb" needs no room
        {"aaaaaaaaaa", 4 * a, 3 * h, 4 * a},  // a word longer than the line is cut
        {"aa&#10;bb", 100 * a, 2 * h, 2 * a}, // a forced line break
        {"<p singleline=1>aaa bb cccc", 3 * a, h, 11 * a},
        {"<p singleline=1>aaa&#10;bb", 100 * a, h, 3 * a},
        {"aaa", a - 1, h, 0}, // nothing fits: one line height, no width
        {"", 10, 0, 0},
        {"<p>", 10, h, 0},
        {"<hline>", 50, 13, 13},
    };
    for (const Case& c : cases) {
        ZSTML& doc = Doc(c.markup);
        int32_t widest = -1;
        EXPECT_EQ(doc.MeasureHeight(drawer, c.width, &widest, -1), c.height) << c.markup;
        EXPECT_EQ(widest, c.widest) << c.markup;
    }
}

TEST_F(Stml, FirstCharacterWiderThanTheRectangleDrawsNothing) {
    ZSTML& doc = Doc("aaa");
    ZSTMLContext context{&doc, &drawer, 0, ZColor(0xFF000000u)};
    EXPECT_EQ(doc.GetItem(0)->Layout(context, a - 1, 100), h);
    doc.DrawInRect(drawer, 0, 0, a - 2, 50, false, -1, ZColor());
    EXPECT_TRUE(drawer.Only("mask").empty());
}

TEST_F(Stml, JustifiedLinesShareTheSpareWidth) {
    // "aa bb cccc " is 11 characters: 23 spare pixels give 2 more to each and 3 to share
    // among the two blanks (1, then 2). The last line is set left.
    Doc("aa bb cccc dddd").DrawInRect(drawer, 0, 0, 10 * a + 23 - 1, 99, false, -1, ZColor());
    std::vector<std::pair<int, int>> expected = {{0, 0},  {8, 0},  {25, 0}, {33, 0}, {51, 0}, {59, 0},
                                                 {67, 0}, {75, 0}, {0, h},  {6, h},  {12, h}, {18, h}};
    EXPECT_EQ(Pens("aa bb cccc dddd"), expected);

    // A line ending at a line feed is set left too.
    drawer.calls.clear();
    Doc("aa&#10;bb cccc dddd").DrawInRect(drawer, 0, 0, 10 * a + 23 - 1, 99, false, -1, ZColor());
    std::vector<std::pair<int, int>> pens = Pens("aabb cccc dddd");
    EXPECT_EQ(pens[0], std::make_pair(0, 0));
    EXPECT_EQ(pens[1], std::make_pair(a, 0));
}

TEST_F(Stml, AlignmentsPlaceLines) {
    Doc("<center>aa<right>bb<left>cc").DrawInRect(drawer, 0, 0, 10 * a - 1, 99, false, -1, ZColor());
    std::vector<std::pair<int, int>> expected = {{4 * a, 0}, {5 * a, 0}, {8 * a, h},
                                                 {9 * a, h}, {0, 2 * h}, {a, 2 * h}};
    EXPECT_EQ(Pens("aabbcc"), expected);
}

TEST_F(Stml, ColumnShares) {
    struct Case {
        const char* markup;
        int32_t width;
        std::vector<int32_t> widths;
    } cases[] = {
        {"<tr><td><td></tr>", 200, {100, 100}},
        {"<tr><td width=30%><td><td></tr>", 200, {60, 70, 70}},
        {"<tr><td><td><td></tr>", 300, {99, 99, 102}},
        {"<tr><td width=60%><td width=40%><td></tr>", 100, {60, 40, 0}},
        {"<tr><td width=100%><td width=100%><td></tr>", 100, {100, 100, 0}},
        {"<tr><td autosize=1><td></tr>", 100, {8, 92}},
        {"<tr><td autosize=1>aaa<td></tr>", 100, {3 * a + 8, 100 - 3 * a - 8}},
        {"<tr><td width=20><td></tr>", 100, {24, 76}},
    };
    for (const Case& c : cases) {
        ZSTML& doc = Doc(c.markup);
        auto* row = dynamic_cast<ZSTMLTableRow*>(doc.GetItem(0));
        ASSERT_NE(row, nullptr);
        ZSTMLContext context{&doc, &drawer, 0, ZColor()};
        row->ComputeColumnWidths(context, c.width);
        std::vector<int32_t> widths;
        for (int32_t i = 0; i < row->GetCellCount(); ++i)
            widths.push_back(row->GetCell(i)->computedWidth);
        EXPECT_EQ(widths, c.widths) << c.markup;
    }
    // The shares handed out are written into the cells.
    ZSTML& doc = Doc("<tr><td><td><td></tr>");
    auto* row = dynamic_cast<ZSTMLTableRow*>(doc.GetItem(0));
    ZSTMLContext context{&doc, &drawer, 0, ZColor()};
    row->ComputeColumnWidths(context, 300);
    EXPECT_EQ(row->GetCell(0)->width.number, 33);
    EXPECT_EQ(row->GetCell(2)->width.number, 34);
}

TEST_F(Stml, RowMeasures) {
    // Cells at 50% each with the default padding 2: the narrowest the row can be is set by the
    // wider cell's word at its share.
    ZSTML& doc = Doc("<tr><td>aaaa<td>bb</tr>");
    EXPECT_EQ(doc.MeasureMinimalWidth(drawer, -1), (4 * a + 4) * 2);
    EXPECT_EQ(doc.MeasureMinimalHeight(drawer, -1), h + 4);
    int32_t widest = 0;
    EXPECT_EQ(doc.MeasureHeight(drawer, 1000, &widest, -1), h + 4);
    EXPECT_EQ(widest, (4 * a + 4) * 2);
    // A fixed row height.
    ZSTML& fixed = Doc("<tr height=30><td>a</tr>");
    EXPECT_EQ(fixed.MeasureHeight(drawer, 100, &widest, -1), 30);
}

TEST_F(Stml, NarrowestWidth) {
    EXPECT_EQ(Doc("aaa bb cccc").GetNarrowestWidth(drawer, 2 * h, -1), 6 * a);
    EXPECT_EQ(Doc("aaa bb cccc").GetNarrowestWidth(drawer, h, -1), 11 * a);
    // The search never tries the minimal width itself: when that fits, one pixel more is found.
    EXPECT_EQ(Doc("aaa bb cccc").GetNarrowestWidth(drawer, 100 * h, -1), 4 * a + 1);
}

TEST_F(Stml, DefaultLinePixels) {
    Make(target, 40, 20, ZColor(0xFFFFFFFFu));
    ZBitmap expected;
    Make(expected, 40, 20, ZColor(0xFFFFFFFFu));
    ZDrawerToZBitmap reference(&expected);
    ZColor shape = drawer.GetColor(1);
    shape.a = 200;
    reference.FillRectangle({6, 5, 33, 5}, shape, ZColorOp::Alphablend);
    Doc("<hline>").DrawInRect(drawer, 0, 0, 39, 19, false, -1, ZColor());
    EXPECT_EQ(document->GetItem(0)->height, 13);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(target.GetRow(y)[x].GetValue(), expected.GetRow(y)[x].GetValue()) << x << "," << y;
}

TEST_F(Stml, CellBackgrounds) {
    // fillalpha=50 is 80 of the text colour; the text keeps its colour.
    Doc("<tr><td fillalpha=50>a</tr>").DrawInRect(drawer, 0, 0, 99, 49, false, -1, ZColor());
    std::vector<StmlTestDrawer::Call> gradients = drawer.Only("gradient");
    ASSERT_EQ(gradients.size(), 2u);
    EXPECT_EQ(gradients[0].color.GetValue(), 0x50000000u);
    EXPECT_EQ(drawer.Only("mask").at(0).color.GetValue(), 0xFF000000u);

    // invert=1 fills with the opaque text colour and draws the text inverted.
    drawer.calls.clear();
    Doc("<tr><td invert=1>a</tr>").DrawInRect(drawer, 0, 0, 99, 49, false, -1, ZColor());
    gradients = drawer.Only("gradient");
    ASSERT_EQ(gradients.size(), 2u);
    EXPECT_EQ(gradients[0].color.GetValue(), 0xFF000000u);
    EXPECT_EQ(gradients[0].rect.left, 0);
    EXPECT_EQ(drawer.Only("mask").at(0).color.GetValue(), 0xFFFFFFFFu);

    // Borders: nested outlines from the edge inwards, the background inside them.
    drawer.calls.clear();
    Doc("<tr border=2 borderalpha=80><td fill=FF0000>a</tr>")
        .DrawInRect(drawer, 0, 0, 99, 49, false, -1, ZColor());
    std::vector<StmlTestDrawer::Call> rects = drawer.Only("rect");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].rect.left, 0);
    EXPECT_EQ(rects[1].rect.left, 1);
    EXPECT_EQ(rects[0].color.GetValue(), 0x80000000u);
}

// A border far wider than the target: only the rings that cross the clip are drawn, and the
// picture is the same as with every ring. At the origin the rings 0 to 99 cover the 200 x 100
// target (ring k passes through (k, k)); around the target, its rings are those whose bottom or
// right edge crosses it.
TEST_F(Stml, AWideBorderDrawsOnlyTheRingsTheClipMeets) {
    const ZRect clip = drawer.GetClipRect();
    auto meets = [&](const ZRect& r) {
        const bool crosses =
            r.left <= clip.right && r.right >= clip.left && r.top <= clip.bottom && r.bottom >= clip.top;
        const bool holds =
            r.left < clip.left && r.right > clip.right && r.top < clip.top && r.bottom > clip.bottom;
        return crosses && !holds;
    };
    struct Case {
        const char* name;
        int32_t left, top, right, bottom;
        size_t rings;
    } cases[] = {
        {"from the origin", 0, 0, 39999, 39999, 100},
        {"around the target", -20000, -20000, 20199, 39999, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t y = 0; y < target.GetHeight(); ++y)
            for (int32_t x = 0; x < target.GetWidth(); ++x)
                target.GetRow(y)[x] = ZColor(0xFFFFFFFFu);
        drawer.calls.clear();
        Doc("<tr border=16384 borderalpha=FF><td>a</tr>")
            .DrawInRect(drawer, c.left, c.top, c.right, c.bottom, false, -1, ZColor());
        const std::vector<StmlTestDrawer::Call> rects = drawer.Only("rect");
        EXPECT_EQ(rects.size(), c.rings);
        for (const StmlTestDrawer::Call& call : rects)
            EXPECT_TRUE(meets(call.rect)) << call.rect.left << "," << call.rect.top;
        // The rows the rings cross are black from edge to edge, as every ring would leave them.
        int32_t white = 0;
        for (int32_t y = 0; y < target.GetHeight(); ++y)
            for (int32_t x = 0; x < target.GetWidth(); ++x)
                white += target.GetRow(y)[x].GetValue() == 0xFFFFFFFFu;
        EXPECT_EQ(white, 0);
    }
}

TEST_F(Stml, IndicatorBarStaysInItsRange) {
    Doc("<indicator value=5 min=0 max=1 width=100% height=10 color=FF0000 bordercolor=000000>")
        .DrawInRect(drawer, 0, 0, 100, 9, false, -1, ZColor());
    std::vector<StmlTestDrawer::Call> gradients = drawer.Only("gradient");
    ASSERT_EQ(gradients.size(), 2u);
    EXPECT_EQ(gradients[0].rect.left, 0);
    EXPECT_EQ(gradients[0].rect.right, 100);
    // min = max: bar and mark at the left, no division by zero.
    drawer.calls.clear();
    Doc("<indicator value=0.5 min=1 max=1 middle=1 width=100% height=10 color=FF0000 bordercolor=000000>")
        .DrawInRect(drawer, 0, 0, 100, 9, false, -1, ZColor());
    gradients = drawer.Only("gradient");
    ASSERT_EQ(gradients.size(), 2u);
    EXPECT_EQ(gradients[0].rect.left, 0);
    EXPECT_EQ(gradients[0].rect.right, 0);
    std::vector<StmlTestDrawer::Call> fills = drawer.Only("fill");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect.left, -1);

    // A middle mark far outside min..max stands at the nearer end.
    for (const char* middle : {"1e300", "-1e300"}) {
        drawer.calls.clear();
        std::string markup = std::string("<indicator value=0.5 min=0 max=1 middle=") + middle +
                             " width=100% height=10 color=FF0000 bordercolor=000000>";
        Doc(markup.c_str()).DrawInRect(drawer, 0, 0, 100, 9, false, -1, ZColor());
        fills = drawer.Only("fill");
        ASSERT_EQ(fills.size(), 1u) << middle;
        EXPECT_EQ(fills[0].rect.left, middle[0] == '-' ? -1 : 99) << middle;
    }
}

TEST_F(Stml, GradientEnds) {
    Make(target, 4, 2, ZColor(0u));
    ZDrawerToZBitmap plain(&target);
    plain.FillRectangleGradient({0, 0, 3, 1}, ZColor(0xFFFF0000u), ZColor(0xFF0000FFu), 2, ZColorOp::Copy);
    EXPECT_EQ(target.GetRow(0)[0].r, 254);
    EXPECT_EQ(target.GetRow(0)[0].b, 0);
    EXPECT_EQ(target.GetRow(1)[3].r, 0);
    EXPECT_EQ(target.GetRow(1)[3].b, 254);
}

namespace {

// An object of a chosen natural size that keeps the rectangle it was painted in.
struct ProbeObject : ZSTMLObject {
    ProbeObject(int32_t w, int32_t h) : naturalWidth(w), naturalHeight(h) {}
    void GetNaturalSize(int32_t& w, int32_t& h, ZSTMLContext&) override {
        w = naturalWidth;
        h = naturalHeight;
    }
    void Paint(ZSTMLContext&, int32_t left, int32_t top, int32_t right, int32_t bottom, bool) override {
        painted = {left, top, right, bottom};
    }
    int32_t naturalWidth, naturalHeight;
    ZRect painted{0, 0, -1, -1};
};

} // namespace

// An object is centred by (left + right - size) / 2, stands at the far edge by right - size + 1,
// and one larger than its box is painted cut to the box on every side.
TEST_F(Stml, ObjectsArePlacedInTheirBoxAndCutToIt) {
    ZSTML& doc = Doc("");
    ZSTMLContext context{&doc, &drawer, 0, ZColor()};
    struct Case {
        int32_t w, h, align, valign;
        ZRect box, painted;
    } cases[] = {
        {4, 3, 1, 1, {0, 0, 9, 9}, {2, 3, 5, 5}},         // centred: (9 - 4) / 2, (9 - 3) / 2
        {4, 3, 1, 1, {10, 20, 20, 30}, {13, 23, 16, 25}}, // (30 - 4) / 2, (50 - 3) / 2
        {4, 3, 2, 2, {0, 0, 9, 9}, {6, 7, 9, 9}},         // at the right and the bottom
        {4, 3, 0, 0, {5, 6, 9, 9}, {5, 6, 8, 8}},         // at the left and the top
        {15, 12, 0, 0, {0, 0, 9, 9}, {0, 0, 9, 9}},       // larger: cut at the right and the bottom
        {15, 12, 2, 2, {3, 4, 9, 9}, {3, 4, 9, 9}},       // the far edge does not push it out
    };
    for (const Case& c : cases) {
        ProbeObject object(c.w, c.h);
        object.align = c.align;
        object.valign = c.valign;
        object.Draw(context, c.box.left, c.box.top, c.box.right, c.box.bottom, false);
        EXPECT_EQ(object.painted.left, c.painted.left) << c.w << " " << c.align << " " << c.box.left;
        EXPECT_EQ(object.painted.top, c.painted.top) << c.h << " " << c.valign << " " << c.box.top;
        EXPECT_EQ(object.painted.right, c.painted.right) << c.w << " " << c.align << " " << c.box.right;
        EXPECT_EQ(object.painted.bottom, c.painted.bottom) << c.h << " " << c.valign << " " << c.box.bottom;
    }
}

// Objects that fill a line exactly stay on it; one pixel less and the last one wraps.
TEST_F(Stml, ObjectsThatFitALineExactlyStayOnIt) {
    ZBitmap own;
    own.SetSize(5, 3, false);
    for (const int32_t width : {10, 9}) {
        SCOPED_TRACE(width);
        ZSTML& doc = Doc("");
        doc.SetImage(0, 0, reinterpret_cast<intptr_t>(&own));
        doc.SetText(ZString("<img number=0><img number=0>"));
        int32_t widest = -1;
        EXPECT_EQ(doc.MeasureHeight(drawer, width, &widest, -1), width == 10 ? 3 : 6);
        EXPECT_EQ(widest, width == 10 ? 10 : 5);
    }
}

// A container's laid-out height is what its items took, but never more than it was given.
TEST_F(Stml, AContainersHeightIsLimitedToTheHeightItWasGiven) {
    ZSTML& doc = Doc("a&#10;b&#10;c&#10;d&#10;e");
    ZSTMLContext context{&doc, &drawer, 0, ZColor()};
    EXPECT_EQ(doc.Layout(context, 100 * a, 100 * h), 5 * h);
    EXPECT_EQ(doc.Layout(context, 100 * a, 2 * h + 3), 2 * h + 3);
    EXPECT_EQ(doc.Layout(context, 100 * a, 5 * h), 5 * h);
}

TEST_F(Stml, ImagesFromTheTableAndTheStyle) {
    ZBitmap own;
    own.SetSize(5, 3, false);
    ZSTML& doc = Doc("");
    doc.SetImage(0, 0, reinterpret_cast<intptr_t>(&own));
    doc.SetImage(1, 1, 7);
    doc.SetText(ZString("<img number=0><img number=1><img icon=eye><img number=9>"));
    ZSTMLContext context{&doc, &drawer, 0, ZColor()};
    auto* p = dynamic_cast<ZSTMLParagraph*>(doc.GetItem(0));
    auto image = [&](int run) {
        return dynamic_cast<ZSTMLImage*>(p->runs[size_t(run)].object.get())->GetImage(context);
    };
    EXPECT_EQ(image(0), &own);
    EXPECT_EQ(image(1), drawer.GetIcon(7));
    EXPECT_EQ(image(2), drawer.GetIcon(11));
    EXPECT_EQ(image(3), nullptr);
}

} // namespace
