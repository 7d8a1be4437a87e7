// Content records behind their handles: builders, copy on write, reset, markup, STML and the
// image lookup.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "graphics/ZBitmap.h"
#include "gui/ZContentRef.h"
#include "gui/stml/ZSTML.h"
#include "io/ZXmlItem.h"
#include "tests/gui/stml/StmlDump.h"
#include "tests/gui/stml/StmlTestDrawer.h"

namespace {

std::string Text(const ZContentRef& content) {
    return StmlUtf8(content.GetText());
}

TEST(ContentRecord, Builders) {
    ZBitmap bitmap;
    ZSTML* document = new ZSTML;
    document->SetText(ZString("<b>x"));
    // Each row gives the fields its constructor should leave. What a constructor isn't told keeps
    // the defaults: position 1, font -1, text flags 8, option 0 and tint 1.
    struct Case {
        ZContentRef content;
        uint16_t flags;
        int32_t kind, position, font;
        uint8_t textFlags, option;
        int32_t tint;
    } cases[] = {
        {ZContentRef(ZString("t"), 24), ZContentData::HasText, 0, 1, -1, 24, 0, 1},
        {ZContentRef("t", 16), ZContentData::HasText, 0, 1, -1, 16, 0, 1},
        {ZContentRef(ZFormat("{0}!").Arg(3), 8), ZContentData::HasText, 0, 1, -1, 8, 0, 1},
        {ZContentRef(ZString("t"), ZContentIcon{22}, 3), ZContentData::HasText | ZContentData::HasImage, 2, 3,
         -1, 8, 0, 1},
        {ZContentRef(ZString("t"), ZContentStdBitmap{2}, 0), ZContentData::HasText | ZContentData::HasImage,
         3, 0, -1, 8, 0, 1},
        {ZContentRef(&bitmap, uint8_t(4)), ZContentData::HasImage, 0, 1, -1, 8, 4, 1},
        {ZContentRef(ZContentIcon{5}, 9), ZContentData::HasImage, 2, 1, -1, 8, 9, 1},
        {ZContentRef(ZContentStdBitmap{1}, 2), ZContentData::HasImage, 3, 1, -1, 8, 2, 1},
        {ZContentRef(&bitmap, 6, 32), ZContentData::HasImage, 1, 1, -1, 8, 32, 6},
        {ZContentRef(document), ZContentData::IsSTML, 0, 1, -1, 8, 0, 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ZContentData* data = cases[i].content.Get();
        ASSERT_NE(data, nullptr) << i;
        // The rows are built in place from temporaries, so no second handle to a record exists and
        // the count must be 1.
        EXPECT_EQ(cases[i].content.GetUseCount(), 1) << i;
        EXPECT_EQ(data->flags, cases[i].flags) << i;
        EXPECT_EQ(data->imageKind, cases[i].kind) << i;
        EXPECT_EQ(data->imagePosition, cases[i].position) << i;
        EXPECT_EQ(data->font, cases[i].font) << i;
        EXPECT_EQ(data->textFlags, cases[i].textFlags) << i;
        EXPECT_EQ(data->imageOption, cases[i].option) << i;
        EXPECT_EQ(data->tintColorIndex, cases[i].tint) << i;
        // No constructor takes an alignment, so every row must have the default 5, "left,top".
        EXPECT_EQ(data->alignment, 5) << i;
    }
    // The format is given with its argument already set, and the content holds the finished text.
    EXPECT_EQ(Text(cases[2].content), "3!");
    EXPECT_EQ(cases[9].content.Get()->stml, document);
    EXPECT_TRUE(ZContentRef().IsEmpty());
}

TEST(ContentRecord, SharedRecordsDetachBeforeChanging) {
    ZContentRef first(ZString("shared"), 24);
    ZContentRef second = first;
    EXPECT_EQ(first.GetUseCount(), 2);
    // The record's address is kept to show which side moves: the handle being changed gets the
    // copy, and the other stays on the original record.
    const ZContentData* before = first.Get();
    second.SetText(ZString("own"));
    EXPECT_EQ(Text(first), "shared");
    EXPECT_EQ(Text(second), "own");
    EXPECT_EQ(first.Get(), before);
    EXPECT_EQ(first.GetUseCount(), 1);
    EXPECT_EQ(second.GetUseCount(), 1);
    EXPECT_EQ(second.GetTextFlags(), 24); // the copy keeps the other fields
    // A handle of its own is changed in place; the empty content gets a record.
    const ZContentData* own = second.Get();
    second.SetText(ZString("again"));
    EXPECT_EQ(second.Get(), own);
    ZContentRef empty;
    empty.SetText(ZString("new"));
    EXPECT_EQ(Text(empty), "new");
}

TEST(ContentRecord, HandlesCopiedAndReleasedOnManyThreads) {
    ZContentRef shared(ZString("x"), 0);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // The threads spin here until all have been created, so that their loops overlap and
            // really compete for the one use count.
            while (!go.load()) {
            }
            for (int i = 0; i < 20000; ++i) {
                // Each round takes two references, by copying and by assigning, and gives both
                // back at the end of the body. A single lost update among the 80000 rounds would
                // leave a count other than 1.
                ZContentRef copy = shared;
                ZContentRef other;
                other = copy;
            }
        });
    go = true;
    // The lambdas refer to locals of this test, and the count is final only once every thread has
    // ended, so all are joined before it is read.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(shared.GetUseCount(), 1);
}

// Keeps the number of living painters in an int that belongs to the test, which must outlive them
// all. Clones share the counter, so copies and deletions show up as 2, 1 and 0.
class CountingPainter : public ZContentPainter {
public:
    explicit CountingPainter(int* alive) : alive_(alive) { ++*alive_; }
    ~CountingPainter() override { --*alive_; }
    ZContentPainter* Clone() const override { return new CountingPainter(alive_); }
    void Draw(const ZContentRef&, ZDrawer&, const ZRect&) override {}
    // The text flags 24 used below rule out wrapping for plain text, so a true answer from the
    // record has to come from this painter.
    bool IsWrapping() const override { return true; }

private:
    int* alive_;
};

TEST(ContentRecord, ResetCopyAndOwnership) {
    int alive = 0;
    {
        ZContentRef content(ZString("t"), 24);
        ZContentData& data = content.Detach();
        data.alignment = 0;
        data.ownColor = ZColor(0xFF102030u);
        data.SetBorder(70000, -3);
        data.colorIndex = -1;
        data.space = 9;
        data.painter = new CountingPainter(&alive);
        // OwnsPainter makes the record responsible for the painter: it is cloned when the record
        // is copied and deleted on reset or with the record.
        data.flags |= ZContentData::Custom | ZContentData::OwnsPainter;
        EXPECT_TRUE(data.IsWrapping());

        ZContentRef copy = content;
        // Detaching the second handle of a shared record is what makes the copy. The reference in
        // data still belongs to the first handle afterwards.
        ZContentData& copied = copy.Detach();
        EXPECT_EQ(alive, 2); // the owned painter is cloned
        EXPECT_NE(copied.painter, data.painter);

        data.Reset();
        // The reset deletes the record's own painter; the one left is the clone held by the copy.
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(data.flags, 0);
        EXPECT_EQ(data.textFlags, 8);
        EXPECT_EQ(data.colorIndex, 0);
        EXPECT_EQ(data.font, -1);
        EXPECT_EQ(data.space, 0);
        EXPECT_EQ(data.tintColorIndex, 1);
        EXPECT_EQ(data.imagePosition, 1);
        EXPECT_EQ(data.painter, nullptr);
        EXPECT_TRUE(data.text.IsEmpty());
        // Kept: alignment, own colour and borders.
        EXPECT_EQ(data.alignment, 0);
        EXPECT_EQ(data.ownColor.GetValue(), 0xFF102030u);
        // The border is stored in 16 bits, so 70000 wraps to 70000 - 65536 = 4464.
        EXPECT_EQ(data.borderX, int16_t(70000));
        EXPECT_EQ(data.borderY, -3);
    }
    // Both handles are gone at the end of the block, and the copy's clone must have gone with
    // them.
    EXPECT_EQ(alive, 0);

    // An attached object of kind 2 belongs to the record that took it.
    ZContentRef a(ZString("t"), 0);
    a.Detach().userKind = 2;
    a.Detach().userObject = new ZObject;
    ZContentRef b = a;
    // Detaching copies the record but turns kind 2 into 1, so two records never both claim the
    // object.
    EXPECT_EQ(b.Detach().userKind, 1);
}

TEST(ContentRecord, EmptinessAndWrapping) {
    ZContentData data;
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_FALSE(data.IsWrapping());
    // Setting a text, even an empty one, makes the record wrap with its default text flags, though
    // it still counts as empty.
    data.SetText(ZString());
    EXPECT_TRUE(data.IsEmpty());
    EXPECT_TRUE(data.IsWrapping());
    // 24 contains the 16 that keeps a text on one line; the same 16 is used alone for the STML
    // case below.
    data.textFlags = 24;
    EXPECT_FALSE(data.CanWrap());
    data.SetText(ZString("x"));
    EXPECT_FALSE(data.IsEmpty());
    ZContentData image;
    image.SetIcon(3);
    EXPECT_FALSE(image.IsEmpty());
    ZContentData stml;
    stml.SetSTML(ZString("a b"));
    EXPECT_FALSE(stml.IsEmpty());
    EXPECT_TRUE(stml.IsWrapping());
    ZContentData oneLine;
    // The flags must be set before the STML, because SetSTML hands the one line setting to the
    // document and then resets them to 8.
    oneLine.textFlags = 16;
    oneLine.SetSTML(ZString("a b"));
    EXPECT_EQ(oneLine.stml->singleLineDefault, 1);
    EXPECT_FALSE(oneLine.IsWrapping());
    EXPECT_EQ(oneLine.textFlags, 8); // the record was reset
}

TEST(ContentRecord, BadMarkupLeavesTheRecordAsItWas) {
    const char* bad[] = {"a<", "a<b =1>", "a<b x>", "a<b/x>", "a<b ? x>", "a</b x>", "a<b x=\"1>"};
    for (const char* markup : bad) {
        ZContentRef content(ZString("before"), 24);
        try {
            content.Detach().SetSTML(ZString(markup));
            // Reports the markup that was wrongly accepted and goes on with the next one.
            ADD_FAILURE() << markup;
        } catch (const ZException& e) {
            EXPECT_EQ(e.GetCode(), 256) << markup;
        }
        const ZContentData* data = content.Get();
        EXPECT_EQ(Text(content), "before") << markup;
        EXPECT_EQ(data->flags, ZContentData::HasText) << markup;
        // SetSTML resets a record it succeeds on, so the flags would be 8 here if it had changed
        // anything before the parser failed.
        EXPECT_EQ(data->textFlags, 24) << markup;
        EXPECT_EQ(data->stml, nullptr) << markup;
    }
    ZContentData data;
    data.SetText(ZString("x"));
    // An end tag without a start tag fails as well, here on a record used without a handle.
    EXPECT_THROW(data.SetSTML(ZString("</li>")), ZException);
    EXPECT_EQ(data.flags, ZContentData::HasText);
}

TEST(ContentRecord, Markup) {
    struct Case {
        // The rows also show what wins when several are given: stml over text and icon, and icon
        // over bitmap. Unknown icon, bitmap and font names give 0 without an error.
        std::vector<std::pair<const char*, const char*>> attributes;
        uint16_t flags;
        const char* text;
        int32_t kind, image, font;
        uint8_t alignment;
    } cases[] = {
        {{{"stml", "<b>s"}, {"text", "t"}, {"icon", "save"}}, ZContentData::IsSTML, "", 0, 0, -1, 5},
        {{{"text", "t"}, {"icon", "save"}, {"bitmap", "question"}},
         ZContentData::HasText | ZContentData::HasImage,
         "t",
         2,
         23,
         -1,
         5},
        {{{"bitmap", "question"}}, ZContentData::HasImage, "", 3, 3, -1, 5},
        {{{"icon", "nonsense"}, {"font", "large2"}}, ZContentData::HasImage, "", 2, 0, 5, 5},
        {{{"bitmap", "nonsense"}, {"font", "nonsense"}}, ZContentData::HasImage, "", 3, 0, 0, 5},
        {{{"text", "t"}, {"alignment", "center,center"}}, ZContentData::HasText, "t", 0, 0, -1, 0},
        {{{"text", "t"}, {"alignment", "Right,Bottom"}}, ZContentData::HasText, "t", 0, 0, -1, 10},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        ZXmlItem item;
        for (auto& [name, value] : cases[i].attributes)
            item.SetAttribute(ZString(name), ZString(value));
        ZContentRef content;
        // The handle is still empty here, so loading has to create its record. The alignment names
        // are read without regard to case: "Right,Bottom" gives 10.
        content.LoadFromXml(item);
        const ZContentData* data = content.Get();
        EXPECT_EQ(data->flags, cases[i].flags) << i;
        EXPECT_EQ(Text(content), cases[i].text) << i;
        EXPECT_EQ(data->imageKind, cases[i].kind) << i;
        EXPECT_EQ(data->image, cases[i].image) << i;
        EXPECT_EQ(data->font, cases[i].font) << i;
        EXPECT_EQ(data->alignment, cases[i].alignment) << i;
    }

    ZXmlItem item;
    item.SetAttribute(ZString("text"), ZString("kept"));
    item.SetAttribute(ZString("font"), ZString("bold"));
    // Unlike an unknown font or icon, an unknown alignment throws. Loading isn't undone: what was
    // read before it stays, and what comes after it is not reached.
    item.SetAttribute(ZString("alignment"), ZString("xyz"));
    item.SetAttribute(ZString("borderx"), ZString("3"));
    item.SetAttribute(ZString("bordery"), ZString("-4"));
    item.SetAttribute(ZString("spacebetweentextandbitmap"), ZString("7"));
    ZContentRef content;
    try {
        content.LoadFromXml(item);
        FAIL();
    } catch (const ZException& e) {
        EXPECT_EQ(StmlUtf8(e.GetMessage()), "Invalid ZAlignment identifier to parse (xyz).");
    }
    EXPECT_EQ(Text(content), "kept");
    EXPECT_EQ(content.GetFont(), 1);
    EXPECT_EQ(content.Get()->borderX, 0); // read after the alignment

    item.SetAttribute(ZString("alignment"), ZString("left,top"));
    // Loads into the same content again, now with a valid alignment, so the attributes after it
    // are read too.
    content.LoadFromXml(item);
    EXPECT_EQ(content.Get()->borderX, 3);
    EXPECT_EQ(content.Get()->borderY, -4);
    EXPECT_EQ(content.Get()->space, 7);
    // Borders from markup are stored in the record, but loading them does not set the OwnBorders
    // flag.
    EXPECT_EQ(content.Get()->flags & ZContentData::OwnBorders, 0);
}

ZString ProvidedText(const ZContentRef&) {
    return ZString("provided");
}
// Answers with an icon of the drawer it is given, so the test can recognise the result by its
// address.
ZBitmap* ProvidedImage(const ZContentRef&, ZDrawer& drawer) {
    return drawer.GetIcon(40);
}

TEST(ContentRecord, TextAndImageLookups) {
    ZBitmap target, own;
    target.SetSize(4, 4, false);
    StmlTestDrawer drawer(&target, true);
    ZContentRef content(ZString("stored"), 0);
    // The provider takes precedence over the stored text until SetText drops it.
    content.Detach().textProvider = ProvidedText;
    EXPECT_EQ(Text(content), "provided");
    EXPECT_FALSE(content.Get()->IsEmpty());
    content.SetText(ZString("set"));
    EXPECT_EQ(Text(content), "set");

    EXPECT_EQ(ZContentRef(&own, uint8_t(0)).GetImage(drawer), &own);
    // The lookup returns the bitmap itself for a tinted image too; no tinted copy is made at this
    // point.
    EXPECT_EQ(ZContentRef(&own, 3, 0).GetImage(drawer), &own);
    EXPECT_EQ(ZContentRef(ZContentIcon{7}, 0).GetImage(drawer), drawer.GetIcon(7));
    EXPECT_EQ(ZContentRef(ZContentStdBitmap{2}, 0).GetImage(drawer), drawer.GetStdBitmap(2));
    // The icon only serves to get a record that has an image; its kind is then switched to the
    // provider. Each Detach works on the same record, as there is one handle.
    ZContentRef provided(ZContentIcon{0}, 0);
    provided.Detach().imageKind = ZContentData::Provided;
    provided.Detach().imageProvider = ProvidedImage;
    EXPECT_EQ(provided.GetImage(drawer), drawer.GetIcon(40));
    provided.Detach().imageKind = 9;
    // A kind the lookup doesn't know gives null, so callers have to expect a missing image.
    EXPECT_EQ(provided.GetImage(drawer), nullptr);

    // The style's spacing (metric 2 across, 3 stacked: 5 and 6 in the test drawer) or the own.
    ZContentData data;
    // A new record has image position 1, which is beside the text, so the spacing across applies.
    EXPECT_EQ(data.GetTextImageSpace(drawer), 5);
    data.imagePosition = ZContentData::ImageAbove;
    EXPECT_EQ(data.GetTextImageSpace(drawer), 6);
    data.space = 10;
    // The own space of 10 is larger than the style's 6 and is therefore used.
    EXPECT_EQ(data.GetTextImageSpace(drawer), 10);
}

} // namespace
