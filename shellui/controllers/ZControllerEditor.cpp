/*
 * Builds and runs the window that edits the shell's MIDI controllers, note controllers and preset
 * switch trigger. The detail controls are bound to shown_, the window's copy of the selected rows:
 * Actualise fills it from the shell's entries and refreshes the controls, and a user's change
 * comes back through OnDetailChanged and WriteField into the one matching field. While binding_ is
 * set, changes raised by such a refresh are not written back. Learn events from the shell go into
 * the rows whose learn flag is set. Build has to run before Actualise and RefreshEnableBoxes,
 * which use the controls it makes.
 */
#include "shellui/controllers/ZControllerEditor.h"
#include "shell/targets/ZShellTargetTypesFwd.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "controls/ZButton.h"
#include "controls/ZButtonBars.h"
#include "controls/ZTracker.h"
#include "controls/value/ZSwitcher.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZTranslate.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "io/ZStoreArchive.h"
#include "shell/effect/ZParameterSelector.h"
#include "shellui/controllers/ZControllerSources.h"
#include "shellui/controllers/ZSizeToControls.h"
#include "values/ZValueEnum.h"
#include "values/ZValueList.h"
#include "values/ZValueUnits.h"

namespace {

using Shell = ZAudioEffectPluginToAudioPluginAdapter;

constexpr int32_t CaptionSmall = 1;
constexpr int32_t CaptionNormal = 2;

const char* const LearnHelp = "<name>Learn</name> enables or disables MIDI learn.";
const char* const ParameterHelp = "<name>Parameter button</name> lets you choose the parameter being "
                                  "controlled. The set contains all automatable parameters.";
const char* const ChannelHelp = "<name>Channel</name> defines controller MIDI channel.";
const char* const ModeHelp =
    "<name>Mode</name> controls how the controller works. <value>Logarithmic</value> scale is useful for "
    "oscillator frequencies, however may not be useful for general parameters. <value>On/off</value> modes "
    "react only to single notes and can be used for triggers. <value>Switch</value> modes are similar, but "
    "only recognize when a note is pressed. In all octaves mode it doesn't matter which octave is used. So "
    "this is useful, when you for example want use any note C to switch something on and off.";

ZStringList ToList(const std::vector<ZString>& texts) {
    ZStringList list;
    for (const ZString& text : texts)
        list.Add(text);
    return list;
}

// A caption button over its own checked state (checkable, help translated).
ZCaptionButton* CaptionButton(const char* name, const char* caption, const char* help) {
    // A null help, as the Enable buttons pass, becomes an empty text here, so no ZString is built
    // from a null pointer.
    auto* button = new ZCaptionButton(help ? ZTranslate(ZString(help)) : ZString(),
                                      ZContentRef(ZTranslate(ZString(caption)), 24), true);
    button->name = ZString(name);
    return button;
}

// The panel's contents (every child but the caption strip, which lies over the panel) enabled or
// not; the panel itself, and so its caption buttons, stays enabled.
void PassEnabling(ZControl* panel, bool on) {
    // Without the overlay test, clearing a panel's Enable button would disable that button too,
    // and the panel could not be switched on again from the window.
    for (ZControl* child : panel->GetChildren())
        if (!child->overlay) child->SetEnabled(on);
}

// Stores only a value that differs. The relaxed load and store make each access atomic but do not
// order one field against another, so a concurrent reader may meet a new channel together with the
// old controller number.
template <class T>
void Put(T& field, T value) {
    if (ZRelaxedLoad(field) != value) ZRelaxedStore(field, value);
}

// Real values go through ZWriteEntryValue instead of a plain store, because they are host
// parameters. The exact comparison keeps an unchanged value from being written again.
void PutReal(ZPluginParameterInfo& d, double value) {
    if (ZRelaxedLoad(d.v.real.value) != value) ZWriteEntryValue(d, value);
}

} // namespace

ZControllerEditor::ZControllerEditor(ZControl* owner, ZAudioEffectPluginToAudioPluginAdapter& effect,
                                     int32_t row)
    : ZWindow(owner, ZString("MIDISettings"), ZTranslate("MIDI settings")), shell(effect) {
    // The names come first because ReadRows later puts each entry's parameterName on the parameter
    // button just as it stands.
    RefreshNames();
    // Both lists have to be filled before Build, which hands them to the channel and controller
    // switchers it creates.
    channelNames_ = ToList(ZGetControllerChannelNames());
    sourceNames_ = ToList(ZGetControllerSourceNames());
    Build();
    // A row outside 0 to Rows - 1 leaves the list's own selection. The selection is made before
    // the closing Actualise, which then shows the details of whichever row is selected.
    if (row >= 0 && row < Rows) controllers->SetSelected(row, false);
    presets.name = ZString("Controllers");
    presets.SetOwner(this);
    presets.refreshControl = this;
    presets.AddPresetsButtons(this, true, false);
    shell.midiLearnEvent.AddHandler(this, &ZControllerEditor::OnControllerLearnEvent);
    shell.noteLearnEvent.AddHandler(this, &ZControllerEditor::OnNoteLearnEvent);
    RefreshEnableBoxes();
    Actualise();
    // Sizing comes last, when the controls and preset buttons exist and the parameter buttons
    // carry their texts.
    ZSizeToControls(this);
}

ZControllerEditor::~ZControllerEditor() = default;

ZPanel* ZControllerEditor::AddPanel(const ZString& name, const ZString& caption, const ZString& help) {
    auto* panel = new ZPanel(this, name, true);
    panel->SetCaption(ZTranslate(caption), CaptionNormal);
    panel->SetHelp(ZTranslate(help));
    (new ZLayoutTop(this))->AddControl(panel);
    return panel;
}

ZPanel* ZControllerEditor::AddSubPanel(ZControl* parent, const ZString& name, const ZString& caption) {
    auto* panel = new ZPanel(parent, name, true);
    panel->SetCaption(ZTranslate(caption), CaptionSmall);
    (new ZLayoutTop(parent))->AddControl(panel);
    return panel;
}

// Makes a slider from 0 to 1 over a field of shown_. With percent the value formats itself;
// otherwise it gets a ParameterTag, because the text callback receives only the value and needs
// the tag to find the window and to know whether the controller or the note list names the target
// parameter. With percent the notes argument has no effect.
ZTracker* ZControllerEditor::AddValueTracker(ZControl* parent, const ZString& name, const ZString& caption,
                                             double* field, bool notes, bool percent) {
    ZValue* value = nullptr;
    if (percent) {
        value = new ZValuePercents(ZBoundValue<double>(field), 0, 1);
    } else {
        value = new ZValueReal(ZBoundValue<double>(field), 0, 1);
        auto* tag = new ParameterTag(shell, *this);
        tag->notes = notes;
        value->GetAttached().AttachObject(tag);
        value->SetTextCallback(&ZControllerEditor::TrackerText);
    }
    auto* tracker = new ZTracker(parent, name, value, true);
    parent->AddLabeledControl(ZTranslate(caption), tracker);
    tracker->onChange.AddHandler(this, &ZControllerEditor::OnDetailChanged);
    // Registered so that Actualise refreshes the slider once ReadRows has changed the field under
    // it.
    valueControls_.push_back(tracker);
    return tracker;
}

// The caller passes a value already bound to a field of shown_. One change handler is enough for
// all the switchers, because WriteField tells them apart by the sender.
ZSwitcher* ZControllerEditor::AddSwitcher(ZControl* parent, const ZString& name, const ZString& caption,
                                          ZValue* value) {
    auto* switcher = new ZSwitcher(parent, name, value, true);
    parent->AddLabeledControl(ZTranslate(caption), switcher);
    switcher->onChange.AddHandler(this, &ZControllerEditor::OnDetailChanged);
    valueControls_.push_back(switcher);
    return switcher;
}

void ZControllerEditor::Build() {
    SetHelp(ZTranslate(ZString(
        "<name>MIDI settings</name> window lets you configure, how the plugin reacts to various MIDI "
        "messages. You can use MIDI controllers, MIDI notes and you can also configure a controller to "
        "switch between presets, which is especially useful for realtime performances.")));
    minClientSizeX = 600;
    saveSubControlState = false;
    // The switchers hold pointers into shown_, not into the shell's entries, so they stay valid
    // when another row is selected. ReadRows clamps to the same counts as used here, so a stored
    // number beyond the list does not become the shown index.
    auto channels = [this](int32_t* field) {
        return new ZValueStringList(ZBoundValue<int32_t>(field), channelNames_, ZControllerChannelCount);
    };
    auto sources = [this](int32_t* field) {
        return new ZValueStringList(ZBoundValue<int32_t>(field), sourceNames_, ZControllerSourceCount);
    };

    // Controllers.
    controllersPanel =
        AddPanel(ZString("Controllers"), ZString("Controllers"),
                 ZString("<name>Controllers panel</name> contains settings of MIDI controllers."));
    controllersEnable = CaptionButton("Enable", "Enable", nullptr);
    controllersEnable->onClick.AddHandler(this, &ZControllerEditor::OnEnableClick);
    controllersPanel->AddCaptionButton(controllersEnable);
    controllers = new ZControllerListBox(controllersPanel, ZString("Controllers"));
    controllers->Fill(shell, shell.controllers);
    (new ZLayoutLeft(controllersPanel))->AddControl(controllers);
    controllers->onSelectionChanged.AddHandler(this, &ZControllerEditor::OnSelectionChanged);
    controllerParameter = new ZButton(controllersPanel, ZString("Parameter"), ZContentRef(ZString(), 24),
                                      this, &ZControllerEditor::OnControllerParameter);
    controllerParameter->SetHelp(ZTranslate(ZString(ParameterHelp)));
    (new ZLayoutTop(controllersPanel))->AddControl(controllerParameter);
    ZPanel* midi = AddSubPanel(controllersPanel, ZString("MIDI"), ZString("MIDI"));
    controllerLearnButton = CaptionButton("Learn", "Learn", LearnHelp);
    controllerLearnButton->onClick.AddHandler(this, &ZControllerEditor::OnLearnClick);
    midi->AddCaptionButton(controllerLearnButton);
    new ZLayoutGrid(midi, 4, 0);
    controllerChannel = AddSwitcher(midi, ZString("Channel"), ZString("Channel"), channels(&shown_.channel));
    controllerChannel->SetHelp(ZTranslate(ZString(ChannelHelp)));
    // A channel ("All", "16") needs a fraction of the room a controller's name takes ("74 -
    // Timbre/harmonic content"): the row's width goes mostly to the controller.
    controllerChannel->layoutRatioX = 30;
    controllerSource =
        AddSwitcher(midi, ZString("Controller"), ZString("Controller"), sources(&shown_.source));
    controllerSource->SetHelp(ZTranslate(ZString("<name>Controller</name> defines source controller.")));
    ZPanel* values = AddSubPanel(controllersPanel, ZString("Values"), ZString("Values"));
    new ZLayoutGrid(values, 2, 0);
    controllerValue =
        AddValueTracker(values, ZString("Value"), ZString("Value"), &shown_.value, false, false);
    controllerValue->SetHelp(ZTranslate(ZString("<name>Value</name> defines center value (or minimum in case "
                                                "<reference>interval mode</reference> is used).")));
    controllerMaxValue =
        AddValueTracker(values, ZString("MaxValue"), ZString("Max value"), &shown_.maxValue, false, false);
    controllerMaxValue->SetHelp(ZTranslate(ZString("<name>Max value</name> defines maximum value in case "
                                                   "<reference>interval mode</reference> is used.")));
    // Depth is the size of an interval and not a position of the target parameter, so it is shown
    // in percent instead of the parameter's own text.
    controllerDepth = AddValueTracker(values, ZString("Depth"), ZString("Depth"), &shown_.depth, false, true);
    controllerDepth->SetHelp(ZTranslate(ZString(
        "<name>Depth</name> defines the value range, size of the interval from which the values are used.")));
    rangeMode = AddSwitcher(values, ZString("Range mode"), ZString("Range mode"),
                            new ZValueEnum<ZRangeMode>(ZBoundValue<int32_t>(&shown_.rangeMode)));
    rangeMode->SetHelp(ZTranslate(ZString(ZRangeModeHelp)));
    invert = new ZCheckBox(values, ZString("Invert"), ZContentRef(ZTranslate(ZString("Invert")), 24),
                           ZBoundValue<ZCheckBoxState>(&shown_.invert));
    invert->SetHelp(ZTranslate(ZString(
        "<name>Invert</name> checkbox inverts the controller shape, so minimum becomes maximum etc.")));
    (new ZLayoutTop(values))->AddControl(invert);
    invert->onChange.AddHandler(this, &ZControllerEditor::OnDetailChanged);

    // Notes.
    notesPanel =
        AddPanel(ZString("Notes"), ZString("Notes"),
                 ZString("<name>Notes panel</name> contains settings of MIDI note controllers, thus if "
                         "you want to control parameters using MIDI keys."));
    notesEnable = CaptionButton("Enable", "Enable", nullptr);
    notesEnable->onClick.AddHandler(this, &ZControllerEditor::OnEnableClick);
    notesPanel->AddCaptionButton(notesEnable);
    noteControllers = new ZNoteControllerListBox(notesPanel, ZString("NoteControllers"));
    noteControllers->Fill(shell, shell.noteControllers);
    (new ZLayoutLeft(notesPanel))->AddControl(noteControllers);
    noteControllers->onSelectionChanged.AddHandler(this, &ZControllerEditor::OnSelectionChanged);
    noteParameter = new ZButton(notesPanel, ZString("Parameter"), ZContentRef(ZString(), 24), this,
                                &ZControllerEditor::OnNoteParameter);
    noteParameter->SetHelp(ZTranslate(ZString(ParameterHelp)));
    (new ZLayoutTop(notesPanel))->AddControl(noteParameter);
    ZPanel* noteMidi = AddSubPanel(notesPanel, ZString("MIDI"), ZString("MIDI"));
    noteLearnButton = CaptionButton("Learn", "Learn", LearnHelp);
    noteLearnButton->onClick.AddHandler(this, &ZControllerEditor::OnLearnClick);
    noteMidi->AddCaptionButton(noteLearnButton);
    new ZLayoutGrid(noteMidi, 4, 0);
    noteChannel =
        AddSwitcher(noteMidi, ZString("Channel"), ZString("Channel"), channels(&shown_.noteChannel));
    noteChannel->SetHelp(ZTranslate(ZString(ChannelHelp)));
    // The range matches the clamp in ReadRows and the check in LearnNote; all three have to change
    // together.
    noteNumber = AddSwitcher(noteMidi, ZString("Note"), ZString("Note"),
                             new ZValueMIDINote(ZBoundValue<int32_t>(&shown_.note), 0, 127));
    noteNumber->SetHelp(ZTranslate(
        ZString("<name>Note</name> defines controller's target MIDI note. It is used only in On/off mode.")));
    ZPanel* noteValues = AddSubPanel(notesPanel, ZString("Values"), ZString("Values"));
    new ZLayoutGrid(noteValues, 2, 0);
    noteMode = AddSwitcher(noteValues, ZString("Mode"), ZString("Mode"),
                           new ZValueEnum<ZNoteControllerMode>(ZBoundValue<int32_t>(&shown_.noteMode)));
    noteMode->SetHelp(ZTranslate(ZString(ModeHelp)));
    noteMinValue = AddValueTracker(noteValues, ZString("MinValue"), ZString("Min value"),
                                   &shown_.noteMinValue, true, false);
    noteMinValue->SetHelp(
        ZTranslate(ZString("<name>Min value</name> defines minimum value for the target parameter.")));
    noteMaxValue = AddValueTracker(noteValues, ZString("MaxValue"), ZString("Max value"),
                                   &shown_.noteMaxValue, true, false);
    noteMaxValue->SetHelp(
        ZTranslate(ZString("<name>Max value</name> defines maximum value for the target parameter.")));

    // Preset switch trigger.
    triggerPanel = AddPanel(
        ZString("PresetSwitchTrigger"), ZString("Preset switch trigger"),
        ZString(
            "<name>Preset switch trigger panel</name> lets you select a MIDI controller, which will switch "
            "presets. It provides the same action as clicking the arrows next to the main preset button. "
            "When the controller value gets below 33%, previous preset is loaded. When the controller "
            "value gets above 66%, next preset is loaded."));
    triggerEnable = CaptionButton("Enable", "Enable", nullptr);
    triggerEnable->onClick.AddHandler(this, &ZControllerEditor::OnEnableClick);
    triggerPanel->AddCaptionButton(triggerEnable);
    triggerLearnButton = CaptionButton("Learn", "Learn", LearnHelp);
    triggerLearnButton->onClick.AddHandler(this, &ZControllerEditor::OnLearnClick);
    triggerPanel->AddCaptionButton(triggerLearnButton);
    // The trigger has no list: the shell holds a single presetController, so these two switchers
    // are read and written whichever rows are selected above.
    triggerChannel =
        AddSwitcher(triggerPanel, ZString("Channel"), ZString("Channel"), channels(&shown_.triggerChannel));
    triggerChannel->SetHelp(ZTranslate(ZString(ChannelHelp)));
    triggerSource = AddSwitcher(triggerPanel, ZString("Controller"), ZString("Controller"),
                                sources(&shown_.triggerSource));
    triggerSource->SetHelp(ZTranslate(ZString("<name>Controller</name> defines source controller.")));

    ZOkCancelBar::Create(this, false);
}

// Gives -1 while the list does not exist yet or when its current item is outside the fixed rows. A
// result of 0 or more can therefore index shell.controllers and controllerLearn directly.
int32_t ZControllerEditor::SelectedController() const {
    const int32_t row = controllers ? controllers->currentItem : -1;
    return row >= 0 && row < Rows ? row : -1;
}

// The same rule for the note list: 0 or more is a valid index into shell.noteControllers and
// noteLearn.
int32_t ZControllerEditor::SelectedNote() const {
    const int32_t row = noteControllers ? noteControllers->currentItem : -1;
    return row >= 0 && row < Rows ? row : -1;
}

// Works in both directions: an empty text asks for the display text of the value, any other text
// is parsed into the value. A value that carries no ParameterTag, or is not a real value, gets the
// result back untouched.
ZString& ZControllerEditor::TrackerText(ZString& result, ZValue& value, const ZString& text) {
    auto* tag = dynamic_cast<ParameterTag*>(value.GetAttached().GetObject());
    auto* number = dynamic_cast<ZValueReal*>(&value);
    if (!tag || !number) return result;
    ZControllerEditor& window = tag->window;
    // The row is looked up at every call and not stored in the tag, so the same slider takes on
    // the new target's units as soon as another row is selected.
    const int32_t row = tag->notes ? window.SelectedNote() : window.SelectedController();
    const int32_t parameter = row < 0      ? -1
                              : tag->notes ? window.shell.noteControllers[row].parameterIndex
                                           : window.shell.controllers[row].parameterIndex;
    // An entry may name no parameter, or one beyond the shell's count. Then the slider falls back
    // to percent, so 0.25 is shown as 25 percent, and the shell is not asked.
    const bool known = parameter >= 0 && parameter < window.shell.GetParameterCount();
    if (text.IsEmpty()) {
        result = known ? tag->GetText(parameter, number->GetValue())
                       : ZString::FromDouble(number->GetValue() * 100, 1) + ZString("%");
        return result;
    }
    // A typed text is taken only when the target is known and Parse accepts it. Otherwise the
    // number keeps its value and the result goes back as it came.
    double field = number->GetValue();
    if (known && tag->Parse(parameter, text, field)) number->SetValue(field);
    return result;
}

ZString ZControllerEditor::ParameterTag::GetText(int32_t parameter, double value) const {
    return plugin.GetParameterValueNameFrom01(parameter, value);
}

bool ZControllerEditor::ParameterTag::Parse(int32_t parameter, const ZString& text, double& field) const {
    const double parsed = plugin.ParseParameterValueName(parameter, text);
    // "Limited to 0..1" lets a text the parser cannot read through as NaN: the field keeps its
    // value then.
    if (std::isnan(parsed)) return false;
    // Both comparisons inside std::clamp are false for NaN and would pass it on, which is why the
    // check stands before it. A number out of range is limited: 1.3 becomes 1.0.
    field = std::clamp(parsed, 0.0, 1.0);
    return true;
}

// The prompt comes first: when it is refused, the method returns false and no controllers are
// stored in the item. StoreControllers serves both directions, and the archive's mode decides
// which; LoadPreset makes the same call with Load.
bool ZControllerEditor::SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt) {
    if (!presets.AddPresetWithPrompt(item, count, parent, noPrompt)) return false;
    ZStoreArchive archive(ZStoreArchive::Save, &item);
    shell.StoreControllers(archive);
    return true;
}

bool ZControllerEditor::LoadPreset(ZXmlItem& item, ZControl*) {
    {
        // A whole set changes: the audio thread waits for it, and the host hears of every entry
        // value it changed once the lock is released.
        ZEditorChangeReport report(shell);
        // Declared after the report and therefore destroyed before it. With the two lines swapped,
        // the report would finish while the processing lock is still held.
        ZSynchronizerGuard processing(shell.GetProcessingLock(), -1);
        ZStoreArchive archive(ZStoreArchive::Load, &item);
        shell.StoreControllers(archive);
    }
    // The rows show the shell's entries themselves: they are shown again and bound anew.
    controllers->Invalidate();
    noteControllers->Invalidate();
    RefreshEnableBoxes();
    Actualise();
    Invalidate();
    return true;
}

// Ends every learn before the window closes. A flag left set would let a later learn event
// overwrite its entry for as long as the window object still receives events.
void ZControllerEditor::OnClose() {
    std::fill(std::begin(controllerLearn), std::end(controllerLearn), false);
    std::fill(std::begin(noteLearn), std::end(noteLearn), false);
    triggerLearn = false;
    ZWindow::OnClose();
}

// Writes one learn event into every row that is learning, and into the trigger as well when it
// learns, so a single moved controller can set several targets. The result tells whether anything
// was learning; if not, nothing is stored or repainted.
bool ZControllerEditor::LearnController(int32_t channel, int32_t source) {
    if (channel < 1 || channel > 16 || source < 0 || source >= ZControllerSourceCount) return false;
    bool changed = false;
    for (int32_t i = 0; i < Rows; ++i) {
        // The flag stays set after a hit, so the latest event wins: with controller 7 moved and
        // then 74, the row ends on 74. Learning stops when the button is cleared or the window
        // closes.
        if (!controllerLearn[i]) continue;
        ZRelaxedStore(shell.controllers[i].channel, channel);
        ZRelaxedStore(shell.controllers[i].source, source);
        changed = true;
    }
    if (triggerLearn) {
        ZRelaxedStore(shell.presetController.channel, channel);
        ZRelaxedStore(shell.presetController.source, source);
        changed = true;
    }
    if (changed) {
        ++repaints;
        // Only the switchers of a row that learnt show something new.
        const int32_t c = SelectedController();
        // A learning row that is not selected needs no update of the switchers; ReadRows fetches
        // its new numbers when it is selected.
        if (c >= 0 && controllerLearn[c])
            ShowLearnt(controllerChannel, shown_.channel, channel, controllerSource, shown_.source, source);
        if (triggerLearn)
            ShowLearnt(triggerChannel, shown_.triggerChannel, channel, triggerSource, shown_.triggerSource,
                       source);
        Invalidate();
    }
    return changed;
}

// A narrower refresh than Actualise: it touches just the two switchers given, and each only if its
// number differs. The shown fields come by reference, so the same code serves the controller, note
// and trigger pairs.
void ZControllerEditor::ShowLearnt(ZControl* channelControl, int32_t& shownChannel, int32_t channel,
                                   ZControl* numberControl, int32_t& shownNumber, int32_t number) {
    // Set around the refresh so that a change event from either switcher is ignored by
    // OnDetailChanged; the numbers are already in the shell's entries.
    binding_ = true;
    if (shownChannel != channel) {
        shownChannel = channel;
        channelControl->Actualise();
    }
    if (shownNumber != number) {
        shownNumber = number;
        numberControl->Actualise();
    }
    binding_ = false;
}

// The counterpart of LearnController for notes. The preset switch trigger is left out, since it
// stores a controller number and not a note.
bool ZControllerEditor::LearnNote(int32_t channel, int32_t note) {
    if (channel < 1 || channel > 16 || note < 0 || note > 127) return false;
    bool changed = false;
    for (int32_t i = 0; i < Rows; ++i) {
        if (!noteLearn[i]) continue;
        ZRelaxedStore(shell.noteControllers[i].channel, channel);
        ZRelaxedStore(shell.noteControllers[i].note, note);
        changed = true;
    }
    if (changed) {
        ++repaints;
        const int32_t n = SelectedNote();
        if (n >= 0 && noteLearn[n])
            ShowLearnt(noteChannel, shown_.noteChannel, channel, noteNumber, shown_.note, note);
        Invalidate();
    }
    return changed;
}

// The pair carries the channel first and the controller number second; the note event below has
// the same order with the note number.
void ZControllerEditor::OnControllerLearnEvent(ZOnItemParams<ZIntPair>* params) {
    LearnController(params->item.first, params->item.second);
}

void ZControllerEditor::OnNoteLearnEvent(ZOnItemParams<ZIntPair>* params) {
    LearnNote(params->item.first, params->item.second);
}

// Renews the stored parameter names from the shell's current IDs. Entries that are disabled or
// point outside the parameter range keep the name they have, and GetParameterID is called only
// with a valid index. The generic lambda works on both entry types because they share these
// members.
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

// Takes the three flags from the shell and applies each one twice: to the check mark and to the
// panel's contents. Calling it after any change of the flags keeps the two in step.
void ZControllerEditor::RefreshEnableBoxes() {
    controllersEnable->SetChecked(shell.controllersEnabled);
    notesEnable->SetChecked(shell.noteControllersEnabled);
    triggerEnable->SetChecked(shell.presetController.enabled);
    PassEnabling(controllersPanel, shell.controllersEnabled);
    PassEnabling(notesPanel, shell.noteControllersEnabled);
    PassEnabling(triggerPanel, shell.presetController.enabled);
    Invalidate();
}

// Copies the selected entries into shown_ and sets the parameter and learn buttons; the bound
// controls show the new values only once they are actualised. With no row selected, shown_ keeps
// its old numbers, which do no harm because WriteField then skips that group.
void ZControllerEditor::ReadRows() {
    const int32_t c = SelectedController();
    if (c >= 0) {
        const ZControllerEntry& e = shell.controllers[c];
        shown_.channel = std::clamp<int32_t>(e.channel, 0, ZControllerChannelCount - 1);
        shown_.source = std::clamp<int32_t>(e.source, 0, ZControllerSourceCount - 1);
        shown_.rangeMode = e.rangeMode;
        // The entry values are host parameters that can change while the window reads them, hence
        // the relaxed atomic loads.
        shown_.value = ZRelaxedLoad(e.value.v.real.value);
        shown_.maxValue = ZRelaxedLoad(e.maxValue.v.real.value);
        shown_.depth = ZRelaxedLoad(e.range.v.real.value);
        shown_.invert = ZRelaxedLoad(e.invert.v.boolean.value) ? ZCheckBoxOn : ZCheckBoxOff;
        controllerParameter->SetContent(ZContentRef(e.parameterName, 24));
    } else {
        controllerParameter->SetContent(ZContentRef(ZString(), 24));
    }
    // Every row has its own learn flag and the button shows the selected row's. Selecting another
    // row may clear the check mark, yet the first row goes on learning.
    controllerLearnButton->SetChecked(c >= 0 && controllerLearn[c]);
    const int32_t n = SelectedNote();
    if (n >= 0) {
        const ZNoteControllerEntry& e = shell.noteControllers[n];
        shown_.noteChannel = std::clamp<int32_t>(e.channel, 0, ZControllerChannelCount - 1);
        // The clamp changes only the shown copy. A stored 130 appears as 127, but the entry keeps
        // 130 until the note switcher itself is changed.
        shown_.note = std::clamp<int32_t>(e.note, 0, 127);
        shown_.noteMode = e.mode;
        // For a note entry, value serves as the minimum and maxValue as the maximum; WriteField
        // uses the same pairing.
        shown_.noteMinValue = ZRelaxedLoad(e.value.v.real.value);
        shown_.noteMaxValue = ZRelaxedLoad(e.maxValue.v.real.value);
        noteParameter->SetContent(ZContentRef(e.parameterName, 24));
    } else {
        noteParameter->SetContent(ZContentRef(ZString(), 24));
    }
    noteLearnButton->SetChecked(n >= 0 && noteLearn[n]);
    shown_.triggerChannel =
        std::clamp<int32_t>(shell.presetController.channel, 0, ZControllerChannelCount - 1);
    shown_.triggerSource = std::clamp<int32_t>(shell.presetController.source, 0, ZControllerSourceCount - 1);
    triggerLearnButton->SetChecked(triggerLearn);
}

// Finds the changed control by its address and writes just that field. Writing all of shown_ would
// put clamped numbers, and values read before the host last moved them, back over the entries.
void ZControllerEditor::WriteField(const ZObject* control) {
    const auto is = [control](const ZControl* detail) {
        return control == static_cast<const ZObject*>(detail);
    };
    const int32_t c = SelectedController();
    if (c >= 0) {
        ZControllerEntry& e = shell.controllers[c];
        if (is(controllerChannel)) Put(e.channel, shown_.channel);
        if (is(controllerSource)) Put(e.source, shown_.source);
        if (is(rangeMode)) Put(e.rangeMode, shown_.rangeMode);
        if (is(controllerValue)) PutReal(e.value, shown_.value);
        if (is(controllerMaxValue)) PutReal(e.maxValue, shown_.maxValue);
        if (is(controllerDepth)) PutReal(e.range, shown_.depth);
        // Only ZCheckBoxOn counts as inverted; any other state is stored as 0, in the type of the
        // entry's own boolean.
        if (is(invert))
            Put(e.invert.v.boolean.value,
                decltype(e.invert.v.boolean.value)(shown_.invert == ZCheckBoxOn ? 1 : 0));
    }
    const int32_t n = SelectedNote();
    if (n >= 0) {
        ZNoteControllerEntry& e = shell.noteControllers[n];
        if (is(noteChannel)) Put(e.channel, shown_.noteChannel);
        if (is(noteNumber)) Put(e.note, shown_.note);
        if (is(noteMode)) Put(e.mode, shown_.noteMode);
        if (is(noteMinValue)) PutReal(e.value, shown_.noteMinValue);
        if (is(noteMaxValue)) PutReal(e.maxValue, shown_.noteMaxValue);
    }
    // Outside both selection tests, because the trigger belongs to no row and must be editable
    // with nothing selected.
    if (is(triggerChannel)) Put(shell.presetController.channel, shown_.triggerChannel);
    if (is(triggerSource)) Put(shell.presetController.source, shown_.triggerSource);
}

// The order matters: ReadRows fills shown_ first, then the bound controls are refreshed from it.
// Without binding_, a change event raised by that refresh would go through OnDetailChanged as
// though the user had made an edit.
void ZControllerEditor::Actualise() {
    ++actualisations;
    binding_ = true;
    ReadRows();
    ZActualiseAll(valueControls_);
    binding_ = false;
    ZWindow::Actualise();
}

// The row left behind needs no saving, since each detail was written to its entry when it changed.
void ZControllerEditor::OnSelectionChanged(ZOnNotifyParams*) {
    Actualise();
    Refresh();
}

void ZControllerEditor::OnDetailChanged(ZOnNotifyParams* params) {
    // A set binding_ means that the window is refreshing its own controls and the values came from
    // the entries.
    if (binding_ || !params) return;
    {
        // The entry values are host parameters: the host hears of each one the control changed.
        ZEditorChangeReport report(shell);
        WriteField(params->sender);
    }
    // Both lists draw the entries themselves, so they are repainted after the write and once the
    // report's block has ended.
    controllers->Invalidate();
    noteControllers->Invalidate();
}

// Serves the three Enable buttons. Only the flag is stored, so the entries of a switched-off panel
// keep their settings; RefreshEnableBoxes then reads the flags back and enables or disables the
// contents.
void ZControllerEditor::OnEnableClick(ZOnItemParams<ZCaptionButton*>* params) {
    if (!params) return;
    ZCaptionButton* button = params->item;
    if (button == controllersEnable)
        ZRelaxedStore(shell.controllersEnabled, button->IsChecked());
    else if (button == notesEnable)
        ZRelaxedStore(shell.noteControllersEnabled, button->IsChecked());
    else if (button == triggerEnable)
        ZRelaxedStore(shell.presetController.enabled, button->IsChecked());
    RefreshEnableBoxes();
}

void ZControllerEditor::OnLearnClick(ZOnItemParams<ZCaptionButton*>* params) {
    if (!params) return;
    ZCaptionButton* button = params->item;
    if (button == controllerLearnButton) {
        // With no row selected there is no flag to set and the click is dropped.
        if (const int32_t c = SelectedController(); c >= 0) controllerLearn[c] = button->IsChecked();
    } else if (button == noteLearnButton) {
        if (const int32_t n = SelectedNote(); n >= 0) noteLearn[n] = button->IsChecked();
    } else if (button == triggerLearnButton) {
        triggerLearn = button->IsChecked();
    }
    // Brings the button back in line with the flags: after a dropped click ReadRows unchecks it
    // again.
    Actualise();
}

void ZControllerEditor::OnControllerParameter(ZOnClickParams*) {
    const int32_t c = SelectedController();
    // A choice that was not made returns false and leaves the list unpainted.
    if (c >= 0 && ChooseParameter(shell.controllers[c])) controllers->Invalidate();
}

void ZControllerEditor::OnNoteParameter(ZOnClickParams*) {
    const int32_t n = SelectedNote();
    if (n >= 0 && ChooseParameter(shell.noteControllers[n])) noteControllers->Invalidate();
}

// One body for controller and note entries, which both have parameterName and parameterIndex. A
// result outside the parameter range, a negative one included, leaves the entry as it was and
// returns false.
template <class Entry>
bool ZControllerEditor::ChooseParameter(Entry& entry) {
    const int32_t chosen = ZSelectParameter(shell, this, entry.parameterIndex);
    if (chosen < 0 || chosen >= shell.GetParameterCount()) return false;
    entry.parameterName = shell.GetParameterID(chosen);
    ZRelaxedStore(entry.parameterIndex, chosen);
    // Puts the new name on the parameter button and refreshes the sliders, whose texts depend on
    // the target: TrackerText now finds the new index in the entry.
    Actualise();
    Invalidate();
    return true;
}
