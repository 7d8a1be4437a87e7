#pragma once
// The MIDI settings window of an effect shell ("MIDISettings", "MIDI settings"): three framed
// panels, each in a top strip of its own, and the OK row.
// - "Controllers": the "Enable" caption button (the shell's ControllersEnabled), the list of the
//   32 MIDI controller slots, the "Parameter" button of the selected slot, the "MIDI" panel with
//   its "Learn" caption button, "Channel" and "Controller", and the "Values" panel with "Value",
//   "MaxValue", "Depth", "Range mode" and "Invert".
// - "Notes": the same for the 32 note-controller slots, with "Note" and the "Values" panel's
//   "Mode", "MinValue" and "MaxValue".
// - "PresetSwitchTrigger": its "Enable" and "Learn" caption buttons, "Channel" and "Controller".
// A panel's contents are enabled only while its "Enable" is on.
//
// The detail controls show the selected rows: every binding (a new selection, a load, a host
// change, a learnt message) reads the rows into the controls, and every edit writes its one field
// of the selected row at once, as a single indivisible write, because the audio thread reads
// the slots at its next MIDI message without a lock.
//
// The learn flags of its rows take the shell's learn events (ZControllerSources.h holds the
// switchers' texts).

#include <cstdint>
#include <vector>

#include "controls/ZCheckBox.h"
#include "core/ZEvent.h"
#include "core/ZFormat.h"
#include "core/ZStringList.h"
#include "gui/ZWindow.h"
#include "gui/control/ZCaptionButton.h"
#include "presets/ZPresetBase.h"
#include "presets/ZPresetManagerT.h"
#include "shellui/controllers/ZControllerListBox.h"

class ZButton;
class ZPanel;
class ZSwitcher;
class ZTracker;
class ZValue;

class ZControllerEditor : public ZWindow, public ZPresetBase {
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
        // The tracker's target: the selected note row's parameter instead of the controller's.
        bool notes = false;
    };

    // The window over the shell's slots, with the controller row selected (when valid).
    ZControllerEditor(ZControl* owner, ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t row);
    ~ZControllerEditor() override;

    // Binds the detail controls to the selected rows and lets them show their values.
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
    // The three "Enable" caption buttons show the shell's switches and the panels' contents are
    // enabled to match; then the window is repainted.
    void RefreshEnableBoxes();

    static constexpr int32_t Rows = 32;
    bool controllerLearn[Rows] = {};
    bool noteLearn[Rows] = {};
    bool triggerLearn = false;
    int32_t repaints = 0; // repaints asked by learning

    ZAudioEffectPluginToAudioPluginAdapter& shell;
    ZControllerListBox* controllers = nullptr;
    ZNoteControllerListBox* noteControllers = nullptr;
    int32_t actualisations = 0; // bindings since the window was made

    // The panels and their detail controls.
    ZPanel* controllersPanel = nullptr;
    ZPanel* notesPanel = nullptr;
    ZPanel* triggerPanel = nullptr;
    ZButton* controllerParameter = nullptr;
    ZButton* noteParameter = nullptr;
    ZSwitcher* controllerChannel = nullptr;
    ZSwitcher* controllerSource = nullptr;
    ZTracker* controllerValue = nullptr;
    ZTracker* controllerMaxValue = nullptr;
    ZTracker* controllerDepth = nullptr;
    ZSwitcher* rangeMode = nullptr;
    ZCheckBox* invert = nullptr;
    ZSwitcher* noteChannel = nullptr;
    ZSwitcher* noteNumber = nullptr;
    ZSwitcher* noteMode = nullptr;
    ZTracker* noteMinValue = nullptr;
    ZTracker* noteMaxValue = nullptr;
    ZSwitcher* triggerChannel = nullptr;
    ZSwitcher* triggerSource = nullptr;
    // The caption buttons (their panels delete them).
    ZCaptionButton* controllersEnable = nullptr;
    ZCaptionButton* notesEnable = nullptr;
    ZCaptionButton* triggerEnable = nullptr;
    ZCaptionButton* controllerLearnButton = nullptr;
    ZCaptionButton* noteLearnButton = nullptr;
    ZCaptionButton* triggerLearnButton = nullptr;

private:
    // What the detail controls show and edit: the selected rows' fields, read at every binding
    // and written back field by field.
    struct Shown {
        int32_t channel = 0, source = 1, rangeMode = 4;
        double value = 0, maxValue = 1, depth = 1;
        ZCheckBoxState invert = ZCheckBoxOff;
        int32_t noteChannel = 0, note = 48, noteMode = 1;
        double noteMinValue = 0, noteMaxValue = 1;
        int32_t triggerChannel = 0, triggerSource = 0;
    } shown_;
    // Whether the rows' fields are being read into the controls (their change events then write
    // nothing back).
    bool binding_ = false;

    void Build();
    ZPanel* AddPanel(const ZString& name, const ZString& caption, const ZString& help);
    ZPanel* AddSubPanel(ZControl* parent, const ZString& name, const ZString& caption);
    ZTracker* AddValueTracker(ZControl* parent, const ZString& name, const ZString& caption, double* field,
                              bool notes, bool percent);
    ZSwitcher* AddSwitcher(ZControl* parent, const ZString& name, const ZString& caption, ZValue* value);
    // The selected rows (-1 when none).
    int32_t SelectedController() const;
    int32_t SelectedNote() const;
    // Reads the selected rows and the trigger into the shown fields and the caption buttons.
    void ReadRows();
    // Writes the one field the detail control edits into the selected row or the trigger, so a
    // field the window shows from before a load or a learnt message is never written back.
    void WriteField(const ZObject* control);
    // A learnt channel and number shown by the two switchers of a selected row (or the trigger);
    // a switcher reads its value again only when it changed.
    void ShowLearnt(ZControl* channelControl, int32_t& shownChannel, int32_t channel, ZControl* numberControl,
                    int32_t& shownNumber, int32_t number);

    void OnSelectionChanged(ZOnNotifyParams*);
    void OnDetailChanged(ZOnNotifyParams*);
    void OnEnableClick(ZOnItemParams<ZCaptionButton*>* params);
    void OnLearnClick(ZOnItemParams<ZCaptionButton*>* params);
    void OnControllerParameter(ZOnClickParams*);
    void OnNoteParameter(ZOnClickParams*);
    // The shell's parameter selector for the entry: a choice stores the parameter's index and
    // identifier and shows it; false when cancelled.
    template <class Entry>
    bool ChooseParameter(Entry& entry);
    void OnControllerLearnEvent(ZOnItemParams<ZIntPair>* params);
    void OnNoteLearnEvent(ZOnItemParams<ZIntPair>* params);
    static ZString& TrackerText(ZString& result, ZValue& value, const ZString& text);

    ZStringList channelNames_;
    ZStringList sourceNames_;
    std::vector<ZControl*> valueControls_; // the detail controls, re-read at every binding
};
