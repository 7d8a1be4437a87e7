#pragma once
// The modulator editor over the maker's plug-in class around a test effect with a real output
// "Gain", the editors' hooks installed, the parameter selector answered by the test, the
// automation the plug-in sends recorded, and the dialog script answering boxes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/ZCheckBox.h"
#include "dialogs/ZDialogScript.h"
#include "editors/hooks/ZEditorHooks.h"
#include "editors/modulator/ZModulatorEditor.h"
#include "editors/modulator/ZModulatorEditorKit.h"
#include "gui/layout/ZLayoutGrid.h"
#include "io/ZMemoryStream.h"
#include "plugin/ZAudioPluginAdapter.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shell/effect/ZParameterSelector.h"
#include "tests/gui/WindowKit.h"
#include "tests/shell/effect/StateFixture.h"

namespace modeditor {

using Row = ZLFO::Row;
using statetest::Text;

inline int32_t SelectorAnswer = -1;
inline std::vector<int32_t> SelectorStarts;

inline int32_t AnswerSelector(ZControl*, const ZParameterSelectorTree& tree) {
    SelectorStarts.push_back(tree.preselected);
    return SelectorAnswer;
}

// What the plug-in sends to its host.
struct RecordingHost : ZAudioPluginAdapter {
    void SendAutomation(int32_t index, double value) override { sent.push_back({index, value}); }
    void GenerateMIDIEvent(int32_t, const unsigned char*) override {}
    std::vector<std::pair<int32_t, double>> sent;
};

// The first control of that name below the control, depth first.
inline ZControl* Find(ZControl* from, const char* name) {
    if (!from) return nullptr;
    for (ZControl* c : from->GetChildren()) {
        if (Text(c->GetName()) == name) return c;
        if (ZControl* found = Find(c, name)) return found;
    }
    return nullptr;
}

// The grid of the control's parent that holds it, and its cell there.
struct Cell {
    ZLayoutGrid* grid = nullptr;
    int32_t column = -1;
    int32_t row = -1;
};
inline Cell CellOf(ZControl* control) {
    Cell cell;
    if (!control || !control->GetParent()) return cell;
    for (ZLayout* layout : control->GetParent()->GetLayouts()) {
        auto* grid = dynamic_cast<ZLayoutGrid*>(layout);
        if (!grid) continue;
        for (int32_t r = 0; r < grid->GetRowCount(); ++r)
            for (int32_t c = 0; c < grid->GetColumnCount(); ++c)
                if (grid->GetCell(c, r) == control) return {grid, c, r};
    }
    return cell;
}

// A caption button of the control by its name.
inline ZCaptionButton* CaptionButton(ZControl* control, const char* name) {
    if (!control) return nullptr;
    for (ZCaptionButton* b : control->GetCaptionButtonList())
        if (Text(b->name) == name) return b;
    return nullptr;
}

inline std::string XmlText(ZXmlItem& item) {
    ZMemoryStream stream;
    item.WriteToStream(stream, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

inline std::string Stored(ZLFO& m) {
    ZXmlItem item;
    item.SetName(ZString("Modulator"));
    m.Store(ZStoreArchive(ZStoreArchive::Save, &item), true);
    return XmlText(item);
}

class ModulatorEditorTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ZDialogScript::Reset();
        ZInstallEditorHooks();
        ZGetShellUIHooks().parameterSelector = &AnswerSelector;
        SelectorAnswer = -1;
        SelectorStarts.clear();
        MakeRig(2);
    }
    void TearDown() override {
        editor.reset();
        rig.reset();
        ZDialogScript::Reset();
        WindowTest::TearDown();
    }
    // A new plug-in whose inputs form buses of this many channels (1: two input buses).
    void MakeRig(int32_t channelsPerBus) {
        editor.reset();
        rig.reset();
        rig = std::make_unique<statetest::Rig<ZOrvanelAudioEffectPlugin>>(channelsPerBus);
        gain = rig->plugin.FindParameterByID(ZString("Gain"));
    }
    ZAudioEffectPluginToAudioPluginAdapter& Shell() { return rig->plugin; }
    ZLFO& Lfo(int32_t k = 0) { return rig->plugin.modulators[k]; }
    Row& Target(int32_t r, int32_t parameter, int32_t k = 0) {
        ZLFO& m = Lfo(k);
        while (m.rows.GetCount() <= r)
            m.Add(new Row());
        Row& row = *m.rows[r];
        row.Bind(parameter, Shell());
        row.parameterName = ZString();
        row.parameterEnabled = true;
        return row;
    }
    // A host parameter other than the gain, counted from the end of the list.
    int32_t Other(int32_t n) { return Shell().GetParameterCount() - 1 - n; }
    ZModulatorEditor& Open(int32_t k = 0, int32_t editorMode = 0) {
        editor.reset();
        rig->plugin.defaultEditorMode = editorMode;
        editor = std::make_unique<ZModulatorEditor>(k, &Lfo(k), &Shell());
        return *editor;
    }
    ZControl* Named(const char* name) { return Find(editor.get(), name); }
    // A page of the mode part: a child of the page panel itself.
    ZControl* Page(const char* name) {
        if (ZControl* panel = Named("ModePanel"))
            for (ZControl* c : panel->GetChildren())
                if (Text(c->GetName()) == name) return c;
        return nullptr;
    }

    std::unique_ptr<statetest::Rig<ZOrvanelAudioEffectPlugin>> rig;
    std::unique_ptr<ZModulatorEditor> editor;
    int32_t gain = -1;
};

} // namespace modeditor
