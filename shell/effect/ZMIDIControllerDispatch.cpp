// The shell's MIDI overrides: controller entries, note controllers, the previous/next-preset
// controller and the learn events; learning of modulators and multiparameters from the values the
// plug-in sends to the host; attaching a controller to a parameter.

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/ZException.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZTranslate.h"
#include "gui/ZGlobalWindows.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZMultiParameterUIHooks.h"

namespace {

using Shell = ZAudioEffectPluginToAudioPluginAdapter;

// The audio thread only records the key (no lock, no allocation; repeats coalesce); the deferred
// work posts the learn events from its own thread.
void PostLearn(Shell& shell, bool note, int32_t channel, int32_t number) {
    // Without ZGlobalWindows the key is dropped, not kept for later, so nothing played before then
    // turns into a learn event.
    if (!ZGlobalWindows) return;
    if (note)
        shell.learnRequests.RecordNote(channel, number);
    else
        shell.learnRequests.RecordSource(channel, number);
    // Requested after the key is recorded, so the pass it asks for finds the key. In the other
    // order the pass could run first and leave the key waiting until the next request.
    shell.deferredWork.Request(ZShellDeferredWork::LearnEvents);
}

// The previous/next-preset rule: falling below 1/3 asks for the previous preset, rising to 2/3 or
// more for the next; the value is remembered either way.
void PresetRule(Shell& shell, int32_t channel, int32_t source, double u) {
    Shell::PresetController& pc = shell.presetController;
    const int32_t pcChannel = ZRelaxedLoad(pc.channel);
    // Channel 0 accepts any channel. An event that does not match returns before lastValue is
    // written, so other controllers cannot disturb the comparison below.
    if (!ZRelaxedLoad(pc.enabled) || (pcChannel != 0 && pcChannel != channel) ||
        ZRelaxedLoad(pc.source) != source)
        return;
    int32_t step = 0;
    // From 0.5, a value of 0.2 steps back and 0.7 steps forward. Going on from 0.7 to 0.9 does
    // nothing, because lastValue is already past 2/3. A jump from 0.9 to 0.2 is a single step
    // back.
    if (pc.lastValue >= 1.0 / 3.0 && u < 1.0 / 3.0)
        step = -1;
    else if (pc.lastValue < 2.0 / 3.0 && u >= 2.0 / 3.0)
        step = 1;
    pc.lastValue = u;
    if (step) shell.PostPresetStep(step);
}

// Sends u through each entry that takes this channel and source. The loop does not stop at the
// first match, so one knob can drive several parameters, each over its entry's own range.
void Dispatch(Shell& shell, int32_t channel, int32_t source, double u) {
    if (!ZRelaxedLoad(shell.controllersEnabled)) return;
    for (ZControllerEntry& c : shell.controllers)
        if (c.Takes(channel, source)) shell.SetParameter(ZRelaxedLoad(c.parameterIndex), c.Map(u), false);
}

// A learning source records the parameter's new value in its row for the parameter (a new row
// when it has none), widening the row's learnt interval.
template <class Source>
void Learn(Shell& shell, Source& source, int32_t index, double v) {
    // Tested before either lock is taken, so a report to the host costs no locking here while the
    // source is not learning.
    if (!source.learning) return;
    // A new row reads its parameter, under the processing lock, which comes before the target lock.
    ZSynchronizerGuard processing(shell.GetProcessingLock());
    // Held to the end, so the search and the Add are one step: two reports of the same parameter
    // cannot both miss the row and add it twice.
    ZSynchronizerGuard guard(source.GetTargetLock());
    using Row = std::remove_pointer_t<decltype(source.rows[0])>;
    Row* row = nullptr;
    for (Row* r : source.rows)
        if (r->parameterIndex == index) {
            row = r;
            break;
        }
    if (!row) {
        // A learnt bound of -1 means that no value has been learnt yet; the test against -0.5
        // below relies on values never being that low.
        row = new Row();
        row->Bind(index, shell);
        row->SetValueBackup(-1.0);
        Shell::ZParameterLink::Write(row->value, 0.5);
        Shell::ZParameterLink::Write(row->maxValue, 0.5);
        row->learnMinimum = -1.0;
        row->learnMaximum = -1.0;
        source.Add(row);
    }
    // Example: the first value, 0.3, only sets both bounds. A following 0.7 widens them to 0.3 and
    // 0.7 and writes a range of 0.4. A later 0.5 lies inside and leaves the bounds as they are.
    if (row->learnMinimum < -0.5) {
        row->learnMinimum = row->learnMaximum = v;
    } else if (std::fabs(v - row->learnMinimum) >= 1e-50 || std::fabs(v - row->learnMaximum) >= 1e-50) {
        row->learnMinimum = std::min(row->learnMinimum, v);
        row->learnMaximum = std::max(row->learnMaximum, v);
        // Set only once a second, different value has come, so a parameter touched at a single
        // value keeps the row's mode and its written value and maxValue.
        row->rangeMode = ZRangeModeInterval;
        Shell::ZParameterLink::Write(row->value, row->learnMinimum);
        Shell::ZParameterLink::Write(row->maxValue, row->learnMaximum);
        Shell::ZParameterLink::Write(row->range, row->learnMaximum - row->learnMinimum);
    }
}

} // namespace

bool ZAudioEffectPluginToAudioPluginAdapter::ProcessMIDIController(int32_t d, double pos, int32_t channel,
                                                                   int32_t controller, double value) {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::ProcessMIDIController", [&] {
        ZAudioPlugin::ProcessMIDIController(d, pos, channel, controller, value);
        // The number comes from an unmasked data byte: past 127 it names no controller, except
        // 128, the channel aftertouch that the VST 3 adapter delivers as a controller.
        if (controller < 0 || controller > ZMIDISource::Aftertouch) return;
        // Channels arrive counted from 0, while the entries and the learn record count from 1,
        // which leaves 0 free to mean any channel in the preset rule.
        const int32_t ch = channel + 1;
        Dispatch(*this, ch, controller, value);
        PresetRule(*this, ch, controller, value);
        PostLearn(*this, false, ch, controller);
    });
    // The early return above leaves only the lambda, so a number out of range reports true as
    // well.
    return true;
}

// The note goes to the base class only. For the entries, the preset rule and learning, pressure on
// any note counts as the one aftertouch source of its channel.
void ZAudioEffectPluginToAudioPluginAdapter::ProcessAftertouch(int32_t d, double pos, int32_t channel,
                                                               int32_t note, double value) {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::ProcessAftertouch", [&] {
        ZAudioPlugin::ProcessAftertouch(d, pos, channel, note, value);
        const int32_t ch = channel + 1;
        Dispatch(*this, ch, ZMIDISource::Aftertouch, value);
        PresetRule(*this, ch, ZMIDISource::Aftertouch, value);
        PostLearn(*this, false, ch, ZMIDISource::Aftertouch);
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::ProcessPitchBend(int32_t d, double pos, int32_t channel,
                                                              double value) {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::ProcessPitchBend", [&] {
        ZAudioPlugin::ProcessPitchBend(d, pos, channel, value);
        const int32_t ch = channel + 1;
        // Brings the bend from -1..1 to the 0..1 the entries expect: -1 gives 0, the centre 0.5
        // and 1 gives 1.
        const double u = (value + 1) / 2;
        Dispatch(*this, ch, ZMIDISource::PitchBend, u);
        PresetRule(*this, ch, ZMIDISource::PitchBend, u);
        // Pitch tracking follows the bend of the notes held.
        if (ZRelaxedLoad(noteControllersEnabled) && heldNoteCount > 0)
            for (ZNoteControllerEntry& n : noteControllers) {
                // Only the two tracking modes derive a value from pitch, so a bend leaves on/off
                // and switch entries alone. The note remapped is lastNote, the latest one
                // ProcessNote mapped for a tracking entry.
                const int32_t mode = ZRelaxedLoad(n.mode);
                if (n.TakesChannel(ch) &&
                    (mode == ZNoteControllerLinear || mode == ZNoteControllerLogarithmic))
                    SetParameter(ZRelaxedLoad(n.parameterIndex),
                                 n.MapNote(lastNote, lastPitchBend * PitchBendSemitones), false);
            }
        PostLearn(*this, false, ch, ZMIDISource::PitchBend);
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::ProcessNote(ZMIDINoteEvent& event) {
    ZGuarded("ZAudioEffectPluginToAudioPluginAdapter::ProcessNote", [&] {
        ZAudioPlugin::ProcessNote(event);
        const int32_t ch = event.channel + 1;
        const int32_t note = event.note;
        // An entry on Velocity is driven by note-on and note-off alike, one on VelocityOn by
        // note-on alone, so the latter keeps its value when the key is released.
        if (ZRelaxedLoad(controllersEnabled))
            for (ZControllerEntry& c : controllers)
                if (c.Takes(ch, ZMIDISource::Velocity) || (event.on && c.Takes(ch, ZMIDISource::VelocityOn)))
                    SetParameter(ZRelaxedLoad(c.parameterIndex), c.Map(event.velocity), false);
        // Notes bypass PresetRule: there is no threshold to cross, and a matching event asks for
        // the next preset whatever its velocity.
        const PresetController& pc = presetController;
        const int32_t pcChannel = ZRelaxedLoad(pc.channel), pcSource = ZRelaxedLoad(pc.source);
        if (ZRelaxedLoad(pc.enabled) && (pcChannel == 0 || pcChannel == ch) &&
            (pcSource == ZMIDISource::Velocity || (pcSource == ZMIDISource::VelocityOn && event.on)))
            PostPresetStep(1);
        // One note leaves two learn keys, the velocity source here and the note number at the end,
        // because controller and note entries listen to separate events.
        PostLearn(*this, false, ch, ZMIDISource::VelocityOn);
        if (ZRelaxedLoad(noteControllersEnabled)) {
            // Counted once per event, outside the entry loop. The floor of 0 absorbs a note-off
            // whose note-on was not counted, for example when note controllers were enabled while
            // the key was down.
            heldNoteCount = event.on ? heldNoteCount + 1 : std::max(0, heldNoteCount - 1);
            for (ZNoteControllerEntry& n : noteControllers) {
                if (!n.TakesChannel(ch)) continue;
                const ZNoteControllerEntry& e = n;
                const int32_t mode = ZRelaxedLoad(n.mode);
                const int32_t target = ZRelaxedLoad(n.parameterIndex);
                const int32_t entryNote = ZRelaxedLoad(n.note);
                switch (mode) {
                case ZNoteControllerLinear:
                case ZNoteControllerLogarithmic:
                    // Releasing a key leaves the parameter at the pitch last played.
                    if (!event.on) break;
                    SetParameter(target, e.MapNote(note, lastPitchBend * PitchBendSemitones), false);
                    lastNote = uint8_t(note);
                    break;
                case ZNoteControllerOnOff:
                case ZNoteControllerOnOffAllOctaves: {
                    // The all-octaves modes compare the note within its octave: with entry note
                    // 48, note 60 matches too, since both leave 0 when divided by 12.
                    const bool match =
                        mode == ZNoteControllerOnOff ? note == entryNote : note % 12 == entryNote % 12;
                    if (match) SetParameter(target, ZReadEntryValue(event.on ? n.maxValue : n.value), false);
                    break;
                }
                case ZNoteControllerSwitch:
                case ZNoteControllerSwitchAllOctaves: {
                    const bool match =
                        mode == ZNoteControllerSwitch ? note == entryNote : note % 12 == entryNote % 12;
                    if (!match || !event.on) break;
                    // The toggle looks at the parameter's present value and keeps no state of its
                    // own, so it stays right after the parameter was moved elsewhere. With value 0
                    // and maxValue 1, a parameter at 0.2 goes to 1 and on the next press to 0.
                    const bool low = GetParameter(target) < 0.5;
                    SetParameter(target, ZReadEntryValue(low ? n.maxValue : n.value), false);
                    break;
                }
                default:
                    break;
                }
            }
        }
        PostLearn(*this, true, ch, note);
    });
}

// Turns the recorded keys into posted events, one per key however often it arrived, and returns
// their number. The pair holds the channel from 1 and then the note or source number.
int32_t ZAudioEffectPluginToAudioPluginAdapter::PostLearnEvents() {
    return learnRequests.TakeAll([&](bool note, int32_t channel, int32_t number) {
        ZOnItemParams<ZIntPair> params;
        params.sender = static_cast<ZEventTarget*>(this);
        params.item.first = channel;
        params.item.second = number;
        (note ? noteLearnEvent : midiLearnEvent).Post(&ZGlobalEventProcessor, params);
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::SendAutomationToHost(int32_t index, double value) {
    // An editor action's reports are sent, and learnt, once at its end.
    if (IsGatheringReports()) return;
    // The host is told first; then each learning source gets the value, so several sources can
    // learn the same movement.
    ZAudioPlugin::SendAutomationToHost(index, value);
    for (ZLFO& m : modulators)
        Learn(*this, m, index, value);
    for (ZMultiParameter& mp : multiParameters)
        Learn(*this, mp, index, value);
}

void ZAudioEffectPluginToAudioPluginAdapter::AttachController(const ZString& parameterName) {
    // The entries' values and switches are host parameters: the host hears of each one changed.
    ZEditorChangeReport report(*this);
    // Turning the section on disables its entries first, so that leftovers from earlier use do not
    // start moving parameters along with the new one.
    if (!controllersEnabled) {
        ZRelaxedStore(controllersEnabled, true);
        for (ZControllerEntry& c : controllers)
            c.Disable();
    }
    auto show = [&](int32_t row) {
        if (auto open = ZGetMultiParameterUIHooks().showControllerEditor) open(*this, row);
    };
    // An entry that already names the parameter, whatever the letter case, is opened in the editor
    // as it stands, so attaching twice does not use up a second entry.
    for (int32_t i = 0; i < ControllerCount; ++i)
        if (ZString::CompareNoCase(controllers[i].parameterName, parameterName) == 0) {
            show(i);
            return;
        }
    for (int32_t i = 0; i < ControllerCount; ++i) {
        ZControllerEntry& c = controllers[i];
        if (c.IsEnabled()) continue;
        // Field by field: the audio thread may read the entry meanwhile; it takes part once enabled.
        c.parameterName = parameterName;
        // The index is stored along with the name because Dispatch uses only the index, while
        // saving uses only the name.
        ZRelaxedStore(c.parameterIndex, FindParameterByName(parameterName));
        ZWriteEntryValue(c.value, 0.0);
        ZWriteEntryValue(c.maxValue, 1.0);
        // Channel 0 and source 1 are also what ZControllerEntry::Store assumes when those
        // attributes are missing.
        ZRelaxedStore(c.channel, 0);
        ZRelaxedStore(c.source, 1);
        ZRelaxedStore(c.invert.v.boolean.value, 0);
        ZRelaxedStore(c.rangeMode, int32_t(ZRangeModeInterval));
        c.SetEnabled(true);
        show(i);
        return;
    }
    // Reached only when no entry names the parameter and all of them are enabled.
    ZThrow(ZTranslate(ZString("Sorry, all controllers are already in use.")), ZException::General);
}
