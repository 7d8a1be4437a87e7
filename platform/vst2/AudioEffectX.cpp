/*
 * Connects the host's C function pointers to the virtual methods of an effect object, and the
 * effect's requests back to the host. An incoming call reaches a static trampoline, which takes
 * the object from the record's object field and calls the matching virtual method. Dispatcher
 * calls enter AudioEffectX first; what its switch does not list falls to AudioEffect, where
 * unknown opcodes answer 0. Outgoing requests pass through CallHost with the effect's own record.
 * The effClose opcode destroys the object, so it has to be the host's last call.
 */
#include "platform/vst2/AudioEffectX.h"

#include <cstdint>
#include <cstring>

// Editor base.

bool AEffEditor::getRect(ERect** rect) {
    // Clears the caller's pointer as well as answering false, so a caller that looks at the
    // pointer alone finds null and not a stale address.
    if (rect) *rect = nullptr;
    return false;
}

// Answers false even though isOpen turns true for a non-null parent. An override that calls this
// for the bookkeeping must return its own result, or effEditOpen reports 0.
bool AEffEditor::open(void* ptr) {
    systemWindow = ptr;
    return false;
}

// Effect base.

AudioEffect::AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    // Has to come before the assignments: it gives the reserved fields, initialDelay and user
    // their zero values.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = DispatchEffect;
    cEffect.process = ProcessEffect;
    cEffect.processReplacing = ProcessReplacingEffect;
    cEffect.processDoubleReplacing = ProcessDoubleEffect;
    cEffect.setParameter = SetParameterEffect;
    cEffect.getParameter = GetParameterEffect;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    // Double precision is not announced here, although its entry is installed above; a derived
    // class that supports it sets effFlagsCanDoubleReplacing itself.
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    // Stored as an AudioEffect pointer whatever the derived class is, so Of must cast the void
    // pointer back to exactly that type.
    cEffect.object = this;
    cEffect.uniqueID = ZVst2FourCC('N', 'o', 'E', 'f');
    cEffect.version = 1;
}

AudioEffect::~AudioEffect() {
    // The derived parts of the effect are already destroyed here, so an editor's destructor must
    // not reach into them through its effect pointer.
    delete editor;
    editor = nullptr;
}

AudioEffect* AudioEffect::Of(AEffect* effect) {
    return effect ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

intptr_t AudioEffect::DispatchEffect(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                     void* ptr, float opt) {
    AudioEffect* object = Of(effect);
    if (!object) return 0;
    // close() runs through the virtual dispatcher while the object is still whole. The delete also
    // ends cEffect, which is a member, so the host's record pointer is dead afterwards. This
    // requires effects to be made with new. The dispatcher's own answer is dropped in favour of 1.
    if (opcode == effClose) {
        object->dispatcher(opcode, index, value, ptr, opt);
        // Nothing touches the record afterwards.
        delete object;
        return 1;
    }
    return object->dispatcher(opcode, index, value, ptr, opt);
}

void AudioEffect::ProcessEffect(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
    if (AudioEffect* object = Of(effect)) object->process(inputs, outputs, frames);
}

void AudioEffect::ProcessReplacingEffect(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
    if (AudioEffect* object = Of(effect)) object->processReplacing(inputs, outputs, frames);
}

void AudioEffect::ProcessDoubleEffect(AEffect* effect, double** inputs, double** outputs, int32_t frames) {
    if (AudioEffect* object = Of(effect)) object->processDoubleReplacing(inputs, outputs, frames);
}

void AudioEffect::SetParameterEffect(AEffect* effect, int32_t index, float value) {
    if (AudioEffect* object = Of(effect)) object->setParameter(index, value);
}

float AudioEffect::GetParameterEffect(AEffect* effect, int32_t index) {
    AudioEffect* object = Of(effect);
    return object ? object->getParameter(index) : 0.0f;
}

// The record's address tells the host which effect is calling. A missing callback looks the same
// as a host that answers 0.
intptr_t AudioEffect::CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    SetFlag(effFlagsHasEditor, newEditor != nullptr);
}

void AudioEffect::setParameterAutomated(int32_t index, float value) {
    // The effect changes first, so a host that reads the parameter back from inside the callback
    // can already get the new value.
    setParameter(index, value);
    CallHost(audioMasterAutomate, index, 0, nullptr, value);
}

int32_t AudioEffect::getMasterVersion() {
    const intptr_t version = CallHost(audioMasterVersion);
    return version == 0 ? 1 : int32_t(version);
}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        // The range is tested on the full-width value, before narrowing could wrap a large number
        // into it. With 8 programs, 7 is accepted while 8 and -1 are ignored without an error.
        if (value >= 0 && value < numPrograms) setProgram(int32_t(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        // The text opcodes pass ptr on unchecked, so overrides must expect null as the base
        // versions do.
        setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        getProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetParamLabel:
        getParameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamDisplay:
        getParameterDisplay(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamName:
        getParameterName(index, static_cast<char*>(ptr));
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(int32_t(value));
        return 0;
    case effMainsChanged:
        if (value == 0)
            suspend();
        else
            resume();
        return 0;
    case effEditGetRect:
        // The editor hands out a pointer to its own rectangle, which must stay valid after the
        // call because the host reads it then.
        return editor && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        return editor && editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor) editor->close();
        return 0;
    case effEditIdle:
        if (editor) editor->idle();
        return 0;
    case effIdentify:
        return ZVst2FourCC('N', 'v', 'E', 'f');
    case effGetChunk:
        // A nonzero index asks for the current preset, 0 for the whole bank. The answer is the
        // byte count, and the plug-in's buffer must outlive the call.
        return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    // 2147483648 bytes, for example, arrives in setChunk as -1. Overrides must refuse negative
    // sizes and a null pointer themselves, as ptr is not tested here.
    case effSetChunk:
        // A byte count that no 32-bit size can hold is refused like a negative one.
        return setChunk(ptr, value >= 0 && value <= INT32_MAX ? int32_t(value) : -1, index != 0);
    default:
        return 0;
    }
}

// Extended effect.

int32_t AudioEffectX::getPlugCategory() {
    // Follows the flag, so a plug-in that calls isSynth needs no override to be listed as an
    // instrument.
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** input, VstSpeakerArrangement** output) {
    if (input) *input = nullptr;
    if (output) *output = nullptr;
    return false;
}

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
    case effProcessEvents:
        return processEvents(static_cast<VstEvents*>(ptr));
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        return string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProgramNameIndexed:
        // The category travels in value and the program in index, so the two swap places to fit
        // the method's parameter order.
        return getProgramNameIndexed(int32_t(value), index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetInputProperties:
        // The null test comes first, which lets overrides fill the record without repeating it.
        return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetSpeakerArrangement:
        // The input arrangement's address travels as an integer in value, the output's in ptr.
        return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                     static_cast<VstSpeakerArrangement*>(ptr))
                   ? 1
                   : 0;
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return ptr && getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorString:
        return ptr && getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProductString:
        return ptr && getProductString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return ptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetTailSize:
        return getGetTailSize();
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
        if (!editor) return 0;
        // The character comes in index, the virtual key in the low 8 bits of value and the
        // modifiers as a float: opt 2.0 becomes 2. The record is a local, so an editor must not
        // keep its address.
        VstKeyCode key{index, uint8_t(value), uint8_t(opt)};
        return (opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
    }
    case effSetEditKnobMode:
        return editor && editor->setKnobMode(int32_t(value)) ? 1 : 0;
    case effGetSpeakerArrangement:
        // Here both arguments are places to store a pointer, unlike the set call, and overrides
        // have to check them for null.
        return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                     static_cast<VstSpeakerArrangement**>(ptr))
                   ? 1
                   : 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effSetTotalSampleToProcess:
        return value;
    case effSetProcessPrecision:
        return setProcessPrecision(int32_t(value)) ? 1 : 0;
    default:
        // Overrides in derived classes need the same fallthrough, or opening, closing, programs
        // and chunks stop working.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

VstTimeInfo* AudioEffectX::getTimeInfo(int32_t filter) {
    // The record belongs to the host and may be null; test its valid bits in flags before using a
    // field.
    return reinterpret_cast<VstTimeInfo*>(CallHost(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::sizeWindow(int32_t width, int32_t height) {
    return CallHost(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::ioChanged() {
    return CallHost(audioMasterIOChanged) != 0;
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
    return CallHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

void AudioEffectX::wantEvents(int32_t filter) {
    CallHost(audioMasterWantMidi, 0, filter);
}

bool AudioEffectX::canHostDo(const char* text) {
    return CallHost(audioMasterCanDo, 0, 0, const_cast<char*>(text)) != 0;
}
