// The areas editor's preset menu: the areas presets listed over the editor's owner, a chosen one
// loaded into the graph, and "Edit" showing the editor itself.

#include <gtest/gtest.h>

#include "analyzer/graphs/ZAreasListBox.h"
#include "controls/menu/ZMenu.h"
#include "presetui/ZPresetWindows.h"
#include "tests/presets/PresetTestSupport.h"

namespace {

using namespace presettest;

int32_t answer = -1;
int32_t runs = 0;
int32_t rows = 0;

int32_t Answer(ZMenu& menu, ZControl*) {
    ++runs;
    rows = menu.GetItemCount();
    return answer;
}

class AreasPresetMenu : public PresetTest {
protected:
    void SetUp() override {
        PresetTest::SetUp();
        ZInstallPresetWindows();
        ZSetPresetMenuRunner(&Answer);
        runs = rows = 0;
    }
    void TearDown() override {
        ZSetPresetMenuRunner(nullptr);
        PresetTest::TearDown();
    }
    ZFrequencyAreasGraph graph;
};

TEST_F(AreasPresetMenu, AChosenPresetLoadsTheAreasAndCloseDoesNothing) {
    ZFrequencyAreasGraph stored;
    stored.rowHeight = 33;
    ZXmlItem preset;
    preset.SetName("preset");
    preset.SetAttribute("name", "Wide");
    stored.Store(ZStoreArchive(ZStoreArchive::Save, &preset));
    WritePresets("<ZAreasGraphpresets>" + Compact(preset) + "</ZAreasGraphpresets>", "ZAreasGraph");
    ZFrequencyAreasGraph::Editor editor(nullptr, ZString("TorvaneAreasEditor"), graph);
    answer = -1;
    editor.ShowPresetMenu();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(rows, 4) << "the preset and the three commands";
    EXPECT_EQ(graph.rowHeight, 20);
    answer = 0;
    editor.ShowPresetMenu();
    EXPECT_EQ(graph.rowHeight, 33);
    EXPECT_FALSE(editor.IsVisible()) << "only Edit shows the editor";
}

} // namespace
