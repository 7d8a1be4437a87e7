#pragma once
// The MIDI settings window of an effect shell ("MIDISettings", "MIDI settings"): the list of the
// shell's 32 MIDI controller slots ("Controllers") and of its 32 note-controller slots
// ("NoteControllers"), each row ticked by its slot's "Enabled". A new selection in either list
// lays the window out again.
//
// The learn flags of its rows take the shell's learn events (ZControllerSources.h holds the
// switchers' texts).
//
// Unfinished: the detail controls bound to the selected rows and the "Learn" and "Enable" caption
// buttons.

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZFormat.h"
#include "gui/ZWindow.h"
#include "presets/ZPresetManagerT.h"
#include "shellui/controllers/ZControllerListBox.h"

class ZControllerEditor : public ZWindow {
public:
    // What a value tracker of the window shows and reads: the target parameter's own text for a
    // normalised value, and a typed text parsed by the target parameter's parser only.
    class ParameterTag : public ZObject {
    public:
        ParameterTag(ZAudioPlugin& plugin, ZControllerEditor& window) : plugin(plugin), window(window) {}
        ZString GetText(int32_t parameter, double value) const;
        // The parsed value limited to 0..1 into the field; a text the parser cannot read leaves
        // the field as it is and answers false.
        bool Parse(int32_t parameter, const ZString& text, double& field) const;
        ZAudioPlugin& plugin;
        ZControllerEditor& window;
    };

    // The window over the shell's slots, with the controller row selected (when valid).
    ZControllerEditor(ZControl* owner, ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t row);

    void Actualise() override;
    // Closing ends every learn pass of the window.
    void OnClose() override;

    // MIDI learn: the shell's learn events (channel 1-16, then the source 0-131 or the note
    // 0-127). Every controller row learning takes a controller event's channel and source, the
    // preset switch trigger too while it learns; every note row learning takes a note event's
    // channel and note. A message outside those ranges teaches nothing. True when anything
    // changed (the window is repainted then).
    bool LearnController(int32_t channel, int32_t source);
    bool LearnNote(int32_t channel, int32_t note);

    // The "Controllers" presets: the shell's whole controller set. Saving asks the name first.
    // Loading applies the set (the shell's range checks) and shows the lists again.
    bool SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt);
    bool LoadPreset(ZXmlItem& item, ZControl* context);
    ZPresetManagerT<ZControllerEditor> presets;

    // Every enabled entry's stored name becomes its target parameter's identifier again (done
    // when the window is built, before the lists are made).
    void RefreshNames();

    static constexpr int32_t Rows = 32;
    bool controllerLearn[Rows] = {};
    bool noteLearn[Rows] = {};
    bool triggerLearn = false;
    int32_t repaints = 0; // repaints asked by learning

    ZAudioEffectPluginToAudioPluginAdapter& shell;
    ZControllerListBox* controllers = nullptr;
    ZNoteControllerListBox* noteControllers = nullptr;
    int32_t actualisations = 0; // re-layouts since the window was made

private:
    void OnSelectionChanged(ZOnNotifyParams*) { Actualise(); }
    void OnControllerLearnEvent(ZOnItemParams<ZIntPair>* params);
    void OnNoteLearnEvent(ZOnItemParams<ZIntPair>* params);
};
