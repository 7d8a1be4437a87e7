/*
 * Keeps a window (start_, size_) within a range and mirrors it onto a scroll bar and up to three
 * buttons. Zoom steps, setters, clicks and bar moves write unclamped values under a lock, then
 * call UpdateRange, which clamps the window, refreshes the children and bound variables and, if
 * asked, posts the change. Bar moves arrive through OnBarChanged, which updatingBar_ silences
 * while UpdateRange itself writes to the bar. New code that changes these fields has to end in
 * UpdateRange too, or the bar and buttons go stale.
 */
#include "controls/ZZoomer.h"

#include <algorithm>
#include <cmath>

#include "controls/ZButton.h"
#include "controls/ZMarkupNumbers.h"
#include "controls/ZScrollBar.h"
#include "gui/layout/ZLayout.h"
#include "io/ZXmlItem.h"

namespace {

// Lost in rounding when added to a value like 0.1, so at such sizes the tests using it act as a
// plain "greater than".
constexpr double Tiny = 2.3e-308;

// Finite bounds whose distance is finite too: the bar's mapping divides by it.
bool Mappable(double minimum, double maximum) {
    // The difference alone covers every case: a NaN or infinite bound makes it non-finite, and
    // -1e308..1e308 overflows although both ends are finite.
    return std::isfinite(maximum - minimum);
}

} // namespace

ZZoomer::ZZoomer(ZControl* parent, const ZString& name) : ZControl(parent, name) {
    tabStop = false;
    controlType = TypeEmpty;
}

ZZoomer::ZZoomer(ZControl* parent, const ZString& name, int32_t direction, double minimum, double maximum,
                 uint8_t buttons, double minimumSize)
    : ZControl(parent, name), minimalSize(minimumSize) {
    tabStop = false;
    controlType = TypeEmpty;
    // Refused bounds leave the field defaults, 0..1.
    if (Mappable(minimum, maximum)) {
        minimum_ = std::min(minimum, maximum);
        maximum_ = std::max(minimum, maximum);
    }
    start_ = minimum_;
    size_ = maximum_ - minimum_;
    MakeChildren(direction, buttons);
    UpdateRange(false);
}

void ZZoomer::MakeChildren(int32_t direction, uint8_t buttons) {
    const bool horizontal = direction == 1;
    // Table order is placement order from the end inwards, so the buttons read in, out, default
    // from left to right or top to bottom.
    struct Made {
        uint8_t bit;
        const char* name;
        int32_t icon;
        ZButton* ZZoomer::*field;
    } made[] = {{ZoomDefaultButton, "ZoomDefault", 43, &ZZoomer::zoomDefault_},
                {ZoomOutButton, "ZoomOut", 42, &ZZoomer::zoomOut_},
                {ZoomInButton, "ZoomIn", 41, &ZZoomer::zoomIn_}};
    // The numbers passed here do not last: both callers go on to UpdateRange, which sets the bar's
    // range, position, page and step.
    bar_ = new ZScrollBar(this, ZString("ScrollBar"), direction, 0, 100, 0, 10, 1);
    bar_->useParentHelp = true;
    bar_->onChange.AddHandler(this, &ZZoomer::OnBarChanged);
    SetOverlayControl(bar_);
    // The buttons are squares as thick as the bar.
    const int32_t side = horizontal ? bar_->sizeY : bar_->sizeX;
    for (const Made& m : made) {
        // A button left out keeps its null field, hence the null checks in UpdateRange.
        if (!(buttons & m.bit)) continue;
        auto* b = new ZButton(this, ZString(m.name), ZContentRef(ZContentIcon{m.icon}, 0));
        b->onClick.AddHandler(this, &ZZoomer::OnButton);
        b->useParentHelp = true;
        b->tabStop = false;
        b->SetControlType(ZButton::TypeFlat);
        b->useDefaultSize = false;
        b->sizeX = b->sizeY = side;
        b->layoutRatioX = 0;
        b->layoutRatioY = 0;
        // One side layout each: the first made stands at the end, the later ones before it.
        ZLayout* layout =
            horizontal ? static_cast<ZLayout*>(new ZLayoutRight(this)) : new ZLayoutBottom(this);
        layout->AddControl(b);
        this->*m.field = b;
    }
}

void ZZoomer::LoadFromXml(ZXmlItem& item) {
    ZControl::LoadFromXml(item);
    ZWindowLock lock(this, true);
    const ZString vertical("vertical");
    const bool horizontal =
        item.HasAttribute(vertical) && ZString::ToInt64(item.GetAttribute(vertical, ZString()), 10) == 0;
    // Read into locals so that the fields change only once the pair has passed Mappable.
    double minimum = minimum_, maximum = maximum_;
    ZReadItemReal(item, "mmin", minimum);
    ZReadItemReal(item, "mmax", maximum);
    // A reversed range is turned round before anything divides by it, one too wide is refused.
    if (Mappable(minimum, maximum)) {
        minimum_ = std::min(minimum, maximum);
        maximum_ = std::max(minimum, maximum);
    }
    // Comes after the range because the cap needs the new span: on 0..1 a "minpagesize" of 5
    // becomes 1.
    double minimumSize = minimalSize;
    // The smallest window is above 0 and no larger than the range.
    if (ZReadItemReal(item, "minpagesize", minimumSize) && minimumSize > 0)
        minimalSize = maximum_ > minimum_ ? std::min(minimumSize, maximum_ - minimum_) : minimumSize;
    ZReadItemReal(item, "pagesize", size_);
    ZReadItemReal(item, "position", start_);
    // A second load reuses the children, so it cannot change the direction.
    if (!bar_) MakeChildren(horizontal ? 1 : 2, ZoomInButton | ZoomOutButton | ZoomDefaultButton);
    UpdateRange(false);
}

void ZZoomer::UpdateRange(bool notify) {
    {
        ZWindowLock lock(this, true);
        const double span = maximum_ - minimum_;
        // Size first, since the start's upper limit depends on it. Should minimalSize exceed the
        // span, maximum_ - size_ falls below minimum_ and the outer max pins the start to
        // minimum_.
        size_ = std::max(std::min(span, size_), minimalSize);
        start_ = std::max(std::min(maximum_ - size_, start_), minimum_);
        // An empty range would divide by zero; a factor of 1 keeps the results finite.
        const double g = std::fabs(span) < 1e-50 ? 1.0 : 1.0 / span;
        const double n = ScrollScale;
        // The page is rounded half up and is at least 1 unit, while the position is truncated. On
        // 0..1 with start 0.25 and size 0.5, the page is 536870912 and the position 268435455.
        const double page = std::max(size_ * g * n, 1.0);
        const double pageFloor = std::floor(page);
        const int32_t pageUnits =
            int32_t(std::min(pageFloor + (page - pageFloor >= 0.5 ? 1 : 0), double(ScrollScale) + 1));
        position_ = int32_t(std::clamp((start_ - minimum_) * g * n, 0.0, n));
        if (bar_) {
            // Without the flag, a change raised by these calls would return through OnScroll and
            // replace start_ with its truncated copy.
            updatingBar_ = true;
            bar_->SetRange(0, ScrollScale, position_, pageUnits, false);
            bar_->SetStep(int32_t(std::clamp(pageStep * size_ * g * n, 0.0, n)));
            updatingBar_ = false;
        }
        if (zoomIn_) zoomIn_->SetEnabled(size_ > minimalSize + Tiny);
        const bool hidden = span - Tiny > size_;
        if (zoomOut_) zoomOut_->SetEnabled(hidden);
        if (zoomDefault_) zoomDefault_->SetEnabled(hidden);
        // Written even when notify is false. The pointers are kept, so the variables must outlive
        // the zoomer or be unbound with null.
        if (startBinding_) *startBinding_ = start_;
        if (endBinding_) *endBinding_ = start_ + size_;
    }
    if (!notify) return;
    PostChange();
    if (linkedView) linkedView->Invalidate();
}

void ZZoomer::SetRange(double minimum, double maximum, double start, double size, bool notify) {
    if (!Mappable(minimum, maximum)) return;
    {
        ZWindowLock lock(this, true);
        minimum_ = std::min(minimum, maximum);
        maximum_ = std::max(minimum, maximum);
        // A non-finite start or size keeps its old value, each on its own.
        if (std::isfinite(start)) start_ = start;
        if (std::isfinite(size)) size_ = size;
    }
    UpdateRange(notify);
}

void ZZoomer::OnBarChanged(ZOnNotifyParams*) {
    if (!bar_ || updatingBar_) return;
    OnScroll(bar_->GetPosition());
}

void ZZoomer::OnButton(ZOnClickParams* params) {
    if (params->sender == zoomIn_)
        ZoomIn();
    else if (params->sender == zoomOut_)
        ZoomOut();
    else if (params->sender == zoomDefault_)
        ZoomDefault();
}

void ZZoomer::ZoomIn() {
    {
        ZWindowLock lock(this, true);
        // Uses the old size, so it must precede the scaling: 0..1 with factor 0.5 gives start
        // 0.25, size 0.5.
        start_ += (1.0 - factor) * size_ * 0.5;
        size_ *= factor;
    }
    UpdateRange(true);
}

void ZZoomer::ZoomOut() {
    {
        ZWindowLock lock(this, true);
        // Reverse order to ZoomIn: the shift is taken from the enlarged size, which makes the two
        // steps exact opposites until clamping intervenes.
        size_ /= factor;
        start_ -= size_ * (1.0 - factor) * 0.5;
    }
    UpdateRange(true);
}

void ZZoomer::ZoomInAt(double x) {
    {
        ZWindowLock lock(this, true);
        // With x = 0.8 on window 0..1 and factor 0.5, start becomes 0.4 and size 0.5, so x still
        // lies at 80% of the window.
        start_ = x - (x - start_) * factor;
        size_ *= factor;
    }
    UpdateRange(true);
}

void ZZoomer::ZoomOutAt(double x) {
    {
        ZWindowLock lock(this, true);
        size_ /= factor;
        start_ = x - (x - start_) / factor;
    }
    UpdateRange(true);
}

void ZZoomer::ZoomDefault() {
    {
        ZWindowLock lock(this, true);
        size_ = maximum_ - minimum_;
        start_ = minimum_;
    }
    UpdateRange(true);
}

void ZZoomer::SetZoom(double q) {
    {
        ZWindowLock lock(this, true);
        const double size = (maximum_ - minimum_) * q;
        // Finds the old centre, so size_ must not be overwritten before this.
        start_ = start_ + size_ * 0.5 - size * 0.5;
        size_ = size;
    }
    UpdateRange(true);
}

void ZZoomer::OnScroll(int32_t position) {
    {
        ZWindowLock lock(this, true);
        // The product is computed in double, so large positions cannot overflow. The last position
        // gives maximum_, which UpdateRange pulls back to maximum_ - size_.
        start_ = minimum_ + position * (maximum_ - minimum_) / double(ScrollScale);
    }
    UpdateRange(true);
}

void ZZoomer::SetStart(double x) {
    {
        ZWindowLock lock(this, true);
        // Compared before clamping: a different value that clamps back to the current start still
        // posts a change.
        if (x == start_ || !std::isfinite(x)) return;
        start_ = x;
    }
    UpdateRange(true);
}

void ZZoomer::SetSize(double v) {
    {
        ZWindowLock lock(this, true);
        if (v == size_ || !std::isfinite(v)) return;
        size_ = v;
    }
    UpdateRange(true);
}
