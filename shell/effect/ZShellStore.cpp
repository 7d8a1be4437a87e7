// The whole state of the plug-in: the shell's own keys, then the effect's settings, the
// modulators, the controllers, the multiparameters, the active-preset state and the current
// whole-plug-in preset, then the work after a load.
//
// The same item content serves the host's state document, every whole-plug-in preset and every
// preset slot. Loading holds the state lock from the first key to the end of the locked part of
// StoreSettings, so that no block sees half a load (a block that meets the lock is silent); the
// channel mode and the surround switches go into the requested fields, which the load's
// InitProcessing applies.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/ZException.h"
#include "core/ZRelaxedAtomic.h"
#include "io/ZMemoryStream.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "values/ZEnumNames.h"

namespace {

constexpr int32_t VersionWithoutKey = 0x50300;   // 328448: documents from before the key
constexpr int32_t StoredMaxLFOBlockSize = 256;   // the omitted value
constexpr int32_t LargestLFOBlockSize = 2048;    // the largest the settings offer
constexpr int32_t LargestControllerSource = 131; // note velocity of note-ons
constexpr int32_t SurroundChannels = 8;

// A ZException ends the part quietly; anything else is reported under its name. Either way the
// rest of the document is still stored.
template <class F>
void Part(const char* where, F&& body) {
    try {
        body();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString(where));
    }
}

// The decimal value of an attribute, or fallback when it is missing; limited to lo..hi.
int64_t ReadInteger(ZXmlItem& item, const char* name, int64_t fallback, int64_t lo, int64_t hi) {
    if (!item.HasAttribute(name)) return fallback;
    return std::clamp<int64_t>(ZString::ToInt64(item.GetAttribute()), lo, hi);
}

// A switch stored as an integer: its lowest byte, on when non-zero.
bool ReadSwitch(ZXmlItem& item, const char* name, bool fallback) {
    if (!item.HasAttribute(name)) return fallback;
    return (ZString::ToInt64(item.GetAttribute()) & 0xFF) != 0;
}

// Writes the value, or removes the attribute while it equals the omitted value.
void WriteInteger(ZXmlItem& item, const char* name, int32_t value, int32_t omitted) {
    if (value == omitted)
        item.RemoveAttribute(name);
    else
        item.SetAttribute(name, value);
}

ZString Numbered(const char* prefix, int32_t i) {
    return ZString(prefix) + ZString::FromInt64(i);
}

// An item's whole text, attributes and sub-items included.
std::string FormOf(const ZXmlItem& item) {
    ZMemoryStream stream;
    item.WriteToStream(stream, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

// The object's stored form in a sub-item of that name of a scratch item.
template <class T>
std::string StoredForm(T& object, const ZString& name) {
    ZXmlItem scratch;
    ZStoreArchive sub(ZStoreArchive::Save, scratch.AddSubItem(name));
    object.Store(sub);
    return FormOf(*sub.item);
}

// Saving gives each object a new sub-item of its name and takes it away again unless kept says to
// keep it; loading reads an object from its sub-item, and one without a sub-item is missing.
template <class T, class Kept, class Missing>
void StoreEach(const ZStoreArchive& archive, ZXmlItem& group, const char* prefix, T* objects, int32_t count,
               Kept kept, Missing missing) {
    for (int32_t i = 0; i < count; ++i) {
        const ZString name = Numbered(prefix, i);
        T& object = objects[i];
        if (archive.IsSaving()) {
            group.RemoveSubItems(name);
            ZXmlItem* item = group.AddSubItem(name);
            ZStoreArchive sub(ZStoreArchive::Save, item);
            object.Store(sub);
            if (!kept(i, object, *item)) group.RemoveSubItems(name);
        } else if (ZXmlItem* found = group.FindSubItem(name)) {
            ZStoreArchive sub(ZStoreArchive::Load, found);
            object.Store(sub);
        } else {
            missing(object);
        }
    }
}

// The modulators' and multiparameters' rule: an object is kept while it has targets or while its
// form differs from that of an unused one (which loading gives an object without a sub-item: it
// is reset), so a reader of older documents finds what it always found and nothing is lost.
template <class T, class UnusedForm>
void StoreNumbered(const ZStoreArchive& archive, ZXmlItem& group, const char* prefix, T* objects,
                   int32_t count, UnusedForm unusedForm) {
    StoreEach(
        archive, group, prefix, objects, count,
        [&](int32_t i, T& o, const ZXmlItem& item) {
            return o.HasTargets() || FormOf(item) != unusedForm(i);
        },
        [](T& o) { o.Reset(); });
}

// The controllers' rule: an entry without a sub-item is switched off and keeps its values. Saving
// keeps every entry, on or off, so that loading the document gives each entry the values it was
// saved with, whatever it held before.
template <class T>
void StoreEntries(const ZStoreArchive& archive, ZXmlItem& group, const char* prefix, T* entries,
                  int32_t count) {
    StoreEach(
        archive, group, prefix, entries, count, [](int32_t, T&, const ZXmlItem&) { return true; },
        [](T& e) { e.Disable(); });
}

// Loading and saving take the state lock, which a block only tries: a thread inside a block
// (holding the processing lock) that waited here could deadlock against a GUI thread holding
// the editor lock. Such work goes through the deferred work instead.
void CheckNotInBlock(const ZAudioPlugin& plugin) {
#ifndef NDEBUG
    if (plugin.IsProcessingLockHeldHere()) {
        std::fputs("StoreSettings called under the processing lock; defer it past the block\n", stderr);
        std::abort();
    }
#else
    (void)plugin;
#endif
}

} // namespace

void ZAudioEffectPluginToAudioPluginAdapter::Store(ZStoreArchive& archive) {
    try {
        if (!archive.item) return;
        ZXmlItem& item = *archive.item;
        const bool saving = archive.IsSaving();
        CheckNotInBlock(*this);
        {
            // Saving holds the processing lock too, so that no parameter write lands halfway.
            ZSynchronizerGuard state(GetStateLock(), -1);
            ZSynchronizerGuard editor(saving ? nullptr : &GetEditorLock(), -1);
            ZSynchronizerGuard processing(GetProcessingLock(), -1);
            Part("ZAudioEffectPluginToAudioPluginAdapter::Store", [&] { StoreLeadingKeys(archive); });
            Part("ZAudioEffectPluginToAudioPluginAdapter::Store", [&] { StoreShellKeys(archive); });
            StoreSettingsLocked(item, saving);
        }
        StoreSettingsAfter(item, saving);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::Store"));
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::StoreShellKeys(ZStoreArchive& archive) {
    ZXmlItem& item = *archive.item;
    const int32_t channels = std::min(GetKnownChannelsPerBus(), SurroundChannels);

    if (archive.IsSaving()) {
        item.SetAttribute("Version", processingState.version);
        const int32_t mode = std::clamp<int32_t>(ZRelaxedLoad(requestedChannelMode), 0, 7);
        item.SetAttribute("ChannelMode", ZEnumNameTable<ZChannelMode>::GetName(mode));
        if (mode == ZChannelModeSurround) {
            char16_t flags[SurroundChannels + 1] = {};
            for (int32_t c = 0; c < SurroundChannels; ++c)
                flags[c] = ZRelaxedLoad(requestedSurroundFlags[c]) ? u'1' : u'0';
            item.SetAttribute("SurroundChannelsEnable", ZString(flags));
        } else {
            item.RemoveAttribute("SurroundChannelsEnable");
        }
        if (ZRelaxedLoad(requestedChannelMode) == ZChannelModeSurround && channels <= 2)
            ZRelaxedStore(requestedChannelMode, 0);
        WriteInteger(item, "ControllersEnabled", ZRelaxedLoad(controllersEnabled) ? 1 : 0, 0);
        WriteInteger(item, "NoteControllersEnabled", ZRelaxedLoad(noteControllersEnabled) ? 1 : 0, 0);
        ZXmlItem& pc = *item.GetOrAddSubItem("PreviousNextPresetController");
        WriteInteger(pc, "Enabled", ZRelaxedLoad(presetController.enabled) ? 1 : 0, 0);
        WriteInteger(pc, "Controller", ZRelaxedLoad(presetController.source), 0);
        WriteInteger(pc, "Channel", ZRelaxedLoad(presetController.channel), 0);
        WriteInteger(item, "Bypass", ZRelaxedLoad(bypass) ? 1 : 0, 0);
        WriteInteger(item, "MaxLFOBlockSize", ZRelaxedLoad(maxLFOBlockSizeSetting), StoredMaxLFOBlockSize);
        return;
    }

    // Open multiparameter windows stay open: the refresh of the multiparameter buttons after the
    // load shows each one again whose target records were made anew.
    // Everything is read first; the fields change together at the end.
    const int32_t version = int32_t(ReadInteger(item, "Version", VersionWithoutKey, INT32_MIN, INT32_MAX));
    int32_t mode = ZRelaxedLoad(requestedChannelMode);
    if (item.HasAttribute("ChannelMode")) mode = ZEnumNameTable<ZChannelMode>::Find(item.GetAttribute());
    bool flags[SurroundChannels];
    for (int32_t c = 0; c < SurroundChannels; ++c)
        flags[c] = ZRelaxedLoad(requestedSurroundFlags[c]);
    if (item.HasAttribute("SurroundChannelsEnable")) {
        const ZString text = item.GetAttribute();
        const int32_t n = std::min(text.GetLength(), SurroundChannels);
        for (int32_t c = 0; c < n; ++c)
            flags[c] = text[c] != u'0';
    }
    if (item.HasAttribute("EnableSurroundProcessing"))
        mode = ZString::ToInt64(item.GetAttribute()) != 0 ? ZChannelModeSurround : 0;
    if (mode == ZChannelModeSurround && channels <= 2) mode = 0;
    const bool controllers = ReadSwitch(item, "ControllersEnabled", false);
    const bool noteControllers = ReadSwitch(item, "NoteControllersEnabled", false);
    ZXmlItem& pc = *item.GetOrAddSubItem("PreviousNextPresetController");
    const bool pcEnabled = ReadSwitch(pc, "Enabled", false);
    const int32_t pcSource = int32_t(ReadInteger(pc, "Controller", 0, 0, LargestControllerSource));
    const int32_t pcChannel = int32_t(ReadInteger(pc, "Channel", 0, 0, 16));
    const bool bypassed = ReadSwitch(item, "Bypass", false);
    const int32_t blockSize =
        int32_t(ReadInteger(item, "MaxLFOBlockSize", StoredMaxLFOBlockSize, 1, LargestLFOBlockSize));

    processingState.version = version;
    // The fields the editor's windows write without a lock, each as one indivisible write.
    ZRelaxedStore(requestedChannelMode, mode);
    for (int32_t c = 0; c < SurroundChannels; ++c)
        ZRelaxedStore(requestedSurroundFlags[c], flags[c]);
    ZRelaxedStore(controllersEnabled, controllers);
    ZRelaxedStore(noteControllersEnabled, noteControllers);
    ZRelaxedStore(presetController.enabled, pcEnabled);
    ZRelaxedStore(presetController.source, pcSource);
    ZRelaxedStore(presetController.channel, pcChannel);
    ZRelaxedStore(bypass, bypassed);
    ZRelaxedStore(maxLFOBlockSizeSetting, blockSize);
}

void ZAudioEffectPluginToAudioPluginAdapter::StoreSettings(ZXmlItem& item, bool saving) {
    try {
        CheckNotInBlock(*this);
        StoreSettingsLocked(item, saving);
        StoreSettingsAfter(item, saving);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::StoreSettings"));
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::StoreSettingsLocked(ZXmlItem& item, bool saving) {
    Part("ZAudioEffectPluginToAudioPluginAdapter::StoreSettings", [&] {
        ZStoreArchive archive(saving ? ZStoreArchive::Save : ZStoreArchive::Load, &item);
        ZSynchronizerGuard state(GetStateLock(), -1);
        ZSynchronizerGuard editor(saving ? nullptr : &GetEditorLock(), -1);
        ZSynchronizerGuard processing(GetProcessingLock(), -1);
        Part("ZAudioEffectPluginToAudioPluginAdapter::StoreSettings", [&] {
            if (effectHost) SendToEffect(saving ? 11 : 12, reinterpret_cast<intptr_t>(&item));
        });
        StoreStandardSettings(archive);
        if (!saving) {
            // The loaded values take effect at the next block at once, unramped.
            interpolationReset = true;
            InitProcessing();
        }
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::StoreSettingsAfter(ZXmlItem& item, bool saving) {
    ZStoreArchive archive(saving ? ZStoreArchive::Save : ZStoreArchive::Load, &item);
    Part("ZAudioEffectPluginToAudioPluginAdapter::StoreSettings", [&] { ZAudioPlugin::Store(archive); });
    if (!saving) ActualiseAfterLoading();
}

void ZAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings(ZStoreArchive& archive) {
    Part("ZAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings", [&] {
        StoreLFO(archive);
        StoreControllers(archive);
        StoreMultiParameters(archive);
        StoreActivePresets(archive);
        Part("ZAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings",
             [&] { presetManager.StoreCurrentPresetIndex(archive); });
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::StoreLFO(ZStoreArchive& archive) {
    Part("ZAudioEffectPluginToAudioPluginAdapter::StoreLFO", [&] {
        ZXmlItem& group = *archive.item->GetOrAddSubItem("LFOs");
        StoreNumbered(archive, group, "LFO", modulators, ModulatorCount,
                      [&](int32_t i) -> const std::string& { return UnusedModulatorForm(i); });
        if (archive.IsSaving())
            WriteInteger(group, "Enabled", modulatorsEnabled ? 1 : 0, 1);
        else
            modulatorsEnabled = ReadSwitch(group, "Enabled", true);
        if (archive.IsLoading() && ZModulatorUI) ZModulatorUI->UpdateModulatorButtons(*this);
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::StoreControllers(ZStoreArchive& archive) {
    // The entries store their own keys; here they get their places.
    Part("ZAudioEffectPluginToAudioPluginAdapter::StoreControllers", [&] {
        StoreEntries(archive, *archive.item->GetOrAddSubItem("Controllers"), "Controller", controllers,
                     ControllerCount);
        StoreEntries(archive, *archive.item->GetOrAddSubItem("NoteControllers"), "NoteController",
                     noteControllers, ControllerCount);
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::StoreMultiParameters(ZStoreArchive& archive) {
    Part("ZAudioEffectPluginToAudioPluginAdapter::StoreMultiParameters", [&] {
        ZXmlItem& group = *archive.item->GetOrAddSubItem("MultiParameters");
        StoreNumbered(archive, group, "MultiParameter", multiParameters, MultiParameterCount,
                      [&](int32_t i) -> const std::string& { return unusedForms.multiParameters[i]; });
        if (archive.IsLoading()) UpdateMultiParameterButtons();
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::CaptureUnusedForms() {
    Part("ZAudioEffectPluginToAudioPluginAdapter::CaptureUnusedForms", [&] {
        for (int32_t i = 0; i < MultiParameterCount; ++i)
            unusedForms.multiParameters[i] = StoredForm(multiParameters[i], Numbered("MultiParameter", i));
    });
}

const std::string& ZAudioEffectPluginToAudioPluginAdapter::UnusedModulatorForm(int32_t i) {
    // A modulator keeps settings its preparation derives from the sample rate (the follower's
    // detector times): the form is that of a reset modulator prepared alike, made again only when
    // the rate changed.
    const double rate = modulators[i].sampleRate;
    if (unusedForms.modulatorRates[i] != rate || unusedForms.modulators[i].empty()) {
        auto fresh = std::make_unique<ZLFO>();
        fresh->owner = this;
        fresh->syncGroups = phaseSyncGroups;
        fresh->Reset();
        if (rate > 0) fresh->SetSampleRate(rate);
        unusedForms.modulators[i] = StoredForm(*fresh, Numbered("LFO", i));
        unusedForms.modulatorRates[i] = rate;
    }
    return unusedForms.modulators[i];
}

void ZAudioEffectPluginToAudioPluginAdapter::StoreActivePresets(ZStoreArchive& archive) {
    Part("ZAudioEffectPluginToAudioPluginAdapter::StoreActivePresets", [&] {
        ZXmlItem& item = *archive.item;
        if (archive.IsSaving()) {
            ZXmlItem& sub = *item.GetOrAddSubItem("ActivePreset");
            WriteInteger(sub, "Edit", activePresets.edit ? 1 : 0, 0);
            WriteInteger(sub, "CurrentActivePreset", activePresets.current, 0);
            return;
        }
        ZXmlItem* sub = item.FindSubItem("ActivePreset");
        if (!sub) {
            activePresets.edit = true;
            return;
        }
        const bool edit = ReadSwitch(*sub, "Edit", false);
        const int32_t current = int32_t(ReadInteger(*sub, "CurrentActivePreset", 0, 0, INT32_MAX));
        activePresets.edit = edit;
        activePresets.current = current;
    });
}

void ZAudioEffectPluginToAudioPluginAdapter::ActualiseAfterLoading() {
    Part("ZAudioEffectPluginToAudioPluginAdapter::ActualiseAfterLoading", [&] {
        // The editor itself was refreshed by the base's Store just before (a second refresh would
        // lay the whole editor out again for nothing); the active-preset view follows the load.
        ActualiseActivePresetsAfterLoading();
    });
}
