// The envelope graph's presets: what the save hook writes, and the preview of a preset row with
// its frame, its curve and the presets it refuses.

#include <gtest/gtest.h>

#include <cmath>

#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "graphics/ZBitmap.h"
#include "gui/ZControl.h"
#include "gui/control/ZRenderer.h"
#include "presets/ZKindPresets.h"
#include "tests/presets/PresetTestSupport.h"

namespace {

using presettest::Compact;
using presettest::Parse;

// Saves an envelope graph's shape as a preset item, loads it back and draws previews of preset
// items, first through the graph itself and then through its preset manager. A preview arrives as
// a bitmap inside a content reference, and this helper takes it out, giving null when there is no
// content or it holds something else. The tests share a fixture whose envelope spans 0 to 2 by -1
// to 1; a preset is previewed when its ranges agree with the envelope's.
ZBitmap* PreviewOf(const ZContentRef& content) {
    const ZContentData* data = content.Get();
    return data && data->userKind == 2 ? dynamic_cast<ZBitmap*>(data->userObject) : nullptr;
}

// The graph points at the envelope and the lock, so it is declared after them and destroyed before
// them.
struct PresetFixture {
    PresetFixture() {
        envelope.xMin = 0;
        envelope.xMax = 2;
        envelope.yMin = -1;
        envelope.yMax = 1;
        graph.SetEnvelope(&envelope);
        graph.lock = &lock;
    }
    ZEnvelope envelope;
    ZLock lock;
    ZEnvelopeGraph graph;
    ZControl control{nullptr, ZString("Presets")};
};

TEST(EnvelopePresets, SaveWritesTheRangesThenTheShapeIntoOneItem) {
    PresetFixture f;
    // Puts a point at each end of the x range, giving (0, -1) and (2, 1).
    f.envelope.AddEndPoints(-1, 1);
    f.envelope.DrawingMode = 1;
    ZXmlItem item;
    item.SetName("preset");
    item.SetAttribute(ZString("name"), ZString("Ramp"));
    ASSERT_TRUE(f.graph.SavePreset(item));
    // Attributes at their default are left out: the first point has no x because it is 0. The
    // ranges and the drawing mode join the name that was already on the item.
    EXPECT_EQ(Compact(item),
              "<preset DrawingMode=\"1\" maxx=\"2\" maxy=\"1\" minx=\"0\" miny=\"-1\" name=\"Ramp\">"
              "<Point Flags=\"13\" y=\"-1\"/><Point Flags=\"13\" x=\"2\" y=\"1\"/></preset>");
    // Loaded back over other points: the shape returns, the ranges stay the envelope's.
    f.envelope.points.clear();
    f.envelope.DrawingMode = 0;
    ASSERT_TRUE(f.graph.LoadPreset(item, nullptr));
    ASSERT_EQ(f.envelope.GetPointCount(), 2);
    EXPECT_EQ(f.envelope.points[1].x, 2.0);
    EXPECT_EQ(f.envelope.DrawingMode, 1);
}

TEST(EnvelopePresets, APreviewShowsTheCurveInsideAFaintFrame) {
    PresetFixture f;
    ZXmlItem item;
    Parse(item, "<preset minx=\"0\" maxx=\"2\" miny=\"-1\" maxy=\"1\"><Point y=\"-1\" Flags=\"13\"/>"
                "<Point x=\"2\" y=\"1\" Flags=\"13\"/></preset>");
    ZContentRef content;
    ASSERT_TRUE(f.graph.CreatePresetPreview(item, content, &f.control));
    ZBitmap* preview = PreviewOf(content);
    ASSERT_NE(preview, nullptr);
    // The side is 48 units scaled by the control's style, so the pixel positions below are derived
    // from the actual size.
    ASSERT_EQ(preview->GetWidth(), f.control.StyleScaleX(48));
    ASSERT_EQ(preview->GetHeight(), f.control.StyleScaleY(48));
    ZDrawerUsingStyle drawer(&f.control, f.control.GetStyle());
    ZColor frame = drawer.GetColor(7);
    // Cuts the alpha to about an eighth: 255 becomes 256 >> 3 = 32. The sum is computed as int, so
    // adding 1 to 255 does not wrap.
    frame.a = uint8_t((frame.a + 1) >> 3);
    const int32_t w = preview->GetWidth(), h = preview->GetHeight();
    for (const ZPoint p :
         {ZPoint{0, 0}, ZPoint{w - 1, 0}, ZPoint{0, h - 1}, ZPoint{w - 1, h - 1}, ZPoint{w / 2, 0}})
        EXPECT_EQ(preview->GetRow(p.y)[p.x], frame) << p.x << "," << p.y;
    // The ramp climbs from bottom left to top right, so at a quarter of the width it is near three
    // quarters of the height, far below this pixel.
    EXPECT_EQ(preview->GetRow(h / 4)[w / 4].a, 0) << "above the ramp is clear";
    // The ramp crosses the middle: some pixel of the middle rows near the middle column is drawn.
    int32_t drawn = 0;
    // Searches a 7 by 7 block instead of one pixel, so rounding of the curve by a pixel or so does
    // not matter.
    for (int32_t y = h / 2 - 3; y <= h / 2 + 3; ++y)
        for (int32_t x = w / 2 - 3; x <= w / 2 + 3; ++x)
            drawn += preview->GetRow(y)[x].a != 0;
    EXPECT_GT(drawn, 0);
}

TEST(EnvelopePresets, PresetsOfOtherRangesGetNoPreview) {
    PresetFixture f;
    // The first two cases name no maxy and pass, while the text 0.333333 differs from 1/3 and is
    // refused.
    f.envelope.yMax = 1.0 / 3; // no six-decimal text reads back as this
    struct Case {
        const char* xml;
        bool shown;
    };
    // The comparison leaves no room for 2.000001 against 2. Text that is not a finite number is
    // refused too, including 1e400, which is too large for a double.
    const Case cases[] = {
        {"<preset/>", true}, // a missing range is the current one
        {"<preset minx=\"0\" maxx=\"2\"/>", true},
        {"<preset maxx=\"2.000001\"/>", false},
        {"<preset maxx=\"3\"/>", false},
        {"<preset miny=\"0\"/>", false},
        {"<preset maxy=\"0.333333\"/>", false},
        {"<preset maxx=\"nan\"/>", false},
        {"<preset maxx=\"inf\"/>", false},
        {"<preset maxx=\"1e400\"/>", false},
    };
    for (const Case& c : cases) {
        ZXmlItem item;
        Parse(item, c.xml);
        ZContentRef content;
        EXPECT_EQ(f.graph.CreatePresetPreview(item, content, &f.control), c.shown) << c.xml;
        // Checks the content as well as the result: a refused preset must not leave a bitmap
        // behind.
        EXPECT_EQ(PreviewOf(content) != nullptr, c.shown) << c.xml;
    }
}

TEST(EnvelopePresets, TheManagerSavesAndPreviewsThroughTheGraph) {
    PresetFixture f;
    f.envelope.AddEndPoints(0, 1);
    ZEnvelopeGraphPresetManager manager;
    // Attach ties the manager to the graph and to the control it refreshes; saving and previewing
    // below reach the envelope through that link.
    manager.Attach(&f.graph, &f.control);
    EXPECT_EQ(presettest::Str(manager.name), "zenvelope");
    EXPECT_EQ(manager.GetOwner(), &f.graph);
    EXPECT_EQ(manager.refreshControl, &f.control);
    ZXmlItem item;
    item.SetName("preset");
    // Stops here if the hook is not set, since the next line calls through it.
    ASSERT_NE(manager.kind->save, nullptr);
    EXPECT_TRUE(manager.kind->save(manager, item, 0, &f.control, true));
    EXPECT_EQ(presettest::Str(item.GetAttribute(ZString("maxx"), ZString())), "2");
    ZContentRef content;
    // The item just saved carries the envelope's own ranges, so they agree and the preview is
    // made.
    EXPECT_TRUE(manager.FillPresetContent(item, content, &f.control));
    EXPECT_NE(PreviewOf(content), nullptr);
}

} // namespace
