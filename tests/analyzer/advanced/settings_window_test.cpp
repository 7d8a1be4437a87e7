// The analyzer's settings window: what each variant holds, the slot panels following their
// switches, the values' own defaults, the comparison paste, the help texts and the window's end
// when the host closes the editor under it.

#include <gtest/gtest.h>

#include <string>

#include "analyzer/advanced/ZAdvancedSettings.h"
#include "controls/value/ZControlValue.h"
#include "io/ZXmlItem.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/analyzer/advanced/AdvancedKit.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

using Settings = Advanced::ZAdvancedSettings;

// The first control of that name under root, depth first.
ZControl* Find(ZControl* root, const char* name, int32_t skip = 0) {
    for (ZControl* c : root->GetChildren()) {
        if (ZString::Compare(c->GetName(), ZString(name)) == 0 && skip-- == 0) return c;
        if (ZControl* d = Find(c, name, skip)) return d;
    }
    return nullptr;
}

ZValue* ValueOf(ZControl* control) {
    return dynamic_cast<ZControlValue*>(control)->GetValue();
}

std::string Text(const ZString& s) {
    const ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

} // namespace

TEST(AdvancedSettingsWindow, TheVariantsDifferInTheirSwitchesRowsAndTopGrid) {
    struct Case {
        bool full;
        int kind;
        int columns;
    } cases[] = {{false, 0, 2}, {true, 0, 2}, {false, 1, 2}, {true, 1, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "full " << c.full << " kind " << c.kind);
        Advanced a;
        int kind = c.kind;
        a.SetValueControlKind(&kind);
        Settings w(ZString("AnalyzerSettings"), &a, c.full);
        EXPECT_EQ(Find(&w, "enabled") != nullptr, c.full);
        EXPECT_EQ(Find(&w, "Averaging") != nullptr, c.full);
        EXPECT_EQ(Find(&w, "Smoothness") != nullptr, c.full);
        EXPECT_NE(Find(&w, "freeze"), nullptr);
        EXPECT_NE(Find(&w, "Opacity"), nullptr);
        EXPECT_EQ(w.topGridLayout->GetColumnCount(), c.columns);
    }
}

TEST(AdvancedSettingsWindow, ASlotsPanelIsUsableOnlyWhileItsSlotIsOn) {
    Advanced a;
    Settings w(ZString("AnalyzerSettings"), &a, true);
    ZControl* peaks = Find(w.processorPanels[2], "ShowPeaks");
    auto* enable = dynamic_cast<ZButton*>(Find(w.appearance, "Enable", 2));
    ASSERT_NE(enable, nullptr);
    EXPECT_FALSE(peaks->IsEffectivelyEnabled());
    enable->Click(1, 1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(a.slots[2].enabled);
    EXPECT_TRUE(peaks->IsEffectivelyEnabled());
    EXPECT_TRUE(Find(w.processorPanels[0], "ShowPeaks")->IsEffectivelyEnabled()); // slot 0 stays on
    enable->Click(1, 1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_FALSE(a.slots[2].enabled);
    EXPECT_FALSE(peaks->IsEffectivelyEnabled());
}

TEST(AdvancedSettingsWindow, CheckBoxesWriteTheirFlags) {
    Advanced a;
    Settings w(ZString("AnalyzerSettings"), &a, true);
    auto* fill = dynamic_cast<ZCheckBox*>(Find(w.processorPanels[1], "FillInterior"));
    auto* hidden = dynamic_cast<ZCheckBox*>(Find(&w, "EnableWhenHidden"));
    ASSERT_TRUE(fill && hidden);
    const bool fillBefore = a.slots[1].fill;
    fill->Toggle(0, 0);
    hidden->Toggle(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_NE(a.slots[1].fill, fillBefore);
    EXPECT_FALSE(a.enableWhenHidden.load());
    EXPECT_EQ(a.slots[0].fill, Advanced().slots[0].fill); // the other slots keep theirs
}

TEST(AdvancedSettingsWindow, ValuesResetToTheWindowsDefaultsNotTheConstructionValues) {
    Advanced a;
    EXPECT_DOUBLE_EQ(a.alpha, 1.0);
    a.sonogramAlpha = 0.3;
    a.overlap = 8;
    Settings w(ZString("AnalyzerSettings"), &a, true);
    ValueOf(w.opacity)->SetToDefault();
    ValueOf(w.sonogramOpacity)->SetToDefault();
    a.overlap = 3;
    ValueOf(w.overlapSwitcher)->SetToDefault();
    EXPECT_DOUBLE_EQ(a.alpha, 0.5);
    EXPECT_DOUBLE_EQ(a.sonogramAlpha, 1.0);
    EXPECT_EQ(a.overlap, 8); // the value at opening
    ValueOf(w.resolution)->SetToDefault();
    EXPECT_EQ(a.resolutiondB, -60);
}

TEST(AdvancedSettingsWindow, APasteSwitchesTheComparisonAndItsPanelOn) {
    ShownAnalyzer shown;
    Advanced& a = shown.analyzer;
    a.slots[0].enabled = true;
    a.ApplySettings(48000, true);
    Settings w(ZString("AnalyzerSettings"), &a, true);
    EXPECT_FALSE(Find(w.comparisonPanel, "ShowPeaks")->IsEffectivelyEnabled());
    dynamic_cast<ZButton*>(Find(w.processorPanels[0], "comparecopy"))->Click(1, 1);
    ZGlobalEventProcessor.ExecuteEvents();
    dynamic_cast<ZButton*>(Find(w.comparisonPanel, "comparepaste"))->Click(1, 1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(a.comparison.enabled);
    EXPECT_TRUE(Find(w.comparisonPanel, "ShowPeaks")->IsEffectivelyEnabled());
}

TEST(AdvancedSettingsWindow, OnlyTheFirstSlotsPanelCarriesHelpTexts) {
    Advanced a;
    Settings w(ZString("AnalyzerSettings"), &a, true);
    // Byte for byte, the final blank of the first one included.
    EXPECT_EQ(
        Text(Find(w.processorPanels[0], "ShowPeaks")->GetHelp()),
        "<name>Show peaks</name> enables detection of frequencies with highest magnitudes. Displayed are "
        "those frequencies, which are at most 20dB lower than the maximum, and there may be at most 8 of "
        "them. Note that this feature requires additional CPU power. ");
    EXPECT_EQ(
        Text(w.overlapSwitcher->GetHelp()),
        "<name>Overlapping</name> makes the analyser perform multiple FFT processing on the same data "
        "which results in better precision at the cost of higher CPU impact. With higher overlapping the "
        "response also speeds up.");
    for (const char* name :
         {"ShowPeaks", "ShowColorValues", "ShowColorValuesFill", "FillInterior", "OverrideColor"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Find(w.processorPanels[0], name)->GetHelp().IsEmpty());
        for (int32_t i = 1; i < 4; ++i)
            EXPECT_TRUE(Find(w.processorPanels[i], name)->GetHelp().IsEmpty());
        EXPECT_TRUE(Find(w.comparisonPanel, name)->GetHelp().IsEmpty());
    }
}

class AdvancedSettingsModal : public ControlWindowTest {};

TEST_F(AdvancedSettingsModal, ClosingTheEditorEndsTheWindowOverIt) {
    Advanced a;
    a.enabled = true;
    a.ApplySettings(48000, true);
    Advanced::CustomGraphEditor* editor = a.CreateGraphEditor(window);
    bool sawWindow = false;
    Win32AddIdleStep([&] {
        sawWindow = a.GetSettingsWindow() != nullptr;
        delete editor; // the host closes the plug-in's editor
        delete window;
        window = nullptr;
    });
    bool ranOn = false;
    Win32AddIdleStep([&] { ranOn = true; }); // never reached once the loop has ended
    a.ShowSettingsFull(nullptr);
    EXPECT_TRUE(sawWindow);
    EXPECT_FALSE(ranOn);
    EXPECT_EQ(a.GetSettingsWindow(), nullptr);
    EXPECT_EQ(a.GetGraphEditor(), nullptr);
}

TEST(AdvancedSettingsWindow, PrefilterPresetsRoundTripAndABrokenOneLeavesTheShape) {
    Advanced a;
    Settings w(ZString("AnalyzerSettings"), &a, true);
    EXPECT_EQ(Text(w.presets.name), "ZSpectralAnalyzerPrefilter");
    a.prefiltering.points[0].y = 6;
    ZXmlItem saved;
    ASSERT_TRUE(w.SavePreset(saved, 0, nullptr, true));
    a.prefiltering.points[0].y = -12;
    ASSERT_TRUE(w.LoadPreset(saved, nullptr));
    EXPECT_DOUBLE_EQ(a.prefiltering.points[0].y, 6);

    const size_t count = a.prefiltering.points.size();
    ZXmlItem empty;    // no points at all
    ZXmlItem onePoint; // no shape of one point
    onePoint.AddSubItem("Point")->SetAttribute(ZString("y"), ZString("3"));
    for (ZXmlItem* broken : {&empty, &onePoint}) {
        EXPECT_FALSE(w.LoadPreset(*broken, nullptr));
        EXPECT_EQ(a.prefiltering.points.size(), count);
        EXPECT_DOUBLE_EQ(a.prefiltering.points[0].y, 6);
    }
}
