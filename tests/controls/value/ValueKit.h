#pragma once
// What the value-control tests share: a style whose tracker maps column x to position x / 100 and
// reserves columns 80..99 for typed entry, a value of named steps, injected events and a listener
// that counts the posted changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/value/ZControlValue.h"
#include "core/ZEvent.h"
#include "dialogs/ZDialogScript.h"
#include "gui/ZContentRef.h"
#include "tests/controls/ControlsTestStyle.h"
#include "values/ZValue.h"
#include "values/ZValueNumber.h"

class ValueTestStyle : public ControlsTestStyle {
public:
    bool entryArea = true;
    double TrackerPositionToValue(ZControl*, int32_t x) override { return x / 100.0; }
    ZRect& GetTrackerButtonRect(ZRect& rect, ZControl* control) override {
        rect = entryArea ? ZRect{80, 0, 99, control->sizeY - 1} : ZRect{0, 0, -1, -1};
        return rect;
    }
};

// A value of named steps: its position is the step index over count - 1.
class StepsValue : public ZValue {
public:
    explicit StepsValue(std::vector<std::string> texts, int32_t index = 0, int32_t defaultIndex = 0)
        : texts_(std::move(texts)), index_(index), default_(defaultIndex) {}
    int32_t GetStepCount() const override { return int32_t(texts_.size()); }
    ZContentRef GetStepContent(int32_t i) const override {
        return MakeContent(ZString(texts_.at(size_t(i)).c_str()));
    }
    ZString FormatValue() const override { return ZString(texts_.at(size_t(index_)).c_str()); }
    double Get01() const override {
        return texts_.size() > 1 ? double(index_) / double(texts_.size() - 1) : 0;
    }
    bool Set01(double x) override {
        const int32_t n = GetStepCount();
        return SetStep(int32_t(x * (n - 1) + 0.5));
    }
    bool SetStep(int32_t i) override {
        const int32_t before = index_;
        index_ = i < 0 ? 0 : i >= GetStepCount() ? GetStepCount() - 1 : i;
        return index_ != before;
    }
    bool StepBy(int32_t n) override { return SetStep(index_ + n); }
    bool Step(int32_t n, int32_t) override { return SetStep(index_ + n); }
    bool ParseText(const ZString& text) override {
        for (size_t i = 0; i < texts_.size(); ++i)
            if (ZString::CompareNoCase(text, ZString(texts_[i].c_str())) == 0) return SetStep(int32_t(i));
        return false;
    }
    bool SetToDefault() override { return SetStep(default_); }
    int32_t Index() const { return index_; }

private:
    std::vector<std::string> texts_;
    int32_t index_;
    int32_t default_;
};

inline std::vector<std::string> Numbered(int32_t count, int32_t from = 0) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i)
        out.push_back(std::to_string(from + i));
    return out;
}

using IntValue = ZValueNumber<int32_t, int32_t, 1, 0>;
using RealValue = ZValueNumber<double, double, 0, 0>;

// An integer value with its own storage: start over min..max, steps of 1.
inline IntValue* MakeInt(int32_t start, int32_t min, int32_t max) {
    return new IntValue(ZBoundValue<int32_t>(start), min, max);
}

inline ZSystemEvent Mouse(int32_t type, int32_t x, int32_t y, uint8_t state = 0, int32_t wheel = 0) {
    ZSystemEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.state = state;
    e.wheelDelta = wheel;
    return e;
}

inline ZSystemEvent Key(int32_t type, int32_t key, uint8_t state = 0) {
    ZSystemEvent e;
    e.type = type;
    e.key = key;
    e.state = state;
    return e;
}

enum : int32_t { KeyBack = 0x08, KeyEnter = 0x0D, KeyEscape = 0x1B, KeyEnd = 0x23, KeyHome = 0x24 };
enum : int32_t { KeyLeft = 0x25, KeyUp = 0x26, KeyRight = 0x27, KeyDown = 0x28 };

// Counts the changes a control posts, once the posted calls ran.
class Changes : public ZEventTarget {
public:
    explicit Changes(ZControl& control) { control.onChange.AddHandler(this, &Changes::On); }
    int32_t Take() {
        ZGlobalEventProcessor.ExecuteEvents();
        const int32_t n = count_;
        count_ = 0;
        return n;
    }

private:
    void On(ZOnNotifyParams*) { ++count_; }
    int32_t count_ = 0;
};

inline std::string Utf8(const ZString& s) {
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        out += char(s[i]);
    return out;
}

inline std::string ContentText(ZControlContent& c) {
    return Utf8(c.GetContent().GetText());
}

// Presses and releases the way the control base does around OnEvent.
inline int32_t Send(ZControl& c, ZSystemEvent e) {
    return c.DispatchEvent(e);
}
