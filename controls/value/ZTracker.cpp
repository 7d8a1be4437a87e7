/*
 * Edits one value, or an interval of two, by dragging along a track, by relative dragging, wheel,
 * keys or typed entry. A button press saves the position and may set a drag flag; moves act on
 * that flag, and the release clears it or opens the typed entry. Changes go through the base
 * class, whose Actualise calls OnShown to refresh the positions kept for display. The style
 * supplies the geometry, mapping pointer positions to values and placing the entry area. Trackers
 * can also form a group that agrees on one width for their value texts.
 */
#include "controls/ZTracker.h"

#include <algorithm>

#include "controls/ZControlDescription.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZFont.h"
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
    // Repeated here because the base constructor's Actualise runs before this class's OnShown can
    // be called.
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

// The result need not be limited here, since the base Set01 clamps it to 0..1; a pointer beyond
// the track's end therefore gives the end value.
double ZTracker::PositionAt(int32_t x) {
    ZStyle* style = GetStyle();
    return style ? style->TrackerPositionToValue(this, x) : 0;
}

namespace {

// The text of the value at the sampled position that measures widest in the record's font.
ZString WidestSample(const ZValue& v, ZContentData& probe, const ZContentRef& handle, ZDrawer& drawer) {
    ZString best;
    // Starting below zero lets even an empty text of width 0 count as a first candidate.
    int32_t bestWidth = -1;
    auto consider = [&](const ZContentRef& shown) {
        const ZContentData* data = shown.Get();
        if (!data) return;
        // Only the text is taken over, so each candidate is measured with the probe's own font and
        // borders.
        probe.text = data->text;
        const int32_t width = probe.Measure(handle, drawer).x;
        if (width > bestWidth) {
            bestWidth = width;
            best = data->text;
        }
    };
    const int32_t steps = v.GetStepCount();
    // Up to 200 steps are measured one by one, which is exact; longer or stepless values are
    // sampled instead to bound the work.
    if (steps > 0 && steps <= 200) {
        for (int32_t i = 0; i < steps; ++i)
            consider(v.GetStepContent(i));
    } else {
        // This gives 41 positions, both ends included: 0, 0.025, 0.05 and so on up to 1.
        constexpr int32_t samples = 40;
        for (int32_t i = 0; i <= samples; ++i)
            consider(v.GetDisplayContentAt01(double(i) / samples));
    }
    // The current text may lie between two samples, so it is measured as well.
    consider(v.GetDisplayContent());
    return best;
}

} // namespace

ZTracker::~ZTracker() {
    // The group holds plain pointers, so a tracker must leave it before it dies, or the others
    // would measure a deleted one.
    if (valueGroup_) {
        auto& members = *valueGroup_;
        members.erase(std::remove(members.begin(), members.end(), this), members.end());
    }
}

// Puts the trackers into a new group, taking each out of its former one first. Null entries are
// skipped, and a tracker listed twice is removed and added again, so it appears once. Members of
// an old group that are not listed stay together there.
void ZTracker::ShareValueWidth(const std::vector<ZTracker*>& trackers) {
    auto group = std::make_shared<std::vector<ZTracker*>>();
    for (ZTracker* t : trackers) {
        if (!t) continue;
        if (t->valueGroup_) {
            auto& old = *t->valueGroup_;
            old.erase(std::remove(old.begin(), old.end(), t), old.end());
        }
        t->valueGroup_ = group;
        group->push_back(t);
    }
}

int32_t ZTracker::GetWidestValueTextWidth(ZDrawer& drawer) {
    if (!valueGroup_) return GetOwnWidestValueTextWidth(drawer);
    int32_t widest = 0;
    // Own widths of 30, 52 and 41 make each member answer 52.
    for (ZTracker* t : *valueGroup_)
        widest = std::max(widest, t->GetOwnWidestValueTextWidth(drawer));
    return widest;
}

int32_t ZTracker::GetOwnWidestValueTextWidth(ZDrawer& drawer) {
    ZValue* v = GetValue();
    if (!v) return 0;
    ZValue* m = GetMaxValue();
    ZContentRef handle = GetContent();
    ZContentData& probe = handle.Detach();
    // The control's font stands for the style's fonts: a new style gives new fonts, and a new
    // size may give the same fonts at new heights.
    ZFont* font = drawer.GetFont(probe.font >= 0 ? probe.font : fontIndex);
    const int32_t height = font ? font->GetLineHeight() : 0;
    // Sampling can measure hundreds of texts, so the width is kept until a value pointer, the font
    // or its line height differs.
    if (widest_.value == v && widest_.maxValue == m && widest_.font == font && widest_.fontHeight == height)
        return widest_.width;
    ZString text = WidestSample(*v, probe, handle, drawer);
    // The two widest texts are joined as the interval is shown, so the width holds even when both
    // ends are at their longest together.
    if (m) text = text + " .. " + WidestSample(*m, probe, handle, drawer);
    probe.text = text;
    widest_ = {v, m, font, height, probe.Measure(handle, drawer).x};
    return widest_.width;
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
        // Saved before anything moves, so that Escape or Backspace can bring this position back
        // during the drag.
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
            // This drag moves the maximum value even without Alt, so the position saved above,
            // which follows Alt, is replaced by the maximum's.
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
            // The pressed button, not Alt, picks the end of the interval that follows an absolute
            // drag: left the value, right the maximum.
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
        // Typed entry opens only when no drag was running, so letting go over the entry area after
        // a drag does not open the prompt.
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
        // Read before the flags are cleared, as the test below needs to know whether a drag has
        // just ended.
        const bool dragged = flags & (RelativeDrag | AbsoluteDrag);
        flags = uint8_t(flags & ~(RelativeDrag | AbsoluteDrag));
        if (!dragged && TypingAsked(event, p.x, p.y)) EditAsText(true);
        return 1;
    }
    case ZSystemEvent::MouseWheel:
        // The wheel moves four value steps for each wheel step: 2 become 8, -1 becomes -4.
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
    // The same test as TypingAsked, but with the live key state, as there is no event here. It
    // comes first, so the typing pointer wins over the drag pointers.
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
