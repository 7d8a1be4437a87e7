/*
 * Binds enumerations to lists of texts, some written out below and others brought in through the
 * includes. A text's position in its list is the value of the enumerator it names, so a list and
 * its enumeration must change together. ZENUM_NAMES_DEFINE completes what ZENUM_NAMES announces in
 * the header, and ZEnumNameTable then serves the lookups for that type. The functions that take an
 * int32_t pass straight through to this table, except the one for filter types, which answers two
 * values itself.
 */
#include "values/ZEnumNames.h"
#include "values/names/ZStyleNameLists.h"

// Stored settings and markup use these texts as they stand.

static const char* const ZRangeModeNames[] = {"Up and down", "Full range", "Up only", "Down only",
                                              "Interval"};
// ZRangeModeUpOnly is 2, so it takes the third text, "Up only". Swapping two texts would still
// compile but give both values the wrong name.
ZENUM_NAMES_DEFINE(ZRangeMode, ZRangeModeNames);

static const char* const ZLFOFollowerModeNames[] = {"Linear", "Squared", "Logarithmic", "Direct"};
ZENUM_NAMES_DEFINE(ZLFOFollowerMode, ZLFOFollowerModeNames);

static const char* const ZLFOEnvelopeModeNames[] = {"MIDI", "Audio"};
ZENUM_NAMES_DEFINE(ZLFOEnvelopeMode, ZLFOEnvelopeModeNames);

static const char* const ZMultiParameterModeNames[] = {"Normal", "Switch", "Trigger", "Banks"};
ZENUM_NAMES_DEFINE(ZMultiParameterMode, ZMultiParameterModeNames);

static const char* const ZMultiParameterValueModeNames[] = {"Percents", "By first parameter"};
ZENUM_NAMES_DEFINE(ZMultiParameterValueMode, ZMultiParameterValueModeNames);

// "Normal" also opens the lists of ZMultiParameterMode and ZSignalGeneratorMode. That causes no
// clash, because the table is chosen by the enumeration type before the text matters.
static const char* const ZLFOModeNames[] = {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"};
ZENUM_NAMES_DEFINE(ZLFOMode, ZLFOModeNames);

// "On/Off" at 2 is the beginning of the text at 3, and "Switch" at 4 of the text at 5, so a match
// by text must compare whole strings and not prefixes.
static const char* const ZNoteControllerModeNames[] = {
    "Linear", "Logarithmic", "On/Off", "On/Off (all octaves)", "Switch", "Switch (all octaves)"};
ZENUM_NAMES_DEFINE(ZNoteControllerMode, ZNoteControllerModeNames);

static const char* const ZSpectralAnalyzerChannelModeNames[] = {"Left", "Right", "Mix", "Left and right"};
ZENUM_NAMES_DEFINE(ZSpectralAnalyzerChannelMode, ZSpectralAnalyzerChannelModeNames);

// The digits are a label and not the value: "2048" names value 1, so parsing the text as a number
// does not give the enumerator.
static const char* const ZSpectralAnalyzerFFTSizeNames[] = {"1024", "2048", "4096", "8192", "16384"};
ZENUM_NAMES_DEFINE(ZSpectralAnalyzerFFTSize, ZSpectralAnalyzerFFTSizeNames);

// The order follows ZAudioFilters::FilterType, which is declared in another header; a change to
// that enumeration has to be repeated here.
static const char* const ZAudioFiltersFilterTypeNames[] = {
    "Peak", "LowShelf", "HighShelf", "LowPass", "HighPass", "LowPass6", "HighPass6", "BandPass", "Notch"};
ZENUM_NAMES_DEFINE(ZAudioFilters::FilterType, ZAudioFiltersFilterTypeNames);
// The all-pass test comes first because the table holds nine texts and has none for those two
// types. Value 3 goes on to the table and gives "LowPass", while 9 and 10 both give "AllPass", so
// the result can't be turned back into one exact type.
ZString ZFilterTypeName(int32_t value) {
    if (value == ZAudioFilters::AllPass || value == ZAudioFilters::AllPass6) return ZString("AllPass");
    return ZEnumNameTable<ZAudioFilters::FilterType>::GetName(value);
}

// Value 0 is "LP 6" and the steps after it are 12 apart, so value 4 reads "LP 48".
static const char* const ZLowPassSlopeNames[] = {"LP 6",  "LP 12", "LP 24", "LP 36",  "LP 48", "LP 60",
                                                 "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};
ZENUM_NAMES_DEFINE(ZLowPassSlope, ZLowPassSlopeNames);
ZString ZLowPassSlopeName(int32_t value) {
    return ZEnumNameTable<ZLowPassSlope>::GetName(value);
}

// Runs in step with the low-pass list: the same value gives the same figure with the other prefix,
// as 4 gives "HP 48".
static const char* const ZHighPassSlopeNames[] = {"HP 6",  "HP 12", "HP 24", "HP 36",  "HP 48", "HP 60",
                                                  "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
ZENUM_NAMES_DEFINE(ZHighPassSlope, ZHighPassSlopeNames);
ZString ZHighPassSlopeName(int32_t value) {
    return ZEnumNameTable<ZHighPassSlope>::GetName(value);
}

static const char* const ZThreadPriorityNames[] = {"Idle", "Lowest",  "Low",     "Normal",
                                                   "High", "Highest", "Critical"};
ZENUM_NAMES_DEFINE(ZThread::Priority, ZThreadPriorityNames);
ZString ZThreadPriorityName(int32_t value) {
    return ZEnumNameTable<ZThread::Priority>::GetName(value);
}

static const char* const ZEditorModeNames[] = {"Sliders", "Knobs", "Buttons"};
ZENUM_NAMES_DEFINE(ZEditorMode, ZEditorModeNames);

// The numbers inside the texts count variants and are not values: "Smooth 1" is value 5 and
// "Smooth 2" is 6.
static const char* const ZEnvelopePointTypeNames[] = {"Mode 1",   "Mode 2",   "Mode 3",    "Free 1",
                                                      "Double 1", "Smooth 1", "Smooth 2",  "Stairs",
                                                      "Pulses",   "Saw",      "Triangles", "Sines"};
ZENUM_NAMES_DEFINE(ZEnvelopePointType, ZEnvelopePointTypeNames);
ZString ZEnvelopePointTypeName(int32_t value) {
    return ZEnumNameTable<ZEnvelopePointType>::GetName(value);
}

// Both texts also occur in the point type list, so a stored "Mode 2" has a meaning only together
// with the type it is looked up in.
static const char* const ZEnvelopeSmoothingTypeNames[] = {"Mode 1", "Mode 2"};
ZENUM_NAMES_DEFINE(ZEnvelopeSmoothingType, ZEnvelopeSmoothingTypeNames);
ZString ZEnvelopeSmoothingTypeName(int32_t value) {
    return ZEnumNameTable<ZEnvelopeSmoothingType>::GetName(value);
}

static const char* const ZHorizontalObjectLayoutNames[] = {"Left", "Center", "Right"};
ZENUM_NAMES_DEFINE(ZHorizontalObjectLayout, ZHorizontalObjectLayoutNames);
ZString ZHorizontalObjectLayoutName(int32_t value) {
    return ZEnumNameTable<ZHorizontalObjectLayout>::GetName(value);
}

static const char* const ZVerticalObjectLayoutNames[] = {"Top", "Center", "Bottom"};
ZENUM_NAMES_DEFINE(ZVerticalObjectLayout, ZVerticalObjectLayoutNames);
ZString ZVerticalObjectLayoutName(int32_t value) {
    return ZEnumNameTable<ZVerticalObjectLayout>::GetName(value);
}

static const char* const ZSignalWindowTypeNames[] = {"Rectangular", "Hamming",  "Hann",  "Blackman", "Cosine",
                                                     "Lanczos",     "Bartlett", "Gauss", "Kaiser"};
ZENUM_NAMES_DEFINE(ZSignalWindowType, ZSignalWindowTypeNames);

// "Custom" at 6 is a prefix of the text at 7, so these two also need a comparison of the whole
// string.
static const char* const ZAttackReleaseProcessorModeNames[] = {
    "Slowest", "Slow", "Medium", "Fast", "Fastest", "Extreme", "Custom", "Custom (logarithmic)"};
ZENUM_NAMES_DEFINE(ZAttackReleaseProcessorMode, ZAttackReleaseProcessorModeNames);
ZString ZAttackReleaseProcessorModeName(int32_t value) {
    return ZEnumNameTable<ZAttackReleaseProcessorMode>::GetName(value);
}

static const char* const ZReleaseTimeModeNames[] = {"Manual",   "Automatic", "Automatic fast",
                                                    "Linear 1", "Linear 2",  "Opto"};
ZENUM_NAMES_DEFINE(ZReleaseTimeMode, ZReleaseTimeModeNames);
ZString ZReleaseTimeModeName(int32_t value) {
    return ZEnumNameTable<ZReleaseTimeMode>::GetName(value);
}

static const char* const ZSignalGeneratorModeNames[] = {"Normal", "Harmonics"};
ZENUM_NAMES_DEFINE(ZSignalGeneratorMode, ZSignalGeneratorModeNames);

// Each text is the enumerator without its ZControlType prefix, in lower case and without spaces:
// ZControlTypeCaptionbutton gives "captionbutton". Keep to that pattern when adding a type.
static const char* const ZControlTypeNames[] = {
    "empty",       "nobackground",  "window",   "panel",    "control",     "static",
    "button",      "captionbutton", "checkbox", "tracker",  "rotator",     "knob",
    "hscrollbar",  "vscrollbar",    "edit",     "switcher", "progressbar", "listbox",
    "treecontrol", "tabset",        "menu",     "menubar"};
ZENUM_NAMES_DEFINE(ZControlType, ZControlTypeNames);
ZString ZControlTypeName(int32_t value) {
    return ZEnumNameTable<ZControlType>::GetName(value);
}

static const char* const ZCaptionTypeNames[] = {"none", "small", "normal", "large"};
ZENUM_NAMES_DEFINE(ZCaptionType, ZCaptionTypeNames);
ZString ZCaptionTypeName(int32_t value) {
    return ZEnumNameTable<ZCaptionType>::GetName(value);
}

static const char* const ZModalValueNames[] = {"none", "ok", "cancel", "yes", "no"};
ZENUM_NAMES_DEFINE(ZModalValue, ZModalValueNames);
ZString ZModalValueName(int32_t value) {
    return ZEnumNameTable<ZModalValue>::GetName(value);
}

static const char* const ZCheckBoxStateNames[] = {"off", "on", "grayed"};
ZENUM_NAMES_DEFINE(ZCheckBoxState, ZCheckBoxStateNames);
ZString ZCheckBoxStateName(int32_t value) {
    return ZEnumNameTable<ZCheckBoxState>::GetName(value);
}

// This list is not written out here; its order must still follow ZStyleMetric, so a new metric
// needs an entry in ZStyleMetricNameList at the same position.
ZENUM_NAMES_DEFINE(ZStyleMetric, ZStyleMetricNameList);

// These follow the same pattern as the control types: ZStdCursorArrowud, value 11, gives
// "arrowud".
static const char* const ZStdCursorNames[] = {"arrow", "wait",    "cross",   "ibeam",     "link",
                                              "no",    "pen",     "eraser",  "selection", "move",
                                              "size",  "arrowud", "arrowlr", "hollow"};
ZENUM_NAMES_DEFINE(ZStdCursor, ZStdCursorNames);
ZString ZStdCursorName(int32_t value) {
    return ZEnumNameTable<ZStdCursor>::GetName(value);
}

ZENUM_NAMES_DEFINE(ZStdFont, ZStdFontNameList);
ZString ZStdFontName(int32_t value) {
    return ZEnumNameTable<ZStdFont>::GetName(value);
}

// With 53 entries, a misplaced icon name is easy to overlook: one text inserted too early shifts
// every later icon's name by one.
ZENUM_NAMES_DEFINE(ZStdIcon, ZStdIconNameList);
ZString ZStdIconName(int32_t value) {
    return ZEnumNameTable<ZStdIcon>::GetName(value);
}

ZENUM_NAMES_DEFINE(ZStdBitmap, ZStdBitmapNameList);
ZString ZStdBitmapName(int32_t value) {
    return ZEnumNameTable<ZStdBitmap>::GetName(value);
}

ZENUM_NAMES_DEFINE(ZStdColor, ZStdColorNameList);
ZString ZStdColorName(int32_t value) {
    return ZEnumNameTable<ZStdColor>::GetName(value);
}

// "Left + Right" at 0 and "Left + Right (neg)" at 6 differ only in the ending, and "Left" at 1
// begins both, so a shortened text would pick out the wrong mode.
static const char* const ZChannelModeNames[] = {
    "Left + Right", "Left", "Right", "Mono", "Stereo", "Mono + Stereo", "Left + Right (neg)", "Surround"};
ZENUM_NAMES_DEFINE(ZChannelMode, ZChannelModeNames);
