// The five-colour gradient: its Store, the preview and the gradient editor.
#include <gtest/gtest.h>

#include "analyzer/graphs/ZValueToColorEditor.h"
#include "controls/ZColorSelectButton.h"
#include "core/ZEventTarget.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "io/ZXmlItem.h"
#include "tests/analyzer/graphs/AnalyzerGraphsKit.h"
#include "tests/editors/grapheditor/GraphTestKit.h"

namespace {

// Checks the five-colour gradient from its stored form up to the editor that changes it. Colours
// go out and come back as hex attributes of an XML item, and the editor's presets travel through
// that same form. The preview is painted into small bitmaps and read back pixel by pixel, with the
// expected bytes worked out from the blend's rounding. Changes reach handlers through the global
// event queue, so a test runs ExecuteEvents before it looks at a count.
TEST(Gradient, StoreWritesEightDigitsAndKeepsAbsentColours) {
    ZValueToColor<5> g = StartingGradient();
    ZXmlItem saved;
    g.Store(ZStoreArchive(ZStoreArchive::Save, &saved));
    EXPECT_EQ(Utf8(saved.GetAttribute(ZString("Color1"), ZString())), "00000080");
    EXPECT_EQ(Utf8(saved.GetAttribute(ZString("Color4"), ZString())), "FF0000FF");

    ZValueToColor<5> loaded;
    loaded.colors[3] = ZColor(1, 2, 3, 4);
    ZXmlItem item;
    item.SetAttribute(ZString("Color0"), ZString("10203040"));
    item.SetAttribute(ZString("Color1"), ZString("A0B0C0")); // six digits: opaque
    loaded.Store(ZStoreArchive(ZStoreArchive::Load, &item));
    EXPECT_EQ(loaded.colors[0].GetValue(), ZColor(0x10, 0x20, 0x30, 0x40).GetValue());
    EXPECT_EQ(loaded.colors[1].GetValue(), ZColor(0xA0, 0xB0, 0xC0, 255).GetValue());
    EXPECT_EQ(loaded.colors[3].GetValue(), ZColor(1, 2, 3, 4).GetValue());

    // A second load into the same gradient over the saved one gives the saved colours back.
    loaded.Store(ZStoreArchive(ZStoreArchive::Load, &saved));
    // Absent attributes leave a colour as it was, so equality here also proves that Save wrote
    // Color3: otherwise the (1, 2, 3, 4) set above would have survived.
    EXPECT_TRUE(loaded == g);
}

TEST(Gradient, PreviewShowsTheDotsThroughTransparencyAndCountsFromTheReference) {
    // Red with alpha 0: if the preview ignored alpha, the red would show up in the pixels read
    // below.
    ZValueToColor<5> clear;
    for (ZColor& c : clear.colors)
        c = ZColor(255, 0, 0, 0);
    ZBitmap b(20, 10);
    b.Fill(ZColor(9, 9, 9, 255));
    ZDrawerToZBitmap drawer(&b);
    const ZRect rect{2, 2, 17, 7};
    ZDrawGradientPreview(drawer, &clear, rect, rect);
    // A colour of alpha 0 blends nothing in (the blend keeps 255 x 255 / 256 of the dot).
    EXPECT_EQ(b.GetRow(3)[3].GetValue(), ZColor(254, 254, 254, 255).GetValue());
    // The pattern counts from the rect's corner at (2, 2): the pixel at (3, 3) is one step in on
    // both axes and takes a dot, while its neighbours to the right and above are black.
    EXPECT_EQ(b.GetRow(3)[4].GetValue(), ZColor(0, 0, 0, 255).GetValue());
    EXPECT_EQ(b.GetRow(2)[3].GetValue(), ZColor(0, 0, 0, 255).GetValue());
    EXPECT_EQ(b.GetRow(1)[3].GetValue(), ZColor(9, 9, 9, 255).GetValue()); // outside untouched

    // Without a gradient only the pattern; with an inset, the first column is the colour at 4 / width.
    ZValueToColor<5> ramp;
    ramp.colors[0] = ZColor(0, 0, 0, 255);
    ramp.colors[1] = ZColor(255, 255, 255, 255);
    for (int i = 2; i < 5; ++i)
        ramp.colors[i] = ZColor(255, 255, 255, 255);
    ZBitmap wide(100, 10);
    ZDrawerToZBitmap on(&wide);
    const ZRect whole{0, 0, 99, 9}, inset{4, 4, 95, 5};
    ZDrawGradientPreview(on, &ramp, whole, inset);
    // Each colour spans 0.2 of the range, so 0.04 lies a fifth of the way from black to white. The
    // blend onto the pattern then scales the result by 255 / 256 once more.
    const ZColor expected = ramp.GetColor(4 / 100.0);
    EXPECT_EQ(wide.GetRow(4)[4].r, expected.r * 255 >> 8);
    // Counted from the inset's own left edge, this column would be position 0 and therefore black.
    // A value above 0 shows that the whole rect is the reference.
    EXPECT_GT(wide.GetRow(4)[4].r, 0);
}

struct ChangeCounter : ZEventTarget {
    int count = 0;
    void OnChange(ZOnNotifyParams*) { ++count; }
};

TEST(Gradient, EditorOwnsItsPresetsAndForwardsEachChangeOnce) {
    GraphTestStyle style;
    ZValueToColor<5> g = StartingGradient();
    ZValueToColor<5>::Editor editor(nullptr, ZString("Colors"), &g);
    editor.SetStyle(&style);
    int32_t w = 0, h = 0;
    editor.GetContentSize(w, h);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 24);
    EXPECT_EQ(Utf8(editor.presets.name), "ZValueToColor5");
    EXPECT_EQ(editor.presets.GetOwner(), &editor);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(editor.buttons[i], nullptr);
        EXPECT_EQ(Utf8(editor.buttons[i]->name), std::to_string(i));
    }
    ChangeCounter counter;
    editor.onChange.AddHandler(&counter, &ChangeCounter::OnChange);
    // The counter is already attached and is not reset afterwards, so the count of 1 expected
    // below also shows that setting up the editor raised no change.
    ZGlobalEventProcessor.ExecuteEvents();

    // A button bound to colour 2.
    editor.buttons[2]->SetColor(ZColor(1, 2, 3, 255));
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(g.colors[2].GetValue(), ZColor(1, 2, 3, 255).GetValue());
    EXPECT_EQ(counter.count, 1);

    // A preset: the gradient's Store, and one change.
    ZXmlItem preset;
    EXPECT_TRUE(editor.SavePreset(preset, 0, nullptr, false));
    EXPECT_EQ(Utf8(preset.GetAttribute(ZString("Color2"), ZString())), "010203FF");
    // Six digits again, this time through the preset path: the missing alpha must come out as 255.
    preset.SetAttribute(ZString("Color4"), ZString("00FF00"));
    EXPECT_TRUE(editor.presets.LoadPresetItem(preset, nullptr));
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(g.colors[4].GetValue(), ZColor(0, 255, 0, 255).GetValue());
    // The load replaces the whole gradient, yet the count goes from 1 to 2 and not up by one for
    // each colour.
    EXPECT_EQ(counter.count, 2);

    // Without a gradient the hooks store and load nothing.
    ZValueToColor<5>::Editor empty(nullptr, ZString("none"), nullptr);
    ZXmlItem nothing;
    EXPECT_FALSE(empty.SavePreset(nothing, 0, nullptr, true));
    // The preset is the one that loaded successfully above, so the refusal comes from the null
    // gradient and not from the data.
    EXPECT_FALSE(empty.LoadPreset(preset, nullptr));
    ZGlobalEventProcessor.ExecuteEvents();
}

TEST(Gradient, EditorPaintsThePreviewInsetByFour) {
    GraphTestStyle style;
    ZValueToColor<5> g;
    // With five equal colours the result does not depend on the column, so the checks below test
    // position and blending alone.
    for (ZColor& c : g.colors)
        c = ZColor(200, 100, 50, 255);
    ZValueToColor<5>::Editor editor(nullptr, ZString("Colors"), &g);
    editor.SetStyle(&style);
    editor.sizeX = 96;
    editor.sizeY = 24;
    editor.Place();
    ZBitmap b(96, 24);
    b.Fill(ZColor(255, 255, 255, 255));
    ZDrawerUsingStyle drawer(&editor, &style, &b);
    editor.PaintContent(drawer);
    const ZRect& c = editor.clientRect;
    // GetColor turns 200 into 200 x 255 / 256 = 199 and alpha 255 into 254, and the blend gives
    // 199 x 254 / 256 = 197. One row higher the white fill must remain, which fixes the inset at
    // four.
    EXPECT_EQ(b.GetRow(c.top + 4)[c.left + 4].r, 199 * 254 >> 8);
    EXPECT_EQ(b.GetRow(c.top + 3)[c.left + 4].r, 255);
    ZGlobalEventProcessor.ExecuteEvents();
}

} // namespace
