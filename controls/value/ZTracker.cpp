#include "controls/ZTracker.h"

#include "controls/ZControlDescription.h"
#include "gui/control/ZStyle.h"
#include "values/ZValue.h"

ZTracker::ZTracker(ZControl* parent, const ZString& name, ZValue* v, bool ownsValue, ZValue* maxValue,
                   bool ownsMaxValue)
    : ZControlValue(parent, name, v, ownsValue, maxValue, ownsMaxValue) {
    controlType = 9;
    flags = uint8_t((flags & ~(RelativeDrag | AbsoluteDrag)) | EntryArea);
    showsHover = true;
    layoutRatioY = 0;
    SetDefaultSize();
    if (GetValue()) Actualise();
}

void ZTracker::OnShown() {
    ZValue* v = GetValue();
    ZValue* m = GetMaxValue();
    range = m != nullptr;
    value = v ? v->Get01() : 0;
    secondValue = m ? m->Get01() : 0;
    // The entry area shows the value's text: without a value there is none to show or type.
    showsValueButton = v && (flags & EntryArea);
}

double ZTracker::PositionAt(int32_t x) {
    ZStyle* style = GetStyle();
    return style ? style->TrackerPositionToValue(this, x) : 0;
}

bool ZTracker::IsInEntryArea(int32_t x, int32_t y) {
    if (!(flags & EntryArea)) return false;
    ZStyle* style = GetStyle();
    if (!style) return false;
    ZRect r;
    style->GetTrackerButtonRect(r, this);
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

bool ZTracker::TypingAsked(const ZSystemEvent& event, int32_t x, int32_t y) {
    return (flags & TypingEnabled) && ((event.state & Shift) || IsInEntryArea(x, y));
}

int32_t ZTracker::OnEvent(ZSystemEvent& event) {
    const bool onMax = (event.state & Alt) && GetMaxValue();
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown:
    case ZSystemEvent::LeftButtonDoubleClick: {
        const ZPoint p = LocalPoint(event);
        SavePosition(onMax);
        if (event.state & Ctrl) {
            BeginRelativeDrag(p.x, p.y, onMax);
        } else if (!TypingAsked(event, p.x, p.y)) {
            flags |= AbsoluteDrag;
            ZControlValue::Set01(PositionAt(p.x), false);
        }
        return 1;
    }
    case ZSystemEvent::RightButtonDown: {
        const ZPoint p = LocalPoint(event);
        SavePosition(onMax);
        if (event.state & Ctrl) {
            BeginRelativeDrag(p.x, p.y, onMax);
        } else if (TypingAsked(event, p.x, p.y)) {
            // The release opens the typed entry.
        } else if (!GetMaxValue()) {
            ResetToDefault();
        } else {
            SavePosition(true);
            flags |= AbsoluteDrag;
            ZControlValue::Set01(PositionAt(p.x), true);
        }
        return 1;
    }
    case ZSystemEvent::MiddleButtonDown: {
        const ZPoint p = LocalPoint(event);
        BeginRelativeDrag(p.x, p.y, onMax);
        return 1;
    }
    case ZSystemEvent::MouseMove: {
        const ZPoint p = LocalPoint(event);
        if (flags & RelativeDrag) {
            RelativeDragMove(p.x, p.y, 1, onMax);
            return 1;
        }
        if (flags & AbsoluteDrag) {
            if (leftPressed)
                ZControlValue::Set01(PositionAt(p.x), false);
            else if (rightPressed && GetMaxValue())
                ZControlValue::Set01(PositionAt(p.x), true);
            return 1;
        }
        break;
    }
    case ZSystemEvent::LeftButtonUp: {
        if (!leftPressed) break;
        const ZPoint p = LocalPoint(event);
        if (flags & AbsoluteDrag)
            flags = uint8_t(flags & ~(RelativeDrag | AbsoluteDrag));
        else if (!(flags & RelativeDrag) && TypingAsked(event, p.x, p.y))
            EditAsText(false);
        flags = uint8_t(flags & ~RelativeDrag);
        return 1;
    }
    case ZSystemEvent::MiddleButtonUp:
        flags = uint8_t(flags & ~RelativeDrag);
        return 1;
    case ZSystemEvent::RightButtonUp: {
        if (!rightPressed || !GetMaxValue()) break;
        const ZPoint p = LocalPoint(event);
        const bool dragged = flags & (RelativeDrag | AbsoluteDrag);
        flags = uint8_t(flags & ~(RelativeDrag | AbsoluteDrag));
        if (!dragged && TypingAsked(event, p.x, p.y)) EditAsText(true);
        return 1;
    }
    case ZSystemEvent::MouseWheel:
        StepBy(4 * ZSystemEvent::GetWheelSteps(event.wheelDelta), onMax);
        return 1;
    case ZSystemEvent::KeyDown:
    case ZSystemEvent::KeyUp:
        if (int32_t r = HandleDragKeys(event, onMax, RelativeDrag | AbsoluteDrag)) return r;
        break;
    default:
        break;
    }
    return ZControlValue::OnEvent(event);
}

int32_t ZTracker::GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) {
    if ((flags & TypingEnabled) && ((GetMouseKeysState() & Shift) || IsInEntryArea(x, y))) return CursorLink;
    if (flags & RelativeDrag) return CursorHollow;
    if (flags & AbsoluteDrag) return CursorArrow;
    return ZControlValue::GetCursorAt(x, y, cursor);
}

void ZTracker::DescribeControl(ZXmlItem& item) {
    ZDescribeControlType(*this, item,
                         GetMaxValue() ? ZControlDescriptionKind::IntervalTracker
                                       : ZControlDescriptionKind::Tracker,
                         (flags & TypingEnabled) != 0);
}
