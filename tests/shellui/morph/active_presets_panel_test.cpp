// The active-presets panel in the product instance's editor: nothing without active presets; with
// them the two pages, the caption button and the Edit toggle switching them, the selector loading
// a preset, and the meters' order with and without gain reduction and a side-chain bus.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analyzer/meters/ZPeakMeter.h"
#include "apps/plugin/entries/ZPluginEntries.h"
#include "controls/ZButton.h"
#include "controls/ZSelector.h"
#include "core/ZEvent.h"
#include "gui/control/ZCaptionButton.h"
#include "io/ZMemoryStream.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZMakerUIHooks.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/morph/ZActivePresetsPanel.h"
#include "tests/gui/WindowKit.h"
#include "tests/shell/effect/StateFixture.h"

namespace {

using statetest::Text;
using Slot = ZActivePresetsPanel::Slot;

// An active preset's content: the state as hexadecimal plain XML.
ZString Hex(ZXmlItem& state) {
    ZMemoryStream stream;
    state.WriteToStream(stream, false);
    return stream.ReadAllAsHex(true);
}

class ActivePresetsPanelTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        shelltest::UseFreshDataFolder();
        made.reset(ZCreateOrvanelPlugin());
        ASSERT_NE(made, nullptr);
        plugin = dynamic_cast<ZOrvanelAudioEffectPlugin*>(made.get());
        ASSERT_TRUE(plugin->CreateEditor());
        editor = plugin->GetEditor();
    }
    void TearDown() override {
        made.reset();
        ZGetMakerUIHooks().updateActivePresetView = nullptr;
        ZGetMakerUIHooks().actualiseActivePresetSelector = nullptr;
        WindowTest::TearDown();
    }
    // Two presets that differ in the first parameter (0.2 and 0.8).
    void AddPresets() {
        for (double v : {0.2, 0.8}) {
            plugin->SetParameter(0, v, false);
            ZXmlItem state;
            state.SetName("settings");
            plugin->StoreSettings(state, true);
            plugin->activePresetList.Add(v < 0.5 ? ZString("Warm") : ZString("Bright"), Hex(state));
        }
        plugin->SetParameter(0, 0.5, false);
    }
    ZControl* Kept(Slot slot) { return plugin->activePresetList.controls[slot]; }
    // The meters row, left to right: "axis" for a scale, else the meter's name.
    std::string MeterRow() {
        std::string out;
        for (ZControl* c : Kept(Slot::Meters)->GetChildren()) {
            const std::string name = Text(c->GetName());
            if (name == "Spacer") continue;
            if (!out.empty()) out += " ";
            out += dynamic_cast<ZPeakMeters::AxisBase*>(c) ? "axis" : name;
        }
        return out;
    }

    std::unique_ptr<ZAudioPlugin> made;
    ZOrvanelAudioEffectPlugin* plugin = nullptr;
    ZControl* editor = nullptr;
};

TEST_F(ActivePresetsPanelTest, WithoutActivePresetsThereIsNoPanelAndNoEditButton) {
    const size_t children = editor->GetChildren().size();
    const size_t captions = editor->GetCaptionButtonList().size();
    EXPECT_EQ(plugin->BuildActivePresetsPanel(), nullptr);
    EXPECT_EQ(editor->GetChildren().size(), children);
    EXPECT_EQ(editor->GetCaptionButtonList().size(), captions);
    EXPECT_EQ(Kept(Slot::Panel), nullptr);
}

TEST_F(ActivePresetsPanelTest, TheTwoPagesSwitchByEitherEditToggleAndTheSelectorLoads) {
    AddPresets();
    ZLayoutSwitch* pages = plugin->BuildActivePresetsPanel();
    ASSERT_NE(pages, nullptr);
    ZControl* simple = Kept(Slot::Panel);
    ZControl* full = Kept(Slot::EditorPanel);
    ASSERT_NE(simple, nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(Text(simple->GetName()), "ActivePresets");
    EXPECT_EQ(Text(full->GetName()), "ActivePresetsEditor");
    EXPECT_EQ(simple->GetParent(), editor);
    EXPECT_EQ(full->GetParent(), editor);
    EXPECT_TRUE(simple->visible);
    EXPECT_FALSE(full->visible);
    EXPECT_EQ(Text(Kept(Slot::Editors)->GetName()), "Editors");
    EXPECT_EQ(simple->GetOverlayControl(), Kept(Slot::Editors));
    EXPECT_EQ(Text(Kept(Slot::ImageBackground)->GetName()), "ImageBg");
    EXPECT_EQ(Kept(Slot::ImageBackground)->GetOverlayControl(), Kept(Slot::Image));

    ASSERT_EQ(editor->GetCaptionButtonList().size(), 1u);
    ZCaptionButton* caption = editor->GetCaptionButtonList()[0];
    EXPECT_EQ(Text(caption->name), "EditButton");
    EXPECT_TRUE(caption->HasFlag(ZCaptionButton::Checkable));
    EXPECT_EQ(caption->GetCheckedTarget(), &plugin->activePresets.edit);

    auto* selector = dynamic_cast<ZSelector*>(Kept(Slot::Selector));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->items.size(), 2u);
    EXPECT_EQ(selector->fontIndex, 1);
    EXPECT_EQ(selector->minClientSizeX, 100);

    // The toggle in the page flips the flag and the pages; a second click flips them back.
    auto* toggle = dynamic_cast<ZButton*>(Kept(Slot::EditButton));
    ASSERT_NE(toggle, nullptr);
    toggle->Click(1, 1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(plugin->activePresets.edit);
    EXPECT_TRUE(full->visible);
    EXPECT_FALSE(simple->visible);
    EXPECT_TRUE(toggle->GetSwitched());
    EXPECT_TRUE(caption->IsChecked());
    toggle->Click(1, 1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_FALSE(plugin->activePresets.edit);
    EXPECT_TRUE(simple->visible);

    // The caption button does the same.
    caption->SetChecked(true);
    ZOnItemParams<ZCaptionButton*> clicked;
    clicked.item = caption;
    caption->onClick.Call(clicked);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(full->visible);
    EXPECT_TRUE(toggle->GetSwitched());

    // Choosing the second preset loads it and leaves edit mode.
    selector->SetSelected(1, true);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(plugin->activePresets.current, 1);
    EXPECT_NEAR(plugin->GetParameter(0), 0.8, 1e-9);
    EXPECT_FALSE(plugin->activePresets.edit);
    EXPECT_TRUE(simple->visible);
    selector->SetSelected(0, true);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_NEAR(plugin->GetParameter(0), 0.2, 1e-9);
}

TEST_F(ActivePresetsPanelTest, TheMetersReadLeftToRightAsTheProductReports) {
    AddPresets();
    const struct {
        bool gainReduction;
        bool sideChain;
        const char* row;
    } cases[] = {
        {true, false, "axis R axis In Out"},
        {false, false, "axis In Out axis"},
        {false, true, "axis In Side Out axis"},
        {true, true, "axis R axis In Side Out"},
    };
    for (const auto& c : cases) {
        plugin->reportsChannelValues = c.gainReduction;
        plugin->inputChannelNames.Clear();
        for (int32_t i = 0; i < plugin->channelsPerBus * (c.sideChain ? 2 : 1); ++i)
            plugin->inputChannelNames.Add(ZString("in"));
        // A fresh editor for each build.
        plugin->DestroyEditor();
        ASSERT_TRUE(plugin->CreateEditor());
        editor = plugin->GetEditor();
        ASSERT_NE(plugin->BuildActivePresetsPanel(), nullptr);
        EXPECT_EQ(MeterRow(), c.row);
        EXPECT_EQ(plugin->meterGroup.control, Kept(Slot::Meters));
        EXPECT_NE(plugin->meterGroup.meters[ZMeterGroup::Input], nullptr);
    }
}

} // namespace

// Switching the edit mode on and off copies the flag into bit 0 of the further editor object the
// shell keeps for it, leaving its other bits; without one the switch works as before.
TEST_F(ActivePresetsPanelTest, TheEditModeGoesIntoBitZeroOfTheFurtherObject) {
    AddPresets();
    ASSERT_NE(plugin->BuildActivePresetsPanel(), nullptr);
    auto* toggle = dynamic_cast<ZButton*>(Kept(Slot::EditButton));
    ASSERT_NE(toggle, nullptr);
    ZCaptionButton further;
    further.flags = ZCaptionButton::Visible | ZCaptionButton::Enabled | ZCaptionButton::GapBefore;
    plugin->activePresetList.editModeFlagTarget = &further;
    for (bool edit : {true, false, true}) {
        toggle->Click(1, 1);
        ZGlobalEventProcessor.ExecuteEvents();
        ASSERT_EQ(bool(plugin->activePresets.edit), edit);
        EXPECT_EQ(further.flags & 1, edit ? 1 : 0) << edit;
        EXPECT_EQ(further.flags & ~1, ZCaptionButton::Enabled | ZCaptionButton::GapBefore) << edit;
    }
    plugin->activePresetList.editModeFlagTarget = nullptr;
    toggle->Click(1, 1);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_FALSE(plugin->activePresets.edit);
    EXPECT_TRUE(Kept(Slot::Panel)->visible);
    // Closing the editor forgets it with the controls.
    plugin->activePresetList.editModeFlagTarget = &further;
    plugin->OnEditorDestroy();
    EXPECT_EQ(plugin->activePresetList.editModeFlagTarget, nullptr);
}
