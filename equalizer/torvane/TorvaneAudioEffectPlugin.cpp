#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ZException.h"
#include "equalizer/engine/TorvaneBandAdapter.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"

TorvaneAudioEffectPlugin::TorvaneAudioEffectPlugin() {
    // The descriptions and the group record stay where they are: the shell's adapters point at them.
    description.parameters.resize(ParameterCount);
    description.specials.resize(1);
    engine.effect = this;
    engine.host.function = &TorvaneAudioEffectPlugin::EngineHostCall;
    engine.host.userData = reinterpret_cast<intptr_t>(this);
    engine.SetParameters(description.parameters.data(), Gain, DryWet, SoftSaturation, ParallelMode);
    // The group "Bands" and the four descriptions; the saturator gets shape 0, threshold 0 and the
    // even-harmonic weight 0.8.
    engine.DefineParameters(description.specials[0], ZString());
    description.flags[1] |= ZPluginDescription::UpdateNeeded;

    analyzer.enabled = false;
    analyzer.alpha = 0.5;
    analyzer.slots[0].overrideColor = true;
    analyzer.displayFlags[0] = 0;
    analyzer.displayFlags[1] = 1;

    refreshBandControls_.AddHandler(this, &TorvaneAudioEffectPlugin::OnRefreshBandControls);
}

TorvaneAudioEffectPlugin::~TorvaneAudioEffectPlugin() = default;

intptr_t TorvaneAudioEffectPlugin::EngineHostCall(intptr_t effect, int32_t message, void* params) {
    auto* self = reinterpret_cast<TorvaneAudioEffectPlugin*>(effect);
    if (!self || !self->hostCallback) return -1;
    return self->hostCallback(self->hostHandle, message, static_cast<ZServiceParams*>(params));
}

int32_t TorvaneAudioEffectPlugin::SetFormat(int32_t channels, double rate) {
    ZSynchronizerGuard guard(lockInUse);
    channelCount = std::max(channels, 0);
    sampleRate = std::isfinite(rate) && rate > 0 ? rate : 0;
    engine.FreeChannelStates(channelCount);
    analyzer.SetLock(lockInUse);
    if (engine.updateLock != lockInUse) engine.updateLock = lockInUse;
    // The analyzer's windows make their value controls of the kind the editor mode says, as the
    // parameter panel does (the shell points the description's editor mode at its own; without a
    // shell it is kind 0).
    analyzer.SetValueControlKind(description.editorMode);
    analyzer.ApplySettings(sampleRate, true);
    return 0;
}

void TorvaneAudioEffectPlugin::Update() {
    if (!(sampleRate > 0)) return;
    ZSynchronizerGuard guard(lockInUse);
    // The editor's graphs read the pointer to take the lock: it is written only when it changes.
    if (engine.updateLock != lockInUse) engine.updateLock = lockInUse;
    engine.ApplySettings(engine.MakeSettings(sampleRate));
}

void TorvaneAudioEffectPlugin::Process(void*, float** inputs, float** outputs, int32_t count) {
    if (!inputs || !outputs || count <= 0) return;
    ZSynchronizerGuard guard(lockInUse);
    const bool feed = description.adapterStateInUse->analyzerActive ||
                      analyzer.enableWhenHidden.load(std::memory_order_relaxed);
    const bool pre = analyzer.pre.load(std::memory_order_relaxed);
    if (feed && pre) analyzer.Feed(inputs, count, channelCount);
    engine.ProcessChannels(inputs, outputs, channelCount, count);
    if (feed && !pre) analyzer.Feed(outputs, count, channelCount);
}

void TorvaneAudioEffectPlugin::ProcessUpdate() {
    try {
        // A state load on the host's thread writes the settings under the effect's lock.
        bool shown;
        {
            ZSynchronizerGuard guard(lockInUse);
            shown = analyzer.enabled || analyzer.sonogramEnabled;
        }
        if (auto* graph = analyzer.GetGraphEditor(); graph && shown) graph->Invalidate();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("TorvaneAudioEffectPlugin::ProcessUpdate");
    }
}

int32_t TorvaneAudioEffectPlugin::GetFilterSpan() const {
    return (engine.stage.activeSections + 1) * 1024;
}

void TorvaneAudioEffectPlugin::AdvanceAnalyzer(intptr_t count) {
    ZSynchronizerGuard guard(lockInUse);
    const intptr_t limit = std::numeric_limits<int32_t>::max();
    analyzer.FeedSilence(int32_t(std::clamp<intptr_t>(count, 0, limit)));
}

void TorvaneAudioEffectPlugin::DestroyEditor(intptr_t) {
    ZSynchronizerGuard guard(lockInUse);
    editor = nullptr;
    editorWindowLock = nullptr;
    engine.FreeDisplayBuffers();
    // The band controls go with the editor: no refresh may reach them afterwards.
    engine.ClearEditorControls();
    analyzer.SetGraphEditor(nullptr);
}

int32_t TorvaneAudioEffectPlugin::Randomize(double amount) {
    const int32_t result = ZPlugin::Randomize(amount);
    ZSynchronizerGuard guard(lockInUse);
    engine.RandomizeBands(amount);
    // The base updated before the bands moved: the section list follows them now.
    Update();
    return result;
}

bool TorvaneAudioEffectPlugin::SaveSettings(ZXmlItem& item) {
    const bool result = ZPlugin::SaveSettings(item);
    const ZStoreArchive archive(ZStoreArchive::Save, &item);
    engine.Store(archive);
    analyzer.Store(archive.SubArchive("Analyzer"));
    item.SetAttribute("halfgain", int32_t(0));
    return result;
}

bool TorvaneAudioEffectPlugin::LoadSettings(ZXmlItem& item) {
    bool editorOpen = false;
    {
        ZSynchronizerGuard guard(lockInUse);
        const ZStoreArchive archive(ZStoreArchive::Load, &item);
        engine.Store(archive);
        analyzer.Store(archive.SubArchive("Analyzer"));
        // Documents of the older three-band format, and the gain doubling of documents written
        // before "halfgain" 0.
        engine.ImportLegacySettings(item);
        ZPlugin::LoadSettings(item);
        editorOpen = editor != nullptr;
    }
    // The GUI thread takes the window lock before the effect lock; the refresh therefore runs
    // there, after this thread has let the effect lock go.
    if (editorOpen) refreshBandControls_.Post(&ZGlobalEventProcessor, ZOnNotifyParams());
    return false;
}

void TorvaneAudioEffectPlugin::OnRefreshBandControls(ZOnNotifyParams*) {
    if (!editor) return;
    ZSynchronizationGuard guard(editorWindowLock, 1);
    // The loaded bands into every band control and an open band window, then the states by type.
    engine.GetAutomationAdapter().RefreshBands();
    for (int32_t b = 0; b < TorvaneBase::BandCount; ++b)
        engine.UpdateBandControls(b);
}
