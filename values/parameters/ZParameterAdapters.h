#pragma once
// Host parameters that stand for exactly one parameter description each.
//
// ParameterFloatT, ParameterIntT, ParameterEnumT and ParameterBoolT exist over either base:
// ParameterBase (the description belongs to the product effect's table; a change is reported to
// the effect with the description's index) or ParameterBaseCustom (the description belongs to the
// shell or a modulation object; a change is reported to its own listeners). ParameterGroupT exists
// over ParameterBase only. Each covers one host parameter, so the local index is ignored.

#include <cmath>
#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZFormat.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZString.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPlugin.h"
#include "values/ZCallback.h"
#include "values/ZPluginParameterInfo.h"

class ZPluginParameters;

// Three texts in front of the adapter's own: parameter name, full name, group name.
class ParameterMainBase : public ZAudioPlugin::AutomationAdapter {
public:
    ZString GetName(int32_t i) override { return parameterName; }
    // JoinDash(JoinDash(name prefix, full name), group name).
    ZString GetNamePrefix(int32_t i) override;

    ZString parameterName;
    ZString fullName;
    ZString groupName;
};

class ParameterBase : public ParameterMainBase {
public:
    void Attach(ZAudioPlugin* plugin, ZPlugin* effect, ZPluginParameters** panelPlace,
                ZPluginParameterInfo* d, int32_t index, const ZString& groupName);

    // The effect hears of the change (and updates when the description asks for it); the editor
    // display is queued while the shell has a panel place.
    void NotifyChanged(bool quiet);
    // Refreshes the panel control bound to the description.
    void UpdateEditor() override;
    void Randomize(double amount) override;
    bool IsRandomizable() override { return description->HasFlag(ZPluginParameterInfo::FlagRandomizable); }

    ZPlugin* effect = nullptr;
    ZPluginParameterInfo* description = nullptr;
    ZPluginParameters** panelPlace = nullptr;
    int32_t index = 0;
};

class ParameterBaseCustom : public ParameterMainBase {
public:
    using ChangeEvent = ZEvent<ZOnNotifyParams, ZHandlerNoAdditionals>;

    ParameterBaseCustom() = default;
    ~ParameterBaseCustom() override;

    void Attach(ZAudioPlugin* plugin, ZPluginParameterInfo* d);

    // Queues the editor display unless quiet (while the editor-update flag is set); then, quiet or
    // not, calls every change callback with this adapter as sender.
    void NotifyChanged(bool quiet);
    // Posts the change event to the GUI thread's processor while the window system exists.
    void UpdateEditor() override;
    // The callbacks of a change made on the audio thread, under the processing lock.
    void ApplyDeferredChange() override;
    bool IsRandomizable() override { return description->HasFlag(ZPluginParameterInfo::FlagRandomizable); }

    // User data: kind 0 none, 1 a plain number, 2 an object owned by the parameter.
    void SetUserData(int32_t kind, intptr_t data);
    intptr_t GetUserData() const { return userData_; }
    int32_t GetUserDataKind() const { return userDataKind_; }

    ZPluginParameterInfo* description = nullptr;
    ChangeEvent changeEvent;
    int32_t editorUpdate = 0;
    ZNotifyCallback changeCallbacks;

private:
    int32_t userDataKind_ = 0;
    intptr_t userData_ = 0;
};

namespace ZParameterDetail {

inline double Shape(int32_t scale, double x) {
    switch (scale) {
    case ZPluginParameterInfo::ScaleSquare:
        return x * x;
    case ZPluginParameterInfo::ScaleFourth:
        return x * x * x * x;
    default:
        return x;
    }
}

// The normalised position of v over a..b on the scale's axis; 0 for equal limits.
inline double Position(double v, double a, double b, int32_t scale) {
    if (b == a) return 0.0;
    double f = (v - a) / (b - a);
    if (scale == ZPluginParameterInfo::ScaleSquare) return f > 0 ? std::sqrt(f) : 0.0;
    if (scale == ZPluginParameterInfo::ScaleFourth) return f > 0 ? std::pow(f, 0.25) : 0.0;
    return f;
}

inline double Fraction(double v, double a, double b) {
    return b == a ? 0.0 : (v - a) / (b - a);
}

// The display text of a description's value: the callback, else the format, else the fallback.
ZString RealText(ZPluginParameterInfo& d);
ZString IntText(ZPluginParameterInfo& d);
ZString ChoiceText(ZPluginParameterInfo& d);
inline ZString OnOff(bool on) {
    return on ? ZString("On") : ZString("Off");
}

} // namespace ZParameterDetail

template <class Base>
class ParameterFloatT : public Base {
public:
    void SetValue(int32_t, double x, bool quiet) override {
        ZPluginParameterInfo::Real& r = this->description->v.real;
        const double v = r.minimum + ZParameterDetail::Shape(r.scale, x) * (r.maximum - r.minimum);
        // The editor reads the values while a host's thread writes them.
        if (this->description->HasFlag(ZPluginParameterInfo::FlagInterpolating))
            ZRelaxedStore(r.interpolated, v);
        else
            ZRelaxedStore(r.value, v);
        this->NotifyChanged(quiet);
    }
    double GetValue(int32_t) override {
        const ZPluginParameterInfo::Real& r = this->description->v.real;
        return ZParameterDetail::Position(r.value, r.minimum, r.maximum, r.scale);
    }
    // The default on the scale's axis, so that a host reset sets the default again.
    double GetDefaultValue(int32_t) override {
        const ZPluginParameterInfo::Real& r = this->description->v.real;
        return ZParameterDetail::Position(r.defaultValue, r.minimum, r.maximum, r.scale);
    }
    ZString GetValueName(int32_t) override { return ZParameterDetail::RealText(*this->description); }
    ZString GetValueNameFrom01(int32_t, double x) override {
        ZPluginParameterInfo copy(*this->description);
        ZPluginParameterInfo::Real& r = copy.v.real;
        r.value = r.minimum + ZParameterDetail::Shape(r.scale, x) * (r.maximum - r.minimum);
        return ZParameterDetail::RealText(copy);
    }
    double ParseValueName(int32_t, const ZString& text) override {
        const ZPluginParameterInfo::Real& r = this->description->v.real;
        double v;
        if (this->description->callback) {
            ZPluginParameterInfo copy(*this->description);
            ZString ignored;
            copy.callback(ignored, copy, text);
            v = copy.v.real.value;
        } else {
            v = ZString::ToDouble(text);
        }
        return ZParameterDetail::Position(v, r.minimum, r.maximum, r.scale);
    }
    bool IsInterpolated(int32_t) override {
        return this->description->HasFlag(ZPluginParameterInfo::FlagInterpolated);
    }
    void SetInterpolating(int32_t, bool on) override {
        ZPluginParameterInfo& d = *this->description;
        d.v.real.interpolated = d.v.real.value;
        if (on)
            d.flags |= ZPluginParameterInfo::FlagInterpolating;
        else
            d.flags &= ~uint32_t(ZPluginParameterInfo::FlagInterpolating);
    }
    int32_t GetType(int32_t) override { return 1; }
};

template <class Base>
class ParameterIntT : public Base {
public:
    static int32_t ValueOf(const ZPluginParameterInfo::Integer& n, double x) {
        return int32_t(n.minimum + std::trunc((double(n.maximum) - n.minimum) * x));
    }
    void SetValue(int32_t, double x, bool quiet) override {
        ZPluginParameterInfo::Integer& n = this->description->v.integer;
        const int32_t v = ValueOf(n, x);
        if (this->description->HasFlag(ZPluginParameterInfo::FlagInterpolating))
            ZRelaxedStore(n.interpolated, v);
        else
            ZRelaxedStore(n.value, v);
        this->NotifyChanged(quiet);
    }
    double GetValue(int32_t) override {
        const ZPluginParameterInfo::Integer& n = this->description->v.integer;
        return ZParameterDetail::Fraction(n.value, n.minimum, n.maximum);
    }
    double GetDefaultValue(int32_t) override {
        const ZPluginParameterInfo::Integer& n = this->description->v.integer;
        return ZParameterDetail::Fraction(n.defaultValue, n.minimum, n.maximum);
    }
    ZString GetValueName(int32_t) override { return ZParameterDetail::IntText(*this->description); }
    ZString GetValueNameFrom01(int32_t, double x) override {
        ZPluginParameterInfo copy(*this->description);
        copy.v.integer.value = ValueOf(copy.v.integer, x);
        return ZParameterDetail::IntText(copy);
    }
    double ParseValueName(int32_t, const ZString& text) override {
        const ZPluginParameterInfo::Integer& n = this->description->v.integer;
        double v;
        if (this->description->callback) {
            ZPluginParameterInfo copy(*this->description);
            ZString ignored;
            copy.callback(ignored, copy, text);
            v = copy.v.integer.value;
        } else {
            v = double(ZString::ToInt64(text, 10));
        }
        return ZParameterDetail::Fraction(v, n.minimum, n.maximum);
    }
    bool IsInterpolated(int32_t) override {
        return this->description->HasFlag(ZPluginParameterInfo::FlagInterpolated);
    }
    void SetInterpolating(int32_t, bool on) override {
        ZPluginParameterInfo& d = *this->description;
        d.v.integer.interpolated = d.v.integer.value;
        if (on)
            d.flags |= ZPluginParameterInfo::FlagInterpolating;
        else
            d.flags &= ~uint32_t(ZPluginParameterInfo::FlagInterpolating);
    }
    int32_t GetType(int32_t) override { return 2; }
};

template <class Base>
class ParameterEnumT : public Base {
public:
    // Index i covers the band from i/n up to (i+1)/n; 1 gives the last index.
    static int32_t IndexOf(int32_t n, double x) {
        const double y = n * x - 0.5;
        const double f = std::floor(y);
        int32_t i = int32_t(f) + (y - f >= 0.5 ? 1 : 0);
        if (i > n - 1) i = n - 1;
        if (i < 0) i = 0;
        return i;
    }
    static double Normalised(int32_t index, int32_t n) { return n > 1 ? double(index) / (n - 1) : 0.0; }

    void SetValue(int32_t, double x, bool quiet) override {
        ZPluginParameterInfo::Choice& c = this->description->v.choice;
        ZRelaxedStore(c.value, IndexOf(c.count, x));
        this->NotifyChanged(quiet);
    }
    double GetValue(int32_t) override {
        const ZPluginParameterInfo::Choice& c = this->description->v.choice;
        return Normalised(c.value, c.count);
    }
    double GetDefaultValue(int32_t) override {
        const ZPluginParameterInfo::Choice& c = this->description->v.choice;
        return Normalised(c.defaultIndex, c.count);
    }
    ZString GetValueName(int32_t) override { return ZParameterDetail::ChoiceText(*this->description); }
    ZString GetValueNameFrom01(int32_t, double x) override {
        ZPluginParameterInfo copy(*this->description);
        copy.v.choice.value = IndexOf(copy.v.choice.count, x);
        return ZParameterDetail::ChoiceText(copy);
    }
    double ParseValueName(int32_t, const ZString& text) override {
        const ZPluginParameterInfo::Choice& c = this->description->v.choice;
        if (this->description->callback) {
            ZPluginParameterInfo copy(*this->description);
            ZString ignored;
            copy.callback(ignored, copy, text);
            return Normalised(copy.v.choice.value, c.count);
        }
        for (int32_t i = 0; i < c.count; ++i)
            if (ZString::CompareNoCase(this->description->GetChoiceName(i), text) == 0)
                return Normalised(i, c.count);
        return 0.0;
    }
    int32_t GetType(int32_t) override { return 3; }
};

template <class Base>
class ParameterBoolT : public Base {
public:
    void SetValue(int32_t, double x, bool quiet) override {
        this->description->v.boolean.value = x >= 0.5 ? 1 : 0;
        this->NotifyChanged(quiet);
    }
    double GetValue(int32_t) override { return this->description->v.boolean.value ? 1.0 : 0.0; }
    ZString GetValueName(int32_t) override {
        return ZParameterDetail::OnOff(this->description->v.boolean.value != 0);
    }
    ZString GetValueNameFrom01(int32_t, double x) override { return ZParameterDetail::OnOff(x >= 0.5); }
    int32_t GetType(int32_t) override { return 4; }
};

// The switch of a group header; the state lives in the header's owner.
class ParameterGroupT : public ParameterBase {
public:
    void SetValue(int32_t, double x, bool quiet) override {
        if (uint8_t* state = description->v.group.state) *state = x >= 0.5 ? 1 : 0;
        NotifyChanged(quiet);
    }
    double GetValue(int32_t) override {
        const uint8_t* state = description->v.group.state;
        return state && *state ? 1.0 : 0.0;
    }
    ZString GetValueName(int32_t i) override { return ZParameterDetail::OnOff(GetValue(i) != 0); }
    ZString GetValueNameFrom01(int32_t, double x) override { return ZParameterDetail::OnOff(x >= 0.5); }
    int32_t GetType(int32_t) override { return 4; }
    // Refreshes the whole panel.
    void UpdateEditor() override;
};
