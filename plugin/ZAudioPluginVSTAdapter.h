#pragma once
// The VST 2.4 side of one plug-in instance: the effect record the host holds, over the plug-in the
// adapter owns. The adapter counts itself as a VST 2.4 instance for its whole life and deletes
// itself when the host closes the effect.
//
// Unfinished: the processing, programs, chunks, events, editor and the rest of the dispatcher come
// with the VST 2.4 adapter; until then the effect passes its input through.

#include "platform/vst2/ZVst2Interface.h"
#include "plugin/ZAudioPluginAdapter.h"

class ZAudioPlugin;

namespace Vst2 {

class ZAudioPluginVSTAdapter : public ZAudioPluginAdapter {
public:
    ZAudioPluginVSTAdapter(audioMasterCallback audioMaster, ZAudioPlugin* plugin);
    // Deletes the plug-in, then counts itself out (the last instance takes the module with it).
    ~ZAudioPluginVSTAdapter() override;
    ZAudioPluginVSTAdapter(const ZAudioPluginVSTAdapter&) = delete;
    ZAudioPluginVSTAdapter& operator=(const ZAudioPluginVSTAdapter&) = delete;

    AEffect* getAeffect() { return &effect_; }
    ZAudioPlugin* GetPlugin() const { return plugin_; }

    void SendAutomation(int32_t index, double value) override;
    void GenerateMIDIEvent(int32_t deltaFrames, const unsigned char* bytes) override {}

private:
    static ZAudioPluginVSTAdapter* Of(AEffect* effect);
    static intptr_t Dispatcher(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt);
    static void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, int32_t frames);
    static void SetParameter(AEffect* effect, int32_t index, float value);
    static float GetParameter(AEffect* effect, int32_t index);

    audioMasterCallback audioMaster_;
    ZAudioPlugin* plugin_;
    AEffect effect_{};
};

} // namespace Vst2
