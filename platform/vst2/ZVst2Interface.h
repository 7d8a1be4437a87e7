/*
 * Fixes the memory layout and the numbers through which a host and a plug-in, built separately,
 * understand each other. The host calls the function pointers in AEffect with the eff opcodes, and
 * the plug-in calls audioMasterCallback with the audioMaster ones. The two sets overlap, so 1 is
 * effClose in one direction and audioMasterVersion in the other. Field order, widths and padding
 * are part of the contract, and the static assertions stop the build when a checked size or offset
 * changes.
 */
#pragma once
// Our own declarations of the VST 2.4 binary interface on Linux x86-64: the effect record, the
// function types, the opcodes both ways, the event, time, pin, speaker and editor records and the
// numbers the adapter uses. The helper classes live in AudioEffectX.h.

#include <cstddef>
#include <cstdint>

// Declared ahead because the function types below take an AEffect pointer, while AEffect itself
// holds members of those types.
struct AEffect;

using audioMasterCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                         void* ptr, float opt);
using AEffectDispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                           void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          int32_t sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, int32_t index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, int32_t index);

// The record a plug-in gives to the host. Both sides read it by offset, so fields must not be
// reordered, resized or removed.
struct AEffect {
    int32_t magic;
    // Pointers align to 8 bytes, so 4 bytes of padding follow magic and this field starts at
    // offset 8.
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    // flags ends at offset 60; another 4 bytes of padding put this pointer-sized field at 64.
    intptr_t resvd1;
    intptr_t resvd2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object;
    void* user;
    int32_t uniqueID;
    int32_t version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fills the record from offset 136 to its full 192 bytes.
    char future[56];
};
// The two offsets catch a shift in the middle of the record that the total size alone might hide.
static_assert(sizeof(AEffect) == 192 && offsetof(AEffect, object) == 96 &&
              offsetof(AEffect, processReplacing) == 120);

// Packs four characters with the first in the highest byte: 'V', 's', 't', 'P' gives 0x56737450.
// The cast to uint8_t keeps a negative char from spreading its sign over the other bytes, and the
// shifts work on unsigned values so that the top bit causes no overflow.
constexpr int32_t ZVst2FourCC(char a, char b, char c, char d) {
    return int32_t((uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
                   uint32_t(uint8_t(d)));
}

constexpr int32_t kEffectMagic = ZVst2FourCC('V', 's', 't', 'P');
// Version 2.4 written as a plain decimal number, the form getVstVersion returns.
constexpr int32_t kVstVersion = 2400;

// Single bits that are combined in AEffect::flags; a synth that can replace has 16 + 256 = 272.
enum : int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Opcodes of the plug-in's dispatcher.
enum : int32_t {
    // The numbers are written out because the protocol has gaps, such as 9 and 16 to 18. An opcode
    // that neither dispatcher lists, such as effKeysRequired, is answered with 0.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effKeysRequired = 57,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Opcodes of the host callback.
enum : int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Events.
enum : int32_t { kVstMidiType = 1, kVstSysExType = 6 };

// The common form of an event: 16 bytes of header and 16 of payload. Read type first, then cast to
// the matching record, such as VstMidiEvent for kVstMidiType.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    // Position in samples from the start of the block being processed.
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};
static_assert(sizeof(VstEvent) == 32);

// Its first four fields repeat those of VstEvent, and its size is the same, so a pointer to either
// can be read as the other once type is known.
struct VstMidiEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    // Holds the raw MIDI bytes. Plain char is signed on x86-64 Linux, so a note-on status 0x90
    // reads as -112; mask with 0xFF before comparing.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};
static_assert(sizeof(VstMidiEvent) == 32 && offsetof(VstMidiEvent, midiData) == 24);

// A list of n events: 16 bytes of header, then n pointers (declared with 2).
struct VstEvents {
    int32_t numEvents;
    intptr_t reserved;
    // For n events allocate 16 + 8 * n bytes: 2 need the declared 32, 5 need 56. numEvents, not
    // the array bound, limits a loop over them.
    VstEvent* events[2];
};
static_assert(sizeof(VstEvents) == 32 && offsetof(VstEvents, events) == 16);

// Time information.
enum : int32_t {
    // The low bits describe the transport and automation state; the bits named Valid tell which
    // fields of VstTimeInfo the host filled in.
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// Eight doubles come first and then six 32-bit integers, 64 + 24 = 88 bytes without padding.
// Musical positions count quarter notes, and samplePos counts samples.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};
static_assert(sizeof(VstTimeInfo) == 88 && offsetof(VstTimeInfo, flags) == 84);

// The editor's size: top, left, bottom, right.
struct ERect {
    // Sides, not a size: the width is right - left and the height is bottom - top.
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
static_assert(sizeof(ERect) == 8);

// Pins.
enum : int32_t { kVstPinIsActive = 1, kVstPinIsStereo = 2, kVstPinUseSpeaker = 4 };
enum : int32_t { kSpeakerArrMono = 0, kSpeakerArrStereo = 1, kSpeakerArr51 = 15, kSpeakerArr80Music = 25 };

// The text fields have fixed sizes that include the terminator, so label holds at most 63
// characters.
struct VstPinProperties {
    char label[64];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};
static_assert(sizeof(VstPinProperties) == 128 && offsetof(VstPinProperties, flags) == 64);

struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    int32_t type;
    char future[28];
};
static_assert(sizeof(VstSpeakerProperties) == 112);

// Declared with 8 speakers; longer records carry more.
struct VstSpeakerArrangement {
    // The header is 8 bytes and each speaker 112, so the declared form has 8 + 8 * 112 = 904.
    // numChannels tells how many entries count; with more than 8, the rest lie behind the declared
    // array.
    int32_t type;
    int32_t numChannels;
    VstSpeakerProperties speakers[8];
};
static_assert(sizeof(VstSpeakerArrangement) == 904);

// Key calls: the character, the virtual key and the modifier bits.
struct VstKeyCode {
    // The fields take 6 bytes; alignment of the 32-bit character pads the record to 8.
    int32_t character;
    uint8_t virt;
    uint8_t modifier;
};
static_assert(sizeof(VstKeyCode) == 8);

// Plug-in categories.
enum : int32_t { kPlugCategUnknown = 0, kPlugCategEffect = 1, kPlugCategSynth = 2 };
// Automation states.
enum : int32_t { kVstAutomationUnsupported = 0, kVstAutomationReadWrite = 4 };
