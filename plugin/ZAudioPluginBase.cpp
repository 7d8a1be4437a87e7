// The base object's small services: MIDI output, channel counts, time information, tail, the
// program list and the oversampling factor.
#include "core/ZException.h"
#include "core/ZLock.h"
#include "core/module/ZModule.h"
#include "core/module/ZStyleResources.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPlugin.h"

#include <algorithm>

// These are small helpers between the host adapter, the block code and the program store. Notes
// are packed into MIDI bytes and forwarded to the adapter, and the getters derive channel and bus
// counts from the name lists and the stored layout. Both program loaders share one reader, which
// parses the whole document before it replaces the current programs. A change of host channels per
// bus or of the oversampling factor ends in InitProcessing, and both setters return early when the
// effective value stays the same.
void ZAudioPlugin::SendNote(int32_t deltaFrames, int32_t channel, int32_t note, double velocity, bool on) {
    unsigned char bytes[4] = {uint8_t((on ? 0x90 : 0x80) | (channel & 0x0F)), uint8_t(note),
                              uint8_t(int32_t(velocity * 127)), 1};
    SendMIDIEvent(deltaFrames, bytes);
}

void ZAudioPlugin::SendMIDIEvent(int32_t deltaFrames, const unsigned char* bytes) {
    if (hostAdapter_) hostAdapter_->GenerateMIDIEvent(deltaFrames, bytes);
}

int32_t ZAudioPlugin::GetInputChannelCount() {
    if (inputChannelNames.GetCount() == 0) return 0;
    return std::min(GetKnownChannelsPerBus(), effectChannelCount);
}

int32_t ZAudioPlugin::GetSideChainChannelCount() {
    const int32_t c = GetKnownChannelsPerBus();
    // In modes 3 to 6 with two processed channels the answer is effectChannelCount even if the
    // known bus width is smaller; with any other processed width it is the known width, unclamped.
    if (channelMode >= 3 && channelMode <= 6) return processedChannelsPerBus == 2 ? effectChannelCount : c;
    return std::min(c, effectChannelCount);
}

int32_t ZAudioPlugin::GetOutputChannelCountIfInputs() {
    if (inputChannelNames.GetCount() == 0) return 0;
    return std::min(GetKnownChannelsPerBus(), busChannelCount);
}

int32_t ZAudioPlugin::GetOutputChannelCount() {
    return std::min(GetKnownChannelsPerBus(), busChannelCount);
}

int32_t ZAudioPlugin::GetInputBusCount() {
    // Integer division counts full buses only: 5 names at 2 per bus give 2.
    return inputChannelNames.GetCount() / channelsPerBus;
}

int32_t ZAudioPlugin::GetOutputBusCount() {
    return outputChannelNames.GetCount() / channelsPerBus;
}

void ZAudioPlugin::SetSampleRate(int32_t hostRate) {
    hostSampleRate = hostRate;
    processingSampleRate = hostRate * ZOversampler::ClampFactor(oversamplingFactor);
}

void ZAudioPlugin::SetHostChannelsPerBus(int32_t inputs, int32_t outputs) {
    hostInputChannelsPerBus = inputs;
    hostOutputChannelsPerBus = outputs;
    const int32_t n = std::max(inputs, outputs);
    // Both sides are stored already, but only a change of the larger one re-initialises: going
    // from 1 in, 2 out to 2 in, 2 out keeps n at 2.
    if (n == hostChannelsPerBus) return;
    hostChannelsPerBus = n;
    InitProcessing();
}

void ZAudioPlugin::GetTimeInfo(ZTimeInfo& out) const {
    out.tempo = tempo;
    if (playing) {
        out.songPosition = beatPosition;
        out.barStart = barStart;
        out.numerator = numerator;
        out.denominator = denominator;
    } else {
        // While stopped, -1 marks position and metre as not available; the tempo is still passed
        // on.
        out.songPosition = -1.0;
        out.barStart = -1.0;
        out.numerator = -1;
        out.denominator = -1;
    }
}

int32_t ZAudioPlugin::GetTailSamples() {
    // A stored factor outside 1..16 runs as its nearest limit (and never divides by zero).
    const int32_t factor = ZOversampler::ClampFactor(oversamplingFactor);
    int32_t t = GetEffectValue();
    // The effect counts in high-rate samples, so 1000 at factor 4 becomes 250 and the method
    // returns 16634.
    if (t > 0) t /= factor;
    return factor > 1 ? t + 16384 : t;
}

void ZAudioPlugin::ReadPrograms(ZStream& stream) {
    // Read into memory first, up to the first short read: a decompressing stream refuses a read
    // behind the end of its data, which the text reader would otherwise ask for.
    ZMemoryStream bytes;
    char buffer[4096];
    bool any = false;
    for (;;) {
        int32_t got = 0;
        try {
            got = stream.Read(buffer, int32_t(sizeof(buffer)));
        } catch (const ZException&) {
            // Data that ended exactly on a full read; a cut document fails in the parser below.
            if (!any) throw;
            break;
        }
        any = true;
        if (got > 0) bytes.Write(buffer, got);
        if (got < int32_t(sizeof(buffer))) break;
    }
    // Writing left the position at the end, so the parser needs this rewind.
    bytes.Seek(0, 0);
    ZXmlItem document;
    if (!document.LoadFromStream(bytes)) return;
    std::vector<ZXmlItem*> list;
    // The list points at items inside programs_, so the copy must come before the collecting, and
    // replacing programs_ later needs a new list.
    programs_.CopyFrom(document);
    for (int32_t i = 0; i < programs_.GetSubItemCount(); ++i) {
        ZXmlItem* item = programs_.GetSubItemAt(i);
        if (ZString::CompareNoCase(item->Name(), ZString("preset")) == 0) list.push_back(item);
    }
    programList_.swap(list);
}

void ZAudioPlugin::LoadProgramList(ZStream& stream) {
    try {
        ReadPrograms(stream);
    } catch (const ZException&) {
        // The previous programs stay.
    } catch (...) {
        ZReportSystemException("ZAudioPlugin::LoadProgramList");
    }
}

void ZAudioPlugin::LoadBuiltInPrograms() {
    try {
        if (!ZModuleInstance || !ZModuleInstance->GetResources().Contains("zpresets")) return;
        ZResource& resource = ZModuleInstance->GetResource("zpresets");
        ReadPrograms(resource.OpenReadStream());
    } catch (const ZException&) {
        // Construction never fails on the programs.
    } catch (...) {
        ZReportSystemException("ZAudioPlugin::ZAudioPlugin");
    }
}

void ZAudioPlugin::SetOversamplingFactor(int32_t factor) {
    // Clamped before comparing, so asking for 40 while running at 16 is no change and takes no
    // lock.
    factor = ZOversampler::ClampFactor(factor);
    if (factor == oversamplingFactor) return;
    // State before processing is also the order in ProcessBlock; reversing it could deadlock. All
    // locks stay held until InitProcessing has returned.
    ZSynchronizerGuard state(stateLock_, -1);
    ZSynchronizerGuard editor(editorLock_, -1);
    ZSynchronizerGuard processing(processingLock_, -1);
    oversamplingFactor = factor;
    InitProcessing();
}
