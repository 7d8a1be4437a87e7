#include "shellui/controllers/ZControllerEditor.h"

#include "core/ZTranslate.h"
#include "gui/layout/ZLayout.h"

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
}

void ZControllerEditor::Actualise() {
    ++actualisations;
    ZWindow::Actualise();
}
