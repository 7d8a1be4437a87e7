// The modulator's stored form, its target lists and their clean-up, the random target rows and
// the preset kinds of one modulator and of all four.

#include <cmath>

#include "core/ZRandomState.h"
#include "presets/ZKindPresets.h"
#include "shell/effect/ZLFO.h"
#include "values/names/ZEnumNameTable.h"

namespace {

using Row = ZLFO::Row;

// A switch: "1" when on, removed when off; missing gives off.
void Switch(const ZStoreArchive& a, const char* name, uint8_t& value) {
    if (a.IsSaving()) {
        if (value)
            a.item->SetAttribute(name, int32_t(1));
        else
            a.item->RemoveAttribute(name);
    } else {
        // GetAttribute without a name reads the attribute HasAttribute has just found, so the
        // order of the two calls matters. The other readers here rely on the same pairing.
        value = a.item->HasAttribute(name) && ZString::ToInt64(a.item->GetAttribute()) != 0 ? 1 : 0;
    }
}

// "Project", the reversed switch: "0" when off, removed when on; missing gives on.
void Reversed(const ZStoreArchive& a, const char* name, uint8_t& value) {
    if (a.IsSaving()) {
        if (value)
            a.item->RemoveAttribute(name);
        else
            a.item->SetAttribute(name, int32_t(0));
    } else {
        value = !a.item->HasAttribute(name) || ZString::ToInt64(a.item->GetAttribute()) != 0 ? 1 : 0;
    }
}

// A real: removed within 1e-50 of its stored default; read as stored, unlimited. A text that reads
// as no finite number gives the stored default.
void RealValue(const ZStoreArchive& a, const char* name, double& value, double storedDefault) {
    if (a.IsSaving()) {
        // Removing matters as much as writing: the item may hold an older value, which would
        // otherwise be loaded in place of the default.
        if (std::fabs(value - storedDefault) < 1e-50)
            a.item->RemoveAttribute(name);
        else
            a.item->SetAttribute(name, value);
        return;
    }
    double v = storedDefault;
    if (a.item->HasAttribute(name)) v = ZString::ToDouble(a.item->GetAttribute());
    value = std::isfinite(v) ? v : storedDefault;
}

// Only the value is stored, not the range, and loading does not enforce the range. Code that
// cannot bear an outlying value limits it at the point of use, as the modulator's processing does
// for the detector length.
void Real(const ZStoreArchive& a, const char* name, ZPluginParameterInfo& d, double storedDefault) {
    RealValue(a, name, d.v.real.value, storedDefault);
}

// An integer: decimal, removed when 0; missing gives 0.
void Integer(const ZStoreArchive& a, const char* name, int32_t& value) {
    if (a.IsSaving()) {
        if (value != 0)
            a.item->SetAttribute(name, value);
        else
            a.item->RemoveAttribute(name);
        return;
    }
    // Read with 64 bits and then limited, so that 5000000000 becomes 2147483647 instead of
    // wrapping to an unrelated number.
    int64_t v = a.item->HasAttribute(name) ? ZString::ToInt64(a.item->GetAttribute()) : 0;
    value = int32_t(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
}

// A name of an enumeration: always written; read without regard to case, unknown or missing
// gives 0.
template <class E>
void Name(const ZStoreArchive& a, const char* name, int32_t& value) {
    if (a.IsSaving()) {
        a.item->SetAttribute(name, ZEnumNameTable<E>::GetName(value));
        return;
    }
    value = a.item->HasAttribute(name) ? int32_t(ZEnumNameTable<E>::Find(a.item->GetAttribute())) : 0;
}

// The frequency settings hold base 10 logarithms, so their stored defaults do too.
const double Log20 = std::log10(20.0);
const double Log50 = std::log10(50.0);
const double Log20000 = std::log10(20000.0);

} // namespace

// Saving appends one sub-item per row and does not remove earlier ones. Loading appends one row
// per sub-item, after the rows already there unless clearFirst is set.
void ZStoreLFOParameters(const ZStoreArchive& archive, ZList<Row>& rows, const ZString& name, bool clearFirst,
                         ZAudioPlugin& plugin) {
    if (archive.IsSaving()) {
        for (Row* row : rows)
            row->Store(ZStoreArchive(ZStoreArchive::Save, archive.item->AddSubItem(name)), plugin);
        return;
    }
    if (clearFirst) rows.Clear();
    ZXmlItemIterator it(archive.item, name);
    while (ZXmlItem* item = it.Next()) {
        Row* row = new Row;
        // A negative backup means there is no parameter value to put back; code that restores a
        // target tests for 0 or more first.
        row->valueBackup = -1.0;
        row->Store(ZStoreArchive(ZStoreArchive::Load, item), plugin);
        rows.Add(row);
    }
}

// Callers such as the paste command already hold the target lock, so it has to admit the same
// thread twice. Without an owner the rows are neither saved nor loaded.
void ZLFO::StoreRows(const ZStoreArchive& archive) {
    ZSynchronizerGuard guard(TargetLock);
    if (!owner) return;
    if (archive.IsSaving()) {
        // The list function appends; rows an earlier save left in this item would load again as
        // rows of their own.
        archive.item->RemoveSubItems(ZString("Parameter"));
        ZStoreLFOParameters(archive, rows, ZString("Parameter"), false, *owner);
        return;
    }
    // One row object always survives a load, as the host parameters of the first target are bound
    // to it.
    if (rows.GetCount() == 0) rows.Add(NewRow());
    rows.Truncate(1);
    if (archive.item->FindSubItem(ZString("Parameter"))) {
        ZStoreLFOParameters(archive, rows, ZString("Parameter"), false, *owner);
        // Three stored rows make four here, with the old first row in front. It takes over the
        // fields of the second, which is then removed, leaving three in their stored order.
        if (rows.GetCount() > 1) {
            // The first row object keeps its bindings; it takes the first loaded row's fields.
            *rows[0] = *rows[1];
            rows.RemoveAt(1);
        }
    } else {
        // An item without "Parameter" sub-items carries a single target in its own attributes, so
        // the first row reads the modulator's item itself.
        rows[0]->Store(archive, *owner);
    }
    // The rows after the first are new objects, so the callbacks have to be bound again.
    BindTargetCallbacks();
}

// Saves and loads through one sequence of calls, so both directions use the same names and
// defaults. Without targets, as for a preset, the enabled state and the rows stay out of the item
// and a load leaves them untouched.
void ZLFO::Store(const ZStoreArchive& a, bool withTargets) {
    if (withTargets) Switch(a, "Enabled", enabledInfo.v.boolean.value);
    enableSwitch = enabledInfo.v.boolean.value;

    // The last argument is what a missing attribute means. A value equal to it is not written, so
    // changing such a default would alter the settings of items already saved.
    Real(a, "Frequency", frequency, 0.1);
    Switch(a, "HiSpeed", hiSpeed);
    Switch(a, "RestoreWhenDisabled", restoreWhenDisabled);
    Integer(a, "PhaseSyncGroup", phaseSyncGroup);
    // The group indexes one of four; anything else means none or the nearest group.
    if (a.IsLoading())
        phaseSyncGroup = phaseSyncGroup < 0 ? 0 : (phaseSyncGroup > GroupCount ? GroupCount : phaseSyncGroup);
    Name<ZLFOMode>(a, "Mode", mode);
    Switch(a, "SideChain", sideChain.v.boolean.value);
    Switch(a, "AutomationR", automationR);
    Switch(a, "AutomationW", automationW);
    presets.StoreCurrentPresetIndex(a);

    if (withTargets) StoreRows(a);

    trigger.Store(a.SubArchive(ZString("MIDIReset")));

    {
        const ZStoreArchive e = a.SubArchive(ZString("Envelope"));
        bool legacyMode = false;
        // An "Enabled" attribute in this item decides the mode by itself, between envelope and
        // normal. It overrides the "Mode" read above, so this step must come after that one.
        if (a.IsLoading() && e.item->HasAttribute(ZString("Enabled"))) {
            mode = ZString::ToInt64(e.item->GetAttribute()) != 0 ? ZLFOModeEnvelope : ZLFOModeNormal;
            legacyMode = true;
        }
        (void)legacyMode;
        Follower& f = follower;
        Real(e, "LFOModulation", f.lfoModulation, 0);
        Real(e, "Attack", f.attack, 0.01);
        Real(e, "Release", f.release, 0.1);
        Real(e, "Hold", f.hold, 0);
        Real(e, "RMSLength", f.rmsLength, 0.01);
        Reversed(e, "Project", f.project);
        Real(e, "PhaseShift", f.phase, 0.75);
        Real(e, "IntervalSize", f.intervalSize, 0.5);
        Switch(e, "Maximize", f.maximize);
        Name<ZLFOFollowerMode>(e, "FollowerMode", f.mode);
        Real(e, "LevelMin", f.levelMin, -50);
        Real(e, "LevelMax", f.levelMax, 0);
        Real(e, "Threshold", f.threshold, 0.025);
        Real(e, "BandPassMin", f.bandpassMin, Log20);
        Real(e, "BandPassMax", f.bandpassMax, Log20000);
        Real(e, "BandPassQ", f.bandpassQ, 0.7071067811865476);
        // Loading an item without "Advanced" sets the defaults explicitly; otherwise the detector
        // settings, shapes and side chain of the previous state would remain.
        if (a.IsSaving() || e.item->FindSubItem(ZString("Advanced"))) {
            const ZStoreArchive adv = e.SubArchive(ZString("Advanced"));
            f.settings.Store(adv);
            f.processor.attackShape.Store(adv.SubArchive(ZString("CustomAttackShape")));
            f.processor.releaseShape.Store(adv.SubArchive(ZString("CustomReleaseShape")));
            f.sideChain.Store(adv, true);
        } else {
            f.settings.SetDefaults();
            f.processor.ResetShapes();
            f.sideChain.Reset();
        }
        // Needed after both branches, since either of them may have changed the side chain.
        if (a.IsLoading()) f.sideChain.UpdateEqualizer();
    }

    envelope.adsr.Store(a.SubArchive(ZString("MIDIEnvelope")));

    {
        const ZStoreArchive e = a.SubArchive(ZString("AudioEnvelope"));
        Envelope& v = envelope;
        Real(e, "LFOModulation", v.lfoModulation, 0);
        Name<ZLFOEnvelopeMode>(e, "Threshold", v.source);
        // A missing name reads as 0, but here a missing source means audio, so it is set
        // separately.
        if (a.IsLoading() && !e.item->HasAttribute(ZString("Threshold"))) v.source = ZLFOEnvelopeAudio;
        Real(e, "ThresholdOn", v.thresholdOn, v.thresholdOn.v.real.defaultValue);
        Real(e, "ThresholdOff", v.thresholdOff, v.thresholdOff.v.real.defaultValue);
        Real(e, "RMSLength", v.rmsLength, 0.01);
        Reversed(e, "Project", v.project);
        Real(e, "PhaseShift", v.phase, 0.75);
        Real(e, "IntervalSize", v.intervalSize, 0.5);
    }
    {
        const ZStoreArchive e = a.SubArchive(ZString("Random"));
        Random& r = random;
        Real(e, "LFOModulation", r.lfoModulation, 0);
        Real(e, "Speed", r.speed, 0);
        Real(e, "Smoothness", r.smoothness, 1);
        Reversed(e, "Project", r.project);
        Real(e, "PhaseShift", r.phase, 0.75);
        Real(e, "IntervalSize", r.intervalSize, 0.5);
    }
    {
        const ZStoreArchive e = a.SubArchive(ZString("Pitch"));
        Pitch& p = pitch;
        Real(e, "LFOModulation", p.lfoModulation, 0);
        Integer(e, "ShiftOctaves", p.shiftOctaves.v.integer.value);
        Integer(e, "ShiftSemitones", p.shiftSemitones.v.integer.value);
        Real(e, "ShiftCents", p.shiftCents, 0);
        Real(e, "MinFrequency", p.minFrequency, Log20);
        Real(e, "MaxFrequency", p.maxFrequency, Log20000);
        // The recognised range limits what the detector looks for, while the range above scales
        // the output. They are stored apart and have different lower defaults, 50 and 20 Hz.
        Real(e, "MinFrequencyRec", p.minRecognized, Log50);
        Real(e, "MaxFrequencyRec", p.maxRecognized, Log20000);
        Real(e, "Stabilization", p.stabilization, 0);
        Real(e, "Speed", p.speed, 1.0);
        Real(e, "Threshold", p.threshold, 0);
        Real(e, "Accuracy", p.accuracy, 0.8);
        Switch(e, "AutoTuneEnable", p.autoTuneEnable);
        Real(e, "AutoTuneSpeed", p.autoTuneSpeed, 0.5);
        Real(e, "AutoTuneDepth", p.autoTuneDepth, 0.5);
    }

    {
        const ZStoreArchive s = a.SubArchive(ZString("Signal"));
        if (a.IsSaving())
            shape.SaveSettings(*s.item);
        else
            shape.LoadSettings(*s.item);
    }
    hostSync.Store(a.SubArchive(ZString("Sync")));

    // A load ends a running learn and asks the owner to restart its interpolation, so that
    // parameters do not glide from the old state.
    if (a.IsLoading()) {
        learning = false;
        if (owner) owner->interpolationReset = true;
        // The loaded detector times take effect at once when the modulator is prepared.
        if (sampleRate > 0) ApplyDetectorSettings();
    }
}

// Looks the rows up again by their stored identifiers and refreshes the indices. Rows whose
// parameter is gone or cannot be modulated are dropped, but one row always remains.
void ZLFO::RemoveInvalidParameters() {
    if (!owner) return;
    // A row that falls back reads parameter 0's identifier under the processing lock.
    ZSynchronizerGuard processing(owner->GetProcessingLock());
    ZSynchronizerGuard guard(TargetLock);
    // A failed lookup also changes the row: it then points at parameter 0, so even a row that is
    // kept holds a usable index.
    auto resolve = [&](Row& row) {
        const int32_t index = owner->FindParameterByID(row.parameterName);
        if (index >= 0 && owner->IsParameterModulatable(index)) {
            row.parameterIndex = index;
            return true;
        }
        row.parameterIndex = 0;
        row.parameterName = owner->GetParameterID(0);
        return false;
    };
    int32_t i = 0;
    // After a removal i stays, because the next row has moved into its place. An invalid first row
    // takes over the second one's fields and is checked again, so its object and bindings survive.
    while (i < rows.GetCount()) {
        if (resolve(*rows[i])) {
            ++i;
        } else if (i > 0) {
            rows.RemoveAt(i);
        } else if (rows.GetCount() == 1) {
            // The last row is switched off rather than removed: the modulator keeps its first row
            // but does not write to parameter 0.
            rows[0]->parameterEnabled = false;
            break;
        } else {
            *rows[0] = *rows[1];
            rows.RemoveAt(1);
        }
    }
    BindTargetCallbacks();
}

void ZLFO::RandomizeTargets(ZAudioPlugin& plugin) {
    ZSynchronizerGuard guard(TargetLock);
    if (rows.GetCount() == 0) Add(NewRow());
    rows.Truncate(1);
    rows[0]->AssignRandomTarget(plugin);
    const uint32_t x = (ZRandomState::Step() >> 16) & 0xFF;
    // The fourth root of a byte: 0 to 15 give at most 1, 16 to 80 give 2 and 81 to 255 give 3. The
    // loop starts at 1, so there are at most three targets.
    const int32_t k = int32_t(std::sqrt(std::sqrt(double(x))));
    for (int32_t j = 1; j < k; ++j) {
        Row* row = NewRow();
        row->AssignRandomTarget(plugin);
        bool duplicate = false;
        for (Row* earlier : rows)
            duplicate = duplicate || earlier->parameterIndex == row->parameterIndex;
        // A row that repeats an earlier target is dropped without another draw, so fewer rows than
        // drawn may result. It is not in the list yet and must be deleted here.
        if (duplicate)
            delete row;
        else
            Add(row);
    }
}

// Returns false when no name is given, before anything is stored. The preset leaves out the
// targets and the enabled state, so it can be loaded into a modulator with other targets.
bool ZLFO::SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt) {
    if (!noPrompt) {
        const bool named = ZModulatorUI ? ZModulatorUI->PromptPresetName(item, count)
                                        : presets.AddPresetWithPrompt(item, count, parent, noPrompt);
        if (!named) return false;
    }
    Store(ZStoreArchive(ZStoreArchive::Save, &item), false);
    return true;
}

bool ZLFO::LoadPreset(ZXmlItem& item, ZControl*) {
    {
        // The host hears of each of the modulator's parameters the preset changed, after the lock.
        ZEditorChangeReport report(owner);
        // Declared after the report and therefore destroyed before it: the lock is released first,
        // and the host is told without it.
        ZSynchronizerGuard processing(owner ? &owner->GetProcessingLock() : nullptr);
        Store(ZStoreArchive(ZStoreArchive::Load, &item), false);
    }
    if (ZModulatorUI && owner) ZModulatorUI->UpdateModulatorButtons(*owner);
    return true;
}

// Stores the set under numbered names, the first modulator as "LFO0". On loading, a modulator
// without an item is reset, so nothing of the previous set remains; empty slots are skipped in
// both directions.
void ZLFOsPresetBase::Store(const ZStoreArchive& archive) {
    for (int32_t i = 0; i < ZLFO::GroupCount; ++i) {
        if (!modulators[i]) continue;
        const ZString name = ZString("LFO") + ZString::FromInt64(i);
        if (archive.IsSaving() || archive.item->FindSubItem(name))
            modulators[i]->Store(archive.SubArchive(name), true);
        else
            modulators[i]->Reset();
    }
}

bool ZLFOsPresetBase::SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt) {
    // The window hook names the preset when there is one; the manager prompts otherwise.
    if (!noPrompt && ZModulatorUI) {
        // A cancelled prompt ends the save before the item is filled. After a name is given,
        // noPrompt keeps the manager from asking a second time.
        if (!ZModulatorUI->PromptPresetName(item, count)) return false;
        noPrompt = true;
    }
    if (manager)
        return ZModulatorSetPresets<ZLFO>::Save(*manager, modulators, ZLFO::GroupCount, item, count, parent,
                                                noPrompt);
    // Without a manager the set is written straight into the item, with no prompt of its own.
    Store(ZStoreArchive(ZStoreArchive::Save, &item));
    return true;
}

bool ZLFOsPresetBase::LoadPreset(ZXmlItem& item, ZControl*) {
    {
        // The host hears of each of the modulators' parameters the preset changed, after the lock.
        ZEditorChangeReport report(plugin);
        ZModulatorSetPresets<ZLFO>::Load(plugin ? &plugin->GetProcessingLock() : nullptr, modulators,
                                         ZLFO::GroupCount, item);
    }
    // The buttons are refreshed after the block above has ended, so neither the processing lock
    // nor the report is still open.
    if (ZModulatorUI && plugin) ZModulatorUI->UpdateModulatorButtons(*plugin);
    return true;
}
