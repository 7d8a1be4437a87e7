#include "shellui/controllers/ZControllerEditor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/ZTranslate.h"
#include "gui/layout/ZLayout.h"
#include "io/ZStoreArchive.h"
#include "shellui/controllers/ZControllerSources.h"

ZControllerEditor::ZControllerEditor(ZControl* owner, ZAudioEffectPluginToAudioPluginAdapter& effect,
                                     int32_t row)
    : ZWindow(owner, ZString("MIDISettings"), ZTranslate("MIDI settings")), shell(effect) {
    RefreshNames();
    auto* layout = new ZLayoutLeft(this);
    controllers = new ZControllerListBox(this, ZString("Controllers"));
    noteControllers = new ZNoteControllerListBox(this, ZString("NoteControllers"));
    controllers->Fill(shell, shell.controllers);
    noteControllers->Fill(shell, shell.noteControllers);
    layout->AddControl(controllers);
    layout->AddControl(noteControllers);
    controllers->SetSelected(row, false);
    controllers->onSelectionChanged.AddHandler(this, &ZControllerEditor::OnSelectionChanged);
    noteControllers->onSelectionChanged.AddHandler(this, &ZControllerEditor::OnSelectionChanged);
    presets.name = ZString("Controllers");
    presets.SetOwner(this);
    presets.refreshControl = this;
    presets.AddPresetsButtons(this, true, false);
    shell.midiLearnEvent.AddHandler(this, &ZControllerEditor::OnControllerLearnEvent);
    shell.noteLearnEvent.AddHandler(this, &ZControllerEditor::OnNoteLearnEvent);
}

ZString ZControllerEditor::ParameterTag::GetText(int32_t parameter, double value) const {
    return plugin.GetParameterValueNameFrom01(parameter, value);
}

bool ZControllerEditor::ParameterTag::Parse(int32_t parameter, const ZString& text, double& field) const {
    const double parsed = plugin.ParseParameterValueName(parameter, text);
    // "Limited to 0..1" lets a text the parser cannot read through as NaN: the field keeps its
    // value then.
    if (std::isnan(parsed)) return false;
    field = std::clamp(parsed, 0.0, 1.0);
    return true;
}

bool ZControllerEditor::SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt) {
    if (!presets.AddPresetWithPrompt(item, count, parent, noPrompt)) return false;
    ZStoreArchive archive(ZStoreArchive::Save, &item);
    shell.StoreControllers(archive);
    return true;
}

bool ZControllerEditor::LoadPreset(ZXmlItem& item, ZControl*) {
    ZStoreArchive archive(ZStoreArchive::Load, &item);
    shell.StoreControllers(archive);
    // The rows show the shell's entries themselves: they are shown again and bound anew.
    controllers->Invalidate();
    noteControllers->Invalidate();
    Actualise();
    Invalidate();
    return true;
}

void ZControllerEditor::OnClose() {
    std::fill(std::begin(controllerLearn), std::end(controllerLearn), false);
    std::fill(std::begin(noteLearn), std::end(noteLearn), false);
    triggerLearn = false;
    ZWindow::OnClose();
}

bool ZControllerEditor::LearnController(int32_t channel, int32_t source) {
    if (channel < 1 || channel > 16 || source < 0 || source >= ZControllerSourceCount) return false;
    bool changed = false;
    for (int32_t i = 0; i < Rows; ++i) {
        if (!controllerLearn[i]) continue;
        shell.controllers[i].channel = channel;
        shell.controllers[i].source = source;
        changed = true;
    }
    if (triggerLearn) {
        shell.presetController.channel = channel;
        shell.presetController.source = source;
        changed = true;
    }
    if (changed) {
        ++repaints;
        Invalidate();
    }
    return changed;
}

bool ZControllerEditor::LearnNote(int32_t channel, int32_t note) {
    if (channel < 1 || channel > 16 || note < 0 || note > 127) return false;
    bool changed = false;
    for (int32_t i = 0; i < Rows; ++i) {
        if (!noteLearn[i]) continue;
        shell.noteControllers[i].channel = channel;
        shell.noteControllers[i].note = note;
        changed = true;
    }
    if (changed) {
        ++repaints;
        Invalidate();
    }
    return changed;
}

void ZControllerEditor::OnControllerLearnEvent(ZOnItemParams<ZIntPair>* params) {
    LearnController(params->item.first, params->item.second);
}

void ZControllerEditor::OnNoteLearnEvent(ZOnItemParams<ZIntPair>* params) {
    LearnNote(params->item.first, params->item.second);
}

void ZControllerEditor::RefreshNames() {
    const int32_t count = shell.GetParameterCount();
    auto refresh = [&](auto& entry) {
        if (!entry.IsEnabled() || entry.parameterIndex < 0 || entry.parameterIndex >= count) return;
        entry.parameterName = shell.GetParameterID(entry.parameterIndex);
    };
    for (ZControllerEntry& entry : shell.controllers)
        refresh(entry);
    for (ZNoteControllerEntry& entry : shell.noteControllers)
        refresh(entry);
}

void ZControllerEditor::Actualise() {
    ++actualisations;
    ZWindow::Actualise();
}
