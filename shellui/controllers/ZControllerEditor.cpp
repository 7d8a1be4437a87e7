#include "shellui/controllers/ZControllerEditor.h"

#include <algorithm>
#include <iterator>

#include "core/ZTranslate.h"
#include "gui/layout/ZLayout.h"
#include "io/ZStoreArchive.h"
#include "shellui/controllers/ZControllerSources.h"

ZControllerEditor::ZControllerEditor(ZControl* owner, ZAudioEffectPluginToAudioPluginAdapter& effect,
                                     int32_t row)
    : ZWindow(owner, ZString("MIDISettings"), ZTranslate("MIDI settings")), shell(effect) {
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

void ZControllerEditor::Actualise() {
    ++actualisations;
    ZWindow::Actualise();
}
