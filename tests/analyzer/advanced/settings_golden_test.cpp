// The analyzer's settings window as a user sees it, drawn in the "Silver" look on the headless
// back end: it opens at the size its controls need, and both variants with plain value rows
// (kind 0) and knobs (kind 1) match their reviewed pictures.

#include <gtest/gtest.h>

#include <string>

#include "analyzer/advanced/ZAdvancedSettings.h"
#include "io/ZXmlItem.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/analyzer/advanced/AdvancedKit.h"
#include "tests/editors/EditorWindowShot.h"
#include "tests/gui/support/TextFit.h"

namespace {

using AdvancedSettingsGolden = EditorWindowShotTest;

// Every shown control under parent lies whole inside it, at least at its measured size.
void ExpectShownWhole(ZControl* parent, const std::string& path) {
    for (ZControl* c : parent->GetChildren()) {
        if (!c->visible || c->overlay) continue;
        const ZBuffer b = c->GetName().ToUTF8();
        const std::string at =
            path + "/" + std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
        SCOPED_TRACE(at);
        EXPECT_GE(c->posX, 0);
        EXPECT_GE(c->posY, 0);
        EXPECT_LE(c->posX + c->sizeX, parent->sizeX);
        EXPECT_LE(c->posY + c->sizeY, parent->sizeY);
        EXPECT_GE(c->sizeX, c->minSizeX);
        EXPECT_GE(c->sizeY, c->minSizeY);
        ExpectShownWhole(c, at);
    }
}

ZControl* Find(ZControl* root, const char* name) {
    for (ZControl* c : root->GetChildren()) {
        if (ZString::Compare(c->GetName(), ZString(name)) == 0) return c;
        if (ZControl* d = Find(c, name)) return d;
    }
    return nullptr;
}

// Each variant at each value-control kind, slot 1 switched on beside slot 0, its window shown at
// the size it opens with.
template <class F>
void ForEachShownVariant(F&& check) {
    for (bool full : {false, true})
        for (int kind : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "full " << full << " kind " << kind);
            Advanced a;
            a.SetValueControlKind(&kind);
            a.slots[1].enabled = true;
            a.slots[1].peaks = true;
            Advanced::ZAdvancedSettings w(ZString("AnalyzerSettings"), &a, full);
            w.ShowWindow();
            check(w,
                  std::string(full ? "settings_full" : "settings_reduced") + "_kind" + std::to_string(kind));
            w.HideWindow();
        }
}

TEST_F(AdvancedSettingsGolden, ThePanelsOpenWithEveryRowAndLabelWhole) {
    Look("Silver.zrf");
    ForEachShownVariant([](Advanced::ZAdvancedSettings& w, const std::string&) {
        for (const char* panel : {"Basic", "Appearance", "Sonogram"}) {
            ZControl* p = Find(&w, panel);
            ASSERT_NE(p, nullptr);
            ExpectShownWhole(p, panel);
        }
        // Five rows of the basic grid at least: the check boxes, value rows and switchers.
        EXPECT_GE(Find(&w, "Basic")->sizeY, 5 * Find(&w, "ChannelMode")->sizeY / 2);
    });
}

// The user's style scale changes while the window is open, and the window opens at a scale: its
// panels keep every control whole at each scale, and the window comes back to its size at 1. The
// screen is one that holds the window at three times its size (a window never grows past the
// work area, so on a smaller screen it is laid out at the work area's size).
TEST_F(AdvancedSettingsGolden, EveryControlStaysWholeAtEachStyleScale) {
    Win32SetMonitors({{{0, 0, 7680, 4320}, {0, 0, 7680, 4280}}});
    struct ResetMonitors {
        ~ResetMonitors() { Win32ResetMonitors(); }
    } resetMonitors;
    Look("Silver.zrf");
    auto scale = [&](const char* factor) {
        ZXmlItem settings;
        settings.SetAttribute("ResizeX", factor);
        settings.SetAttribute("ResizeY", factor);
        style.ZBaseStyle::SelectStyle(settings);
        style.LoadStyle(root);
        root->RestyleWindows(&style);
        Dispatch();
    };
    Advanced a;
    Advanced::ZAdvancedSettings w(ZString("AnalyzerSettings"), &a, true);
    w.ShowWindow();
    const int32_t width = w.sizeX, height = w.sizeY;
    for (const char* factor : {"1.5", "2", "3"}) {
        SCOPED_TRACE(factor);
        scale(factor);
        EXPECT_GT(w.sizeX, width);
        ExpectShownWhole(&w, "window");
        // Drawn at the new size, every text fits: a value area measured at the old size would
        // cut its text at the larger one.
        w.Invalidate();
        Dispatch();
        textfit::ExpectFits(std::string("the open window at scale ") + factor);
        Advanced::ZAdvancedSettings opened(ZString("AnalyzerSettings"), &a, true);
        opened.ShowWindow();
        ExpectShownWhole(&opened, "opened");
        opened.Invalidate();
        Dispatch();
        textfit::ExpectFits(std::string("the window opened at scale ") + factor);
        opened.HideWindow();
    }
    scale("1");
    EXPECT_EQ(w.sizeX, width);
    EXPECT_EQ(w.sizeY, height);
    ExpectShownWhole(&w, "window");
    w.HideWindow();
}

TEST_F(AdvancedSettingsGolden, BothVariantsAtBothKinds) {
    Look("Silver.zrf");
    ForEachShownVariant([this](Advanced::ZAdvancedSettings& w, const std::string& name) {
        ZBitmap shown = Shoot(w, w.sizeX, w.sizeY);
        ExpectGolden(shown, "tests/analyzer/advanced/golden", name + ".png");
    });
}

// The prefilter page: the depth row and the envelope's editor with the shapes' preset bar.
TEST_F(AdvancedSettingsGolden, ThePrefilterPage) {
    Look("Silver.zrf");
    Advanced a;
    a.prefiltering.points[0].y = -12;
    Advanced::ZAdvancedSettings w(ZString("AnalyzerSettings"), &a, true);
    dynamic_cast<ZTabSet*>(Find(&w, "Header"))->SetSelected(ZBoundValue<int32_t>(1), false);
    w.ShowWindow();
    ZBitmap shown = Shoot(w, w.sizeX, w.sizeY);
    ExpectGolden(shown, "tests/analyzer/advanced/golden", "settings_prefilter.png");
    w.HideWindow();
}

} // namespace
