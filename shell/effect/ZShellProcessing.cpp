// The shell's processing road: the preparation under the three locks, the once-per-block steps
// (preset triggers, restoring disabled modulators, the sub-block length), and per sub-block the
// modulators, the multiparameter transitions, the level meters and the effect itself.

#include <algorithm>

#include "core/ZException.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZVector.h"
#include "gui/ZWindows.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

namespace {

constexpr double TriggerThreshold = 2.0 / 3.0;

// Crossing the threshold upwards asks for one step; the value must fall below it to ask again.
bool Triggered(double& last, double current) {
    const bool fired = last < TriggerThreshold && current >= TriggerThreshold;
    last = current;
    return fired;
}

} // namespace

void ZAudioEffectPluginToAudioPluginAdapter::InitProcessing() {
    try {
        {
            // One order everywhere: state, editor, processing.
            ZSynchronizerGuard state(GetStateLock(), -1);
            ZSynchronizerGuard editor(GetEditorLock(), -1);
            ZSynchronizerGuard processing(GetProcessingLock(), -1);
            InitProcessing_LockedPart();
            InitProcessingActivePresets();
        }
        AfterInitProcessing();
        // The GUI side runs on the GUI thread, after the locks are released.
        if (editorPrepared) {
            ZOnNotifyParams params;
            params.sender = static_cast<ZEventTarget*>(this);
            initProcessingEvent.Post(&ZGlobalEventProcessor, params);
            if (ZGlobalWindows) ZWindows::RequestEventExecutionOfGlobal();
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::InitProcessing"));
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::InitProcessing_LockedPart() {
    try {
        ZAudioPlugin::InitProcessing();
        heldNoteCount = 0;
        processingState.midSide = channelMode >= 3 && channelMode <= 5;
        if (effectHost) {
            // Message 100: the format, then Update and ResetSmoothing.
            double rate = double(processingSampleRate);
            SendToEffect(100, sideChainChannelCount, reinterpret_cast<intptr_t>(&rate));
        }
        for (ZPhaseSyncGroup& g : phaseSyncGroups)
            g.Reset();
        for (ZLFO& m : modulators)
            m.SetSampleRate(processingSampleRate);
        for (ZMultiParameter& mp : multiParameters)
            mp.sampleRate = double(processingSampleRate);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::InitProcessing_LockedPart"));
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::InitProcessingActivePresets() {
    try {
        meterGroup.SetCount(sideChainChannelCount);
        meterGroup.SetTimeBase(double(processingSampleRate), false);
        for (ZLevelMeterInterface* m : meterGroup.meters)
            if (m) m->Reset();
        meterGroup.invalidator.InvalidateAll();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(
            ZString("ZAudioEffectPluginToAudioPluginAdapter::InitProcessingActivePresets"));
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::InitProcessingGUI() {
    try {
        SendToEffect(107);
        ResetMeters();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::InitProcessingGUI"));
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::ResetMeters() {
    for (ZLevelMeterInterface* m : meterGroup.meters)
        if (m) m->Reset();
    meterGroup.invalidator.InvalidateAll();
}

void ZAudioEffectPluginToAudioPluginAdapter::OnInitProcessingEvent(ZOnNotifyParams*) {
    InitProcessingGUI();
}

void ZAudioEffectPluginToAudioPluginAdapter::OnPresetStepEvent(ZOnItemParams<int32_t>* params) {
    try {
        LoadPresetByStep(params->item);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::OnPresetStepEvent"));
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::PostPresetStep(int32_t step) {
    // Asked for on the audio thread as well: recorded without allocation, performed by the
    // deferred work after the block (on the GUI thread while the window system exists).
    if (step == 0) return;
    pendingPresetStep_.store(step);
    deferredWork.Request(ZShellDeferredWork::PresetStep);
}

void ZAudioEffectPluginToAudioPluginAdapter::PerformPendingPresetStep() {
    const int32_t step = TakePendingPresetStep();
    if (step != 0) LoadPresetByStep(step);
}

void ZAudioEffectPluginToAudioPluginAdapter::PrepareForProcessingOnce(float**, float**, int32_t) {
    try {
        if (Triggered(presetTriggerPreviousLast, presetTriggerPrevious.v.real.value)) PostPresetStep(-1);
        if (Triggered(presetTriggerNextLast, presetTriggerNext.v.real.value)) PostPresetStep(+1);
        // A step loads a whole state, which takes the editor lock: the deferred work performs it
        // after the block, off the audio thread, never here under the processing lock.
        if (modulatorsEnabled)
            for (ZLFO& m : modulators) {
                if (!m.enabled && m.wasEnabled && m.restoreWhenDisabled) m.RestoreTargets();
                m.wasEnabled = m.enabled;
            }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::PrepareForProcessingOnce"));
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::PreProcess(float**, float**, int32_t, bool) {
    bool active = false;
    if (modulatorsEnabled)
        for (const ZLFO& m : modulators)
            active = active || (m.enabled && !m.learning);
    for (const ZMultiParameter& mp : multiParameters)
        active = active || (mp.inTransition && !mp.learning);
    modulationActive = active;
    // The Settings window writes the setting without a lock: one indivisible read.
    const int32_t setting = ZRelaxedLoad(maxLFOBlockSizeSetting);
    subBlockLimit = std::min(effectMaxBlockSize, active ? setting : 2147483647);
    maxLFOBlockSize = setting;
}

void ZAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing(float** inputs, int32_t count) {
    try {
        if (needsTimeInfo) {
            // The whole record while a modulator follows the host; otherwise only the tempo.
            bool synchronised = false;
            for (const ZLFO& m : modulators)
                synchronised = synchronised || m.hostSync.enabled != 0;
            ZTimeInfo host;
            GetTimeInfo(host);
            timeInfo = ZTimeInfo();
            if (synchronised)
                timeInfo = host;
            else
                timeInfo.tempo = host.tempo;
        }
        if (modulatorsEnabled) {
            for (ZPhaseSyncGroup& g : phaseSyncGroups)
                g.BeginBlock();
            for (ZLFO& m : modulators)
                if (m.enabled && !m.learning) m.Process(timeInfo, inputs, count, inputChannelCount);
        }
        // Switch and trigger multiparameters follow their value and move their glides.
        for (ZMultiParameter& mp : multiParameters)
            mp.AdvanceTransition(count);

        if (!meterGroup.IsActive() || !inputs) return;
        const int32_t channels = std::clamp<int32_t>(inputChannelCount, 0, 8);
        if (ZLevelMeterInterface* meter = meterGroup.meters[ZMeterGroup::Input])
            for (int32_t i = 0; i < channels; ++i) {
                const int32_t k = meterGroup.ShownIndex(i);
                if (k >= 0 && inputs[i]) meter->SetValue(k, ZVector::MaxAbs(inputs[i], count), count);
            }
        // A side-chain layout: twice as many host inputs as outputs.
        const bool sideChainLayout = outputChannelNames.GetCount() > 0 &&
                                     inputChannelNames.GetCount() == 2 * outputChannelNames.GetCount();
        if (!sideChainLayout) return;
        if (ZLevelMeterInterface* meter = meterGroup.meters[ZMeterGroup::SideChain]) {
            if (GetInputBusCount() == 2) {
                for (int32_t i = 0; i < channels; ++i) {
                    const int32_t k = meterGroup.ShownIndex(i);
                    float* x = inputs[8 + i];
                    if (k >= 0 && x) meter->SetValue(k, ZVector::MaxAbs(x, count), count);
                }
            } else {
                for (int32_t k = 0; k < meterGroup.shownCount; ++k)
                    meter->SetValue(k, 0.0, count);
            }
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing"));
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::Process(float** inputs, float** outputs, int32_t count) {
    try {
        PrepareForProcessing(inputs, count);
        if (!effect) return;
        effect->UpdateIfNeeded();
        // Message 101: time information, inputs, outputs, sample count.
        SendToEffect(101, reinterpret_cast<intptr_t>(&timeInfo), reinterpret_cast<intptr_t>(inputs),
                     reinterpret_cast<intptr_t>(outputs), count);
        FeedOutputMeters(outputs, count);
    } catch (const ZException&) {
        // The outputs stay as the effect left them.
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::Process"));
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::FeedOutputMeters(float** outputs, int32_t count) {
    try {
        if (!meterGroup.IsActive() || !outputs) return;
        const int32_t channels = std::clamp<int32_t>(inputChannelCount, 0, 8);
        ZLevelMeterInterface* meter = meterGroup.meters[ZMeterGroup::Output];
        ZLevelMeterInterface* values =
            reportsChannelValues ? meterGroup.meters[ZMeterGroup::ChannelValues] : nullptr;
        for (int32_t i = 0; i < channels; ++i) {
            const int32_t k = meterGroup.ShownIndex(i);
            if (k < 0) continue;
            if (meter && outputs[i]) meter->SetBlock(k, outputs[i], count);
            if (values) values->SetValue(k, processingState.channelGains[i], count);
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing"));
    }
}

void ZAudioEffectPluginToAudioPluginAdapter::PostProcess(float**, float**, int32_t, bool) {
    if (!meterGroup.IsActive()) return;
    for (ZLevelMeterInterface* m : meterGroup.meters)
        if (m) m->EndOfBlock();
    meterGroup.invalidator.InvalidateAll();
    processingState.ResetChannelGains();
}

void ZAudioEffectPluginToAudioPluginAdapter::ProcessUpdate() {
    try {
        // The editor's periodic refresh: the meters show the levels the blocks fed since the last.
        meterGroup.Update();
        if (HasEditorControl()) SendToEffect(106);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ZAudioEffectPluginToAudioPluginAdapter::ProcessUpdate"));
    }
}
