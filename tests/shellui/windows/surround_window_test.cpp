// The surround settings window: its five-column grid with the layouts' channel names, and each
// channel box flipping its flag and preparing processing at once without touching the surround
// key or the channel mode, and its modal run over the Settings window.

#include <gtest/gtest.h>

#include "controls/ZStatic.h"
#include "core/ZEvent.h"
#include "gui/layout/ZLayoutGrid.h"
#include "platform/win32/WindowEmulation.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/windows/ZSettingsWindow.h"
#include "shellui/windows/ZSurroundSettingsWindow.h"
#include "tests/gui/WindowKit.h"
#include "tests/shell/effect/StateFixture.h"

namespace {

using statetest::Text;

class CountingPlugin : public ZOrvanelAudioEffectPlugin {
public:
    void InitProcessing() override {
        ++inits;
        ZOrvanelAudioEffectPlugin::InitProcessing();
    }
    int32_t inits = 0;
};

// "name=text" of a cell, "" for an empty one.
std::string Cell(ZLayoutGrid& grid, int32_t column, int32_t row) {
    ZControl* control = grid.GetCell(column, row);
    if (!control) return "";
    std::string text = Text(control->name);
    if (auto* label = dynamic_cast<ZStatic*>(control)) text += "=" + Text(label->GetContent().GetText());
    return text;
}

TEST(SurroundWindow, TheGridHoldsEachChannelsNamesInItsLayouts) {
    statetest::Rig<CountingPlugin> rig;
    ZSurroundSettingsWindow w(rig.plugin);
    EXPECT_EQ(Text(w.name), "SurroundSettings");
    EXPECT_EQ(Text(w.GetCaption()), "Surround settings");
    EXPECT_FALSE(w.saveSubControlState);
    ZLayoutGrid& g = *w.grid;
    ASSERT_EQ(g.GetColumnCount(), 5);
    ASSERT_EQ(g.GetRowCount(), 9);
    const std::vector<std::vector<std::string>> expected = {
        {"", "Number=Channel", "5.1=5.1", "6.1=6.1", "7.1=7.1"},
        {"check1", "index1=1", "511=L", "611=L", "711=L"},
        {"check2", "index2=2", "512=R", "612=R", "712=R"},
        {"check3", "index3=3", "513=C", "613=C", "713=C"},
        {"check4", "index4=4", "514=LFe", "614=LFe", "714=LFe"},
        {"check5", "index5=5", "515=L surr", "615=L surr", "715=L surr"},
        {"check6", "index6=6", "516=R surr", "616=R surr", "716=R surr"},
        {"check7", "index7=7", "", "617=C surround", "717=L center"},
        {"check8", "index8=8", "", "", "718=R center"},
    };
    for (int32_t row = 0; row < 9; ++row)
        for (int32_t column = 0; column < 5; ++column)
            EXPECT_EQ(Cell(g, column, row), expected[size_t(row)][size_t(column)]) << column << "," << row;
}

TEST(SurroundWindow, EachClickFlipsItsFlagAndPreparesProcessingOnce) {
    statetest::Rig<CountingPlugin> rig;
    rig.plugin.SetSurroundSetting(false);
    rig.plugin.requestedChannelMode = 5;
    rig.plugin.requestedSurroundFlags[3] = false;
    ZSurroundSettingsWindow w(rig.plugin);
    EXPECT_EQ(w.boxes[3]->GetCheckState(), ZCheckBoxOff) << "the flags as they are";
    EXPECT_EQ(w.boxes[2]->GetCheckState(), ZCheckBoxOn);
    const int32_t before = rig.plugin.inits;
    w.boxes[2]->Toggle(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_FALSE(rig.plugin.requestedSurroundFlags[2]);
    EXPECT_EQ(rig.plugin.inits, before + 1);
    w.boxes[3]->Toggle(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(rig.plugin.requestedSurroundFlags[3]);
    EXPECT_EQ(rig.plugin.inits, before + 2);
    EXPECT_FALSE(rig.plugin.GetSurroundSetting());
    EXPECT_EQ(rig.plugin.requestedChannelMode, 5);
    for (int32_t c : {0, 1, 4, 5, 6, 7})
        EXPECT_TRUE(rig.plugin.requestedSurroundFlags[c]) << c;
}

// "Surround settings" of the Settings window runs the surround window modally over it: a box
// clicked there takes effect at once, and the window is gone when the loop returns.
class SurroundFromSettings : public WindowTest {};

TEST_F(SurroundFromSettings, RunsModallyOverTheSettingsWindowAndGoesWhenItCloses) {
    statetest::Rig<CountingPlugin> rig;
    rig.plugin.SetSurroundSetting(true);
    ZSettingsWindow* settings = ZSettingsWindow::Open(rig.plugin, nullptr);
    ASSERT_NE(settings->surroundSettings, nullptr);
    const int32_t windows = Win32GetWindowCount();
    bool seen = false;
    int32_t inits = 0;
    Win32AddIdleStep([&] {
        // The test style gives controls no size: the window is found among the owned ones.
        ZSurroundSettingsWindow* shown = nullptr;
        for (ZControl* w : settings->GetOwnedWindows())
            if (auto* s = dynamic_cast<ZSurroundSettingsWindow*>(w)) shown = s;
        ASSERT_NE(shown, nullptr) << "owned by the Settings window";
        seen = shown->dialog && shown->IsVisible();
        inits = rig.plugin.inits;
        shown->boxes[3]->Toggle(0, 0);
        ZGlobalEventProcessor.ExecuteEvents();
        inits = rig.plugin.inits - inits;
        shown->EndModal(ZControl::ModalOk);
    });
    settings->OnSurroundSettings();
    Win32ClearIdleSteps();
    EXPECT_TRUE(seen) << "shown modally";
    EXPECT_EQ(inits, 1) << "the click prepared processing while the window was open";
    EXPECT_FALSE(rig.plugin.requestedSurroundFlags[3]);
    EXPECT_TRUE(settings->GetOwnedWindows().empty()) << "destroyed when the loop returned";
    EXPECT_EQ(Win32GetWindowCount(), windows);
}

} // namespace
