#pragma once
// The multiparameter editor window over the product's plug-in class around a test effect with a
// real output "Gain" (-24..24 dB), the editors' hooks installed, the parameter selector answered
// by the test, the multiparameter buttons recorded, and the dialog script answering boxes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/ZCheckBox.h"
#include "controls/ZTracker.h"
#include "controls/value/ZSwitcher.h"
#include "core/ZEvent.h"
#include "dialogs/ZDialogScript.h"
#include "editors/hooks/ZEditorHooks.h"
#include "editors/multi/ZMultiParameterEditor.h"
#include "io/ZMemoryStream.h"
#include "shell/effect/ZMultiParameterUIHooks.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shell/effect/ZParameterSelector.h"
#include "tests/gui/WindowKit.h"
#include "tests/shell/effect/StateFixture.h"

namespace multieditor {

using Row = ZMultiParameter::Row;
using statetest::Text;

// What the selector answers next (-1: cancelled), and what it was offered.
inline int32_t SelectorAnswer = -1;
inline std::vector<int32_t> SelectorStarts;
inline int32_t ButtonCalls = 0;

inline int32_t AnswerSelector(ZControl*, const ZParameterSelectorTree& tree) {
    SelectorStarts.push_back(tree.preselected);
    return SelectorAnswer;
}
inline void RecordButton(ZAudioEffectPluginToAudioPluginAdapter&, int32_t k, const ZString&, int32_t, bool,
                         bool) {
    if (k == 0) ++ButtonCalls;
}

// The first control of that name below the control, depth first.
inline ZControl* Find(ZControl* from, const char* name) {
    for (ZControl* c : from->GetChildren()) {
        if (Text(c->GetName()) == name) return c;
        if (ZControl* found = Find(c, name)) return found;
    }
    return nullptr;
}

inline std::string XmlText(ZXmlItem& item) {
    if (item.GetName().IsEmpty()) item.SetName("MultiParameter");
    ZMemoryStream stream;
    item.WriteToStream(stream, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

class MultiEditorTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ZDialogScript::Reset();
        ZInstallEditorHooks();
        ZGetShellUIHooks().parameterSelector = &AnswerSelector;
        ZGetMultiParameterUIHooks().multiParameterButton = &RecordButton;
        SelectorAnswer = -1;
        SelectorStarts.clear();
        ButtonCalls = 0;
        rig = std::make_unique<statetest::Rig<ZOrvanelAudioEffectPlugin>>();
        gain = rig->plugin.FindParameterByID(ZString("Gain"));
    }
    void TearDown() override {
        editor.reset();
        rig.reset();
        ZGetShellUIHooks().parameterSelector = nullptr;
        ZGetMultiParameterUIHooks() = ZMultiParameterUIHooks();
        ZDialogScript::Reset();
        WindowTest::TearDown();
    }
    ZAudioEffectPluginToAudioPluginAdapter& Shell() { return rig->plugin; }
    ZMultiParameter& Mp(int32_t k = 0) { return rig->plugin.multiParameters[k]; }
    // Binds row r of multiparameter k (adding rows as needed) to the host parameter, enabled.
    Row& Target(int32_t r, int32_t parameter, int32_t k = 0) {
        ZMultiParameter& mp = Mp(k);
        while (mp.rows.GetCount() <= r)
            mp.Add(new Row());
        Row& row = *mp.rows[r];
        row.Bind(parameter, Shell());
        row.parameterName = ZString();
        row.parameterEnabled = true;
        return row;
    }
    // A host parameter other than the gain, counted from the end of the list.
    int32_t Other(int32_t n) { return Shell().GetParameterCount() - 1 - n; }
    // What a user does in the window's value controls, the changes handled as the event queue
    // would.
    static void ChooseMode(ZMultiParameterEditor& e, int32_t mode) {
        e.modeSwitcher->CycleStep(mode - e.modeSwitcher->GetValue()->GetStepIndex());
        ZGlobalEventProcessor.ExecuteEvents();
    }
    static void TypeInto(ZControlValue* control, const char* text) {
        ZOnStringParams typed;
        typed.text = ZString(text);
        control->OnTextEntered(&typed);
        ZGlobalEventProcessor.ExecuteEvents();
    }
    ZMultiParameterEditor& Open(int32_t k = 0) {
        editor = std::make_unique<ZMultiParameterEditor>(k, &Mp(k), &Shell());
        return *editor;
    }

    std::unique_ptr<statetest::Rig<ZOrvanelAudioEffectPlugin>> rig;
    std::unique_ptr<ZMultiParameterEditor> editor;
    int32_t gain = -1;
};

} // namespace multieditor
