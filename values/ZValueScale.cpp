/*
 * Forwards the calls of a value to a wrapped one and bends the normalised position on the way.
 * Positions read from the inner value pass through FromInner, positions written or previewed pass
 * through ToInner. The two must stay inverses over 0 to 1, because StepBy reads the bent position,
 * moves it and writes it back. A derived curve replaces just that pair.
 */
#include "values/ZValueScale.h"

#include <cmath>

#include "gui/ZContentRef.h"

ZValueScaleSqr::ZValueScaleSqr(ZValue* inner, bool owned) : inner_(inner), owned_(owned) {}

ZValueScaleSqr::~ZValueScaleSqr() {
    if (owned_) delete inner_;
}

// Undoes x * x: an inner position of 0.25 shows at 0.5. A negative inner position gives NaN, which
// StepBy has to catch.
double ZValueScaleSqr::FromInner(double position) const {
    return std::sqrt(position);
}

// The inverse of the fourth power: an inner 0.0625 shows at 0.5.
double ZValueScalePower<4>::FromInner(double position) const {
    return std::pow(position, 0.25);
}

ZString ZValueScaleSqr::GetText() const {
    return inner_->GetText();
}
void ZValueScaleSqr::SetText(const ZString& text) {
    inner_->SetText(text);
}
bool ZValueScaleSqr::SetToDefault() {
    return inner_->SetToDefault();
}
bool ZValueScaleSqr::Store(ZXmlItem& item) {
    return inner_->Store(item);
}
void ZValueScaleSqr::Load(ZXmlItem& item) {
    inner_->Load(item);
}
void ZValueScaleSqr::LoadDefinition(ZXmlItem& item) {
    inner_->LoadDefinition(item);
}
const ZCharFilter::Interface& ZValueScaleSqr::GetCharFilter() const {
    return inner_->GetCharFilter();
}
ZString ZValueScaleSqr::GetDisplayText() const {
    return inner_->GetDisplayText();
}
ZString ZValueScaleSqr::FormatValue() const {
    return inner_->GetDisplayText();
}
ZContentRef ZValueScaleSqr::GetDisplayContent() const {
    return MakeContent(GetDisplayText());
}

ZContentRef ZValueScaleSqr::GetDisplayContentAt01(double x) const {
    return inner_->GetDisplayContentAt01(ToInner(x));
}

bool ZValueScaleSqr::SetFromDisplayText(const ZString& text) {
    return inner_->SetFromDisplayText(text);
}
// Enters the inner value through SetFromDisplayText, so both ways of typing a text into the view
// take the same path.
bool ZValueScaleSqr::ParseText(const ZString& text) {
    return inner_->SetFromDisplayText(text);
}
void ZValueScaleSqr::Clamp() {
    inner_->Clamp();
}
bool ZValueScaleSqr::Step(int32_t n, int32_t level) {
    return inner_->Step(n, level);
}

// Moves by thousandths of the view's own travel, not the inner one. With the square curve, inner
// 0.25 is 0.5 here; n = 10 makes it 0.51 and stores inner 0.2601.
bool ZValueScaleSqr::StepBy(int32_t n) {
    double x = Get01() + n * 0.001;
    // A value the position cannot express (a stored frequency of 0 or below has no
    // logarithm) steps from the bottom instead of turning into NaN.
    if (!(x >= 0)) x = 0;
    if (x > 1) x = 1;
    return Set01(x);
}

double ZValueScaleSqr::Get01() const {
    return FromInner(inner_->Get01());
}
bool ZValueScaleSqr::Set01(double x) {
    return inner_->Set01(ToInner(x));
}
int32_t ZValueScaleSqr::GetStepCount() const {
    return inner_->GetStepCount();
}
ZContentRef ZValueScaleSqr::GetStepContent(int32_t i) const {
    return inner_->GetStepContent(i);
}
int32_t ZValueScaleSqr::GetMenuColumns() const {
    return 0;
}
bool ZValueScaleSqr::SetStep(int32_t i) {
    return inner_->SetStep(i);
}
