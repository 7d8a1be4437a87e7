/*
 * Fixes the memory layouts and vtable slots through which a plug-in and its host call each other.
 * Each interface derives from FUnknown, directly or through another one, so callers move between
 * interfaces with queryInterface and the iid of the class they want. Status comes back as tresult
 * codes, while data travels through out-parameters and plain records; ProcessData gathers what one
 * process call works on. Size assertions guard many of the records, so a changed field stops the
 * build instead of shifting what the other side reads.
 */
#pragma once
// Our own declarations of the VST 3 binary interface on Linux x86-64: the basic types, the
// interface ids in the Linux byte order, the interfaces of a single-object effect (component,
// processor, edit controller, units, MIDI mapping, view) and of its host (streams, parameter
// changes, event lists, component handler, frame), and the records they exchange.
// Interfaces have only pure virtual methods and no virtual destructor: the vtable order is the ABI.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Vst3 {

using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using tresult = int32_t;
using TBool = uint8_t;
using char8 = char;
using char16 = char16_t;
using FIDString = const char8*;
using TUID = char[16];

// Success is 0, so a result used as a bare condition reads backwards; compare it with a named
// code. kResultOk and kResultTrue are the same value and cannot be told apart.
enum : tresult {
    kNoInterface = -1,
    kResultOk = 0,
    kResultTrue = 0,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6,
};

// Four words, each stored big-endian (the Linux layout).
struct ZVst3Uid {
    // A plain char array, so it can be passed wherever a TUID parameter is expected.
    char bytes[16];
    // The shifts fix the layout whatever the machine's byte order: the word 0x22888DDB becomes the
    // bytes 22 88 8D DB.
    constexpr ZVst3Uid(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
        : bytes{char(a >> 24), char(a >> 16), char(a >> 8),  char(a),       char(b >> 24), char(b >> 16),
                char(b >> 8),  char(b),       char(c >> 24), char(c >> 16), char(c >> 8),  char(c),
                char(d >> 24), char(d >> 16), char(d >> 8),  char(d)} {}
    // Null matches no id; any other pointer must lead to 16 readable bytes, with no terminator
    // needed.
    bool Is(const void* other) const { return other && std::memcmp(bytes, other, 16) == 0; }
};

// Takes the first three vtable slots of every interface below, so their own methods start at the
// fourth.
class FUnknown {
public:
    // By the COM convention a successful call stores a pointer that already carries a reference,
    // which the caller must release.
    virtual tresult queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32 addRef() = 0;
    // Objects end by dropping their last reference, never by delete on an interface pointer, since
    // there is no virtual destructor to reach the real type.
    virtual uint32 release() = 0;
    // Each derived interface declares its own iid, which hides this one. A class without one would
    // silently answer to its base's id.
    static constexpr ZVst3Uid iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
};

// Base of both IComponent and IEditController. A single object that implements the two contains
// FUnknown more than once, so a cast to FUnknown must name its path, and queryInterface must
// return the same FUnknown pointer each time.
class IPluginBase : public FUnknown {
public:
    // Called before the object is put to use; terminate is its counterpart at the end, where
    // references to the context are let go.
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;
    static constexpr ZVst3Uid iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};
};

struct PFactoryInfo {
    enum {
        kNoFlags = 0,
        kClassesDiscardable = 1,
        kLicenseCheck = 2,
        kComponentNonDiscardable = 8,
        kUnicode = 16
    };
    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    // The enum values above are single bits and can be combined with a bitwise or.
    int32 flags;
};
// 64 + 256 + 128 + 4 bytes, with no padding because 448 is a multiple of 4.
static_assert(sizeof(PFactoryInfo) == 452);

struct PClassInfo {
    enum { kManyInstances = 0x7FFFFFFF };
    // Sixteen raw bytes that may contain zeros, so copy them with memcpy and not as a string.
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
};
// 16 + 4 + 32 + 64 bytes.
static_assert(sizeof(PClassInfo) == 116);

// Repeats the fields of PClassInfo in the same order and then extends them, so the first 116 bytes
// of the two records match.
struct PClassInfo2 {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};
static_assert(sizeof(PClassInfo2) == 440);

class IPluginFactory : public FUnknown {
public:
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 countClasses() = 0;
    // Valid indices run from 0 to countClasses() - 1.
    virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
    // Both ids are 16 raw bytes behind a character pointer, not terminated strings. The id of
    // FUnknown starts with zero bytes, so strcmp would see it as empty; compare with ZVst3Uid::Is.
    virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;
    static constexpr ZVst3Uid iid{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};
};

// Deriving from the earlier factory appends a slot and leaves the old ones in place, so the same
// pointer also serves callers that know only IPluginFactory.
class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
    static constexpr ZVst3Uid iid{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};
};

// A declaration is enough for the pointer parameter below; the record is defined further down.
struct PClassInfoW;

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    virtual tresult setHostContext(FUnknown* context) = 0;
    static constexpr ZVst3Uid iid{0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931};
};

using MediaType = int32;
using BusDirection = int32;
using IoMode = int32;
using SpeakerArrangement = uint64;
using String128 = char16[128];

struct BusInfo {
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    int32 busType;
    uint32 flags;
};
// 12 bytes of integers, 256 for the name and 8 for the last two fields.
static_assert(sizeof(BusInfo) == 276);

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    double sampleRate;
};
// The three integers end at 12, and 4 bytes of padding bring the double to offset 16.
static_assert(sizeof(ProcessSetup) == 24);

using ParamID = uint32;
using ParamValue = double;
using TChar = char16;
using UnitID = int32;
using ProgramListID = int32;
using CtrlNumber = int16_t;
using TSamples = int64;
using TQuarterNotes = double;

enum : MediaType { kAudio = 0, kEvent = 1 };
enum : BusDirection { kInput = 0, kOutput = 1 };
enum : int32 { kMain = 0, kAux = 1 };
enum : uint32 { kDefaultActive = 1 };
// Decides which pointer of the union in AudioBusBuffers is valid.
enum : int32 { kSample32 = 0, kSample64 = 1 };
enum : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
constexpr uint32 kNoTail = 0;
// The largest uint32, so adding samples to it wraps around; test for it before doing arithmetic on
// a tail length.
constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;
constexpr UnitID kRootUnitId = 0;
// Unit ids are signed and the root is 0, which leaves -1 free to mean that there is no parent.
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;

namespace SpeakerArr {
constexpr SpeakerArrangement kEmpty = 0;
// A single bit of its own, not the lower half of kStereo: mono is a separate speaker and not the
// left one.
constexpr SpeakerArrangement kMono = 0x80000;
constexpr SpeakerArrangement kStereo = 0x3;
constexpr SpeakerArrangement k51 = 0x3F;
// 0x737 has 3 + 2 + 3 bits set, hence eight channels.
constexpr SpeakerArrangement k80Music = 0x737;
// Channels of an arrangement: its set speaker bits.
constexpr int32 getChannelCount(SpeakerArrangement arrangement) {
    // Each pass clears the lowest set bit, so the loop runs once per speaker: 0x737 becomes 0x736,
    // then 0x734, then 0x730, and reaches zero after eight passes. kEmpty gives 0.
    int32 n = 0;
    for (; arrangement; arrangement &= arrangement - 1)
        ++n;
    return n;
}
} // namespace SpeakerArr

struct AudioBusBuffers {
    int32 numChannels;
    // One bit per channel, with bit 0 for the first; a set bit marks that channel as silent.
    uint64 silenceFlags;
    // Both members share the same bytes. symbolicSampleSize in ProcessData tells which one to
    // read, and the other would misread the samples.
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};
// The 64-bit flags must be 8-aligned, so 4 bytes of padding follow numChannels.
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, channelBuffers32) == 16);

struct Chord {
    uint8_t keyNote;
    uint8_t rootNote;
    int16_t chordMask;
};

struct FrameRate {
    uint32 framesPerSecond;
    uint32 flags;
};

struct ProcessContext {
    // The bits with Valid in their name say which fields below the host has filled in. Read tempo,
    // for example, only when state & kTempoValid is non-zero. The first three bits describe the
    // transport itself.
    enum StatesAndFlags : uint32 {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };
    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};
// state is followed by 4 bytes of padding. Eight 8-byte fields then lead to tempo at 72, and 4
// bytes after samplesToNextClock round the size up to 112.
static_assert(sizeof(ProcessContext) == 112 && offsetof(ProcessContext, tempo) == 72 &&
              offsetof(ProcessContext, samplesToNextClock) == 104);

struct NoteOnEvent {
    int16_t channel;
    int16_t pitch;
    float tuning;
    float velocity;
    int32 length;
    int32 noteId;
};
struct NoteOffEvent {
    int16_t channel;
    int16_t pitch;
    float velocity;
    int32 noteId;
    // Last here but third in NoteOnEvent, so the two records cannot be read through one another,
    // although both start with channel and pitch.
    float tuning;
};
struct DataEvent {
    enum : uint32 { kMidiSysEx = 0 };
    uint32 size;
    uint32 type;
    // Copying an Event copies this pointer and not the bytes, so code that keeps the event longer
    // than its source must copy size bytes as well.
    const uint8_t* bytes;
};
struct PolyPressureEvent {
    int16_t channel;
    int16_t pitch;
    float pressure;
    int32 noteId;
};

// 48 bytes on every 64-bit platform.
struct Event {
    enum EventFlags : uint16_t { kIsLive = 1 };
    // Selects the union member to read. Only the first four types have a member of their own here.
    enum EventTypes : uint16_t {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kNoteExpressionValueEvent = 4,
        kNoteExpressionTextEvent = 5,
        kChordEvent = 6,
        kScaleEvent = 7,
        kLegacyMIDICCOutEvent = 65535,
    };
    int32 busIndex;
    // Counted in samples from the start of the current block.
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16_t flags;
    uint16_t type;
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        // Sets the union to 24 bytes. The largest named member, noteOn, needs 20, and the pointer
        // in data requires 8-byte alignment.
        char payload[24];
    };
};
// The fields before the union end at 20 and are padded to 24; 24 more bytes make 48.
static_assert(sizeof(Event) == 48 && offsetof(Event, noteOn) == 24 && offsetof(Event, type) == 18);

class IParameterChanges;
class IEventList;

// Everything one process call reads and writes. numSamples may be 0 when the host only wants to
// flush parameter changes, so no code may count on there being audio.
struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    // Arrays of numInputs and numOutputs entries, one per bus and not one per channel.
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    // This list, the two event lists and the context are optional in VST 3, so test them for null
    // before use.
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};
// Five integers take 20 bytes and are padded to 24; seven pointers add 56.
static_assert(sizeof(ProcessData) == 80 && offsetof(ProcessData, inputs) == 24 &&
              offsetof(ProcessData, processContext) == 72);

struct ParameterInfo {
    enum ParameterFlags : int32 {
        kNoFlags = 0,
        kCanAutomate = 1,
        kIsReadOnly = 2,
        kIsWrapAround = 4,
        kIsList = 8,
        kIsHidden = 16,
        kIsProgramChange = 0x8000,
        kIsBypass = 0x10000,
    };
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // 0 means continuous, and n means n + 1 distinct values: 1 is a switch, 3 a choice of four.
    int32 stepCount;
    // Normalized to the range 0 to 1, whatever range the parameter displays.
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};
// 4 bytes of id and three texts of 256 reach 772, and stepCount ends at 776, so the double is
// aligned without padding.
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, defaultNormalizedValue) == 776);

struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};
static_assert(sizeof(UnitInfo) == 268);

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    int32 programCount;
};
static_assert(sizeof(ProgramListInfo) == 264);

struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};
static_assert(sizeof(ViewRect) == 16);

// The names, vendor and versions are UTF-16 here, while category and subCategories stay 8-bit. A
// plain copy from PClassInfo2 would therefore be wrong after the category.
struct PClassInfoW {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char16 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};
// 184 bytes up to the end of classFlags, 128 for subCategories, then three texts of 128 bytes.
static_assert(sizeof(PClassInfoW) == 696 && offsetof(PClassInfoW, sdkVersion) == 568);

// Single bits, so one restartComponent call can report several changes.
enum RestartFlags : int32 {
    kReloadComponent = 1,
    kIoChanged = 2,
    kParamValuesChanged = 4,
    kLatencyChanged = 8,
    kParamTitlesChanged = 16,
};

// Host-side interfaces.

class IBStream : public FUnknown {
public:
    enum IStreamSeekMode { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };
    // Use the returned count as well as the result, since a stream may deliver fewer bytes than
    // asked for.
    virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult tell(int64* pos) = 0;
    static constexpr ZVst3Uid iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};
};

// The changes of one parameter within one block, as points ordered by sample offset.
class IParamValueQueue : public FUnknown {
public:
    virtual ParamID getParameterId() = 0;
    virtual int32 getPointCount() = 0;
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
    static constexpr ZVst3Uid iid{0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA};
};

class IParameterChanges : public FUnknown {
public:
    virtual int32 getParameterCount() = 0;
    // Returns the queue directly and not through queryInterface; the list keeps ownership, so the
    // caller does not release it.
    virtual IParamValueQueue* getParameterData(int32 index) = 0;
    // The reference travels as a pointer, so taking id by value would break the binary interface.
    // index receives the position of the queue.
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;
    static constexpr ZVst3Uid iid{0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D};
};

class IEventList : public FUnknown {
public:
    virtual int32 getEventCount() = 0;
    virtual tresult getEvent(int32 index, Event& e) = 0;
    virtual tresult addEvent(Event& e) = 0;
    static constexpr ZVst3Uid iid{0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44};
};

class IComponentHandler : public FUnknown {
public:
    // An edit by the user is bracketed: beginEdit, any number of performEdit calls, then endEdit,
    // so that the host can record it as one gesture.
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32 flags) = 0;
    static constexpr ZVst3Uid iid{0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6};
};

class IHostApplication : public FUnknown {
public:
    virtual tresult getName(String128 name) = 0;
    virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;
    static constexpr ZVst3Uid iid{0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5};
};

class IPlugView;

class IPlugFrame : public FUnknown {
public:
    // Asks the host for a new size; the host answers by calling onSize on the view.
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
    static constexpr ZVst3Uid iid{0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3};
};

// The Linux run loop: the host calls the plug-in's handlers on its GUI thread, an event handler
// whenever its descriptor is readable, a timer handler every period.
class IEventHandler : public FUnknown {
public:
    // Receives the descriptor so that one handler can serve several.
    virtual void onFDIsSet(int fd) = 0;
    static constexpr ZVst3Uid iid{0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983};
};

class ITimerHandler : public FUnknown {
public:
    virtual void onTimer() = 0;
    static constexpr ZVst3Uid iid{0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9};
};

class IRunLoop : public FUnknown {
public:
    virtual tresult registerEventHandler(IEventHandler* handler, int fd) = 0;
    // Takes no descriptor, so a caller cannot name just one of several registrations.
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult registerTimer(ITimerHandler* handler, uint64 milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
    static constexpr ZVst3Uid iid{0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389};
};

// Plug-in-side interfaces.

class IPlugView : public FUnknown {
public:
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    // On Linux parent holds the X11 window id itself as the pointer value, not the address of one.
    // removed undoes this call.
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, int16_t keyCode, int16_t modifiers) = 0;
    virtual tresult onKeyUp(char16 key, int16_t keyCode, int16_t modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    // Corrects rect in place to a size the view accepts.
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
    static constexpr ZVst3Uid iid{0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29};
};

class IConnectionPoint : public FUnknown {
public:
    static constexpr ZVst3Uid iid{0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1};
};

class IComponent : public IPluginBase {
public:
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
    virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    static constexpr ZVst3Uid iid{0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};
};

class IAudioProcessor : public FUnknown {
public:
    // Proposes one arrangement per bus. When the processor refuses, the host can ask
    // getBusArrangement for what it uses instead.
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts) = 0;
    virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 getLatencySamples() = 0;
    // Comes while the component is inactive. The usual order is setupProcessing, setActive with
    // true, setProcessing with true, then process for each block.
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32 getTailSamples() = 0;
    static constexpr ZVst3Uid iid{0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D};
};

class IEditController : public IPluginBase {
public:
    // Receives the state the component wrote, so that the controller can match its parameters to
    // it; setState below restores the controller's own data.
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    // Brings the controller and its view up to date with a value from the host. It must not report
    // back through performEdit, or the change would echo.
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    // The caller receives a reference of its own and releases it; null means there is no such
    // view.
    virtual IPlugView* createView(FIDString name) = 0;
    static constexpr ZVst3Uid iid{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};
};

class IEditController2 : public FUnknown {
public:
    virtual tresult setKnobMode(int32 mode) = 0;
    virtual tresult openHelp(TBool onlyCheck) = 0;
    virtual tresult openAboutBox(TBool onlyCheck) = 0;
    static constexpr ZVst3Uid iid{0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038};
};

class IUnitInfo : public FUnknown {
public:
    virtual int32 getUnitCount() = 0;
    virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, FIDString attributeId,
                                   String128 attributeValue) = 0;
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16_t midiPitch,
                                        String128 name) = 0;
    virtual UnitID getSelectedUnit() = 0;
    virtual tresult selectUnit(UnitID unitId) = 0;
    virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                 UnitID& unitId) = 0;
    virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
    static constexpr ZVst3Uid iid{0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1};
};

class IMidiMapping : public FUnknown {
public:
    // VST 3 has no input event for MIDI controllers, so the host asks here which parameter each
    // one drives. Numbers above 127 cover messages such as pitch bend, which is 129.
    virtual tresult getMidiControllerAssignment(int32 busIndex, int16_t channel,
                                                CtrlNumber midiControllerNumber, ParamID& id) = 0;
    static constexpr ZVst3Uid iid{0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5};
};

// Hosts compare this text with PClassInfo::category to find the audio effects, so it must stay
// exactly as it is.
constexpr const char* kVstAudioEffectClass = "Audio Module Class";

} // namespace Vst3
