// The frequency areas graph: its rows, drawing and its document.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "analyzer/graphs/ZAreasGraph.h"
#include "controls/ZZoomer.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "tests/editors/grapheditor/GraphTestKit.h"
#include "values/ZValueUnits.h"

namespace {

using Areas = ZAreasGraphT<ZValueFrequencyLog>;

// Records the fills, frames and texts the graph draws.
struct Drawn {
    // Entries pair up by index: fillColors[i] belongs to fills[i], and frameColors[i] to
    // frames[i].
    std::vector<ZRect> fills, frames;
    std::vector<ZColor> fillColors, frameColors;
    std::vector<std::string> texts;
};

// Fills are recorded and also passed on to the bitmap, while frames and texts are only recorded.
// Rectangles are kept as the graph passes them, before any clipping further down, which lets a
// test look at coordinates outside the view.
class RecordingDrawer : public ZDrawerUsingStyle, public Drawn {
public:
    using ZDrawerUsingStyle::ZDrawerUsingStyle;
    void FillRectangle(const ZRect& r, ZColor c, ZColorOp op) override {
        fills.push_back(r);
        fillColors.push_back(c);
        ZDrawerUsingStyle::FillRectangle(r, c, op);
    }
    void Rectangle(const ZRect& r, ZColor c, ZColorOp op) override {
        frames.push_back(r);
        frameColors.push_back(c);
    }
    int32_t AlignedTextOut(ZFont* font, int32_t l, int32_t t, int32_t r, int32_t b, const ZString& text,
                           uint8_t flags, ZColor color, ZColorOp op) override {
        texts.push_back(Utf8(text));
        return 1;
    }
};

// The limits are base-10 logarithms of the frequency, so 100 Hz is passed as 2. The returned
// pointer refers to the item held in the graph's list, so a test can alter it after adding it.
Areas::Item* AddItem(Areas& g, const char* name, double lo, double hi, int32_t row, int32_t height = 1) {
    auto* item = new Areas::Item();
    item->name = ZString(name);
    item->minimum.SetValue(lo);
    item->maximum.SetValue(hi);
    item->row = row;
    item->height = height;
    g.items.items.Add(item);
    return item;
}

struct AreasFixture : EditorFixture {
    Areas graph;
    ZBitmap target{300, 200};
    AreasFixture() { editor.AddGraph(&graph, false); }
    // A new drawer for each call starts with empty records. Returning it as Drawn copies just the
    // recorded part, which therefore outlives the drawer.
    Drawn Draw() {
        RecordingDrawer drawer(&editor, &style, &target);
        graph.Paint(editor, drawer);
        return drawer;
    }
};

// The length comes from the stream, so comparisons cover every byte written and need no
// terminating zero.
std::string Written(ZXmlItem& item) {
    ZMemoryStream stream;
    item.WriteToStream(stream, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

ZXmlItem* Parse(ZXmlItem& root, const std::string& text) {
    ZMemoryStream stream;
    stream.Write(text.data(), int32_t(text.size()));
    // Writing leaves the position at the end of the text, so without going back to the start the
    // load would find nothing to read.
    stream.Seek(0, ZStream::FromStart);
    root.LoadFromStream(stream);
    return &root;
}

void Load(Areas& g, const std::string& text) {
    ZXmlItem root;
    Parse(root, text);
    g.Store(ZStoreArchive(ZStoreArchive::Load, &root));
}

// The graph fills in an element it is given, so the element's name has to be set here.
std::string Save(Areas& g) {
    ZXmlItem root;
    root.SetName(ZString("Areas"));
    g.Store(ZStoreArchive(ZStoreArchive::Save, &root));
    return Written(root);
}

TEST(AreasGraph, MaximizeRowsIsOnUntilADocumentLacksIt) {
    Areas g;
    EXPECT_EQ(g.maximizeRows, 1);
    EXPECT_EQ(g.rowHeight, 20);
    EXPECT_EQ(g.alpha, 0.5);
    Areas::Item item;
    // 39 is 32 + 4 + 2 + 1. The two lowest bits are the ones the document stores as Enabled, so a
    // new item starts with both set.
    EXPECT_EQ(item.GetFlags(), 39u);
    EXPECT_EQ(Utf8(item.name), "Undefined");
    EXPECT_EQ(item.color.GetValue(), ZColor(255, 0, 0, 100).GetValue());
    Load(g, "<Areas/>");
    EXPECT_EQ(g.maximizeRows, 0);
    Load(g, "<Areas MaximizeRows=\"1\" FromTop=\"2\"/>");
    EXPECT_EQ(g.maximizeRows, 1);
    // The attribute held 2: a nonzero switch is stored as 1.
    EXPECT_EQ(g.fromTop, 1);
}

TEST(AreasGraph, RowsFillTheHeightInvertAndSkipDisabled) {
    AreasFixture f;
    const ZRect a = f.editor.graphArea;
    const double lo = std::log10(100.0), hi = std::log10(1000.0);
    AddItem(f.graph, "two", lo, hi, 2);
    AddItem(f.graph, "three", lo, hi, 3);
    AddItem(f.graph, "four", lo, hi, 4);
    // Were this row counted, the used rows would run from 2 to 9 and the height would be split in
    // eight instead of three.
    Areas::Item* off = AddItem(f.graph, "off", lo, hi, 9);
    off->ClearFlag(3);
    Drawn d = f.Draw();
    ASSERT_EQ(d.fills.size(), 3u); // the disabled item is neither drawn nor counted
    const double pitch = (a.bottom - a.top) / 3.0;
    EXPECT_EQ(d.fills[0].bottom, a.bottom);
    EXPECT_EQ(d.fills[0].top, a.bottom - int32_t(std::floor(pitch + 0.5)));
    EXPECT_EQ(d.fills[2].top, a.top);
    EXPECT_EQ(d.texts, (std::vector<std::string>{"two", "three", "four"}));

    f.graph.invertRows = 1; // the lowest used row becomes the highest
    d = f.Draw();
    EXPECT_EQ(d.fills[0].top, a.top);
    EXPECT_EQ(d.fills[2].bottom, a.bottom);

    f.graph.invertRows = 0;
    f.graph.maximizeRows = 0; // rows of 20 pixels from the bottom edge, row 2 at 40..60
    d = f.Draw();
    EXPECT_EQ(d.fills[0].bottom, a.bottom - 40);
    EXPECT_EQ(d.fills[0].top, a.bottom - 60);
    // The same offsets are now measured from the top edge: row 2 starts at 2 x 20 = 40 and ends at
    // 60.
    f.graph.fromTop = 1;
    d = f.Draw();
    EXPECT_EQ(d.fills[0].top, a.top + 40);
    EXPECT_EQ(d.fills[0].bottom, a.top + 60);

    // Nothing shown: nothing drawn.
    for (Areas::Item* item : f.graph.items.items)
        item->ClearFlag(3);
    // Filling the height divides it by the number of used rows, and here there are none.
    f.graph.maximizeRows = 1;
    EXPECT_TRUE(f.Draw().fills.empty());
}

TEST(AreasGraph, ColumnsColoursAndReversedLimits) {
    AreasFixture f;
    const ZRect a = f.editor.graphArea;
    const double lo = std::log10(200.0), hi = std::log10(2000.0);
    // The higher frequency is passed as the minimum. The rectangle must still run from left to
    // right, so the graph has to order the limits itself.
    Areas::Item* item = AddItem(f.graph, "reversed", hi, lo, 0);
    item->color = ZColor(40, 200, 40, 255);
    Drawn d = f.Draw();
    ASSERT_EQ(d.fills.size(), 1u);
    // The axis covers three decades from 20 Hz, which puts 200 Hz at one third of the width and
    // 2000 Hz at two thirds. The cast drops the fraction, as the expected columns require.
    auto column = [&](double v) { return int32_t(a.left + (a.right - a.left) * (v - std::log10(20.0)) / 3); };
    EXPECT_EQ(d.fills[0].left, column(lo));
    EXPECT_EQ(d.fills[0].right, column(hi));
    // Fill alpha (127 x 256) / 256; outline value lowered by 180, alpha 127.
    EXPECT_EQ(d.fillColors[0].a, (127 * 256) / 256);
    EXPECT_EQ(d.frameColors[0].a, 127);
    uint8_t h, s, v;
    d.frameColors[0].GetHSV(h, s, v);
    // The HSV value is the largest of the colour's components, 200 for (40, 200, 40), which leaves
    // 20 for the outline.
    EXPECT_EQ(v, 200 - 180);
    // Zoomed, the columns follow the visible range.
    f.editor.visibleX[0] = 0.25;
    f.editor.visibleX[1] = 0.75;
    d = f.Draw();
    // The item's maximum is its lower limit here, 200 Hz at 1/3 of the axis. With 0.25 to 0.75
    // visible it lands at (1/3 - 0.25) / 0.5, a sixth of the width.
    const double p = item->maximum.Get01();
    EXPECT_EQ(d.fills[0].left, int32_t(a.left + (a.right - a.left) * (p - 0.25) / 0.5));
}

TEST(AreasGraph, DocumentFieldsAndLimits) {
    Areas g;
    // Each field is pushed past a limit: rows are held to 0..16, heights to 1..16, the row height
    // to 2..64 and alpha to at most 1. 1e999 overflows a double and stands for a value that is not
    // finite.
    Load(g, "<Areas RowHeight=\"1000\" Alpha=\"2\">"
            "<Item Enabled=\"2\" Color=\"00FF00\" Row=\"-4\" Height=\"0\" Name=\"a\"/>"
            "<Item Enabled=\"0\" Row=\"40\" Height=\"99\"><Min value=\"2\"/><Max value=\"3\"/></Item>"
            "<Item Enabled=\"3\" Color=\"11223344\" Height=\"1e999\" Row=\"-1e999\"/>"
            "</Areas>");
    ASSERT_EQ(g.items.items.GetCount(), 3);
    Areas::Item* a = g.items.items[0];
    EXPECT_EQ(a->GetFlags() & 3, 2u);
    EXPECT_TRUE(a->IsShown());
    EXPECT_EQ(a->color.GetValue(), ZColor(0, 255, 0, 255).GetValue()); // six digits: opaque
    EXPECT_EQ(a->row, 0);
    EXPECT_EQ(a->height, 1);
    Areas::Item* b = g.items.items[1];
    EXPECT_FALSE(b->IsShown());
    EXPECT_EQ(b->color.GetValue(), ZColor(0, 0, 0, 255).GetValue()); // no colour: opaque black
    EXPECT_EQ(b->row, 16);
    EXPECT_EQ(b->height, 16);
    EXPECT_EQ(Utf8(b->name), "Undefined");
    EXPECT_EQ(b->minimum.GetValue(), 2);
    Areas::Item* c = g.items.items[2];
    EXPECT_EQ(c->color.GetValue(), ZColor(0x11, 0x22, 0x33, 0x44).GetValue());
    EXPECT_EQ(c->height, 1); // not finite: the field's value before
    EXPECT_EQ(c->row, 0);
    EXPECT_EQ(g.rowHeight, 64);
    EXPECT_EQ(g.alpha, 1);
    // Loading into the same graph replaces its contents: the three items are gone. Alpha was 1
    // after the first document, yet the infinite value gives 0.5, the value of a new graph.
    Load(g, "<Areas RowHeight=\"0\" Alpha=\"1e999\"/>");
    EXPECT_EQ(g.rowHeight, 2);
    EXPECT_EQ(g.alpha, 0.5);
    EXPECT_EQ(g.items.items.GetCount(), 0);
}

TEST(AreasGraph, StoreRoundTripsByteForByte) {
    Areas g;
    AddItem(g, "Kick", std::log10(40.0), std::log10(120.0), 0);
    // The ampersand and quotes have to be escaped in the XML and restored on loading for the texts
    // to match.
    Areas::Item* voice = AddItem(g, "Voice & \"air\"", std::log10(300.0), std::log10(3400.0), 1, 2);
    voice->color = ZColor(10, 20, 30, 40);
    // Replaces just the two Enabled bits with 1 and leaves the other flags alone.
    voice->SetFlags((voice->GetFlags() & ~3u) | 1u);
    g.rowHeight = 24;
    g.invertRows = 1;
    g.alpha = 0.375;
    const std::string first = Save(g);
    EXPECT_NE(first.find("InvertRows=\"1\""), std::string::npos);
    EXPECT_NE(first.find("Enabled=\"1\""), std::string::npos);
    Areas h;
    // The second graph starts from defaults, so a setting changed above that loading failed to
    // restore would alter its saved text.
    Load(h, first);
    EXPECT_EQ(Save(h), first);
    // A second save into one element writes the same, not the items twice.
    ZXmlItem root;
    root.SetName(ZString("Areas"));
    h.Store(ZStoreArchive(ZStoreArchive::Save, &root));
    h.Store(ZStoreArchive(ZStoreArchive::Save, &root));
    EXPECT_EQ(Written(root), first);
}

TEST(AreasGraph, EqualizerDocumentsLoadAndSaveBackUnchanged) {
    const std::string folder = std::string(VANDREL_SOURCE_DIR) + "/tests/equalizer/data";
    int32_t documents = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".xml") continue;
        ZXmlItem root;
        root.LoadFromFile(ZString::Copy8Bit(entry.path().string().c_str()));
        ZXmlItem* areas = root.FindSubItem(ZString("Areas"));
        if (!areas) continue;
        ++documents;
        // The text has to be taken before the save, which writes back into this same element.
        const std::string before = Written(*areas);
        Areas g;
        g.Store(ZStoreArchive(ZStoreArchive::Load, areas));
        g.Store(ZStoreArchive(ZStoreArchive::Save, areas));
        EXPECT_EQ(Written(*areas), before) << entry.path();
    }
    // Files without an Areas element are skipped, so an empty or wrong folder would otherwise pass
    // without comparing anything.
    EXPECT_GT(documents, 0);
}

} // namespace

namespace {

// Zoomed in as far as the zoom bars go, an area that spans the view still covers it, and one
// beside the view stays beside it.
TEST(AreasGraph, DeepZoomKeepsAreasAcrossAndBesideTheView) {
    AreasFixture f;
    f.graph.maximizeRows = 0;
    AddItem(f.graph, "Across", std::log10(20.0), std::log10(20000.0), 0);
    // 15000 Hz lies at about 0.96 of the axis, well to the right of a view around its middle.
    AddItem(f.graph, "Right", std::log10(15000.0), std::log10(20000.0), 1);
    // If 1e-8 of the axis fills a view 100 pixels wide, an edge half the axis away lies 5e9 pixels
    // off, more than an int32_t holds. Wrapping round there could put an edge on the wrong side of
    // the view.
    f.editor.GetZoomerX()->SetView(0, 1, 0.5, 1e-8);
    f.editor.UpdateFromZoom();
    const Drawn d = f.Draw();
    const ZRect& area = f.editor.graphArea;
    ASSERT_EQ(d.fills.size(), 2u);
    EXPECT_LE(d.fills[0].left, area.left);
    EXPECT_GE(d.fills[0].right, area.right);
    EXPECT_GT(d.fills[1].left, area.right);
    // The real drawer clips those rectangles and texts.
    const ZBitmap picture = f.Paint();
    // With fixed rows, row 0 takes the 20 pixels above the bottom edge, so this pixel lies inside
    // the area that spans the view and cannot stay white.
    EXPECT_NE(picture.GetRow(area.bottom - 2)[area.left + 2].GetValue(), 0xFFFFFFFFu);
}

} // namespace
