/*
 * Keeps an integer position inside a range and turns clicks, thumb drags, wheel turns and keys
 * into moves of it. These moves end in SetPosition, which clamps and then repaints and posts only
 * if the position differs. PlaceThumb converts range, page and position into the pixel ends
 * thumbStart and thumbEnd, which HandleMouse and GetAreaFor test, so it must run after a change
 * before hits match the new state. Button events and cursor queries are passed to the style
 * together with the bar itself.
 */
#include "controls/ZScrollBar.h"

#include <algorithm>
#include <cmath>

#include "controls/ZMarkupNumbers.h"
#include "gui/control/ZStyle.h"
#include "gui/control/ZSystemEvent.h"
#include "io/ZXmlItem.h"

ZScrollBar::ZScrollBar(ZControl* parent, const ZString& name, int32_t direction, int32_t minimum,
                       int32_t maximum, int32_t position, int32_t page, int32_t step)
    : ZControl(parent, name), minimum_(minimum), maximum_(maximum), page_(page), step_(step) {
    tabStop = false;
    SetDirection(direction);
    // The raw position is stored first so that SetPosition has a value to compare with; it then
    // acts only if clamping changes it.
    position_ = position;
    SetPosition(position, false);
}

void ZScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t page, bool notify) {
    {
        ZWindowLock lock(this, true);
        minimum_ = minimum;
        maximum_ = maximum;
        // Counted in 64 bits, since a range over all int32 values holds more than an int32 can. A
        // reversed range gives a span of 0 or less and so a page of 0.
        const int64_t span = int64_t(maximum) - minimum + 1;
        page_ = int32_t(std::clamp<int64_t>(page, 0, std::max<int64_t>(span, 0)));
        // The last position still shows a full page: 0 to 99 with a page of 10 ends at 90. The
        // minimum is applied last, so it wins if the two conflict.
        const int64_t last = int64_t(maximum) - page_ + 1;
        position_ = int32_t(std::max<int64_t>(std::min<int64_t>(position, last), minimum));
        // Enabled only if there is somewhere to scroll: for 0 to 99, a page of 99 leaves one step,
        // while a page of 100 disables the bar.
        SetEnabled(int64_t(maximum) >= int64_t(minimum) + page_);
    }
    Invalidate();
    if (notify) PostChange();
}

void ZScrollBar::SetPosition(int32_t position, bool notify) {
    {
        ZWindowLock lock(this, true);
        // A page past the range leaves nothing to scroll: the minimum holds.
        const int64_t last = int64_t(maximum_) - page_ + 1;
        const int32_t clamped = int32_t(std::max<int64_t>(std::min<int64_t>(position, last), minimum_));
        // An unchanged position ends here, without a repaint or change event, even if notify is
        // set. SetRange, by contrast, does both regardless.
        if (clamped == position_) return;
        position_ = clamped;
    }
    Invalidate();
    if (notify) PostChange();
}

void ZScrollBar::Reset(bool notify) {
    SetRange(0, 100, 0, 100, notify);
    // Must follow SetRange, which enables the bar for these numbers, as 100 >= 0 + 100.
    SetEnabled(false);
}

void ZScrollBar::PlaceThumb(int32_t a, int32_t minimalLength) {
    ZWindowLock lock(this, true);
    // An empty or reversed range keeps these defaults, so the thumb fills the track.
    double s = 0, e = 1;
    const double span = double(maximum_) - double(minimum_) + 1;
    if (span > 0) {
        s = std::clamp((double(position_) - minimum_) / span, 0.0, 1.0);
        e = std::clamp((double(position_) + page_ - minimum_) / span, 0.0, 1.0);
    }
    const int32_t length = GetLength();
    // For 0 to 99, position 20, page 10, length 120 and a = 10, the track is 100 and the thumb
    // runs from 20 to 30 on it, or 30 to 40 once a is added.
    const double track = double(length) - 2.0 * a;
    s *= track;
    e *= track;
    const double g = minimalLength;
    // Both ends belong to the thumb, hence the + 1. A thumb from 20 to 30 is 11 long; a minimum of
    // 21 grows it by 5 each way, to 15 and 35.
    if (g > e - s + 1) {
        const double grow = (g - (e - s + 1)) / 2;
        s -= grow;
        e += grow;
        // Growth past one end is moved to the other, keeping the length: -5 to 15 becomes 0 to 20.
        // If the thumb is longer than the track, it is cut to the track.
        if (s < 0) {
            e -= s;
            s = 0;
        }
        if (e > track) {
            s -= e - track;
            e = track;
            s = std::max(s, 0.0);
        }
    }
    // Halves round up.
    thumbStart = a + int32_t(std::floor(s + 0.5));
    thumbEnd = a + int32_t(std::floor(e + 0.5));
}

int32_t ZScrollBar::GetLength() const {
    int32_t length = controlType == TypeHorizontal ? sizeX : sizeY;
    if (collapsed) {
        const int32_t c = controlType == TypeHorizontal ? collapsedSizeX : collapsedSizeY;
        // A collapsed size of 0 counts as not set, so the normal size stays in use.
        if (c != 0) length = c;
    }
    return length;
}

void ZScrollBar::StepBack(bool notify) {
    ZWindowLock lock(this, true);
    // The 64-bit difference is limited before the cast so that it cannot wrap round; SetPosition
    // then applies the real range. SetPosition takes the window lock again inside this one, so the
    // read and the move are one step.
    SetPosition(int32_t(std::max<int64_t>(int64_t(position_) - step_, INT32_MIN)), notify);
}

void ZScrollBar::StepForward(bool notify) {
    ZWindowLock lock(this, true);
    SetPosition(int32_t(std::min<int64_t>(int64_t(position_) + step_, INT32_MAX)), notify);
}

void ZScrollBar::PageBack(bool notify) {
    ZWindowLock lock(this, true);
    SetPosition(int32_t(std::max<int64_t>(int64_t(position_) - page_, INT32_MIN)), notify);
}

void ZScrollBar::PageForward(bool notify) {
    ZWindowLock lock(this, true);
    SetPosition(int32_t(std::min<int64_t>(int64_t(position_) + page_, INT32_MAX)), notify);
}

bool ZScrollBar::HandleMouse(int32_t a, const ZSystemEvent& event) {
    ZWindowLock lock(this, true);
    const ZRect at = GetWindowRect();
    const int32_t length = GetLength();
    const int32_t along = controlType == TypeHorizontal ? event.x - at.left : event.y - at.top;
    // A pointer beyond the bar counts as its nearest end, so a drag goes on outside it. The inner
    // max keeps the upper bound from falling below 0, which std::clamp does not allow.
    const int32_t c = std::clamp(along, 0, std::max(length - 1, 0));
    const bool onThumb = c >= thumbStart && c <= thumbEnd;
    // During a drag this branch is skipped, wherever the pointer is. Otherwise a press off the
    // thumb moves by a step on an arrow or by a page on the track, and other events there are
    // refused.
    if (!draggingThumb && !onThumb) {
        if (event.type != ZSystemEvent::LeftButtonDown) return false;
        if (c < a)
            StepBack(true);
        else if (c > length - a)
            StepForward(true);
        else if (c < thumbStart)
            PageBack(true);
        else
            PageForward(true);
        return true;
    }
    // The track beside the arrows: a drag over none would divide by nothing.
    const int32_t track = length - 2 * a;
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown:
        if (track <= 0) return false;
        draggingThumb = true;
        // Remembers where the thumb was gripped; later moves subtract this offset from the
        // pointer.
        dragOffset = c - thumbStart;
        return true;
    case ZSystemEvent::LeftButtonUp:
        // A release over the thumb without a drag is not taken.
        if (!draggingThumb) return false;
        draggingThumb = false;
        dragOffset = -1;
        return true;
    case ZSystemEvent::MouseMove: {
        if (!draggingThumb || track <= 0) return false;
        const int64_t last = int64_t(maximum_) - page_ + 1;
        SetPosition(int32_t(std::clamp<int64_t>(last * (c - dragOffset - a) / track, INT32_MIN, INT32_MAX)),
                    true);
        return true;
    }
    default:
        return false;
    }
}

int32_t ZScrollBar::GetAreaFor(int32_t a, int32_t x, int32_t y) {
    ZWindowLock lock(this, false);
    // Tested first so that the cursor stays the same when a drag leaves the thumb.
    if (draggingThumb) return 9; // move
    const int32_t length = GetLength();
    const int32_t c = controlType == TypeHorizontal ? x : y;
    if (c < a || c > length - a) return 4; // link
    if (c >= thumbStart && c <= thumbEnd) return 9;
    return 0; // arrow
}

void ZScrollBar::SetDirection(int32_t direction) {
    ZWindowLock lock(this, true);
    // Only 1 means horizontal; every other number gives a vertical bar.
    const bool horizontal = direction == 1;
    controlType = horizontal ? TypeHorizontal : TypeVertical;
    layoutRatioX = horizontal ? 100 : 0;
    layoutRatioY = horizontal ? 0 : 100;
    // Asked after controlType is set, because the style receives the bar itself. Without a style
    // the sizes stay as they are.
    if (ZStyle* style = GetStyle()) {
        const ZPoint size = style->GetDefaultSize(this);
        sizeX = size.x;
        sizeY = size.y;
    }
    minSizeX = 0;
    minSizeY = 0;
}

void ZScrollBar::ToMinimum(bool notify) {
    ZWindowLock lock(this, true);
    SetPosition(minimum_, notify);
}

void ZScrollBar::ToMaximum(bool notify) {
    ZWindowLock lock(this, true);
    // Clamping turns this into the last full page: with 0 to 99 and a page of 10 the position
    // becomes 90.
    SetPosition(maximum_, notify);
}

int32_t ZScrollBar::OnEvent(ZSystemEvent& event) {
    ZStyle* style = GetStyle();
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown:
    case ZSystemEvent::LeftButtonUp:
        // Reported as handled whether or not there is a style to act on it.
        if (style) style->ScrollBarMouseEvent(this, event);
        return 1;
    case ZSystemEvent::MouseMove:
        // Moves without a held button fall through to ZControl.
        if (leftPressed) {
            if (style) style->ScrollBarMouseEvent(this, event);
            return 1;
        }
        break;
    case ZSystemEvent::MouseWheel: {
        ZWindowLock lock(this, true);
        const int32_t d = event.wheelDelta;
        // Deltas below 120 in size count as a whole notch, so small turns still move the bar;
        // larger ones count in proportion, 180 being 1.5.
        const double notches = (d >= 120 || d <= -120) ? d / 120.0 : (d > 0 ? 1.0 : (d < 0 ? -1.0 : 0.0));
        const double raw = notches * step_;
        const double whole = std::floor(raw);
        // Rounds halves up: with a step of 3, a delta of 180 gives 4.5 and so 5 units, while -180
        // gives -4.5 and so -4. The units are added on a horizontal bar and subtracted on a
        // vertical one.
        const int64_t units = int64_t(whole) + (raw - whole >= 0.5 ? 1 : 0);
        const int64_t next =
            controlType == TypeHorizontal ? int64_t(position_) + units : int64_t(position_) - units;
        SetPosition(int32_t(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)), true);
        return 1;
    }
    case ZSystemEvent::KeyDown:
        switch (event.key) {
        case 33:
            PageBack(true);
            return 1;
        case 34:
            PageForward(true);
            return 1;
        case 35:
            ToMaximum(true);
            return 1;
        case 36:
            ToMinimum(true);
            return 1;
        case 37:
            StepForward(true);
            return 1; // Left raises the position
        case 38:
            StepBack(true);
            return 1;
        case 39:
            StepBack(true);
            return 1; // Right lowers it
        case 40:
            StepForward(true);
            return 1;
        default:
            break;
        }
        break;
    case ZSystemEvent::KeyUp:
        // The release of a key handled above is taken as well, so ZControl does not see half a
        // keystroke.
        if (event.key >= 33 && event.key <= 40) return 1;
        break;
    case ZSystemEvent::MouseLeave:
        // The window dropped the press (its capture went elsewhere): the drag ends here, as no
        // release will come.
        if (draggingThumb) {
            ZWindowLock lock(this, true);
            draggingThumb = false;
            dragOffset = -1;
            Invalidate();
        }
        break;
    default:
        break;
    }
    return ZControl::OnEvent(event);
}

int32_t ZScrollBar::GetCursorAt(int32_t x, int32_t y, ZCursor*&) {
    ZWindowLock lock(this, false);
    ZStyle* style = GetStyle();
    return style ? style->ScrollBarHitTest(this, x, y) : 0;
}

void ZScrollBar::LoadFromXml(ZXmlItem& item) {
    ZControl::LoadFromXml(item);
    ZWindowLock lock(this, true);
    // The default makes the bar vertical when the attribute is absent, whatever direction it had
    // before.
    int32_t v = 1;
    ZReadItemInt(item, "vertical", v);
    SetDirection(v ? 2 : 1);
    // Each number whose attribute is absent keeps the value it already has.
    ZReadItemInt(item, "mmin", minimum_);
    ZReadItemInt(item, "mmax", maximum_);
    ZReadItemInt(item, "pagesize", page_);
    ZReadItemInt(item, "increase", step_);
    ZReadItemInt(item, "position", position_);
}
