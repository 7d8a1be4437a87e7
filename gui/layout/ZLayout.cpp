#include "gui/layout/ZLayout.h"

#include <algorithm>

#include "gui/ZControl.h"

ZLayout::ZLayout(ZControl* owner) : owner_(owner) {
    if (owner_) owner_->AddLayout(this);
}

ZLayout::~ZLayout() {
    for (ZControl* c : controls_)
        c->layoutMember = false;
}

void ZLayout::AddControl(ZControl* control) {
    if (!control || std::find(controls_.begin(), controls_.end(), control) != controls_.end()) return;
    controls_.push_back(control);
    control->layoutMember = true;
}

void ZLayout::RemoveControl(ZControl* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

namespace {

int32_t MinWidth(ZControl* c) {
    return std::max(c->minSizeX, c->layoutRatioX == 0 ? c->sizeX : c->minSizeX);
}

int32_t MinHeight(ZControl* c) {
    return std::max(c->minSizeY, c->sizeY);
}

} // namespace

ZLayoutGrid::ZLayoutGrid(ZControl* owner, int32_t columns, int32_t rows)
    : ZLayout(owner), columns_(std::max(columns, 1)), rows_(std::max(rows, 0)) {}

void ZLayoutGrid::Measure(std::vector<int32_t>& widths, std::vector<int32_t>& heights,
                          std::vector<bool>& fills) {
    const int32_t n = int32_t(controls_.size());
    const int32_t rows = std::max(rows_, (n + columns_ - 1) / columns_);
    widths.assign(size_t(columns_), 0);
    fills.assign(size_t(columns_), false);
    heights.assign(size_t(rows), 0);
    for (int32_t i = 0; i < n; ++i) {
        ZControl* c = controls_[size_t(i)];
        if (!c->visible) continue;
        const size_t col = size_t(i % columns_), row = size_t(i / columns_);
        widths[col] = std::max(widths[col], MinWidth(c));
        heights[row] = std::max(heights[row], MinHeight(c));
        if (c->layoutRatioX > 0) fills[col] = true;
    }
}

void ZLayoutGrid::Place(ZRect& client) {
    std::vector<int32_t> widths, heights;
    std::vector<bool> fills;
    Measure(widths, heights, fills);
    // The columns with a ratio share what the others leave, the last one taking the rounding.
    int32_t fixed = 0, filling = 0;
    for (size_t c = 0; c < widths.size(); ++c)
        fills[c] ? ++filling : fixed += widths[c];
    int32_t rest = std::max(0, client.right - client.left + 1 - fixed);
    for (size_t c = 0; c < widths.size() && filling > 0; ++c)
        if (fills[c]) {
            const int32_t share = rest / filling;
            widths[c] = std::max(widths[c], share);
            rest -= share;
            --filling;
        }
    int32_t y = client.top;
    for (size_t row = 0; row < heights.size(); ++row) {
        int32_t x = client.left;
        for (size_t col = 0; col < widths.size(); ++col) {
            const size_t i = row * widths.size() + col;
            if (i < controls_.size()) {
                ZControl* c = controls_[i];
                c->posX = x;
                c->posY = y;
                c->sizeX = std::max(widths[col], c->minSizeX);
                c->sizeY = std::max(heights[row], c->minSizeY);
            }
            x += widths[col];
        }
        y += heights[row];
    }
    client.top = std::min(y, client.bottom + 1);
}

ZPoint ZLayoutGrid::GetMinimalSize() {
    std::vector<int32_t> widths, heights;
    std::vector<bool> fills;
    Measure(widths, heights, fills);
    ZPoint size{0, 0};
    for (int32_t w : widths)
        size.x += w;
    for (int32_t h : heights)
        size.y += h;
    return size;
}

void ZLayoutSwitch::Place(ZRect& client) {
    for (ZControl* c : controls_) {
        if (!c->visible) continue;
        c->posX = client.left;
        c->posY = client.top;
        c->sizeX = std::max(client.right - client.left + 1, c->minSizeX);
        c->sizeY = std::max(client.bottom - client.top + 1, c->minSizeY);
    }
    client = {client.left, client.bottom + 1, client.right, client.bottom};
}

ZPoint ZLayoutSwitch::GetMinimalSize() {
    ZPoint size{0, 0};
    for (ZControl* c : controls_) {
        size.x = std::max(size.x, c->minSizeX);
        size.y = std::max(size.y, c->minSizeY);
    }
    return size;
}

void ZLayoutSwitch::Select(ZControl* control, bool refresh) {
    if (controls_.empty()) return;
    ZControl* parent = controls_.front()->GetParent();
    ZControl* window = controls_.front()->GetWindow();
    ZWindowLock lock(window, true);
    const bool live = window->live;
    window->live = false;
    try {
        const std::vector<ZControl*> controls = controls_;
        for (ZControl* c : controls)
            c->SetVisible(c == control);
    } catch (...) {
        window->live = live;
        throw;
    }
    window->live = live;
    if (refresh && parent) parent->Refresh();
}

ZControl* ZLayoutSwitch::GetSelected() const {
    for (ZControl* c : controls_)
        if (c->visible) return c;
    return nullptr;
}
