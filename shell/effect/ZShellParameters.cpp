// The shell's host parameter list: the product effect's descriptions and special objects become
// adapters in a fixed order (hosts store automation by index, so the order is a stored format),
// the multiparameters' parameters (the other modulation groups are in
// ZShellModulationParameters.cpp); the rebuild after the effect changed its list.

#include <algorithm>
#include <vector>

#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "editors/ZObjectEditors.h"
#include "shell/ZSignalGeneratorObject.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/objects/ZADSR.h"
#include "shell/objects/ZEnvelope.h"
#include "values/parameters/ZCreateCustomParameter.h"
#include "values/parameters/ZObjectParameters.h"
#include "values/parameters/ZParameterAdapters.h"

namespace {

using GeneratorBase = ParameterSpecialBase<ZSignalGeneratorObject, ZSignalGeneratorEditor>;
using ADSRBase = ParameterSpecialBase<ZADSR, ZADSREditor>;
using EnvelopeBase = ParameterEnvelopeBase_EnvelopeT<ZEnvelope, ZEnvelopeGraph>;
using GraphBase = ParameterEnvelopeBase_GraphT<ZEnvelopeGraph, ZGraphEditor>;

// Step sequencer, step shapes, transformations and the two harmonics kinds sort behind the
// generator's own parameters.
constexpr int32_t GeneratorDetailTag = 78;

// The catch-all for a description whose kind has no adapter class; it never returns, so the switch
// that calls it needs no value afterwards.
[[noreturn]] void ThrowInvalidType() {
    ZThrow(ZTranslate(ZString("Invalid plugin parameter type.")));
}

// Makes one adapter of the several that share a signal generator. The editor is bound through the
// address of its pointer, not the pointer itself. The result is a raw pointer that belongs to the
// caller, which has to register it or delete it.
template <class Adapter>
Adapter* MakeGeneratorPart(ZPlugin* effect, ZPluginSpecialParameterInfo& s) {
    auto* a = new Adapter();
    a->Bind(effect, static_cast<ZSignalGeneratorObject*>(s.object),
            static_cast<ZSignalGeneratorEditor**>(s.editorPlace));
    return a;
}

} // namespace

// The full build: it empties the table and makes adapters for the whole list. RebuildParameters
// goes to the shared implementation directly with the last argument true.
void ZAudioEffectPluginToAudioPluginAdapter::CreateParameters(ZPluginHost& host, ZPlugin* aEffect,
                                                              ZBucketTable8& aTable,
                                                              ZPluginParameters** panelPlace,
                                                              const ZString& adapterName) {
    CreateParametersImpl(host, aEffect, aTable, panelPlace, adapterName, false);
}

// Registers adapters in the order contiguous descriptions, external descriptions, specials,
// external specials. Those of the descriptions also go into aTable under their list index, while
// the specials are handed to AddAutomationAdapter alone. With rebuildOnly the contiguous
// descriptions get no second adapter, but both lists of specials are made again.
void ZAudioEffectPluginToAudioPluginAdapter::CreateParametersImpl(ZPluginHost& host, ZPlugin* aEffect,
                                                                  ZBucketTable8& aTable,
                                                                  ZPluginParameters** panelPlace,
                                                                  const ZString& adapterName,
                                                                  bool rebuildOnly) {
    if (!host.description) ZThrow(ZTranslate(ZString("Error creating plugin.")));
    ZPluginDescription& list = *host.description;

    // The effect works under the shell's processing lock and reads the shell's transport state.
    if (aEffect) {
        // The effect and its description receive addresses of the shell's own members, both locks
        // being the same object, so the shell has to outlive their use. A null effect skips this
        // step and the list is still built.
        aEffect->lockInUse = &GetProcessingLock();
        aEffect->description.adapterStateInUse = &transportState;
        aEffect->description.valueLock = &GetProcessingLock();
    }
    rebuilding[0] = true;
    rebuilding[1] = true;

    if (rebuildOnly) {
        // The contiguous descriptions keep their adapters and entries; the external ones are new.
        std::vector<ZBucketTable8::Entry> kept;
        // contiguousCount_ still holds the size from the previous build here, which is the bound
        // the old table entries were numbered with; it must not be updated before this loop. The
        // entries are copied out first because Clear empties the buckets they are read from.
        for (int32_t b = 0; b < ZBucketTable8::BucketCount; ++b)
            for (const ZBucketTable8::Entry& e : aTable.GetBucket(b))
                if (e.index < contiguousCount_) kept.push_back(e);
        aTable.Clear();
        for (const ZBucketTable8::Entry& e : kept)
            aTable.Add(e.index, e.adapter);
    } else {
        aTable.Clear();
    }

    // The flag is set here and not cleared when a later list lacks it, so once external parameters
    // have appeared, later builds walk the external lists too.
    if (list.flags[0] & ZPluginDescription::ListHasExternal) externalParameters = true;
    const bool external = externalParameters;

    // The index runs on across both passes and advances for skipped descriptions as well, because
    // it is stepped in the loop header. With three contiguous descriptions of which the second is
    // not automatable, the adapters get 0 and 2, and the first external description gets 3. A
    // rebuild then keeps the entries below 3.
    int32_t j = 0;
    ZString group;
    contiguousCount_ = int32_t(list.parameters.size());
    for (int32_t pass = 0; pass < (external ? 2 : 1); ++pass) {
        const size_t n = pass == 0 ? list.parameters.size() : list.externalParameters.size();
        for (size_t k = 0; k < n; ++k, ++j) {
            // Contiguous descriptions are stored by value, so their address is never null; the
            // external list holds pointers, and a null one is passed over but still uses up its
            // index.
            ZPluginParameterInfo* d = pass == 0 ? &list.parameters[k] : list.externalParameters[k];
            if (!d) continue;
            // This comes before the automatable test so that a description without an adapter can
            // still end the current group.
            if (d->HasFlag(ZPluginParameterInfo::FlagNewGroup)) group = ZString();
            if (!d->HasFlag(ZPluginParameterInfo::FlagAutomatable)) continue;
            // The rebuild walks the contiguous descriptions only for their group names.
            const bool create = !(rebuildOnly && pass == 0);
            ParameterBase* a = nullptr;
            switch (d->kind) {
            case ZPluginParameterInfo::KindNone:
            case ZPluginParameterInfo::KindText:
                continue;
            case ZPluginParameterInfo::KindReal:
                if (create) a = new ParameterFloatT<ParameterBase>();
                break;
            case ZPluginParameterInfo::KindInt:
                if (create) a = new ParameterIntT<ParameterBase>();
                break;
            case ZPluginParameterInfo::KindChoice:
                if (create) a = new ParameterEnumT<ParameterBase>();
                break;
            case ZPluginParameterInfo::KindBool:
                if (create) a = new ParameterBoolT<ParameterBase>();
                break;
            // A group names the descriptions that follow it and gets an adapter of its own when it
            // has a state. The name is set even when nothing is created, since external
            // descriptions may continue a group begun in the contiguous list.
            case ZPluginParameterInfo::KindGroup:
                group = d->name;
                if (!d->v.group.state) continue;
                if (create) a = new ParameterGroupT();
                break;
            default:
                if (create) ThrowInvalidType();
                continue;
            }
            // Null here means a contiguous description met during a rebuild, whose adapter is
            // already in the table.
            if (!a) continue;
            a->Attach(this, aEffect, panelPlace, d, j, group);
            a->name = adapterName;
            // Marks the adapters of external descriptions, which a rebuild replaces, apart from
            // the contiguous ones it keeps.
            a->temporary = pass == 1;
            try {
                aTable.Add(j, a);
                AddAutomationAdapter(a);
            } catch (...) {
                delete a;
                throw;
            }
        }
    }

    for (int32_t pass = 0; pass < (external ? 2 : 1); ++pass) {
        const size_t n = pass == 0 ? list.specials.size() : list.externalSpecials.size();
        for (size_t k = 0; k < n; ++k) {
            ZPluginSpecialParameterInfo* s = pass == 0 ? &list.specials[k] : list.externalSpecials[k];
            if (s) CreateSpecialParameters(*s, aEffect, adapterName);
        }
    }
}

// Works in two phases: first all adapters of the special object are made, then they are named and
// registered. A failure while making them therefore leaves none of them in the shell's list. An
// unknown kind or a null ready-made adapter adds nothing.
void ZAudioEffectPluginToAudioPluginAdapter::CreateSpecialParameters(ZPluginSpecialParameterInfo& s,
                                                                     ZPlugin* aEffect,
                                                                     const ZString& adapterName) {
    std::vector<ZAudioPlugin::AutomationAdapter*> made;
    // Runs parallel to made, one flag for each adapter, so both are filled through the add helper
    // alone.
    std::vector<bool> detail; // takes the larger of the tag and 78
    auto add = [&](ZAudioPlugin::AutomationAdapter* a, bool isDetail) {
        made.push_back(a);
        detail.push_back(isDetail);
    };
    try {
        switch (s.kind) {
        // Both kinds share the first five parts; the sixth, for harmonics, comes last, so the
        // order of the others is the same in either case.
        case ZPluginSpecialParameterInfo::SignalGenerator:
        case ZPluginSpecialParameterInfo::SignalGeneratorWithHarmonics:
            add(MakeGeneratorPart<ParameterSignalGeneratorT<GeneratorBase>>(aEffect, s), false);
            add(MakeGeneratorPart<ParameterSignalGeneratorStepSequencerT<GeneratorBase>>(aEffect, s), true);
            add(MakeGeneratorPart<ParameterSignalGeneratorStepSequencerTypesT<GeneratorBase>>(aEffect, s),
                true);
            add(MakeGeneratorPart<ParameterSignalGeneratorTransformationsT<GeneratorBase>>(aEffect, s), true);
            add(MakeGeneratorPart<ParameterSignalGeneratorShapeHarmonicsT<GeneratorBase>>(aEffect, s), true);
            if (s.kind == ZPluginSpecialParameterInfo::SignalGeneratorWithHarmonics)
                add(MakeGeneratorPart<ParameterSignalGeneratorHarmonicsT<GeneratorBase>>(aEffect, s), true);
            break;
        case ZPluginSpecialParameterInfo::ADSR: {
            auto* a = new ParameterADSRT<ADSRBase>();
            a->Bind(aEffect, static_cast<ZADSR*>(s.object), static_cast<ZADSREditor**>(s.editorPlace));
            a->reserved = 0.5;
            add(a, false);
            break;
        }
        case ZPluginSpecialParameterInfo::Envelope: {
            auto* a = new ParameterEnvelopeT<EnvelopeBase>();
            a->Bind(aEffect, static_cast<ZEnvelope*>(s.object), static_cast<ZEnvelopeGraph**>(s.editorPlace));
            a->extra = s.extra;
            add(a, false);
            break;
        }
        case ZPluginSpecialParameterInfo::EnvelopeGraph: {
            auto* a = new ParameterEnvelopeT<GraphBase>();
            a->Bind(aEffect, static_cast<ZEnvelopeGraph*>(s.object),
                    static_cast<ZGraphEditor**>(s.editorPlace));
            add(a, false);
            break;
        }
        // Here the special's object is itself the adapter and belongs to someone else. Clearing
        // owned keeps the cleanup loops below from deleting it.
        case ZPluginSpecialParameterInfo::ReadyMadeAdapter: {
            auto* a = static_cast<ZAudioPlugin::AutomationAdapter*>(s.object);
            if (!a) return;
            a->owned = false;
            add(a, false);
            break;
        }
        default:
            return;
        }
    } catch (...) {
        for (ZAudioPlugin::AutomationAdapter* a : made)
            if (a->owned) delete a;
        throw;
    }

    for (size_t k = 0; k < made.size(); ++k) {
        ZAudioPlugin::AutomationAdapter* a = made[k];
        a->plugin = this;
        // A ready-made adapter may be of another class, so the downcast is limited to adapters
        // made above, which derive from ParameterSpecialMainBase.
        if (s.kind != ZPluginSpecialParameterInfo::ReadyMadeAdapter)
            static_cast<ParameterSpecialMainBase*>(a)->parameterName = s.name;
        a->name = adapterName;
        // Taken from the shell's flag and not from the list this special came from: a rebuild
        // makes the specials of both lists again, so with external parameters present the
        // contiguous specials have to be replaceable too.
        a->temporary = externalParameters;
        a->namePrefix = s.GetFullName();
        // With a tag of 20 the generator's main adapter sorts at 20 and its detail parts at 78;
        // with a tag of 90 all of them sort at 90.
        a->sortKey = detail[k] ? std::max(s.tag, GeneratorDetailTag) : s.tag;
        try {
            AddAutomationAdapter(a);
        } catch (...) {
            // Adapters before k are already registered and stay. If the third of six fails, k is 2
            // and those at 2 to 5 are deleted, except where owned is false.
            for (size_t m = k; m < made.size(); ++m)
                if (made[m]->owned) delete made[m];
            throw;
        }
    }
}

// Makes adapters for the value, three fields of the first row, the switch time and the edit
// descriptions of each multiparameter. All of them carry the same one-based name, so index 0
// appears as "MultiParameter 1".
void ZAudioEffectPluginToAudioPluginAdapter::CreateMultiParameterParameters() {
    for (int32_t i = 0; i < MultiParameterCount; ++i) {
        ZMultiParameter& mp = multiParameters[i];
        const ZString n = ZString("MultiParameter ") + ZString::FromInt64(i + 1);

        mp.value.name = n;
        mp.value.flags &= ~uint32_t(ZPluginParameterInfo::FlagRandomizable);
        auto* value = new ParameterFloatT<ParameterBaseCustom>();
        value->Attach(this, &mp.value);
        mp.valueParameter = value;
        value->SetUserData(1, i);
        AddAutomationAdapter(value);
        // A change applies the multiparameter (user: its index).
        value->changeCallbacks.Add(&events, i, &ParameterEvents::OnMultiParameterValue);
        value->changeEvent.AddHandler(&events, &ParameterEvents::OnTargetChanged);
        // A change refreshes the multiparameter's controls and the open multiparameter editors.
        value->editorUpdate = 1;
        value->changeEvent.AddHandler(
            this, &ZAudioEffectPluginToAudioPluginAdapter::OnMultiParameterParameterChanged);

        // The shared path for everything but the value: the handler refreshes the editors without
        // applying the multiparameter. clearRandom takes a description out of randomization and
        // leaves its other flags alone.
        auto custom = [&](ZPluginParameterInfo& d, int32_t tag, intptr_t user, bool clearRandom) {
            if (clearRandom) d.flags &= ~uint32_t(ZPluginParameterInfo::FlagRandomizable);
            ParameterBaseCustom* p = ZCreateCustomParameter(*this, d, n, tag);
            p->SetUserData(1, user);
            p->changeEvent.AddHandler(&events, &ParameterEvents::OnTargetChanged);
            p->editorUpdate = 1;
            p->changeEvent.AddHandler(
                this, &ZAudioEffectPluginToAudioPluginAdapter::ActualiseMultiParameterEditors);
        };
        // The first row object lives as long as the multiparameter, so its descriptions can
        // carry host parameters; rows 2 to 4 are reached through the edit descriptions.
        ZMultiParameter::Row& first = *mp.rows[0];
        custom(first.value, 3, i, true);
        custom(first.maxValue, 3, i, true);
        custom(first.range, 3, i, true);
        custom(mp.switchTime, 3, i, true);
        // The user data is the edit row k here, whereas the calls above pass the multiparameter's
        // index i. These descriptions keep their randomizable flag as it was.
        for (int32_t k = 0; k < ZMultiParameter::EditRowCount; ++k)
            for (ZPluginParameterInfo& d : mp.editRows[k])
                custom(d, 71, k, false);
    }
}

// Does nothing unless external parameters have been seen and the host is known. The order matters:
// old temporary adapters go first, new ones are made, the index is rebuilt, and only then are
// targets and controllers looked up again, as they depend on the new list.
void ZAudioEffectPluginToAudioPluginAdapter::RebuildParameters() {
    if (!externalParameters || !effectHost) return;
    DestroyTemporaryAutomationAdapters();
    CreateParametersImpl(*effectHost, effect, table, &panel, ZString(), true);
    RebuildParameterIndex();
    {
        // The two target locks are taken one after the other in separate scopes, so this method
        // never holds both at once.
        ZSynchronizerGuard guard(ModulatorTargetsLock);
        for (ZModulatorObject& m : modulators)
            m.ResolveTargets();
    }
    {
        ZSynchronizerGuard guard(MultiParameterTargetsLock);
        for (ZMultiParameter& mp : multiParameters)
            mp.ResolveTargets();
    }
    // External parameters may have moved or gone, so the stored index is no longer reliable; the
    // name is what a controller keeps, and the index is derived from it again.
    for (ZControllerEntry& c : controllers)
        c.parameterIndex = FindParameterByName(c.parameterName);
    for (ZNoteControllerEntry& c : noteControllers)
        c.parameterIndex = FindParameterByName(c.parameterName);
    // Runs last and over the whole list, so that the newly made adapters are connected as well as
    // the kept ones.
    for (int32_t k = 0; k < GetAdapterCount(); ++k)
        GetAdapter(k)->AttachEditor();
}
