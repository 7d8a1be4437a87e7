#include "controls/ZProgressBar.h"

ZProgressBar::ZProgressBar(ZControl* parent, const ZString& name, double minimum, double maximum)
    : parent_(parent), name_(name), minimum_(minimum), maximum_(maximum), value_(minimum) {}

ZProgressBar::~ZProgressBar() = default;

void ZProgressBar::SetValue(double value) {
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        value_ = value;
    }
    Refresh();
}

void ZProgressBar::SetRangeAndValue(double minimum, double maximum, double value) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    minimum_ = minimum;
    maximum_ = maximum;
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
