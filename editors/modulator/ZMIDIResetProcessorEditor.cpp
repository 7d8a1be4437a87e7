/*
 * Builds a panel whose controls work directly on the fields of one ZMIDIResetProcessor: check
 * boxes and the enable button get the addresses of its flags, and the value controls are bound to
 * its numbers. The panel holds no copy of the settings, so edits need no apply step. The
 * processor's Enabled flag also decides whether the contents are enabled, which is set at
 * construction, after a click on the caption button and in Actualise.
 */
#include "editors/modulator/ZMIDIResetProcessorEditor.h"

#include "controls/value/ZSwitcher.h"
#include "core/ZTranslate.h"
#include "editors/ZObjectEditors.h"
#include "editors/modulator/ZModulatorEditorKit.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "shell/modulation/ZMIDIResetProcessor.h"
#include "values/ZValueList.h"
#include "values/ZValueNumber.h"
#include "values/ZValueUnits.h"

namespace {

// Entry 0 stands for all channels and entry n for channel n, so the order matters; the length 17
// is repeated where the channel list is built.
const char* const ChannelNames[17] = {"All", "1",  "2",  "3",  "4",  "5",  "6",  "7", "8",
                                      "9",   "10", "11", "12", "13", "14", "15", "16"};

} // namespace

// The controls are created in the order they are laid out: check box rows first, then the grid
// with the value controls, and the channel last.
ZMIDIResetProcessorEditor::ZMIDIResetProcessorEditor(ZControl* parent, ZMIDIResetProcessor* aProcessor,
                                                     int32_t mode)
    : ZPanel(parent, ZString("MIDIResetEditor"), true), processor(aProcessor) {
    ZMIDIResetProcessor& p = *processor;
    if (!parent) {
        SetUpWindow(nullptr, ZTranslate("MIDI reset settings"), 1, {0, 0}, {1, 1}, false);
        controlType = TypeWindow;
    }
    minClientSizeX = 200;
    saveSubControlState = false;
    // A window keeps its own caption.
    if (parent) SetCaption(ZTranslate("MIDI reset"), 1);
    SetHelp(ZTranslate("<name>MIDI reset panel</name> configures MIDI reset feature, which will reset the "
                       "oscillator when a MIDI note is received. It is useful especially for the "
                       "synchronization of the modulator with the song."));
    layoutRatioY = 0;

    struct Box {
        const char* name;
        const char* caption;
        uint8_t* flag;
        const char* help;
    };
    // Each entry points at a flag byte inside the processor, so the table itself can go when the
    // constructor ends while the boxes keep valid addresses.
    const Box boxes[] = {
        {"NoteOn", "Note-on", &p.NoteOn,
         "<name>Note-on</name> controls if the MIDI reset should occur when a note is pressed."},
        {"NoteOnOnlyFirst", "Note-on only first", &p.NoteOnOnlyFirst,
         "<name>Note-on only first</name> controls if the MIDI reset should occur when a note is pressed "
         "only "
         "if it is the first note (thus no other note is being held)."},
        {"NoteOff", "Note-off", &p.NoteOff,
         "<name>Note-off</name> controls if the MIDI reset should occur when a note is released."},
        {"NoteOffOnlyLast", "Note-off only last", &p.NoteOffOnlyLast,
         "<name>Note-off only last</name> controls if the MIDI reset should occur when a note is released "
         "only "
         "if it is the last note (thus no other note is being held afterwards)."},
    };
    // One row per box.
    for (const Box& b : boxes) {
        auto* box = new ZFlagCheckBox(this, ZString(b.name), ZContentRef(ZString(b.caption), 24), b.flag);
        box->SetHelp(ZTranslate(b.help));
        (new ZLayoutTop(this))->AddControl(box);
    }
    // Mode 0 gets a grid of 2, modes 1 and 2 a grid of 4.
    new ZLayoutGrid(this, mode != 0 ? 4 : 2, 0);

    auto* enabled = new ZFlagCaptionButton(
        ZString("enabled"),
        ZTranslate("<name><img icon=enable> button</name> enables or disables the feature."),
        ZContentRef(ZContentIcon{31}, 0), &p.Enabled);
    enabled->onClick.AddHandler(this, &ZMIDIResetProcessorEditor::OnEnabledClick);
    AddCaptionButton(enabled);

    // Help is attached only if AddValueControl returned a control, as the result may be null.
    auto add = [&](const char* name, const char* caption, ZValue* value, const char* help) {
        ZControl* c = AddValueControl(mode, ZContentRef(ZTranslate(caption), 24), ZString(name), value, true);
        if (c) c->SetHelp(ZTranslate(help));
    };
    add("MinVelocity", "Min velocity", new ZValuePercents(ZBoundValue<double>(&p.MinVelocity), 0, 1),
        "<name>Min velocity</name> defines the minimum velocity to reset the oscillator.");
    // Built apart from the add call because its default has to be set first: 1, the top of the 0
    // to 1 range, sets no upper limit on velocity.
    auto* maxVelocity = new ZRepointedValueT<ZValuePercents>(ZBoundValue<double>(&p.MaxVelocity), 0, 1);
    maxVelocity->SetDefault(1);
    add("MaxVelocity", "Max velocity", maxVelocity,
        "<name>Max velocity</name> defines the maximum velocity to reset the oscillator.");
    add("MinNote", "Min note", new ZValueNumber<int, int, 1, 0>(ZBoundValue<int>(&p.MinNote), 0, 127),
        "<name>Min note</name> defines the minimum note to reset the oscillator.");
    // Likewise defaults to the top of its range, 127, the highest MIDI note.
    auto* maxNote = new ZRepointedValueT<ZValueNumber<int, int, 1, 0>>(ZBoundValue<int>(&p.MaxNote), 0, 127);
    maxNote->SetDefault(127);
    add("MaxNote", "Max note", maxNote,
        "<name>Max note</name> defines the maximum note to reset the oscillator.");
    add("Phase", "Phase", new ZValueDegreesFrom01(ZBoundValue<double>(&p.Phase), 0, 1),
        "<name>Phase</name> defines initial oscillator phase after reset.");

    // Only the knobs start a new grid for the channel; in the other modes it continues in the grid
    // above.
    if (mode == 1) new ZLayoutGrid(this, 2, 0);
    auto* channel = new ZSwitcher(this, ZString("Channel"),
                                  new ZValueList<const char*, const char* const*, int>(
                                      ZBoundValue<int32_t>(&p.Channel), ChannelNames, 17),
                                  true);
    channel->SetHelp(ZTranslate("<name>Channel</name> defines note MIDI channel to reset the oscillator."));
    AddLabeledControl(ZTranslate("Channel"), channel);

    // Comes after every control has been added, so that a processor that starts disabled has all
    // of them disabled too.
    ZSetContentsEnabled(this, p.Enabled != 0);
    // Only a window of its own is sized to its contents here; under a parent, the caller does the
    // placing.
    if (!parent) ZDetectContentSizes(this);
}

void ZMIDIResetProcessorEditor::Actualise() {
    ZSetContentsEnabled(this, processor->Enabled != 0);
    for (ZControl* c : GetChildren())
        c->Actualise();
    // Caption buttons are held in a separate list from the children, so the enable button is
    // updated here on its own.
    for (ZCaptionButton* b : GetCaptionButtonList())
        if (auto* f = dynamic_cast<ZFlagCaptionButton*>(b)) f->Show();
    ZPanel::Actualise();
}

// Reads the flag without changing it: the button was given its address and has the job of
// switching it.
void ZMIDIResetProcessorEditor::OnEnabledClick(ZOnItemParams<ZCaptionButton*>*) {
    ZSetContentsEnabled(this, processor->Enabled != 0);
    Refresh();
}

// The panel stores the processor's address, so the processor must outlive it.
ZMIDIResetProcessorEditor* ZCreateMIDIResetEditor(ZMIDIResetProcessor& processor, ZControl* parent,
                                                  int32_t mode) {
    return new ZMIDIResetProcessorEditor(parent, &processor, mode);
}
