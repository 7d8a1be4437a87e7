/*
 * Holds a value between two limits and shows it as a rounded percentage. Changes of the value go
 * through SetValue, which compares the old and new fractions to choose between a full repaint and
 * a narrow strip. Where both locks are needed, the window lock is taken before lock_; keep that
 * order, or two threads could block each other.
 */
#include "controls/ZProgressBar.h"

#include <algorithm>
#include <cmath>

#include "controls/ZBorrowedDrawer.h"
#include "controls/ZControlContent.h"
#include "controls/ZMarkupNumbers.h"
#include "core/ZFormat.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/ZContentRef.h"
#include "io/ZXmlItem.h"

namespace {

// Truncated into the int range; what is not a number counts as 0.
int32_t Truncated(double v) {
    if (std::isnan(v)) return 0;
    // Clamping comes first because casting a double outside the int range is undefined; both
    // bounds are exact as doubles.
    return int32_t(std::clamp(v, -2147483648.0, 2147483647.0));
}

} // namespace

ZProgressBar::ZProgressBar(ZControl* parent, const ZString& name, double minimum, double maximum)
    : ZControl(parent, name), minimum_(minimum), maximum_(maximum), value_(minimum) {
    controlType = TypeProgressBar;
    layoutRatioY = 0;
    tabStop = false;
    clickTransparent = true;
    passive = true;
    SetDefaultSize();
}

ZProgressBar::~ZProgressBar() = default;

int32_t ZProgressBar::Percent(double fraction) {
    // Works from the floor, so halves go up for negatives too: 12.5 gives 13 and -2.5 gives -2.
    const double p = fraction * 100.0;
    const double whole = std::floor(p);
    return Truncated(whole + (p - whole >= 0.5 ? 1 : 0));
}

double ZProgressBar::ToFraction(double x) const {
    ZWindowLock window(const_cast<ZProgressBar*>(this), false);
    // SetValue calls this while holding lock_, so the mutex has to be recursive.
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (minimum_ == maximum_) return 1.0;
    const double span = maximum_ - minimum_;
    // With limits of -1.5e308 and 1.5e308 the span is infinite; the halves below give 0.75e308 /
    // 1.5e308 = 0.5 for x = 0.
    if (std::isfinite(span)) return (x - minimum_) / span;
    // Limits further apart than the largest double: the same fraction from their halves.
    return (x * 0.5 - minimum_ * 0.5) / (maximum_ * 0.5 - minimum_ * 0.5);
}

void ZProgressBar::SetValue(double value) {
    double a = 0, b = 0;
    {
        ZWindowLock window(this, true);
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (value == value_ || !std::isfinite(value)) return;
        // Both fractions are taken under one lock, so they refer to the same limits.
        a = ToFraction(value_);
        b = ToFraction(value);
        value_ = value;
    }
    if (Percent(a) != Percent(b)) {
        Invalidate();
        return;
    }
    const ZRect r = GetRect();
    const int32_t width = r.right - r.left + 1, height = r.bottom - r.top + 1;
    // Only the pixels between the two bar ends change. At width 401, going from 0.101 to 0.104
    // keeps 10% and repaints columns 40 to 41.
    const int32_t i = Truncated(b * (width - 1)), j = Truncated(a * (width - 1));
    InvalidateRect({std::min(i, j), 0, std::max(i, j), height - 1});
}

void ZProgressBar::SetRangeAndValue(double minimum, double maximum, double value) {
    {
        ZWindowLock window(this, true);
        std::lock_guard<std::recursive_mutex> hold(lock_);
        minimum_ = minimum;
        maximum_ = maximum;
    }
    SetValue(value);
    // Needed even after SetValue, which returns without repainting when the value is unchanged
    // although new limits have moved the bar.
    Invalidate();
}

void ZProgressBar::AddValue(double amount) {
    double value = 0;
    {
        ZWindowLock window(this, true);
        std::lock_guard<std::recursive_mutex> hold(lock_);
        value = value_ + amount;
    }
    // A sum that overflows to infinity is dropped by SetValue, leaving the old value.
    SetValue(value);
}

double ZProgressBar::GetMinimum() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return minimum_;
}

double ZProgressBar::GetMaximum() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return maximum_;
}

double ZProgressBar::GetValue() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return value_;
}

void ZProgressBar::GetContentSize(int32_t& width, int32_t& height) {
    ZWindowLock window(this, false);
    ZBorrowedDrawer borrowed(this);
    // Measures a fixed text rather than the current percentage, so the size does not change as the
    // value moves.
    const ZContentRef text(ZString("100%"), 25);
    const ZPoint size = ZContentNaturalSize(text, borrowed.Get());
    width = size.x;
    height = size.y;
}

void ZProgressBar::PaintContent(ZDrawerToZBitmap& drawer) {
    const ZContentRef text(ZFormat("{0}%").Arg(int64_t(Percent(GetFraction()))).ToString(), 25);
    text.Get()->Draw(text, drawer, GetContentRect());
}

void ZProgressBar::LoadFromXml(ZXmlItem& item) {
    ZControl::LoadFromXml(item);
    ZWindowLock window(this, true);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // A field whose attribute is absent or not finite keeps its present value.
    ZReadItemReal(item, "mmin", minimum_);
    ZReadItemReal(item, "mmax", maximum_);
    ZReadItemReal(item, "value", value_);
}
