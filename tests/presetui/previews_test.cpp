// The preset rows of the kinds whose presets carry no name: the colour swatch and the gradient
// preview, pixel by pixel on the bitmaps the content keeps, and how a row's content owns them.

#include <gtest/gtest.h>

#include "analyzer/advanced/ZAdvancedSettingsPresets.h"
#include "analyzer/graphs/ZEnvelopeGraph.h"
#include "analyzer/graphs/ZValueToColorEditor.h"
#include "editors/color/ZColorEditor.h"
#include "graphics/ZBitmap.h"
#include "presets/ZKindPresets.h"
#include "tests/presets/PresetTestSupport.h"

namespace {

using presettest::Parse;

// Gives back the bitmap that a row's content holds, or null when the content has no data, its
// userKind is not 2, or the object is not a ZBitmap. The pointer is borrowed: replacing the
// preview or dropping the content can delete the bitmap, so the tests call this afresh after each
// change.
ZBitmap* PreviewOf(const ZContentRef& content) {
    const ZContentData* data = content.Get();
    if (!data || data->userKind != 2) return nullptr;
    // An EXPECT and not an ASSERT, because a fatal gtest assertion returns without a value and so
    // does not compile in a function that returns a pointer.
    EXPECT_EQ(data->image, reinterpret_cast<intptr_t>(data->userObject)) << "shown and owned alike";
    return dynamic_cast<ZBitmap*>(data->userObject);
}

// Runs each case through the content hook of the editor's own preset manager, then compares
// sampled pixels with the expected colour, alpha included.
TEST(PresetPreviews, AColourPresetShowsItsColourAsItIsOrOpaqueBlack) {
    ZColorEditor editor(nullptr, ZString("color"));
    struct Case {
        const char* xml;
        ZColor color;
    };
    // The text is read as red, green, blue, alpha: "FF000080" is red 255 with alpha 0x80 = 128.
    // Six digits leave alpha at 255, as "00FF00" shows.
    const Case cases[] = {
        {"<preset value=\"FF000080\"/>", ZColor(255, 0, 0, 128)},
        {"<preset value=\"00FF00\"/>", ZColor(0, 255, 0, 255)},
        {"<preset/>", ZColor(0, 0, 0, 255)},
        // Longer or non-hexadecimal texts never reach the parser: opaque black.
        {"<preset value=\"FF00008000\"/>", ZColor(0, 0, 0, 255)},
        {"<preset value=\"FF0000zz\"/>", ZColor(0, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        ZXmlItem preset;
        Parse(preset, c.xml);
        ZContentRef content;
        ASSERT_TRUE(editor.presets.FillPresetContent(preset, content, &editor)) << "through the kind's hook";
        ZBitmap* swatch = PreviewOf(content);
        ASSERT_NE(swatch, nullptr);
        // The expected size goes through the editor's style scale, so the test holds at scales
        // other than 1.
        EXPECT_EQ(swatch->GetWidth(), editor.StyleScaleX(48));
        EXPECT_EQ(swatch->GetHeight(), editor.StyleScaleY(24));
        // Samples a grid in place of the whole swatch: at scale 1 these are rows 0, 7, 14 and 21
        // and ten columns from 0 to 45. ASSERT stops at the first wrong pixel and so avoids a
        // flood of messages.
        for (int32_t y = 0; y < swatch->GetHeight(); y += 7)
            for (int32_t x = 0; x < swatch->GetWidth(); x += 5)
                ASSERT_EQ(swatch->GetRow(y)[x], c.color) << x << "," << y;
    }
}

// Follows one content through three previews: first as sole holder, then while a second reference
// shares its block, then alone again after the copy.
TEST(PresetPreviews, AReplacedPreviewDeletesTheOldBitmapAndASharedContentIsCopiedFirst) {
    ZColorEditor editor(nullptr, ZString("color"));
    ZXmlItem red, blue;
    Parse(red, "<preset value=\"FF0000\"/>");
    Parse(blue, "<preset value=\"0000FF\"/>");
    ZContentRef content;
    editor.CreatePresetPreview(red, content, &editor);
    ZContentRef shared = content; // another holder of the same block
    // The block has two holders at this point, so writing blue into it directly would also change
    // the row that `shared` shows. The content has to move to a block of its own first.
    editor.CreatePresetPreview(blue, content, &editor);
    EXPECT_EQ(PreviewOf(shared)->GetRow(0)[0], ZColor(255, 0, 0, 255)) << "the other holder keeps its row";
    EXPECT_EQ(PreviewOf(content)->GetRow(0)[0], ZColor(0, 0, 255, 255));
    // Replacing the content's own preview deletes the previous bitmap (the sanitizer sees it).
    editor.CreatePresetPreview(red, content, &editor);
    // Red again shows that the third call took effect, since the same content was blue one step
    // earlier.
    EXPECT_EQ(PreviewOf(content)->GetRow(0)[0], ZColor(255, 0, 0, 255));
}

// Recomputes the expected picture from a second gradient filled with the five default hues, so the
// check covers both the choice of colours and the way they are blended onto the dotted background.
TEST(PresetPreviews, AGradientPresetWithoutColoursShowsTheFiveHues) {
    ZValueToColor<5> gradient;
    // The editor keeps working on the gradient it is given by pointer, so the gradient is declared
    // first and destroyed last.
    ZValueToColor<5>::Editor editor(nullptr, ZString("gradient"), &gradient);
    ZXmlItem preset;
    Parse(preset, "<preset/>");
    ZContentRef content;
    ASSERT_TRUE(editor.presets.FillPresetContent(preset, content, &editor));
    ZBitmap* picture = PreviewOf(content);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetWidth(), editor.StyleScaleX(200));
    ASSERT_EQ(picture->GetHeight(), editor.StyleScaleY(24));
    EXPECT_EQ(content.Get()->borderX, 1);
    EXPECT_EQ(content.Get()->borderY, 1);
    ZValueToColor<5> hues;
    // Evenly spaced hues falling by 0.2, from 0.8 at the left end to 0 at the right.
    const float expectedHues[5] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    for (int32_t k = 0; k < 5; ++k) {
        hues.colors[k] = ZColor(0, 0, 0, 255);
        hues.colors[k].SetHSVF(expectedHues[k], 1.0f, 0.5f);
    }
    // Each column blends the gradient's colour over the black background with its white dots.
    const int32_t width = picture->GetWidth();
    // Two even and two odd rows, at the top and at the bottom, so rows with dots and rows without
    // are both covered. Row 23 exists only if the scaled height is at least 24.
    for (int32_t y : {0, 1, 22, 23}) {
        for (int32_t x = 0; x < width; ++x) {
            // The position stays below 1: in a picture 200 wide the last column is 199 / 200 =
            // 0.995, so the end of the gradient is approached but not reached.
            const ZColor c = hues.GetColor(double(x) / width);
            // White dots sit where both x and y are odd, one pixel in four; the rest of the
            // background is black.
            const uint8_t under = (x & 1) && (y & 1) ? 255 : 0;
            // The shift divides by 256 and not by 255, so even an opaque full channel loses one
            // step: 255 * 255 >> 8 is 254. The expected value has to round the same way as the
            // picture or the exact comparison fails.
            auto blend = [&](uint8_t v) { return uint8_t((v * c.a + under * (255 - c.a)) >> 8); };
            const ZColor p = picture->GetRow(y)[x];
            ASSERT_EQ(p.r, blend(c.r)) << x << "," << y;
            ASSERT_EQ(p.g, blend(c.g)) << x << "," << y;
            ASSERT_EQ(p.b, blend(c.b)) << x << "," << y;
        }
    }
    // The first column is the first hue (0.8), the last one close to the last (red).
    EXPECT_GT(picture->GetRow(0)[0].b, picture->GetRow(0)[0].g);
    // Limits and not exact values, because the last column still carries a trace of the hue before
    // the last.
    EXPECT_GT(picture->GetRow(0)[width - 1].r, 100);
    EXPECT_LT(picture->GetRow(0)[width - 1].g, 20);
    // A stored colour replaces its hue only.
    ZXmlItem one;
    Parse(one, "<preset Color0=\"00FF00FF\"/>");
    ZContentRef other;
    editor.CreatePresetPreview(one, other, &editor);
    // Two roundings meet here. Reading the gradient turns 255 into 255 * 255 / 256 = 254 for green
    // and for alpha, and blending over black then gives 254 * 254 >> 8 = 252.
    EXPECT_EQ(PreviewOf(other)->GetRow(0)[0].g, uint8_t((uint8_t(255 * 255 / 256) * 254) >> 8));
}

// A lock that records whether it is held, and the envelope holders the hooks see.
struct CountingLock : ZSynchronizer {
    // `depth` is the number of locks held at the moment, `taken` the number ever taken. Together
    // they tell a lock that was released from one that was never used.
    int32_t depth = 0, taken = 0;
    // Never waits and ignores its argument, so it only counts; a second Lock before Unlock shows
    // up as depth 2.
    int32_t Lock(int32_t) override {
        ++depth;
        ++taken;
        return 0;
    }
    void Unlock() override { --depth; }
};

// A minimal holder for ZEnvelopePresetBase: it hands out its own envelope and lock and notes the
// state of the lock at the moment of the notification.
struct EnvelopeHolder : ZEnvelopePresetBase {
    ZEnvelope envelope;
    CountingLock lock;
    int32_t notified = 0;
    // Starts at -1 so that a notification that never came cannot pass for one sent with the lock
    // free, which records 0.
    int32_t depthWhenNotified = -1;
    // The getter is const but its caller needs to change the envelope. The cast is valid because
    // the tests create the holder as a non-const object.
    ZEnvelope* GetEnvelope() const override { return const_cast<ZEnvelope*>(&envelope); }
    ZSynchronizer* GetLock() const override { return const_cast<CountingLock*>(&lock); }
    void NotifyChanged() override {
        ++notified;
        depthWhenNotified = lock.depth;
    }
};

// Stores a two-point shape into a preset, loads it into the holder and reads the counters to check
// the order: lock, load, unlock, notify.
TEST(PresetHooks, AnEnvelopePresetLoadsUnderTheLockAndNotifiesAfterIt) {
    EnvelopeHolder holder;
    holder.envelope.xMin = 0;
    holder.envelope.xMax = 1;
    ZEnvelope stored;
    stored.AddEndPoints(0.25, 0.75);
    ZXmlItem preset;
    preset.SetName("preset");
    stored.Store(ZStoreArchive(ZStoreArchive::Save, &preset));
    // The range the save hook writes beside the shape is not read here.
    preset.SetAttribute("minx", "5");
    // Values that neither envelope has, so a load that took its range from these attributes would
    // show in the xMax check at the end.
    preset.SetAttribute("maxx", "9");
    EXPECT_TRUE(holder.LoadPreset(preset, nullptr));
    EXPECT_EQ(holder.lock.taken, 1);
    EXPECT_EQ(holder.lock.depth, 0);
    EXPECT_EQ(holder.notified, 1);
    EXPECT_EQ(holder.depthWhenNotified, 0) << "notified after the lock was released";
    EXPECT_EQ(holder.envelope.GetPointCount(), stored.GetPointCount());
    EXPECT_EQ(holder.envelope.xMax, stored.xMax);
}

// The analyzer settings window's side of its prefilter presets.
struct PrefilterAnalyzer {
    // `settingsLock` points at the lock in the same object, so a copied PrefilterAnalyzer would
    // still use the lock of its source. The tests keep it in place.
    CountingLock lock;
    ZSynchronizer* settingsLock = &lock;
    ZEnvelope prefiltering;
};
// Stands in for the real window: it shares no base class with it, so the hooks must be templates
// that find `analyzer`, `presets`, Refresh and PostChange by name. Renaming a member here breaks
// their compilation.
struct PrefilterWindow {
    PrefilterAnalyzer owned;
    PrefilterAnalyzer* analyzer = &owned;
    ZPresetManagerBase presets;
    int32_t refreshed = 0, posted = 0, depthAtRefresh = -1;
    // Notes the lock depth on entry, so the test can tell that the refresh ran with the lock free.
    void Refresh() {
        ++refreshed;
        depthAtRefresh = owned.lock.depth;
    }
    void PostChange() { ++posted; }
};

// Saves twice, first with the name prompt cancelled and then answered, and loads the result back.
// The prompt has to come before the lock, or the lock would be held for as long as the user
// thinks.
TEST(PresetHooks, TheAnalyzerPrefilterHooksHoldTheLockOnlyAroundTheStore) {
    ZDialogScript::Reset();
    PrefilterWindow window;
    window.owned.prefiltering.AddEndPoints(0.5, 0.5);
    ZXmlItem preset;
    preset.SetName("preset");
    ZDialogScript::CancelTextPrompt();
    EXPECT_FALSE(ZSaveAnalyzerPrefilterPreset(window, preset, 2, nullptr, false));
    EXPECT_EQ(window.owned.lock.taken, 0) << "a cancelled name takes no lock";
    ZDialogScript::AnswerTextPrompt(ZString("Mine"));
    EXPECT_TRUE(ZSaveAnalyzerPrefilterPreset(window, preset, 2, nullptr, false));
    EXPECT_EQ(window.owned.lock.taken, 1);
    EXPECT_EQ(window.owned.lock.depth, 0);
    EXPECT_EQ(presettest::Str(preset.GetAttribute(ZString("name"), ZString())), "Mine");

    // Empties the envelope, so the two points found after the load can only have come from the
    // preset.
    window.owned.prefiltering = ZEnvelope();
    EXPECT_TRUE(ZLoadAnalyzerPrefilterPreset(window, preset, nullptr));
    EXPECT_EQ(window.owned.prefiltering.GetPointCount(), 2);
    EXPECT_EQ(window.refreshed, 1);
    EXPECT_EQ(window.posted, 1);
    EXPECT_EQ(window.depthAtRefresh, 0);
    // The script is reached through static calls and outlives this test, so nothing queued here
    // may stay for the next one.
    ZDialogScript::Reset();
}

} // namespace
