#pragma once
// The VST 2.4 side of one plug-in instance: the effect record the host holds, over the plug-in the
// adapter owns. The adapter counts itself as a VST 2.4 instance for its whole life and is deleted
// when the host closes the effect.

#include <atomic>
#include <vector>

#include "core/ZBuffer.h"
#include "core/ZLock.h"
#include "platform/vst2/AudioEffectX.h"
#include "plugin/ZAudioPluginAdapter.h"

class ZAudioPlugin;
class ZString;

namespace Vst2 {

class ZAudioPluginVSTAdapter : public AudioEffectX, public ZAudioPluginAdapter {
public:
    // The host's view of the plug-in's editor: its size (one record for every instance of the
    // process), embedding into the host's window (an X window id; the plug-in maps its window),
    // the host's idle calls as the window system's time, and the keys the host forwards.
    class ZEditor : public AEffEditor {
    public:
        explicit ZEditor(ZAudioPluginVSTAdapter* adapter);
        bool getRect(ERect** rect) override;
        bool open(void* parent) override;
        void close() override;
        void idle() override;
        bool onKeyDown(VstKeyCode& keyCode) override;
        bool onKeyUp(VstKeyCode& keyCode) override;

    private:
        ZAudioPluginVSTAdapter* adapter_;
    };

    ZAudioPluginVSTAdapter(audioMasterCallback audioMaster, ZAudioPlugin* plugin);
    // Deletes the plug-in, then counts itself out (the last instance takes the module with it).
    ~ZAudioPluginVSTAdapter() override;

    ZAudioPlugin* GetPlugin() const { return plugin_; }

    // The host's calls.
    intptr_t canDo(char* text) override;
    int32_t getAutomationState() override;
    int32_t getVendorVersion() override { return 1; }
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void getParameterName(int32_t index, char* text) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterLabel(int32_t index, char* text) override;
    bool getEffectName(char* name) override;
    bool getProductString(char* text) override;
    bool getVendorString(char* text) override;
    void setSampleRate(float rate) override;
    // The block size the host announces: the next preparation sizes the block buffers for it.
    void setBlockSize(int32_t size) override;
    void resume() override;
    bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
    bool getInputProperties(int32_t index, VstPinProperties* properties) override;
    bool getOutputProperties(int32_t index, VstPinProperties* properties) override;
    int32_t processEvents(VstEvents* events) override;
    void process(float** inputs, float** outputs, int32_t frames) override;
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t byteSize, bool isPreset) override;

    // The plug-in's calls.
    void SendAutomation(int32_t index, double value) override;
    // The host's parameters are floats.
    double AsHostHoldsIt(double value) const override { return double(float(value)); }
    void SendBypassAutomation(bool on) override {}
    void GenerateMIDIEvent(int32_t deltaFrames, const unsigned char* bytes) override;
    void ReportLatency() override;
    // Asks the host (sizeWindow); a host that refuses has its windows resized from the editor's
    // container up to the one below an "MDIClient" window, or until a frame adds more than 80
    // pixels. False without an open editor.
    bool ChangeEditorSize(int32_t width, int32_t height) override;

    // Text bounds (characters, the terminating zero comes on top): parameter texts, effect name,
    // vendor and product.
    static constexpr int32_t ParameterTextLength = 24;
    static constexpr int32_t EffectNameLength = 31;
    static constexpr int32_t VendorTextLength = 63;
    static constexpr int32_t PinLabelLength = 63;
    // The largest state setChunk takes.
    int64_t stateLimit;

private:
    // The host's transport into the plug-in before a block.
    void PrepareProcessing();
    // Tempo, position, time signature and bar start from the host's record.
    void TakeTimeInfo(const VstTimeInfo& info);
    void PerformProcessing(float** inputs, float** outputs, int32_t frames, bool replacing);
    void SendQueuedEvents();
    // True for an index of the host's parameter list.
    bool Listed(int32_t index) const;
    // The text as 8-bit characters, at most length of them and the zero.
    static void CopyText(char* target, const ZString& text, int32_t length);

    ZAudioPlugin* plugin_ = nullptr;
    ZBuffer chunk_;
    double lastPosition_ = 0.0;
    ZLock outgoingLock_;
    std::vector<VstMidiEvent> outgoing_;
    std::vector<VstMidiEvent> sending_;
    std::vector<uint8_t> eventsBlock_;
    std::atomic<bool> sendingAutomation_{false};
};

} // namespace Vst2
