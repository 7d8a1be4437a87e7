#pragma once
// The six bands as 42 host parameters, seven per band: enable, frequency, gain, Q, type, harmonics
// depth and harmonics semitones. Index i is band i / 7, kind i % 7. The adapter is a member of its
// engine; the plug-in's adapter list only refers to it.

#include <cstdint>

#include "equalizer/engine/TorvaneBase.h"
#include "plugin/ZAudioPlugin.h"

class TorvaneBase::AutomationAdapterType : public ZAudioPlugin::AutomationAdapter {
public:
    static constexpr int32_t KindCount = 7;
    enum Kind : int32_t {
        Enable = 0,
        Frequency = 1,
        Gain = 2,
        Q = 3,
        Type = 4,
        Harmonics = 5,
        Semitones = 6
    };

    explicit AutomationAdapterType(TorvaneBase* owner);

    // Writes the band field of n (limited to [0, 1] first, a NaN counts as 0). Unless quiet, the
    // engine updates and the adapter is queued for an editor refresh.
    void SetValue(int32_t i, double n, bool quiet) override;
    // The field as a host value; frequency, gain and the harmonics values are not limited to
    // [0, 1] when the field lies outside the host range.
    double GetValue(int32_t i) override;
    // "Equalizer band 3 - Gain 3".
    ZString GetName(int32_t i) override;
    ZString GetValueName(int32_t i) override;
    ZString GetValueNameFrom01(int32_t i, double n) override;
    // The host value of a typed text, through the engine's limited mappings; type texts give 0.
    double ParseValueName(int32_t i, const ZString& text) override;
    // Enable and type take new values at once; the others are stepped between sub-blocks.
    bool IsInterpolated(int32_t i) override;
    void UpdateEditor() override;

    // Sends the changed values of kinds from..to of a band to the host: each value that differs
    // from the one last reported by at least 1e-50 replaces it and goes to the plug-in. Nothing
    // while the adapter has no plug-in. GUI thread.
    void NotifyChanged(int32_t band, int32_t fromKind, int32_t toKind);
    // Re-reads every band control, the enable controls and the open band window's controls,
    // repaints the editor and refreshes the band controls' states; nothing without an editor.
    void RefreshBands();

    // The field value of a host value, and its text.
    static double FieldFromNormalized(int32_t kind, double n);
    static ZString FieldText(int32_t kind, double field, int32_t order);

    TorvaneBase* const owner;
    // The last value reported to the host for each parameter, -1 before the first report. Its
    // own array, read and written only on the GUI thread: the engine's cache, which processing
    // refreshes, holds what the bands are, not what the host was told.
    double reported[AutomationParameterCount];
};
