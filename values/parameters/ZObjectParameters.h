#pragma once
// Host parameters over whole objects: a signal generator, an ADSR envelope, a free envelope of
// points. Each adapter covers several host parameters and reads and writes the object's fields
// directly, under the lock the audio thread uses the object with.
//
// The kinds are templates over one of two bases: ParameterSpecialBase<T, TEditor> (the object is
// listed by the effect; a change is reported to the effect as a whole-object change) and
// ParameterSpecialBaseCustom<T, TEditor> (the object belongs to the shell's modulators; a change
// is reported to its own listeners). T is the object, TEditor the editor the shell keeps for it
// while the editor is open.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZFormat.h"
#include "core/ZLock.h"
#include "core/ZRandomState.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZString.h"
#include "equalizer/stepshapes/ZStepShapeNames.h"
#include "gui/ZGlobalWindows.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPlugin.h"
#include "values/ZCallback.h"
#include "values/ZFormatUnits.h"

namespace ZSpecialDetail {

// The next number of the shared generator, 0..1.
inline double NextUniform() {
    return double((ZRandomState::Step() >> 16) & 0x7FFF) / 32767.0;
}
inline double Number(const ZString& text) {
    return ZString::ToDouble(text);
}
inline ZString Numbered(const char* word, int32_t n) {
    return ZString(word) + ZString::FromInt64(n);
}
inline bool InRange(int32_t i, int32_t count) {
    return i >= 0 && i < count;
}

} // namespace ZSpecialDetail

class ParameterSpecialMainBase : public ZAudioPlugin::AutomationAdapter {
public:
    // Every write through the adapter and every editor change (reported to the host through the
    // base's automation calls) marks the ramps; whole-object writers (loading, random settings)
    // reset them.
    ParameterSpecialMainBase() { marksChanges = true; }
    ZString GetName(int32_t i) override { return ZString(); }
    ZString GetNamePrefix(int32_t i) override { return namePrefix; }
    bool IsInterpolated(int32_t i) override { return false; }
    int32_t GetType(int32_t i) override { return 1; }
    double GetDefaultValue(int32_t i) override { return 0.5; }
    bool IsRandomizable() override { return true; }
    // Whether a write now leaves its work to the GUI thread (see ApplyDeferredChange).
    virtual bool Deferring() const { return false; }
    // What the object needs rebuilt after a deferred change, outside the processing lock (its
    // results swapped in under it); nothing here.
    virtual void PrepareDeferredChange() {}

    ZString parameterName; // the special description's name
    void* reserved1 = nullptr;
    void* reserved2 = nullptr;
};

template <class T, class TEditor>
class ParameterSpecialBase : public ParameterSpecialMainBase {
public:
    using Object = T;
    using Editor = TEditor;

    void Bind(ZPlugin* aEffect, T* aObject, TEditor** aEditorPlace) {
        effect = aEffect;
        object = aObject;
        editorPlace = aEditorPlace;
    }
    TEditor* GetEditor() const { return editorPlace ? *editorPlace : nullptr; }
    // The effect's lock (the shell links it to its processing lock).
    ZSynchronizer* GetWriteLock() const { return effect ? effect->GetLockInUse() : nullptr; }
    // After a write: the effect hears of a whole-object change, the editor display is queued.
    // Which of the object's values changed is not known here: every ramp reads its value again.
    void NotifyChanged(bool quiet, bool isADSR = false) {
        if (plugin) plugin->MarkAllParametersChanged();
        if (effect) effect->OnParameterChanged(-1);
        if (GetEditor() && plugin) plugin->NeedUpdateEditor(this);
    }

    ZPlugin* effect = nullptr;
    T* object = nullptr;
    TEditor** editorPlace = nullptr;
};

template <class T, class TEditor>
class ParameterSpecialBaseCustom : public ParameterSpecialMainBase {
public:
    using Object = T;
    using Editor = TEditor;

    void Bind(ZPlugin*, T* aObject, TEditor** aEditorPlace) {
        object = aObject;
        editorPlace = aEditorPlace;
    }
    TEditor* GetEditor() const { return editorPlace ? *editorPlace : nullptr; }
    // The plug-in's processing lock.
    ZSynchronizer* GetWriteLock() const { return plugin ? &plugin->GetProcessingLock() : nullptr; }
    // After a write: the editor display is queued while the editor-update flag is set (for the ADSR
    // only when not quiet); then every change callback runs with this adapter as sender.
    // Off the editor's thread, while the editor is open, the display and the callbacks (which
    // rebuild and refresh) are left to the GUI thread (ApplyDeferredChange).
    void NotifyChanged(bool quiet, bool isADSR = false) {
        if (plugin) plugin->MarkAllParametersChanged();
        if (Deferring()) {
            plugin->DeferChange(this);
            return;
        }
        if (GetEditor() && editorUpdate && plugin && !(isADSR && quiet)) plugin->NeedUpdateEditor(this);
        changeCallbacks.Call(this);
    }
    bool Deferring() const override { return plugin && plugin->DefersChangesHere(); }
    // The rebuilding takes the lock only to read the settings and swap its result in; the
    // callbacks (which refresh the editor) run without it.
    void ApplyDeferredChange() override {
        PrepareDeferredChange();
        changeCallbacks.Call(this);
    }

    T* object = nullptr;
    TEditor** editorPlace = nullptr;
    int32_t editorUpdate = 0;
    ZNotifyCallback changeCallbacks;
};

// The generator kinds share the after-write step: the wave table is to be rebuilt and the harmonics
// need no regeneration (the harmonics kind asks for it for its generator settings).
template <class Base>
class ParameterSignalGeneratorKindT : public Base {
public:
    void UpdateEditor() override {
        if (auto* editor = this->GetEditor()) {
            editor->Actualise();
            editor->RefreshView();
        }
    }

protected:
    template <class Write>
    void WriteGenerator(bool quiet, bool regenerate, Write&& write) {
        {
            ZSynchronizerGuard guard(this->GetWriteLock());
            write(*this->object);
            this->object->waveTableToRebuild = true;
            this->object->harmonicsToRegenerate = regenerate;
        }
        this->NotifyChanged(quiet);
    }
    // Randomising without a value change: the lock is taken and released.
    void TouchLock() { ZSynchronizerGuard guard(this->GetWriteLock()); }
    // Subscribes again (never twice) to an editor event that sends every parameter, or item k.
    template <class E>
    void SubscribeSendAll(E& event) {
        event.RemoveTarget(this);
        event.AddHandler(this, &ParameterSignalGeneratorKindT::SendAllHandler);
    }
    template <class E>
    void SubscribeSendItem(E& event) {
        event.RemoveTarget(this);
        event.AddHandler(this, &ParameterSignalGeneratorKindT::SendItemHandler);
    }

private:
    void SendAllHandler(ZOnNotifyParams*) { this->SendAllAutomation(); }
    void SendItemHandler(ZOnItemParams<int32_t>* p) {
        if (ZSpecialDetail::InRange(p->item, this->count)) this->SendAutomation(p->item);
    }
};

// Shape position, custom morph, step-sequencer amount, smoothness.
template <class Base>
class ParameterSignalGeneratorT : public ParameterSignalGeneratorKindT<Base> {
public:
    ParameterSignalGeneratorT() { this->count = 4; }
    ZString GetName(int32_t i) override {
        static const char* const names[4] = {"Shape", "Custom morph", "Step sequencer", "Smoothness"};
        return ZSpecialDetail::InRange(i, 4) ? ZString(names[i]) : ZString();
    }
    ZString GetNamePrefix(int32_t) override {
        return ZString::JoinDash(this->namePrefix, this->parameterName);
    }
    bool IsInterpolated(int32_t) override { return true; }
    void SetValue(int32_t i, double x, bool quiet) override {
        if (!ZSpecialDetail::InRange(i, 4)) return;
        this->WriteGenerator(quiet, false,
                             [&](auto& g) { ZRelaxedStore(*Field(g, i), i == 0 ? 15 * x : x); });
    }
    double GetValue(int32_t i) override {
        if (!ZSpecialDetail::InRange(i, 4)) return 0;
        const double v = *Field(*this->object, i);
        return i == 0 ? v / 15 : v;
    }
    ZString GetValueName(int32_t i) override {
        if (!ZSpecialDetail::InRange(i, 4)) return ZString();
        return Text(i, *Field(*this->object, i));
    }
    ZString GetValueNameFrom01(int32_t i, double x) override {
        if (!ZSpecialDetail::InRange(i, 4)) return ZString();
        return Text(i, i == 0 ? 15 * x : x);
    }
    double ParseValueName(int32_t i, const ZString& text) override {
        const double n = ZSpecialDetail::Number(text);
        return i == 0 ? n / 15 : n * 0.01;
    }
    void AttachEditor() override {
        if (auto* editor = this->GetEditor()) {
            this->SubscribeSendAll(editor->ShapeChanged);
        }
    }
    void Randomize(double amount) override {
        {
            ZSynchronizerGuard guard(this->GetWriteLock());
            auto& g = *this->object;
            const double r1 = ZSpecialDetail::NextUniform();
            g.shape = 15 * std::clamp(g.shape / 15 + 2 * amount * (r1 - 0.5), 0.0, 1.0);
            ZRandomState::Step(); // one draw is skipped
            g.customMorph = ZSpecialDetail::NextUniform();
            const double r3 = ZSpecialDetail::NextUniform();
            // The amount stays a normalised value.
            if (amount < 1)
                g.stepAmount = std::clamp(g.stepAmount + 0.25 * 2 * amount * (r3 - 0.5), 0.0, 1.0);
            else
                g.stepAmount = std::pow(r3, 20);
            g.UpdateWaveTable();
        }
        this->NotifyChanged(false);
    }

private:
    template <class G>
    static auto Field(G& g, int32_t i) {
        switch (i) {
        case 0:
            return &g.shape;
        case 1:
            return &g.customMorph;
        case 2:
            return &g.stepAmount;
        default:
            return &g.smoothness;
        }
    }
    static ZString Text(int32_t i, double v) {
        return i == 0 ? ZFormatSignalGeneratorShape(v) : ZFormatPercent(v);
    }
};

// The 32 step values, -1..1.
template <class Base>
class ParameterSignalGeneratorStepSequencerT : public ParameterSignalGeneratorKindT<Base> {
public:
    static constexpr int32_t Count = 32;
    ParameterSignalGeneratorStepSequencerT() { this->count = Count; }
    ZString GetName(int32_t i) override {
        return ZSpecialDetail::InRange(i, Count) ? ZSpecialDetail::Numbered("Value ", i + 1) : ZString();
    }
    ZString GetNamePrefix(int32_t) override {
        return ZString::JoinDash(ZString::JoinDash(this->namePrefix, this->parameterName),
                                 ZString("Step sequencer"));
    }
    bool IsInterpolated(int32_t) override { return true; }
    void SetValue(int32_t i, double x, bool quiet) override {
        if (!ZSpecialDetail::InRange(i, Count)) return;
        this->WriteGenerator(quiet, false, [&](auto& g) { g.steps[i] = float(2 * x - 1); });
    }
    double GetValue(int32_t i) override {
        return ZSpecialDetail::InRange(i, Count) ? (double(this->object->steps[i]) + 1) / 2 : 0.0;
    }
    ZString GetValueName(int32_t i) override {
        return ZSpecialDetail::InRange(i, Count) ? ZFormatPercent(this->object->steps[i]) : ZString();
    }
    ZString GetValueNameFrom01(int32_t i, double x) override {
        return ZSpecialDetail::InRange(i, Count) ? ZFormatPercent(2 * x - 1) : ZString();
    }
    double ParseValueName(int32_t, const ZString& text) override {
        return (ZSpecialDetail::Number(text) * 0.01 + 1) / 2;
    }
    void AttachEditor() override {
        if (auto* editor = this->GetEditor()) {
            this->SubscribeSendItem(editor->StepValueChanged);
        }
    }
    void Randomize(double) override { this->TouchLock(); }
};

// The 32 step shapes, positions 0..36 over x = v/37.
template <class Base>
class ParameterSignalGeneratorStepSequencerTypesT : public ParameterSignalGeneratorKindT<Base> {
public:
    static constexpr int32_t Count = 32;
    static constexpr int32_t LastShape = ZStepShapeCount - 1;

    // round(37x), limited to the named shapes (x near 1 would reach a position without a shape).
    static int32_t PositionOf(double x) {
        const double y = 37 * x;
        const double f = std::floor(y);
        double v = f + (y - f >= 0.5 ? 1 : 0);
        if (!(v >= 0)) v = 0;
        if (v > LastShape) v = LastShape;
        return int32_t(v);
    }
    static int32_t Limit(int32_t v) { return std::clamp(v, 0, int32_t(LastShape)); }

    ParameterSignalGeneratorStepSequencerTypesT() { this->count = Count; }
    ZString GetName(int32_t i) override {
        return ZSpecialDetail::InRange(i, Count) ? ZSpecialDetail::Numbered("Shape ", i + 1) : ZString();
    }
    ZString GetNamePrefix(int32_t) override {
        return ZString::JoinDash(ZString::JoinDash(this->namePrefix, this->parameterName),
                                 ZString("Step sequencer"));
    }
    bool IsInterpolated(int32_t) override { return true; }
    void SetValue(int32_t i, double x, bool quiet) override {
        if (!ZSpecialDetail::InRange(i, Count)) return;
        this->WriteGenerator(quiet, false, [&](auto& g) { g.stepShapes[i] = uint8_t(PositionOf(x)); });
    }
    double GetValue(int32_t i) override {
        // A stored byte beyond the named shapes reads as the last one, so the host stays in 0..1.
        return ZSpecialDetail::InRange(i, Count) ? Limit(this->object->stepShapes[i]) / 37.0 : 0.0;
    }
    ZString GetValueName(int32_t i) override {
        return ZSpecialDetail::InRange(i, Count) ? ZStepShapeName(Limit(this->object->stepShapes[i]))
                                                 : ZString();
    }
    ZString GetValueNameFrom01(int32_t i, double x) override {
        return ZSpecialDetail::InRange(i, Count) ? ZStepShapeName(PositionOf(x)) : ZString();
    }
    double ParseValueName(int32_t, const ZString& text) override {
        const int64_t v = std::clamp<int64_t>(ZString::ToInt64(text, 10), 0, LastShape);
        return double(v) / 37.0;
    }
    void AttachEditor() override {
        if (auto* editor = this->GetEditor()) {
            editor->StepTypeChanged.RemoveTarget(this);
            editor->StepTypeChanged.AddHandler(this,
                                               &ParameterSignalGeneratorStepSequencerTypesT::ShapeHandler);
        }
    }
    void Randomize(double) override { this->TouchLock(); }

private:
    void ShapeHandler(ZOnItemParams<int32_t>* p) {
        if (ZSpecialDetail::InRange(p->item, Count))
            this->SendAutomationValueWithChange(p->item, GetValue(p->item));
    }
};

// Phase, skew, full skew and halve, -1..1.
template <class Base>
class ParameterSignalGeneratorTransformationsT : public ParameterSignalGeneratorKindT<Base> {
public:
    ParameterSignalGeneratorTransformationsT() { this->count = 4; }
    ZString GetName(int32_t i) override {
        static const char* const names[4] = {"Phase", "Skew", "Full skew", "Halve"};
        return ZSpecialDetail::InRange(i, 4) ? ZString(names[i]) : ZString();
    }
    ZString GetNamePrefix(int32_t) override {
        return ZString::JoinDash(ZString::JoinDash(this->namePrefix, this->parameterName),
                                 ZString("Transformations"));
    }
    bool IsInterpolated(int32_t) override { return true; }
    void SetValue(int32_t i, double x, bool quiet) override {
        if (!ZSpecialDetail::InRange(i, 4)) return;
        this->WriteGenerator(quiet, false, [&](auto& g) { *Field(g, i) = 2 * x - 1; });
    }
    double GetValue(int32_t i) override {
        return ZSpecialDetail::InRange(i, 4) ? (*Field(*this->object, i) + 1) / 2 : 0.0;
    }
    ZString GetValueName(int32_t i) override {
        return ZSpecialDetail::InRange(i, 4) ? ZFormatPercent(*Field(*this->object, i)) : ZString();
    }
    ZString GetValueNameFrom01(int32_t i, double x) override {
        return ZSpecialDetail::InRange(i, 4) ? ZFormatPercent(2 * x - 1) : ZString();
    }
    double ParseValueName(int32_t, const ZString& text) override {
        return (ZSpecialDetail::Number(text) * 0.01 + 1) / 2;
    }
    void AttachEditor() override {
        if (auto* editor = this->GetEditor()) {
            this->SubscribeSendAll(editor->TransformationsChanged);
            editor->PhaseChanged.RemoveTarget(this);
            editor->PhaseChanged.AddHandler(this, &ParameterSignalGeneratorTransformationsT::PhaseHandler);
        }
    }
    // No value changes: the wave table is rebuilt and the change reported.
    void Randomize(double) override {
        {
            ZSynchronizerGuard guard(this->GetWriteLock());
            this->object->UpdateWaveTable();
        }
        this->NotifyChanged(false);
    }

private:
    template <class G>
    static auto Field(G& g, int32_t i) {
        switch (i) {
        case 0:
            return &g.phase;
        case 1:
            return &g.skew;
        case 2:
            return &g.fullSkew;
        default:
            return &g.halve;
        }
    }
    void PhaseHandler(ZOnNotifyParams*) { this->SendAutomation(0); }
};

// The seven shape harmonics: level k (2k, -1..1) and phase k (2k+1, 0..1), single precision.
template <class Base>
class ParameterSignalGeneratorShapeHarmonicsT : public ParameterSignalGeneratorKindT<Base> {
public:
    static constexpr int32_t Count = 14;
    ParameterSignalGeneratorShapeHarmonicsT() { this->count = Count; }
    ZString GetName(int32_t i) override {
        if (!ZSpecialDetail::InRange(i, Count)) return ZString();
        return ZSpecialDetail::Numbered(i % 2 == 0 ? "Level " : "Phase ", i / 2 + 1);
    }
    ZString GetNamePrefix(int32_t) override {
        return ZString::JoinDash(ZString::JoinDash(this->namePrefix, this->parameterName),
                                 ZString("Shape harmonics"));
    }
    bool IsInterpolated(int32_t) override { return true; }
    void SetValue(int32_t i, double x, bool quiet) override {
        if (!ZSpecialDetail::InRange(i, Count)) return;
        this->WriteGenerator(quiet, false, [&](auto& g) {
            if (i % 2 == 0)
                g.shapeHarmonicLevels[i / 2] = float(2 * x - 1);
            else
                g.shapeHarmonicPhases[i / 2] = float(x);
        });
    }
    double GetValue(int32_t i) override {
        if (!ZSpecialDetail::InRange(i, Count)) return 0;
        return i % 2 == 0 ? (double(this->object->shapeHarmonicLevels[i / 2]) + 1) / 2
                          : double(this->object->shapeHarmonicPhases[i / 2]);
    }
    ZString GetValueName(int32_t i) override {
        if (!ZSpecialDetail::InRange(i, Count)) return ZString();
        return ZFormatPercent(i % 2 == 0 ? this->object->shapeHarmonicLevels[i / 2]
                                         : this->object->shapeHarmonicPhases[i / 2]);
    }
    ZString GetValueNameFrom01(int32_t i, double x) override {
        if (!ZSpecialDetail::InRange(i, Count)) return ZString();
        return ZFormatPercent(i % 2 == 0 ? 2 * x - 1 : x);
    }
    double ParseValueName(int32_t i, const ZString& text) override {
        const double n = ZSpecialDetail::Number(text);
        return i % 2 == 0 ? (n * 0.01 + 1) / 2 : n * 0.01;
    }
    void AttachEditor() override {
        if (auto* editor = this->GetEditor()) {
            editor->ShapeHarmonicLevelChanged.RemoveTarget(this);
            editor->ShapeHarmonicLevelChanged.AddHandler(
                this, &ParameterSignalGeneratorShapeHarmonicsT::LevelHandler);
            editor->ShapeHarmonicPhaseChanged.RemoveTarget(this);
            editor->ShapeHarmonicPhaseChanged.AddHandler(
                this, &ParameterSignalGeneratorShapeHarmonicsT::PhaseHandler);
        }
    }
    void Randomize(double) override { this->TouchLock(); }

private:
    void LevelHandler(ZOnItemParams<int32_t>* p) {
        if (ZSpecialDetail::InRange(p->item, 7)) this->SendAutomation(2 * p->item);
    }
    void PhaseHandler(ZOnItemParams<int32_t>* p) {
        if (ZSpecialDetail::InRange(p->item, 7)) this->SendAutomation(2 * p->item + 1);
    }
};

// The harmonics generator's ten settings (0-9) and the 64 harmonic levels and phases (10-137).
template <class Base>
class ParameterSignalGeneratorHarmonicsT : public ParameterSignalGeneratorKindT<Base> {
public:
    static constexpr int32_t Count = 138;
    static constexpr int32_t SettingCount = 10;
    static bool IsBipolar(int32_t i) { return i == 0 || i == 1 || i == 5; }

    ParameterSignalGeneratorHarmonicsT() { this->count = Count; }
    ZString GetName(int32_t i) override {
        static const char* const names[SettingCount] = {
            "Generator - Harmonicity",         "Generator - Slope",        "Generator - Fullness",
            "Generator - Fundamental minimum", "Generator - Sample ratio", "Post-processor - Sharpen",
            "Post-processor - Noise",          "Post-processor - Clean",   "Post-processor - Compress",
            "Post-processor - Harmonize"};
        if (!ZSpecialDetail::InRange(i, Count)) return ZString();
        if (i < SettingCount) return ZString(names[i]);
        const int32_t k = (i - SettingCount) / 2;
        return ZSpecialDetail::Numbered(
            (i - SettingCount) % 2 == 0 ? "Harmonics - Level " : "Harmonics - Phase ", k + 1);
    }
    ZString GetNamePrefix(int32_t) override {
        return ZString::JoinDash(this->namePrefix, this->parameterName);
    }
    bool IsInterpolated(int32_t) override { return true; }
    void SetValue(int32_t i, double x, bool quiet) override {
        if (!ZSpecialDetail::InRange(i, Count)) return;
        this->WriteGenerator(quiet, i < SettingCount, [&](auto& g) {
            if (i < SettingCount)
                g.HarmonicsSetting(i) = IsBipolar(i) ? 2 * x - 1 : x;
            else if ((i - SettingCount) % 2 == 0)
                g.harmonics.Magnitudes[(i - SettingCount) / 2] = float(x);
            else
                g.harmonics.Phases[(i - SettingCount) / 2] = float(x);
        });
    }
    double GetValue(int32_t i) override {
        if (!ZSpecialDetail::InRange(i, Count)) return 0;
        const double v = Stored(i);
        return i < SettingCount && IsBipolar(i) ? (v + 1) / 2 : v;
    }
    ZString GetValueName(int32_t i) override {
        return ZSpecialDetail::InRange(i, Count) ? ZFormatPercent(Stored(i)) : ZString();
    }
    ZString GetValueNameFrom01(int32_t i, double x) override {
        if (!ZSpecialDetail::InRange(i, Count)) return ZString();
        if (i >= SettingCount) return ZFormatPercent(double(float(x)));
        return ZFormatPercent(IsBipolar(i) ? 2 * x - 1 : x);
    }
    double ParseValueName(int32_t i, const ZString& text) override {
        if (!ZSpecialDetail::InRange(i, Count)) return 0;
        const double n = ZSpecialDetail::Number(text);
        return i < SettingCount && IsBipolar(i) ? (n * 0.01 + 1) / 2 : n * 0.01;
    }
    void AttachEditor() override {
        if (auto* editor = this->GetEditor()) {
            editor->HarmonicsGeneratorChanged.RemoveTarget(this);
            editor->HarmonicsGeneratorChanged.AddHandler(
                this, &ParameterSignalGeneratorHarmonicsT::SettingsHandler);
            editor->HarmonicMagnitudeChanged.RemoveTarget(this);
            editor->HarmonicMagnitudeChanged.AddHandler(this,
                                                        &ParameterSignalGeneratorHarmonicsT::LevelHandler);
            editor->HarmonicPhaseChanged.RemoveTarget(this);
            editor->HarmonicPhaseChanged.AddHandler(this, &ParameterSignalGeneratorHarmonicsT::PhaseHandler);
        }
    }
    // Randomises the generator settings, regenerates the harmonics from them, rebuilds the table.
    void Randomize(double amount) override {
        {
            ZSynchronizerGuard guard(this->GetWriteLock());
            this->object->RandomizeHarmonics(amount);
            this->object->RegenerateHarmonics();
            this->object->UpdateWaveTable();
        }
        this->NotifyChanged(false);
    }

private:
    double Stored(int32_t i) const {
        if (i < SettingCount) return this->object->HarmonicsSetting(i);
        const int32_t k = (i - SettingCount) / 2;
        return (i - SettingCount) % 2 == 0 ? this->object->harmonics.Magnitudes[k]
                                           : this->object->harmonics.Phases[k];
    }
    void SettingsHandler(ZOnNotifyParams*) {
        for (int32_t i = 0; i < SettingCount; ++i)
            this->SendAutomation(i);
    }
    void LevelHandler(ZOnItemParams<int32_t>* p) {
        if (ZSpecialDetail::InRange(p->item, 64)) this->SendAutomation(2 * p->item + 10);
    }
    void PhaseHandler(ZOnItemParams<int32_t>* p) {
        if (ZSpecialDetail::InRange(p->item, 64)) this->SendAutomation(2 * p->item + 11);
    }
};

// The ADSR's ten values and a reserved value.
template <class Base>
class ParameterADSRT : public Base {
public:
    static constexpr int32_t Count = 11;
    ParameterADSRT() { this->count = Count; }

    ZString GetName(int32_t i) override {
        static const char* const names[Count] = {"Delay",       "Attack",        "Hold",      "Decay",
                                                 "Release",     "Sustain",       "Smoothing", "Attack shape",
                                                 "Decay shape", "Release shape", "Reserved"};
        return ZSpecialDetail::InRange(i, Count) ? ZString(names[i]) : ZString();
    }
    ZString GetNamePrefix(int32_t) override {
        return ZString::JoinDash(this->namePrefix, this->parameterName);
    }
    bool IsInterpolated(int32_t) override { return false; }

    static double ValueOf(int32_t i, double x) {
        if (i < 5) return 10 * x * x * x * x;
        if (i < 7) return x;
        return 2 * x - 1;
    }
    static double PositionOf(int32_t i, double v) {
        if (i < 5) return v > 0 ? std::pow(v / 10, 0.25) : 0.0;
        if (i < 7) return v;
        return (v + 1) / 2;
    }
    static ZString Text(int32_t i, double v) {
        if (i < 5) return ZFormatTimeMS(v);
        if (i < 10) return ZFormatPercent(v);
        return ZString::FromDouble(v, 6);
    }

    void SetValue(int32_t i, double x, bool quiet) override {
        if (!ZSpecialDetail::InRange(i, Count)) return;
        if (i == 10) {
            // Only stored: no envelope update and no notification.
            ZSynchronizerGuard guard(this->GetWriteLock());
            reserved = x;
            return;
        }
        {
            ZSynchronizerGuard guard(this->GetWriteLock());
            ZRelaxedStore(this->object->values[i], ValueOf(i, x));
            // Off the editor's thread the curve is left to the GUI thread.
            if (!this->Deferring()) this->object->UpdateEnvelope();
        }
        this->NotifyChanged(quiet, true);
    }
    void PrepareDeferredChange() override { this->object->UpdateEnvelope(this->GetWriteLock()); }
    double GetValue(int32_t i) override {
        if (!ZSpecialDetail::InRange(i, Count)) return 0;
        return i == 10 ? reserved : PositionOf(i, this->object->values[i]);
    }
    ZString GetValueName(int32_t i) override {
        if (!ZSpecialDetail::InRange(i, Count)) return ZString();
        return Text(i, i == 10 ? reserved : this->object->values[i]);
    }
    ZString GetValueNameFrom01(int32_t i, double x) override {
        if (!ZSpecialDetail::InRange(i, Count)) return ZString();
        return Text(i, i == 10 ? x : ValueOf(i, x));
    }
    double ParseValueName(int32_t i, const ZString& text) override {
        const double n = ZSpecialDetail::Number(text);
        if (i < 5) return PositionOf(i, n * 0.001);
        if (i < 7) return n * 0.01;
        if (i < 10) return (n * 0.01 + 1) / 2;
        return n;
    }
    void AttachEditor() override {
        if (auto* editor = this->GetEditor()) {
            editor->changed.RemoveTarget(this);
            editor->changed.AddHandler(this, &ParameterADSRT::SendAllHandler);
        }
    }
    void UpdateEditor() override {
        if (auto* editor = this->GetEditor()) editor->Actualise();
    }
    // A fresh envelope; the delay stays. Each shape's sign comes from bit 16 of the draw after it.
    void Randomize(double) override {
        {
            ZSynchronizerGuard guard(this->GetWriteLock());
            double* v = this->object->values;
            auto square = [] {
                const double r = ZSpecialDetail::NextUniform();
                return r * r;
            };
            v[1] = 0.1 * square();
            v[2] = 0.01 * square();
            v[3] = 0.1 * square();
            v[4] = 10 * square();
            v[5] = ZSpecialDetail::NextUniform();
            v[6] = square();
            for (int32_t s = 7; s < 10; ++s) {
                const double r2 = square();
                const double sign = (ZRandomState::Step() >> 16) & 1 ? -1.0 : 1.0;
                v[s] = sign * r2;
            }
            this->object->UpdateEnvelope();
        }
        this->NotifyChanged(false, true);
    }

    double reserved = 0.5;

private:
    void SendAllHandler(ZOnNotifyParams*) { this->SendAllAutomation(); }
};

// The envelope a ParameterEnvelopeT edits: the object itself, with the special description's extra
// pointer.
template <class TEnvelope, class TEditor>
class ParameterEnvelopeBase_EnvelopeT : public ParameterSpecialBase<TEnvelope, TEditor> {
public:
    TEnvelope* GetEnvelope() const { return this->object; }
    // The graph that edits the envelope: the editor while it is open.
    TEditor* GetGraph() const { return this->GetEditor(); }
    void* extra = nullptr;
};

// The envelope a graph shows.
template <class TGraph, class TEditor>
class ParameterEnvelopeBase_GraphT : public ParameterSpecialBase<TGraph, TEditor> {
public:
    auto* GetEnvelope() const { return this->object ? this->object->GetEnvelope() : nullptr; }
    TGraph* GetGraph() const { return this->object; }
};

// Points 1 to 5 of an envelope: X, Y, curvature and smoothness each.
template <class Base>
class ParameterEnvelopeT : public Base {
public:
    static constexpr int32_t Count = 20;
    static constexpr int32_t PointCount = 5;
    enum : uint32_t { FixedX = 1u << 0, FixedY = 1u << 1, Locked = 1u << 6 };

    ParameterEnvelopeT() { this->count = Count; }

    ZString GetName(int32_t i) override {
        static const char* const patterns[4] = {"Point {0} X", "Point {0} Y", "Point {0} curvature",
                                                "Point {0} smoothness"};
        if (!ZSpecialDetail::InRange(i, Count)) return ZString();
        return ZFormat(patterns[i % 4]).Arg(i / 4 + 1).ToString();
    }
    ZString GetNamePrefix(int32_t) override {
        return ZString::JoinDash(this->namePrefix, this->parameterName);
    }
    bool IsInterpolated(int32_t) override { return true; }

    void SetValue(int32_t i, double x, bool quiet) override {
        bool changed = false;
        {
            ZSynchronizerGuard guard(this->GetWriteLock());
            auto* e = this->GetEnvelope();
            if (!e || !ZSpecialDetail::InRange(i, Count)) return;
            const int32_t k = i / 4;
            if (k >= int32_t(e->points.size())) return;
            auto& p = e->points[size_t(k)];
            if (p.flags & Locked) return;
            // A host value outside 0..1 is limited to it, one that is not a number counts as 0:
            // the audio thread evaluates these points.
            x = std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
            switch (i % 4) {
            case 0: {
                if (p.flags & FixedX) return;
                double nx = e->xMin + x * (e->xMax - e->xMin);
                if (k > 0 && nx <= e->points[size_t(k - 1)].x) nx = e->points[size_t(k - 1)].x + 1e-10;
                if (k + 1 < int32_t(e->points.size()) && nx >= e->points[size_t(k + 1)].x)
                    nx = e->points[size_t(k + 1)].x - 1e-10;
                p.x = nx;
                e->ValidatePoints();
                break;
            }
            case 1:
                if (p.flags & FixedY) return;
                p.y = e->yMin + x * (e->yMax - e->yMin);
                break;
            case 2:
                p.curvature = 2 * x - 1;
                break;
            default:
                p.smoothness1 = x;
                p.smoothness2 = x;
                break;
            }
            changed = true;
        }
        if (!changed) return;
        this->NotifyChanged(quiet);
        if (auto* editor = this->GetEditor()) editor->changed.Call(ZOnNotifyParams());
    }
    double GetValue(int32_t i) override {
        auto* e = this->GetEnvelope();
        if (!e || !ZSpecialDetail::InRange(i, Count) || i / 4 >= int32_t(e->points.size())) return 0;
        const auto& p = e->points[size_t(i / 4)];
        switch (i % 4) {
        case 0:
            return e->xMax == e->xMin ? 0.0 : (p.x - e->xMin) / (e->xMax - e->xMin);
        case 1:
            return e->yMax == e->yMin ? 0.0 : (p.y - e->yMin) / (e->yMax - e->yMin);
        case 2:
            return (p.curvature + 1) / 2;
        default:
            return p.smoothness1;
        }
    }
    ZString GetValueName(int32_t i) override {
        auto* e = this->GetEnvelope();
        if (!e || !ZSpecialDetail::InRange(i, Count) || i / 4 >= int32_t(e->points.size())) return ZString();
        if (i % 4 == 2) return ZFormatPercent(e->points[size_t(i / 4)].curvature);
        return ZFormatPercent(GetValue(i));
    }
    ZString GetValueNameFrom01(int32_t i, double x) override {
        auto* e = this->GetEnvelope();
        if (!e || !ZSpecialDetail::InRange(i, Count) || i / 4 >= int32_t(e->points.size())) return ZString();
        return ZFormatPercent(i % 4 == 2 ? 2 * x - 1 : x);
    }
    double ParseValueName(int32_t i, const ZString& text) override {
        const double n = ZSpecialDetail::Number(text);
        return i % 4 == 2 ? n * 0.005 + 0.5 : n * 0.01;
    }
    void AttachEditor() override { AttachToObject(); }
    void UpdateEditor() override { RefreshEditor(); }
    // Every change of the edited graph sends the current values of all 20 parameters to the host
    // (registered once, however often it is attached).
    void AttachToObject() {
        auto* graph = this->GetGraph();
        if (!graph) return;
        graph->changed.RemoveTarget(this);
        graph->changed.AddHandler(this, &ParameterEnvelopeT::SendAllHandler);
    }
    // After host writes, on any thread: marks the whole editor control in its invalidator for the
    // GUI thread to repaint; the graph reads its link to the invalidator under the invalidator
    // link's lock, which the editor window takes to unlink before it goes. False when nothing was
    // marked (no graph, no window root, no editor).
    bool RefreshEditor() {
        auto* graph = this->GetGraph();
        if (!graph || !ZGlobalWindows || !this->GetEditor()) return false;
        return graph->InvalidateEditor();
    }
    void Randomize(double) override {}

private:
    void SendAllHandler(ZOnNotifyParams*) { this->SendAllAutomation(); }
};
