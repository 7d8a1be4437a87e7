// Hostile numbers in STML: lengths are kept to their range as they are read, every measure stays
// within the int range and non-negative, and drawing stays bounded by the target. The time
// bound guards against runaway cost only, and generously: a drawing that once walked four billion
// rows took 86 s, while the slowest document here (a border of 32767 rings) takes 0.4 s under
// the thread sanitizer and a few times that on a loaded machine, so 20 s tells the two apart on
// any of them.

#include <chrono>
#include <climits>

#include <gtest/gtest.h>

#include "graphics/ZBitmap.h"
#include "gui/ZContentRef.h"
#include "gui/stml/ZSTML.h"
#include "io/ZXmlItem.h"
#include "tests/gui/stml/StmlTestDrawer.h"

namespace {

// Feeds the parser, the measuring and the drawing with numbers at and beyond the limits of int and
// double. The first test checks what the parser stores, the second measures and draws whole
// documents against a time limit, and the third goes through the content layer, which adds borders
// of its own around the markup. The measuring tests mostly ask for results that are not negative,
// since a sum that wrapped around would usually show up as a negative number.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

TEST(StmlLimits, LengthsAreKeptToTheirRangeAsTheyAreRead) {
    ZSTML doc;
    // 2147483648 is one more than a 32-bit int can hold and would turn negative if it were simply
    // cut, so the limit has to be applied to the number as it is read.
    doc.SetText(ZString("<tr padding=-50 border=2147483648 cellspaces=99999999999><td padding=-1 "
                        "border=70000 width=4000000000%>x</td></tr><hline size=-7 hspace=2147483647 "
                        "vspace=-2147483648 height=9999999999>"));
    auto* row = dynamic_cast<ZSTMLTableRow*>(doc.GetItem(0));
    ASSERT_NE(row, nullptr);
    // Negative lengths become 0, here and for the cell's padding and the line's size and vspace.
    EXPECT_EQ(row->padding, 0);
    EXPECT_EQ(row->border, ZSTMLSize::MaxLength);
    EXPECT_EQ(row->cellspaces, ZSTMLSize::MaxLength);
    ZSTMLTableCell* cell = row->cells[0].get();
    EXPECT_EQ(cell->padding, 0);
    EXPECT_EQ(cell->border, ZSTMLSize::MaxLength);
    // Percentages have a limit of their own, separate from the one for pixel lengths.
    EXPECT_EQ(cell->width.number, ZSTMLSize::MaxPercent);
    auto* line = dynamic_cast<ZSTMLLine*>(doc.GetItem(1));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->size, 0);
    EXPECT_EQ(line->hspace, ZSTMLSize::MaxLength);
    EXPECT_EQ(line->vspace, 0);
    EXPECT_EQ(line->height.number, ZSTMLSize::MaxLength);

    ZSTML other;
    // 1e999 is beyond the largest double, about 1.8e308, so it has no finite value.
    other.SetText(ZString("<indicator value=nan min=-1e999 max=1e999 middle=1e999>"));
    auto* indicator = dynamic_cast<ZSTMLIndicator*>(other.GetItem(0));
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->value, 0.0); // what is no number keeps the default
    // Unlike lengths, these are not moved to the nearest limit: min and max go back to their
    // defaults 0 and 1.
    EXPECT_EQ(indicator->min, 0.0);
    EXPECT_EQ(indicator->max, 1.0);
    EXPECT_EQ(indicator->middle, 0.0);
}

TEST(StmlLimits, ExtremeDocumentsMeasureInRangeAndDrawWithinTheTarget) {
    // Each entry pushes a different sum or product: spacing on both sides of a line, borders plus
    // padding plus cell widths, percentages of a large width, a value range wider than a double
    // can hold (1e308 less -1e308), and a range of zero length.
    const char* const documents[] = {
        "<hline height=2147483647><indicator>",
        "<hline vspace=1073741824><indicator>",
        "<tr padding=-50><td>x</td></tr>",
        "<tr border=-2>",
        "<tr border=2147483647 cellspaces=2147483647 height=2147483647><td width=2147483647>x</td>"
        "<td width=2147483647%>y</td><td autosize=1 padding=2147483647>z</td></tr>",
        "<tr height=100%><td valign=center border=32767 padding=32767>a b c</td><td "
        "valign=bottom>d</td></tr>",
        "<hline size=2147483647 hspace=-2147483648 vspace=2147483647 width=1e308 height=-1>",
        "<indicator value=1e308 min=-1e308 max=1e308 middle=nan width=100% height=2147483647 "
        "color=FFFF0000>",
        "<indicator value=5 min=5 max=5 color=FF00FF00 bordercolor=FF0000FF>",
        "<rectangle width=2147483647 height=4294967296 color=FF00FF00 bordercolor=FF0000FF>",
        "<img icon=bullet1 width=2147483647 height=2147483647 align=right valign=bottom>",
        "<center><p singleline=1>wide <hline hspace=16384> text</p><justify>a b c d e f g h</justify>",
        "<li size=2147483647>item</li><li>second</li>",
    };
    ZBitmap target;
    target.SetSize(300, 200, false);
    StmlTestDrawer drawer(&target, true);
    for (const char* markup : documents) {
        // A fresh document each time, because measuring writes the column shares into the rows.
        ZSTML doc;
        doc.SetText(ZString(markup));
        // Taken after parsing, so the limit covers the measuring and the four drawings.
        const auto start = std::chrono::steady_clock::now();
        const int32_t minimalWidth = doc.MeasureMinimalWidth(drawer, -1);
        const int32_t minimalHeight = doc.MeasureMinimalHeight(drawer, -1);
        // Starts at -1 so that a call which never sets it fails the check below.
        int32_t widest = -1;
        const int32_t height = doc.MeasureHeight(drawer, 300, &widest, -1);
        int32_t unlimitedWidest = -1;
        // With no room left above INT_MAX, adding even one pixel of padding or rounding to this
        // width would overflow.
        const int32_t unlimited = doc.MeasureHeight(drawer, INT_MAX, &unlimitedWidest, -1);
        // Searches at the smallest height just measured, so the result depends on the two measures
        // agreeing about very large numbers.
        const int32_t narrowest = doc.GetNarrowestWidth(drawer, minimalHeight, -1);
        for (int32_t value :
             {minimalWidth, minimalHeight, widest, height, unlimitedWidest, unlimited, narrowest})
            EXPECT_GE(value, 0) << markup;
        // Twice: the first measurement fixes the rows' shares, the second uses them.
        for (int pass = 0; pass < 2; ++pass) {
            doc.DrawInRect(drawer, 0, 0, 299, 199, pass == 1, -1, ZColor());
            // From -2000000000 to 2000000000 is 4000000001 pixels, more than an int can hold, so
            // neither the width nor the height of this rectangle fits 32 bits. Nearly all of it
            // lies outside the 300 x 200 target, so the cost must follow the target and not the
            // rectangle.
            doc.DrawInRect(drawer, -2000000000, -2000000000, 2000000000, 2000000000, false, -1, ZColor());
        }
        // Inside the loop, so each document has its own limit and a slow one is named.
        EXPECT_LT(Seconds(start), 20.0) << markup;
    }
}

TEST(StmlLimits, ContentMeasuresOfAnExtremeDocumentStayInRange) {
    ZBitmap target;
    target.SetSize(300, 200, false);
    StmlTestDrawer drawer(&target, true);
    // 1073741824 is 2 to the power of 30: doubled for the space above and below, or added up over
    // two lines, it would pass the int range by one if it were not limited first.
    for (const char* markup : {"<tr border=-2>", "<tr padding=-50><td>x</td></tr>",
                               "<hline vspace=1073741824><hline vspace=1073741824>"}) {
        ZXmlItem item;
        item.SetAttribute(ZString("stml"), ZString(markup));
        item.SetAttribute(ZString("borderx"), ZString("2147483647"));
        item.SetAttribute(ZString("bordery"), ZString("99999999999"));
        ZContentRef content;
        content.LoadFromXml(item);
        const ZContentData* data = content.Get();
        ASSERT_NE(data, nullptr);
        // The borders come from XML attributes and not from markup, yet they must end at the same
        // limit.
        EXPECT_EQ(data->borderX, ZSTMLSize::MaxLength);
        EXPECT_EQ(data->borderY, ZSTMLSize::MaxLength);
        const ZPoint size = data->Measure(content, drawer);
        EXPECT_GE(size.x, 0) << markup;
        EXPECT_GE(size.y, 0) << markup;
        int32_t widest = 0;
        // The widest possible width meets the widest borders here, so taking the borders off or
        // adding them must not wrap.
        EXPECT_GE(data->GetHeightForWidth(content, drawer, INT_MAX, &widest), 0) << markup;
        // No result is checked from here on; the calls only have to return, the first one even
        // with the smallest int as its height.
        data->GetWidthForHeight(content, drawer, INT_MIN);
        data->MinimalWidth(content, drawer);
        data->MeasureHeight(content, drawer);
    }
}

} // namespace
