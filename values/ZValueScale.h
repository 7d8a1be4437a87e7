#pragma once
// Views that show another value through a square or fourth-power curve, so that a control's
// travel follows a parameter's scale. Texts, storage, definition and clamping are the inner
// value's own; only the normalised position is bent.

#include "values/ZValue.h"

class ZValueScaleSqr : public ZValue {
public:
    // Wraps an existing value; an owned inner value is deleted with the view.
    ZValueScaleSqr(ZValue* inner, bool owned);
    ~ZValueScaleSqr() override;

    ZString GetText() const override;
    void SetText(const ZString& text) override;
    bool SetToDefault() override;
    bool Store(ZXmlItem& item) override;
    void Load(ZXmlItem& item) override;
    void LoadDefinition(ZXmlItem& item) override;
    const ZCharFilter::Interface& GetCharFilter() const override;
    ZString GetDisplayText() const override;
    ZString FormatValue() const override;
    ZContentRef GetDisplayContent() const override;
    ZContentRef GetDisplayContentAt01(double x) const override;
    bool SetFromDisplayText(const ZString& text) override;
    bool ParseText(const ZString& text) override;
    void Clamp() override;
    bool Step(int32_t n, int32_t level) override;
    bool StepBy(int32_t n) override;
    double Get01() const override;
    bool Set01(double x) override;
    int32_t GetStepCount() const override;
    ZContentRef GetStepContent(int32_t i) const override;
    int32_t GetMenuColumns() const override;
    bool SetStep(int32_t i) override;

    ZValue* GetInner() const { return inner_; }

protected:
    // The inner position of the view's position x, and back.
    virtual double ToInner(double x) const { return x * x; }
    virtual double FromInner(double position) const;

private:
    ZValue* inner_;
    bool owned_;
};

template <int N>
class ZValueScalePower;

template <>
class ZValueScalePower<4> : public ZValueScaleSqr {
public:
    ZValueScalePower(ZValue* inner, bool owned) : ZValueScaleSqr(inner, owned) {}

protected:
    double ToInner(double x) const override {
        double s = x * x;
        return s * s;
    }
    double FromInner(double position) const override;
};
