#pragma once
// The abstract typed value: range, steps, default, storage text, display text, parsing, clamping,
// stepping, normalised position and discrete steps. Controls work only through this interface.

#include <cstdint>

#include "core/ZCharFilter.h"
#include "core/ZString.h"
#include "values/ZStorable.h"

class ZContentRef;
class ZValue;
class ZXmlItem;

// Replaces a value's own display text and parsing. Called with an empty text it returns the
// display text of the value's current state (and must leave the value as it is); called with a
// non-empty text it parses the text into the value and may return anything (the result is
// discarded). The context is usually reached through the value's attached datum.
using ZValueTextCallback = ZString& (*)(ZString& result, ZValue& value, const ZString& text);

class ZValue : public ZStorable {
public:
    // The contents that values make of their texts: one line, left and vertically centred, in
    // the control's own font.
    static constexpr uint8_t ContentTextFlags = 24;
    static constexpr int32_t ContentFont = -1;

    ZValue() = default;
    ~ZValue() override;

    // Storage (slots 1 to 5 come from ZStorable).
    virtual void LoadDefinition(ZXmlItem& item);
    virtual const ZCharFilter::Interface& GetCharFilter() const;

    // Display: the text callback's text when a callback is set, otherwise FormatValue.
    virtual ZString GetDisplayText() const;
    virtual ZString FormatValue() const;
    // A content holding GetDisplayText.
    virtual ZContentRef GetDisplayContent() const;
    // A content holding the text the value would show at position x; the value is not changed.
    virtual ZContentRef GetDisplayContentAt01(double x) const;

    // Parsing: with a text callback, hands the text to it, clamps and returns true; otherwise
    // ParseText, then Clamp, returning ParseText's answer.
    virtual bool SetFromDisplayText(const ZString& text);
    // Parses the class's own text form; true when the value changed.
    virtual bool ParseText(const ZString& text);

    // Range and steps.
    virtual void Clamp();
    virtual bool Step(int32_t n, int32_t level);
    virtual bool StepBy(int32_t n);
    virtual double Get01() const;
    virtual bool Set01(double x);

    // Discrete steps: 0 for a continuous value.
    virtual int32_t GetStepCount() const;
    virtual ZContentRef GetStepContent(int32_t i) const;
    virtual int32_t GetMenuColumns() const;
    virtual bool SetStep(int32_t i);

    // The index of the current step (rounded half up), limited to 0..GetStepCount()-1; 0 below
    // two steps.
    int32_t GetStepIndex() const;

    ZValueTextCallback GetTextCallback() const { return callback_; }
    void SetTextCallback(ZValueTextCallback callback) { callback_ = callback; }

    // A content of the text with the values' text flags and font.
    static ZContentRef MakeContent(const ZString& text);

private:
    ZValueTextCallback callback_ = nullptr;
};
