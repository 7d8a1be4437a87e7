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
    WritePresets("<TorvaneAreasEditorpresets>" + Compact(preset) + "</TorvaneAreasEditorpresets>",
                 "TorvaneAreasEditor");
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

// The presets kept under the former file name join the current file once, the names the current
// file has already staying as they are; an unreadable former file is left alone.
TEST_F(AreasPresetMenu, PresetsOfTheFormerFileNameAreTakenOver) {
    auto names = [&] {
        ZXmlItem root;
        ReadPresets(root, "TorvaneAreasEditor");
        std::string out = Str(root.Name());
        for (ZXmlItem* p : root.GetSubItems())
            out += " " + Str(p->GetAttribute(ZString("name"), ZString()));
        return out;
    };
    WritePresets("<ZAreasGraphpresets><preset name=\"Old\"/><preset name=\"Both\"/></ZAreasGraphpresets>",
                 "ZAreasGraph");
    { ZFrequencyAreasGraph::Editor editor(nullptr, ZString("TorvaneAreasEditor"), graph); }
    EXPECT_EQ(names(), "TorvaneAreasEditorpresets Old Both");
    EXPECT_FALSE(fs::exists(PresetsPath("ZAreasGraph")));

    // Both files (an older version ran again): only the presets the current file lacks are added.
    WritePresets("<ZAreasGraphpresets><preset name=\"both\"/><preset name=\"Late\"/></ZAreasGraphpresets>",
                 "ZAreasGraph");
    { ZFrequencyAreasGraph::Editor editor(nullptr, ZString("TorvaneAreasEditor"), graph); }
    EXPECT_EQ(names(), "TorvaneAreasEditorpresets Old Both Late");
    EXPECT_FALSE(fs::exists(PresetsPath("ZAreasGraph")));

    WriteFile(PresetsPath("ZAreasGraph"), "<ZAreasGraphpresets><preset name=");
    { ZFrequencyAreasGraph::Editor editor(nullptr, ZString("TorvaneAreasEditor"), graph); }
    EXPECT_EQ(names(), "TorvaneAreasEditorpresets Old Both Late");
    EXPECT_TRUE(fs::exists(PresetsPath("ZAreasGraph"))) << "kept for a later try";
}

} // namespace
