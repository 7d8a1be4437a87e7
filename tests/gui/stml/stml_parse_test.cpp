// Parsing STML markup into a document tree: tags, attributes, tables, lists, tag sets and the
// errors of the markup reader.

#include <string>

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "gui/stml/ZSTML.h"
#include "tests/gui/stml/StmlDump.h"

namespace {

// Each call parses into a fresh document, so no open style, tag set or row carries over from one
// case to the next. The single-line default is set before SetText because the paragraphs take it
// while they are parsed.
std::string Parse(const char* markup, uint8_t singleLineDefault = 0) {
    ZSTML document;
    document.singleLineDefault = singleLineDefault;
    document.SetText(ZString(markup));
    return StmlDumpItems(document);
}

// Pins how the parser nests and recovers: unknown tags and stray closing tags are dropped while
// their text stays, and a row left open at the end of the markup still counts.
TEST(StmlParse, MarkupGivesItsTree) {
    struct Case {
        const char* markup;
        // P is a paragraph with its alignment (left 0, center 1, right 2, justify 3) plus 16 when
        // single-line, so P19 is 16 + 3. After a run's text, f gives the font, c the colour and a
        // the alpha. A run without a suffix has none chosen, which differs from the f0 of "normal"
        // and the c0 of "cd". An empty run '' is what a closed style or an image leaves behind it.
        const char* tree;
    } cases[] = {
        {"", ""},
        {"<b>a</b>b", "P3{'a'f1,'b'}"},
        {"<p>   x", "P3{'x'}"},
        {"<B>a</b>", "P3{'a'f1,''}"},
        {"<center>a</center>b", "P1{'a'} P1{'b'}"},
        {"<p>a<p>b", "P3{'a'} P3{'b'}"},
        {"<right>a<left>b<justify>c", "P2{'a'} P0{'b'} P3{'c'}"},
        {"one<rectangle width=100% height=4>two", "P3{'onetwo'} RECT"},
        {"one<indicator value=0.5>two", "P3{'onetwo'} IND"},
        {"one<hline>two", "P3{'one'} HLINE P3{'two'}"},
        {"one</hline></img></rectangle>two", "P3{'onetwo'}"},
        {"<alpha value=128>x</alpha>y", "P3{'x'a128,'y'}"},
        {"<alpha>x", "P3{'x'}"},
        {"<alpha value=300>x", "P3{'x'a44}"},
        {"<ci>a</ci>b", "P3{'a'ci,'b'}"},
        {"</ci>a<ci>b", "P3{'a','b'}"},
        {"<cred><b>a</cred>b", "P3{'a'f1c5,'b'f1}"},
        {"<clight>a<cdark>b<cgreen>c<cblue>d<cd>e", "P3{'a'c3,'b'c4,'c'c6,'d'c7,'e'c0}"},
        {"<i>a<s>b<l1>c<l2>d<l3>e<l4>f<normal>g", "P3{'a'f2,'b'f3,'c'f4,'d'f5,'e'f6,'f'f7,'g'f0}"},
        {"<b/>", "P3{''}"},
        {"</b></b></b>x", "P3{'x'}"},
        {"a&#10;b &amp;&LT;&gt;&apos;&quot;", "P3{'a\\nb &<>'\"'}"},
        {"a  \n\t  b", "P3{'a b'}"},
        {"a<!-- <b> -->b<![CDATA[  <c>  ]]>", "P3{'ab<c>'}"},
        {"a<foo x=1>b</foo>", "P3{'ab'}"},
        {"a<img icon=Process>b", "P3{'a',' 'img(1:38),'b'}"},
        {"<img bitmap=question><img bitmap=nonsense><img icon=nonsense>",
         "P3{' 'img(2:3),' 'img(2:0),' 'img(1:0),''}"},
        {"<img id=ABCD>", "P3{' 'img(0:1145258561),''}"},
        {"<img id=A>", "P3{' 'img(0:65),''}"},
        {"<img number=7>", "P3{' 'img(0:7),''}"},
        {"<p singleline=1>a<p>b", "P19{'a'} P3{'b'}"},
        // Tables and lists.
        {"<tr><td>a<td>b</tr>c", "TR[TD{P3{'a'}}|TD{P3{'b'}}] P3{'c'}"},
        {"<tr>lost<td>a</td>lost<td>b</td>lost</tr>c", "TR[TD{P3{'a'}}|TD{P3{'b'}}] P3{'c'}"},
        {"<tr><td><tr><td>x</tr>y</tr>", "TR[TD{TR[TD{P3{'x'}}] P3{'y'}}]"},
        {"</tr></td>a", "P3{'a'}"},
        {"<td>a", "P3{'a'}"},
        {"<li size=1>x</li>", "TR[TD{IMG(1:44)}|TD{P3{'x'}}]"},
        {"<li>x</li>y", "TR[TD{IMG(1:45)}|TD{P3{'x'}}] P3{'y'}"},
        {"<li size=9>x", "TR[TD{IMG(1:46)}|TD{P3{'x'}}]"},
        // A row opened where there is no container goes to the document; closing it back to a
        // row without cells leaves no container until the next "td".
        {"<tr><tr><td>x</tr>y</tr>z", "TR[] TR[TD{P3{'x'}}] P3{'z'}"},
        {"<tr><li>x</li>y<td>w</tr>", "TR[TD{P3{'w'}}] TR[TD{IMG(1:45)}|TD{P3{'x'}}]"},
        // Tag sets: recorded, not executed; replayed by name in definition order.
        {"<tagset name=x><b><i></tagset><x>t</x>u", "P3{'t'f2,'u'}"},
        {"<tagset name=x><b></tagset><tagset name=X><cred></tagset><x>t</x>u", "P3{'t'f1c5,'u'}"},
        // Closing replays the set backwards: the colour pops, then the paragraph ends.
        {"<tagset name=n><p><cgreen></tagset>a<n>b</n>c", "P3{'a'} P3{'b'c6,''} P3{'c'}"},
        {"<tagset>x<b></tagset>y", "P3{'xy'}"},
    };
    // Some results are worth tracing. An alpha of 300 keeps its low eight bits, 300 - 256 = 44.
    // The id ABCD packs its first letter lowest, 0x44434241 = 1145258561. A rectangle or indicator
    // leaves the paragraph running, so "one" and "two" join ahead of it, while hline splits them.
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.markup), c.tree) << c.markup;
}

// The document's default holds only for paragraphs that don't set singleline themselves: "a" gets
// 16 + 3 = 19, and "b" turns it off again.
TEST(StmlParse, SingleLineDefaultAndParagraphAttributes) {
    EXPECT_EQ(Parse("a<p singleline=0>b", 1), "P19{'a'} P3{'b'}");
    ZSTML document;
    document.SetText(ZString("<p invert=2 fillalpha=50 fill=102030>x"));
    auto* p = dynamic_cast<ZSTMLParagraph*>(document.GetItem(0));
    ASSERT_NE(p, nullptr);
    // A flag is stored as 0 or 1, so the 2 in the markup becomes 1.
    EXPECT_EQ(p->invert, 1);
    // Alpha attributes of fills are read as hexadecimal, so "50" means 80, unlike the decimal
    // value of the alpha tag.
    EXPECT_EQ(p->fillalpha, 0x50);
    // Six colour digits carry no alpha and get FF, fully opaque.
    EXPECT_EQ(p->fill.GetValue(), 0xFF102030u);
    EXPECT_TRUE(document.IsWrappable());
    ZSTML single;
    single.singleLineDefault = 1;
    single.SetText(ZString("x"));
    // Whether a document wraps follows from its single-line setting, not from the length of its
    // text.
    EXPECT_FALSE(single.IsWrappable());
}

// Follows one menu row through every level (row, cell, paragraph, run, image), since each level
// reads its own attributes and has its own defaults.
TEST(StmlParse, MenuItemMarkup) {
    ZSTML document;
    document.SetText(ZString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                             "fillalpha=50 padding=3><img number=0 align=center valign=center></td><td "
                             "valign=center>Open</td></tr>"));
    EXPECT_EQ(StmlDumpItems(document), "TR[TD{P3{' 'img(0:0),''}}|TD{P3{'Open'}}]");
    auto* row = dynamic_cast<ZSTMLTableRow*>(document.GetItem(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->rowHeight.kind, ZSTMLSize::Percent);
    EXPECT_EQ(row->rowHeight.number, 100);
    EXPECT_EQ(row->padding, 0);
    EXPECT_EQ(row->cellspaces, 0);
    ZSTMLTableCell* icon = row->GetCell(0);
    EXPECT_EQ(icon->valign, 1);
    // A width that is a name is kept as a metric's index and not turned into pixels by the parse.
    EXPECT_EQ(icon->width.kind, ZSTMLSize::Metric);
    EXPECT_EQ(icon->width.metric, 19);
    // The hexadecimal "50" again: 5 * 16 = 80.
    EXPECT_EQ(icon->fillalpha, 80);
    EXPECT_EQ(icon->padding, 3);
    // An inline image is not an item of the cell: it hangs on a run of the cell's paragraph, and
    // that run's text is a single space.
    auto* image =
        dynamic_cast<ZSTMLImage*>(dynamic_cast<ZSTMLParagraph*>(icon->GetItem(0))->runs[0].object.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->align, 1);
    EXPECT_EQ(image->valign, 1);
    EXPECT_EQ(row->GetCell(1)->valign, 1);
    // The row's padding=0 is not inherited; a cell that names no padding has 2.
    EXPECT_EQ(row->GetCell(1)->padding, 2);
    // Closing the row makes the document the current container again, so later text would land
    // beside the row and not in its last cell.
    EXPECT_EQ(document.GetCurrentContainer(), &document);
}

// Takes each kind of value to its edge: negative, too large, empty, unknown and hexadecimal. None
// of them raises an error; each ends as a clamped, wrapped or default value.
TEST(StmlParse, ObjectAndCellAttributes) {
    ZSTML document;
    document.SetText(
        ZString("<hline size=2 color=Highlight alpha=300 hspace=1 vspace=-3 width=50% height=\"\" "
                "align=right valign=bottom><rectangle color=11223344 bordercolor=00FF00>"
                "<indicator value=0.25 min=-1 max=2.5 middle=0.5 color=zz>"
                "<tr border=-2 borderalpha=7f height=yspaceinzcontent><td width=30% autosize=3 "
                "border=1 borderalpha=10 valign=nonsense>"));
    // The markup has no text, so no paragraph is made and the four objects are items 0 to 3 in the
    // order they are written.
    auto* line = dynamic_cast<ZSTMLLine*>(document.GetItem(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->size, 2);
    EXPECT_EQ(line->color, 2);
    // Wraps to eight bits instead of clamping: 300 - 256 = 44.
    EXPECT_EQ(line->alpha, 44);
    EXPECT_EQ(line->hspace, 1);
    EXPECT_EQ(line->vspace, 0); // lengths are never negative
    EXPECT_EQ(line->width.kind, ZSTMLSize::Percent);
    EXPECT_EQ(line->width.number, 50);
    // An empty size is zero pixels, not an unknown metric name.
    EXPECT_EQ(line->height.kind, ZSTMLSize::Pixels);
    EXPECT_EQ(line->height.number, 0);
    EXPECT_EQ(line->align, 2);
    EXPECT_EQ(line->valign, 2);
    auto* rectangle = dynamic_cast<ZSTMLRectangle*>(document.GetItem(1));
    ASSERT_NE(rectangle, nullptr);
    // With eight digits the alpha is written last but held first: 11223344 is red 11, green 22,
    // blue 33, alpha 44, giving 0x44112233.
    EXPECT_EQ(rectangle->color.GetValue(), 0x44112233u);
    EXPECT_EQ(rectangle->bordercolor.GetValue(), 0xFF00FF00u);
    auto* indicator = dynamic_cast<ZSTMLIndicator*>(document.GetItem(2));
    ASSERT_NE(indicator, nullptr);
    EXPECT_DOUBLE_EQ(indicator->value, 0.25);
    EXPECT_DOUBLE_EQ(indicator->min, -1.0);
    EXPECT_DOUBLE_EQ(indicator->max, 2.5);
    EXPECT_DOUBLE_EQ(indicator->middle, 0.5);
    EXPECT_EQ(indicator->bordercolor.GetValue(), 0xFF000000u);
    auto* row = dynamic_cast<ZSTMLTableRow*>(document.GetItem(3));
    ASSERT_NE(row, nullptr);
    // A negative border is clamped to 0, as the lengths above are.
    EXPECT_EQ(row->border, 0);
    EXPECT_EQ(row->borderalpha, 0x7f);
    // Metric names match in any case; here the name is all lower case.
    EXPECT_EQ(row->rowHeight.kind, ZSTMLSize::Metric);
    EXPECT_EQ(row->rowHeight.metric, 3);
    ZSTMLTableCell* cell = row->GetCell(0);
    EXPECT_EQ(cell->width.kind, ZSTMLSize::Percent);
    EXPECT_EQ(cell->width.number, 30);
    EXPECT_EQ(cell->autosize, 3);
    EXPECT_EQ(cell->border, 1);
    EXPECT_EQ(cell->borderalpha, 0x10);
    // An unknown alignment name falls back to 0.
    EXPECT_EQ(cell->valign, 0);
    EXPECT_EQ(cell->padding, 2);
}

// Text that starts with a digit is a pixel count or, with a percent sign, a percentage; other text
// that isn't empty is looked up as a metric name. That is why "-4" ends as a metric and not as a
// negative number.
TEST(StmlParse, SizeValues) {
    struct Case {
        const char* text;
        // Only the field that belongs to the kind is filled and the other stays 0. An unknown name
        // also gives metric 0. In "5 0 %" the number ends at the space, yet the percent sign still
        // counts.
        int32_t kind, number, metric;
    } cases[] = {
        {"", ZSTMLSize::Pixels, 0, 0},
        {"12", ZSTMLSize::Pixels, 12, 0},
        {"50%", ZSTMLSize::Percent, 50, 0},
        {"5 0 %", ZSTMLSize::Percent, 5, 0},
        {"MaxStdIconSizeX", ZSTMLSize::Metric, 0, 19},
        {"WINDOWBORDERSIZEY", ZSTMLSize::Metric, 0, 26},
        {"nonsense", ZSTMLSize::Metric, 0, 0},
        {"-4", ZSTMLSize::Metric, 0, 0},
    };
    for (const Case& c : cases) {
        ZSTMLSize size = ZSTMLSize::Parse(ZString(c.text));
        EXPECT_EQ(size.kind, c.kind) << c.text;
        EXPECT_EQ(size.number, c.number) << c.text;
        EXPECT_EQ(size.metric, c.metric) << c.text;
    }
}

TEST(StmlParse, AlignmentNames) {
    // The index of a name is its expected value, so the order matters: 0, 1, 2 for center, left,
    // right, plus 4 for top or 8 for bottom. "right,bottom" is 8 + 2 = 10; "yyy" and "xxx" take
    // the places 3 and 7.
    const char* names[] = {"center,center", "left,center", "right,center", "yyy",
                           "center,top",    "left,top",    "right,top",    "xxx",
                           "center,bottom", "left,bottom", "right,bottom"};
    for (int32_t i = 0; i < 11; ++i) {
        EXPECT_EQ(ZAlignment::Parse(ZString(names[i])).value, i);
        EXPECT_EQ(ZAlignment::Parse(ZString::ToUpper(ZString(names[i]))).value, i);
    }
    // Empty text is accepted and equals "center,center"; only unknown text that isn't empty
    // throws.
    EXPECT_EQ(ZAlignment::Parse(ZString()).value, 0);
    try {
        ZAlignment::Parse(ZString("xyz"));
        // Reached only when nothing was thrown; it ends the test.
        FAIL();
    } catch (const ZException& e) {
        EXPECT_EQ(StmlUtf8(e.GetMessage()), "Invalid ZAlignment identifier to parse (xyz).");
        EXPECT_EQ(e.GetCode(), 0);
    }
}

// A reader error does not roll the document back: items of earlier parses and the text read before
// the error both stay.
TEST(StmlParse, ReaderErrorsKeepEarlierItems) {
    struct Case {
        const char* markup;
        const char* reason;
    } cases[] = {
        {"a<", "No element name found."},
        {"a<b =1>", "Special character found where attribute expected."},
        {"a<b x>", "Invalid character found where attribute expected."},
        {"a<b/x>", "Invalid element finishing sequence."},
        {"a<b ? x>", "Invalid special element sequence."},
        {"a</b x>", "Invalid closing element syntax."},
        {"a<b x=\"1>", "No ending delimiter found."},
    };
    for (const Case& c : cases) {
        ZSTML document;
        document.SetText(ZString("<p>kept"));
        try {
            document.SetText(ZString(c.markup));
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.markup;
        } catch (const ZException& e) {
            EXPECT_EQ(StmlUtf8(e.GetMessage()), std::string("Invalid file contents. ") + c.reason)
                << c.markup;
            // Reader errors carry code 256, whereas the range and alignment errors in these tests
            // carry 0, so a caller can tell them apart.
            EXPECT_EQ(e.GetCode(), 256) << c.markup;
        }
        EXPECT_EQ(StmlDumpItems(document), "P3{'kept'} P3{'a'}") << c.markup;
    }
}

// Stray "tr" and "td" closings are ignored, but a closing "li" needs an open row and throws
// without one. Parsing stops there, so "b" is never added.
TEST(StmlParse, LoneClosingListItemIsOutOfRange) {
    ZSTML document;
    try {
        document.SetText(ZString("a</li>b"));
        FAIL();
    } catch (const ZException& e) {
        EXPECT_EQ(StmlUtf8(e.GetMessage()), "Index out of range.");
        EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(StmlDumpItems(document), "P3{'a'}");
}

TEST(StmlParse, RowsNestAtMostTheLimit) {
    // Rows opened inside each other (tables in cells, list items in list items) from a help
    // file: past the limit the parse stops with an error instead of recursing without bound
    // in copy, layout and destruction; the rows so far are kept and usable.
    auto nested = [](const char* open, int32_t depth) {
        // The tags are never closed, so the depth equals the repeat count; the final "x" gives the
        // innermost cell some content.
        std::string markup;
        for (int32_t i = 0; i < depth; ++i)
            markup += open;
        return markup + "x";
    };
    for (const char* open : {"<tr><td>", "<li>"}) {
        SCOPED_TRACE(open);
        ZSTML fits;
        // The limit itself is still allowed: an exception here would fail the test.
        fits.SetText(ZString(nested(open, ZSTML::MaxRowDepth).c_str()));
        ZSTML deep;
        try {
            deep.SetText(ZString(nested(open, 100000).c_str()));
            FAIL();
        } catch (const ZException& e) {
            EXPECT_EQ(StmlUtf8(e.GetMessage()), "Tables are nested too deeply.");
        }
        // Copying walks all the rows that were kept, and both documents are destroyed at the end
        // of each round, so all three walks run at the greatest depth.
        ZSTML copy(deep);
        EXPECT_EQ(StmlDumpItems(copy), StmlDumpItems(deep));
    }
}

TEST(StmlParse, SecondParseStartsWithNoOpenRows) {
    ZSTML document;
    document.SetText(ZString("<tr><td>a"));
    // The row from the first call is still an item but no longer open, so this closing tag counts
    // as a lone one.
    EXPECT_THROW(document.SetText(ZString("</li>")), ZException);
}

TEST(StmlParse, SecondParseKeepsItemsAndResetsState) {
    ZSTML document;
    // The center and cred tags stay open on purpose, to show that the end of a parse drops them.
    document.SetText(ZString("<tagset name=x><b></tagset><center><cred>a"));
    document.SetText(ZString("b<x>c"));
    // Stacks, alignment and tag sets start afresh: "b" is justified, unstyled, and "x" is
    // no longer a set.
    EXPECT_EQ(StmlDumpItems(document), "P1{'a'c5} P3{'bc'}");
    EXPECT_EQ(document.GetTagSetCount(), 0);
    // The stack goes back to its one base entry, not to empty.
    EXPECT_EQ(document.GetFontStack().size(), 1u);
}

// Naming a set inside itself must not replay it again. In the second case x applies b, then y
// applies i, and the x inside y is skipped, so the later font 2 wins.
TEST(StmlParse, SelfNamingTagSetsFinish) {
    // Directly, through each other, and a chain where every set names the one below twice.
    EXPECT_EQ(Parse("<tagset name=x><b><x></tagset><x>t"), "P3{'t'f1}");
    EXPECT_EQ(Parse("<tagset name=x><b><y></tagset><tagset name=y><i><x></tagset><x>t"), "P3{'t'f2}");
    std::string chain = "<tagset name=s0><zz></tagset>";
    // Each set doubles the one below, so unbounded replay of s39 would reach s0 2^39 times, over
    // 500 billion. The test finishes only because replay is limited.
    for (int k = 1; k < 40; ++k)
        chain += "<tagset name=s" + std::to_string(k) + "><s" + std::to_string(k - 1) + "><s" +
                 std::to_string(k - 1) + "></tagset>";
    // Closing replays the set too, so it needs the same bound. The plain "b" after it shows that
    // ordinary markup still works.
    chain += "<s39>t</s39><b>u";
    EXPECT_EQ(Parse(chain.c_str()), "P3{'t','u'f1}");
}

TEST(StmlParse, ReplayBudgetCountsAttributes) {
    // A chain doubling 2^20 times replays a set whose one element has nine attributes: the
    // budget is spent on elements and attributes alike, so a help file cannot multiply a long
    // attribute list a hundred thousand times.
    std::string chain = "<tagset name=s0><p a=1 b=1 c=1 d=1 e=1 f=1 g=1 h=1 i=1></tagset>";
    for (int k = 1; k <= 20; ++k)
        chain += "<tagset name=s" + std::to_string(k) + "><s" + std::to_string(k - 1) + "><s" +
                 std::to_string(k - 1) + "></tagset>";
    chain += "<s20>";
    ZSTML document;
    document.SetText(ZString(chain.c_str()));
    EXPECT_GT(document.GetCount(), 0);
    // Each replayed paragraph costs ten units, one for the element and nine for its attributes, so
    // ten times the count must stay within the budget.
    EXPECT_LE(document.GetCount() * 10, ZSTML::MaxReplayedElements);
}

// A copy takes over content and settings but not the state of the parse: images and the
// single-line default come along, while tag sets and the current container do not.
TEST(StmlParse, CopyAndClone) {
    ZSTML document;
    document.singleLineDefault = 1;
    int32_t bitmap = 0;
    document.SetImage(0, 0, reinterpret_cast<intptr_t>(&bitmap));
    document.SetImage(5, 1, 38);
    document.SetText(ZString("<tagset name=x><b></tagset><tr><td>a<img number=5></tr>b"));
    ZSTML copy(document);
    EXPECT_EQ(StmlDumpItems(copy), StmlDumpItems(document));
    EXPECT_EQ(copy.singleLineDefault, 1);
    ASSERT_NE(copy.FindImage(5), nullptr);
    EXPECT_EQ(copy.FindImage(5)->value, 38);
    // The image's value is copied as a number, so the copy refers to the same bitmap as the
    // original and has none of its own.
    EXPECT_EQ(copy.FindImage(0)->value, reinterpret_cast<intptr_t>(&bitmap));
    EXPECT_EQ(copy.FindImage(6), nullptr);
    EXPECT_EQ(copy.GetTagSetCount(), 0);
    EXPECT_EQ(copy.GetCurrentContainer(), nullptr);
    // The copy's items are its own.
    auto* p = dynamic_cast<ZSTMLParagraph*>(document.GetItem(1));
    // Item 0 is the row and item 1 the paragraph holding "b". Changing the original must leave the
    // copy's dump as it was.
    p->runs[0].text = ZString("changed");
    EXPECT_NE(StmlDumpItems(copy), StmlDumpItems(document));

    ZSTMLItem* clone = document.Clone();
    // Clone gives a plain container with the same items, not another document; the caller owns it
    // and deletes it.
    EXPECT_EQ(dynamic_cast<ZSTML*>(clone), nullptr);
    EXPECT_EQ(StmlDump(clone), "C{" + StmlDumpItems(document) + "}");
    delete clone;
}

// The table has a fixed size and refuses a new key when full. The keys are multiples of 7, so a
// key can't be mistaken for its slot.
TEST(StmlParse, FullImageTableIsOutOfRange) {
    ZSTML document;
    for (int32_t key = 0; key < ZSTML::ImageTableSize; ++key)
        document.SetImage(key * 7, 1, key);
    try {
        // 1000 is not a multiple of 7, so it is a new key and not a replacement of a stored one.
        document.SetImage(1000, 1, 0);
        FAIL();
    } catch (const ZException& e) {
        EXPECT_EQ(StmlUtf8(e.GetMessage()), "Index out of range.");
        EXPECT_EQ(e.GetCode(), 0);
    }
    // The refused call must neither overwrite an entry nor leave part of its own behind.
    for (int32_t key = 0; key < ZSTML::ImageTableSize; ++key)
        EXPECT_EQ(document.FindImage(key * 7)->value, key);
    EXPECT_EQ(document.FindImage(1000), nullptr);
}

} // namespace
