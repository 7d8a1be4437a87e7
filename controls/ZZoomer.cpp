#include "controls/ZZoomer.h"

#include <algorithm>
#include <cmath>

void ZZoomer::ZoomIn() {
    ZWindowLock lock(this, true);
    start_ += (1.0 - factor) * size_ * 0.5;
    size_ *= factor;
    UpdateRange();
}

void ZZoomer::ZoomOut() {
    ZWindowLock lock(this, true);
    size_ /= factor;
    start_ -= size_ * (1.0 - factor) * 0.5;
    UpdateRange();
}

void ZZoomer::ZoomInAt(double x) {
    ZWindowLock lock(this, true);
    start_ = x - (x - start_) * factor;
    size_ *= factor;
    UpdateRange();
}

void ZZoomer::ZoomOutAt(double x) {
    ZWindowLock lock(this, true);
    size_ /= factor;
    start_ = x - (x - start_) / factor;
    UpdateRange();
}

void ZZoomer::ZoomDefault() {
    ZWindowLock lock(this, true);
    size_ = maximum_ - minimum_;
    start_ = minimum_;
    UpdateRange();
}

void ZZoomer::SetZoom(double q) {
    ZWindowLock lock(this, true);
    double size = (maximum_ - minimum_) * q;
    start_ = start_ + size_ * 0.5 - size * 0.5;
    size_ = size;
    UpdateRange();
}

void ZZoomer::OnScroll(int32_t position) {
    ZWindowLock lock(this, true);
    start_ = minimum_ + position * (maximum_ - minimum_) * (1.0 / ScrollScale);
    UpdateRange();
}

void ZZoomer::SetStart(double x) {
    ZWindowLock lock(this, true);
    if (x == start_) return;
    start_ = x;
    UpdateRange();
}

void ZZoomer::SetSize(double v) {
    ZWindowLock lock(this, true);
    if (v == size_) return;
    size_ = v;
    UpdateRange();
}

void ZZoomer::SetView(double minimum, double maximum, double start, double size) {
    ZWindowLock lock(this, true);
    minimum_ = minimum;
    maximum_ = maximum;
    start_ = start;
    size_ = size;
    UpdateRange();
}

void ZZoomer::UpdateRange() {
    double range = maximum_ - minimum_;
    size_ = std::clamp(size_, std::min(minimalSize, range), range);
    start_ = std::clamp(start_, minimum_, maximum_ - size_);
    position_ = range > 0.0 ? int32_t(std::lround((start_ - minimum_) / range * ScrollScale)) : 0;
}
