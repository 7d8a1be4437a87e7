/*
 * Shows a generator's table as a curve and lets the mouse shift a phase kept elsewhere. Painting
 * holds the window lock first and then the generator's own lock while it reads the table. Mouse
 * events take another path: OnEvent works out a new offset and OffsetChanged writes it through the
 * caller's pointer and posts two events. With no offset pointer the control is a plain display,
 * and its events go to the base class.
 */
#include "editors/widgets/ZSignalGeneratorViewer.h"

#include <algorithm>
#include <cmath>

#include "graphics/ZColorOp.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "shell/ZSignalGenerator.h"

ZSignalGeneratorViewer::ZSignalGeneratorViewer(ZControl* parent, const ZString& name,
                                               const ZBoundValue<ZSignalGenerator>& holder)
    : ZControl(parent, name) {
    controlType = 1;
    tabStop = false;
    if (holder.IsBound()) {
        generator = holder.target;
    } else {
        own_ = holder.assigned ? std::make_unique<ZSignalGenerator>(holder.copy)
                               : std::make_unique<ZSignalGenerator>();
        own_->lock = &ownLock_;
        generator = own_.get();
    }
}

ZSignalGeneratorViewer::ZSignalGeneratorViewer(ZControl* parent, const ZString& name,
                                               ZSignalGenerator* aGenerator)
    : ZSignalGeneratorViewer(parent, name, ZBoundValue<ZSignalGenerator>(aGenerator)) {}

ZSignalGeneratorViewer::~ZSignalGeneratorViewer() = default;

// Needs a non-null offset, which OnEvent checks before it calls here. Both events are posted even
// when the limit leaves the value as it was: at 1.0 a further wheel step gives 1.01, is cut back
// to 1.0 and is still reported.
void ZSignalGeneratorViewer::OffsetChanged(double value) {
    *offset = std::clamp(value, -1.0, 1.0);
    PostChange();
    ZOnNotifyParams params;
    params.sender = this;
    phaseChanged.Post(&ZGlobalEventProcessor, params);
}

int32_t ZSignalGeneratorViewer::OnEvent(ZSystemEvent& event) {
    if (!offset) return ZControl::OnEvent(event);
    const ZPoint at{event.x - windowPosX, event.y - windowPosY};
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown:
        dragging = true;
        dragOrigin = at;
        return 1;
    case ZSystemEvent::LeftButtonUp:
        dragging = false;
        return 1;
    case ZSystemEvent::LeftButtonDoubleClick:
        OffsetChanged(0.0);
        return 1;
    case ZSystemEvent::MouseMove: {
        if (!dragging) break;
        // At least one pixel wide, so that a viewer squeezed below its frame never divides by 0.
        const ZRect& r = clientRect;
        const int32_t width = std::max(r.right - r.left + 1, 1);
        // Only the distance from dragOrigin is added, so the origin must be restored or moved
        // after each step, or the same distance would count again. With a width of 200, a move of
        // 10 pixels adds 0.05. The 1.0 keeps the division out of integers, where it would give 0.
        OffsetChanged(*offset + (at.x - dragOrigin.x) * (1.0 / width));
        // The pointer stays where the drag began; where it cannot be moved, the drag goes on
        // from where it is.
        if (at.x != dragOrigin.x || at.y != dragOrigin.y)
            if (!SetCursorPosition(dragOrigin.x, dragOrigin.y)) dragOrigin = at;
        return 1;
    }
    case ZSystemEvent::MouseWheel:
        OffsetChanged(*offset + ZSystemEvent::GetWheelSteps(event.wheelDelta) * 0.01);
        return 1;
    default:
        break;
    }
    return ZControl::OnEvent(event);
}

void ZSignalGeneratorViewer::GetContentSize(int32_t& width, int32_t& height) {
    width = 1;
    height = StyleScaleY(92);
}

int32_t ZSignalGeneratorViewer::GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) {
    // Tested before the offset, since a drag can only run with an offset and would otherwise show
    // the plain arrow.
    if (dragging) return 13; // "hollow"
    if (offset) return 12;   // "arrowlr"
    return ZControl::GetCursorAt(x, y, cursor);
}

void ZSignalGeneratorViewer::PaintContent(ZDrawerToZBitmap& drawer) {
    ZWindowLock window(this, false);
    const ZRect r = GetContentRect();
    if (r.right < r.left || r.bottom < r.top) return;
    const ZColor c = drawer.GetColor(1);
    ZColor fill = c, middle = c, curve = c;
    // Adding 1 before the shift makes full opacity come out exact: alpha 255 gives 100 here, then
    // 80 and 200 below.
    fill.a = uint8_t(((c.a + 1) * 100) >> 8);
    middle.a = uint8_t(((c.a + 1) * 80) >> 8);
    curve.a = uint8_t(((c.a + 1) * 200) >> 8);
    const int32_t m = (r.top + r.bottom) / 2;
    drawer.MoveTo(ZPoint{r.left + 5, m});
    drawer.LineTo(ZPoint{r.right - 5, m}, middle, ZColorOp::Alphablend);
    // The number of columns the loop below visits, both ends included. The return below comes
    // before the generator is locked, so Lock and Unlock stay paired.
    const int32_t w = r.right - r.left - 9, amplitude = (r.bottom - r.top - 9) / 2;
    if (w <= 0 || amplitude <= 0 || !generator) return;
    // A value of -1 lands on base and 1 lands 2 * a above it. With top 0 and bottom 91, a is 41
    // and base 86, so 1, 0 and -1 fall on 4, 45 and 86.
    const double base = r.bottom - 5, a = amplitude;
    generator->lock->Lock(-1);
    const float* table = generator->table;
    const double start = generator->GetValue(0.0);
    drawer.MoveToF(ZPointF{double(r.left + 5), base - (a + start * a)});
    for (int32_t i = r.left + 5; i <= r.right - 5; ++i) {
        const double at = double(i - r.left - 5) / w * ZSignalGenerator::TableSize;
        const int32_t k = int32_t(std::floor(at));
        const double frac = at - k;
        // The mask wraps the index, so the neighbour of the last entry is the first one. This
        // holds only while TableSize is a power of two.
        const float v0 = table[k & (ZSignalGenerator::TableSize - 1)];
        const float v1 = table[(k + 1) & (ZSignalGenerator::TableSize - 1)];
        const double v = v0 + (v1 - v0) * frac;
        const double y = base - (a + v * a);
        const int32_t ry = int32_t(std::lround(y));
        // The rectangle's top must not lie below its bottom, so the curve and the middle line swap
        // places depending on which is higher.
        drawer.FillRectangle(ZRect{i, ry < m ? ry : m, i, ry > m ? ry : m}, fill, ZColorOp::Alphablend);
        drawer.LineToF(ZPointF{double(i), y}, curve, ZColorOp::Alphablend);
    }
    generator->lock->Unlock();
}
