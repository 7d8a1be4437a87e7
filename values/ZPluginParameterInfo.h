#pragma once
// The description of one setting of the effect, the shell or a modulation object: kind, names,
// range, default, current value, display format and flags. The host parameters map their
// normalised values onto these records (values/parameters/).

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZObject.h"
#include "core/ZString.h"

class ZBitmap;
class ZPluginParameterInfo;
class ZPresetManagerBase;

// Converts between a description's value and text. Given an empty text it sets result to the
// display text of the current value; given a non-empty text it parses it into the value of the
// description's kind and sets result to the empty text.
using ZParameterTextCallback = void (*)(ZString& result, ZPluginParameterInfo& description,
                                        const ZString& text);

// The action of a push-button description, called with the description's index.
using ZParameterAction = void (*)(int32_t index);

// One entry of the description's pairs array (copied with the record, read by nobody here).
struct ZPluginParameterPair {
    int32_t first = 0;
    int32_t second = 0;
};

class ZPluginParameterInfo {
public:
    enum Kind : int32_t {
        KindNone = 0,
        KindReal = 1,
        KindInt = 2,
        KindChoice = 3,
        KindBool = 4,
        KindGroup = 5,
        KindReserved = 6,
        KindText = 7,
    };
    enum Flag : uint32_t {
        FlagAutomatable = 1u << 0,
        FlagEmphasised = 1u << 1,  // the parameter panel's label in bold
        FlagNoContainer = 1u << 2, // the parameter panel makes no control
        FlagInterpolated = 1u << 3,
        FlagInterpolating = 1u << 4,
        FlagUpdateEffect = 1u << 5,
        FlagRandomizable = 1u << 6,
        FlagNewContainer0 = 1u << 7,
        FlagFramedGroup = 1u << 8, // a group with a caption, which may hold booleans
        FlagEnabled = 1u << 10,    // the control of the parameter panel is enabled
        FlagNewGroup = 1u << 11,
        FlagControl = 1u << 12, // a group of the parameter panel is collapsable
        FlagRoundRandom = 1u << 14,
        FlagNewContainer1 = 1u << 15,
        FlagNewContainer2 = 1u << 16,
    };
    static constexpr uint32_t DefaultFlags = 0x00000561;

    // Scales of real values: the stored value is minimum + s(x) * (maximum - minimum).
    enum Scale : int32_t { ScaleLinear = 0, ScaleSquare = 1, ScaleFourth = 2 };

    struct Real {
        double minimum;
        double maximum;
        double defaultValue;
        double value;
        double interpolated; // where writes land while an interpolation runs
        double reset;        // the value smoothing starts from
        int32_t scale;
    };
    struct Integer {
        int32_t minimum;
        int32_t maximum;
        int32_t defaultValue;
        int32_t value;
        int32_t interpolated;
        uint8_t extra;
    };
    struct Choice {
        const char* const* names;
        int32_t count;
        int32_t defaultIndex;
        int32_t value;
        uint8_t loadedByText;
        uint8_t extra;
    };
    struct Boolean {
        uint8_t defaultValue;
        uint8_t value;
        uint8_t style; // read by the parameter panel to choose the control
    };
    struct Group {
        uint8_t* state;              // the switch lives in its owner; null when the group has none
        ZBitmap* icon;               // shown at the group's right side; null for none (not owned)
        ZPresetManagerBase* presets; // whose caption buttons the group shows; null for none
    };
    // Kind 6 (a push button in the parameter panel).
    struct Button {
        ZParameterAction action;
    };
    struct Reserved {
        int32_t word1;
        uint8_t byte;
        int32_t word2;
    };
    union ValueArea {
        Real real;
        Integer integer;
        Choice choice;
        Boolean boolean;
        Group group;
        Reserved reserved;
        Button button;
    };

    ZPluginParameterInfo();
    // A whole copy. The value area and the bound control are read field by field as single
    // indivisible loads: a host thread copies a record for a text while the editor writes them.
    ZPluginParameterInfo(const ZPluginParameterInfo& other);
    // Copies kind, name, key, callback and format, then only the value of the kind; range,
    // default, help and flags stay.
    ZPluginParameterInfo& operator=(const ZPluginParameterInfo& other);
    ~ZPluginParameterInfo() = default;

    void SetFloat(const ZString& name, const ZString& key, const ZString& help, double minimum,
                  double maximum, double defaultValue, const ZString& format = ZString(),
                  ZParameterTextCallback callback = nullptr);
    void SetInt(const ZString& name, const ZString& key, const ZString& help, int32_t minimum,
                int32_t maximum, int32_t defaultValue, const ZString& format = ZString(),
                ZParameterTextCallback callback = nullptr);
    void SetBool(const ZString& name, const ZString& key, const ZString& help, bool defaultValue,
                 bool extra = false);

    // JoinDash(first name part, second name part).
    ZString GetFullName() const;
    // Limits the value by kind: real and integer into their range, a choice index into 0..count-1.
    void Clamp();
    // How a real parameter moved since the last call, for a gain stage's ramp over n samples:
    // within 1e-50 of the previous value (the reset value), start = current, step = 0 and false;
    // otherwise start = previous, step = (current - previous) / n, previous = current and true.
    // An empty block moves nothing and keeps the change for the next block.
    bool GetRamp(int32_t n, double& start, double& step);

    // The choice's name at index, or the empty text for an index outside the names.
    ZString GetChoiceName(int32_t index) const;

    // Moves the value randomly by up to amount (amount 1: anywhere in the range), unless neither
    // force nor the randomizable flag is set. Draws from the process-wide random state.
    static void Randomize(ZPluginParameterInfo& description, bool force, double amount);

    bool HasFlag(uint32_t flag) const { return (flags & flag) != 0; }

    uint32_t flags;
    int32_t kind;
    ZString name;
    ZString key;
    ZString help;
    ZString secondNamePart;
    ZString firstNamePart;
    ZArray<ZPluginParameterPair> pairs;
    int32_t reservedWord1;
    ZParameterTextCallback callback;
    ZString format;
    int32_t tag;
    ValueArea v;
    int32_t reservedWord2;
    uint8_t reservedByte1;
    int32_t columns[3];
    int32_t moves[3];
    uint8_t reservedByte2;
    ZString textValue;
    // The control showing this setting, set and cleared by the editor (ZRelaxedStore) while host
    // threads may copy the record.
    void* boundControl;
    ZObject* customParameter; // the run-time adapter exposing this record
};
