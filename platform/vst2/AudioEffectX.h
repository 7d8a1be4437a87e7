/*
 * Gives a plug-in default answers for the whole interface, so that a derived class overrides just
 * what it supports. The host works on the embedded cEffect record, and the setters for id,
 * channels, delay and flags write straight into it; a derived constructor is the natural place to
 * call them, before the host reads the record. The base also stores sample rate, block size and
 * program number, which its getters return, so overrides of those setters should call the base
 * version. The editor points back at its effect but does not own it.
 */
#pragma once
// Small helper classes of the VST 2.4 interface: an object that embeds one effect record whose
// trampolines call its virtual methods, the dispatcher that maps the host's opcodes onto them,
// the host-side helpers (automation, time information, events, window size) and the editor base.

#include <cstdint>

#include "platform/vst2/ZVst2Interface.h"

class AudioEffect;

// Base for a plug-in window. A non-null systemWindow is the whole open state: open stores the
// parent, close clears it and isOpen tests it.
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
    // Virtual because the effect deletes its editor through this base type.
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual bool getRect(ERect** rect);
    // Remembers the parent as the system window.
    virtual bool open(void* ptr);
    // An override must call this one or clear systemWindow itself, otherwise isOpen stays true
    // after the window has gone.
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}
    // False means the key was not used; the dispatcher passes that to the host as 0.
    virtual bool onKeyDown(VstKeyCode& keyCode) { return false; }
    virtual bool onKeyUp(VstKeyCode& keyCode) { return false; }
    virtual bool onWheel(float distance) { return false; }
    virtual bool setKnobMode(int32_t mode) { return false; }
    AudioEffect* getEffect() { return effect; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};

class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams);
    // Deletes the editor.
    virtual ~AudioEffect();
    // A copied cEffect would still carry the original's address in its object field, so the host's
    // calls on the copy would reach the wrong effect.
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // Opcodes 0 to 24; anything else answers 0.
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    // Stores the number unchecked. The dispatcher tests the range before calling, but a direct
    // caller must do so itself.
    virtual void setProgram(int32_t program) { curProgram = program; }
    virtual int32_t getProgram() { return curProgram; }
    virtual void setProgramName(char* name) {}
    // Writing the terminator gives the host an empty text in place of whatever its buffer held
    // before.
    virtual void getProgramName(char* name) {
        if (name) *name = 0;
    }
    virtual void getParameterLabel(int32_t index, char* label) {
        if (label) *label = 0;
    }
    virtual void getParameterDisplay(int32_t index, char* text) {
        if (text) *text = 0;
    }
    virtual void getParameterName(int32_t index, char* text) {
        if (text) *text = 0;
    }
    // An override that skips the base leaves getSampleRate at the old rate; the same holds for
    // setBlockSize and getBlockSize.
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(int32_t size) { blockSize = size; }
    virtual void suspend() {}
    virtual void resume() {}
    // 0 bytes means there is no chunk, and the caller's data pointer is left as it was. A plug-in
    // that overrides the chunk methods also calls programsAreChunks, so that the host asks for
    // them.
    virtual int32_t getChunk(void** data, bool isPreset) { return 0; }
    virtual int32_t setChunk(void* data, int32_t byteSize, bool isPreset) { return 0; }

    // VST 2 parameters run from 0 to 1, but nothing on the way here clamps the value.
    virtual void setParameter(int32_t index, float value) {}
    virtual float getParameter(int32_t index) { return 0.0f; }
    // setParameter, then audioMasterAutomate.
    virtual void setParameterAutomated(int32_t index, float value);

    // The three processing defaults leave the output buffers untouched. In VST 2, process adds to
    // the outputs while the replacing forms overwrite them.
    virtual void process(float** inputs, float** outputs, int32_t sampleFrames) {}
    virtual void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {}
    virtual void processDoubleReplacing(double** inputs, double** outputs, int32_t sampleFrames) {}

    // The address lies inside the effect object and is valid only as long as that object.
    AEffect* getAeffect() { return &cEffect; }
    // Sets the has-editor flag when an editor is given; the effect owns it.
    void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() { return editor; }
    void setUniqueID(int32_t id) { cEffect.uniqueID = id; }
    void setNumInputs(int32_t inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(int32_t outputs) { cEffect.numOutputs = outputs; }
    // Counted in samples; hosts use it to line this effect up with other tracks.
    void setInitialDelay(int32_t delay) { cEffect.initialDelay = delay; }
    void canProcessReplacing(bool on = true) { SetFlag(effFlagsCanReplacing, on); }
    void programsAreChunks(bool on = true) { SetFlag(effFlagsProgramChunks, on); }
    void isSynth(bool on = true) { SetFlag(effFlagsIsSynth, on); }
    // The host's VST version; 0 counts as 1.
    int32_t getMasterVersion();
    float getSampleRate() const { return sampleRate; }
    int32_t getBlockSize() const { return blockSize; }
    audioMasterCallback getAudioMaster() const { return audioMaster; }

protected:
    // Changes one bit and keeps the rest. From 16 (can replace), switching on 256 (synth) gives
    // 272; switching 16 off then leaves 256.
    void SetFlag(int32_t flag, bool on) {
        cEffect.flags = on ? (cEffect.flags | flag) : (cEffect.flags & ~flag);
    }
    intptr_t CallHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);

    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    // These values stand until the host sends effSetSampleRate and effSetBlockSize.
    float sampleRate = 44100.0f;
    int32_t blockSize = 1024;
    // A second copy of the count in cEffect. The dispatcher checks program numbers against this
    // one, so a change must reach both.
    int32_t numPrograms;
    int32_t numParams;
    int32_t curProgram = 0;
    // Embedded, not allocated: the host keeps its address, so the effect must not move in memory.
    AEffect cEffect;

private:
    static AudioEffect* Of(AEffect* effect);
    // These must be static, since a member function has a hidden this argument and would not fit
    // the plain function pointers in AEffect.
    static intptr_t DispatchEffect(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                   float opt);
    static void ProcessEffect(AEffect* effect, float** inputs, float** outputs, int32_t frames);
    static void ProcessReplacingEffect(AEffect* effect, float** inputs, float** outputs, int32_t frames);
    static void ProcessDoubleEffect(AEffect* effect, double** inputs, double** outputs, int32_t frames);
    static void SetParameterEffect(AEffect* effect, int32_t index, float value);
    static float GetParameterEffect(AEffect* effect, int32_t index);
};

// Adds the later opcodes to the base effect. Its defaults mostly decline with false or 0, so a
// host can send these calls to a plug-in that overrides none of them.
class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams)
        : AudioEffect(audioMaster, numPrograms, numParams) {}

    // Opcodes 25 and up, the rest through the base.
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    virtual int32_t processEvents(VstEvents* events) { return 0; }
    // Parameters count as automatable unless an override says otherwise for an index.
    virtual bool canParameterBeAutomated(int32_t index) { return true; }
    virtual bool string2parameter(int32_t index, char* text) { return false; }
    virtual bool getProgramNameIndexed(int32_t category, int32_t index, char* text) { return false; }
    virtual bool getInputProperties(int32_t index, VstPinProperties* properties) { return false; }
    virtual bool getOutputProperties(int32_t index, VstPinProperties* properties) { return false; }
    virtual int32_t getPlugCategory();
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) {
        return false;
    }
    virtual bool getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output);
    virtual bool setBypass(bool on) { return false; }
    virtual bool getEffectName(char* name) { return false; }
    virtual bool getVendorString(char* text) { return false; }
    virtual bool getProductString(char* text) { return false; }
    virtual int32_t getVendorVersion() { return 0; }
    virtual intptr_t vendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) { return 0; }
    // By VST 2 convention 1 means yes, -1 no and 0 unknown; the signed result passes through the
    // dispatcher unchanged.
    virtual intptr_t canDo(char* text) { return 0; }
    virtual int32_t getGetTailSize() { return 0; }
    virtual int32_t getVstVersion() { return kVstVersion; }
    // False refuses the precision the host proposes.
    virtual bool setProcessPrecision(int32_t precision) { return false; }
    virtual int32_t startProcess() { return 0; }
    virtual int32_t stopProcess() { return 0; }
    // What the plug-in's own code sees of the automation state.
    virtual int32_t getAutomationState() { return int32_t(CallHost(audioMasterGetAutomationState)); }

    // Host-side helpers; 0, false or null without a host callback.
    VstTimeInfo* getTimeInfo(int32_t filter);
    bool sizeWindow(int32_t width, int32_t height);
    bool ioChanged();
    bool sendVstEventsToHost(VstEvents* events);
    void wantEvents(int32_t filter = 1);
    bool canHostDo(const char* text);
};
