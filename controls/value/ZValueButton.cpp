/*
 * Turns mouse and key events into edits of a value, with the mode bits in flags deciding what a
 * click does. The constructor sets menu mode from the value's step count, OnEvent tests the bits
 * on press and release, and GetCursorAt picks the cursor from them. Events not used up here go on
 * to ZControlValue.
 */
#include "controls/value/ZValueButton.h"

#include "controls/ZControlDescription.h"
#include "values/ZValue.h"

ZValueButton::ZValueButton(ZControl* parent, const ZString& name, ZValue* v, bool ownsValue)
    : ZControlValue(parent, name, v, ownsValue) {
    controlType = 14;
    // No value counts as 0 steps, so menu mode stays off; 19 steps turn it on, 20 do not.
    const int32_t steps = v ? v->GetStepCount() : 0;
    flags = uint8_t(flags & ~(RelativeDrag | MenuMode));
    if (steps >= 1 && steps <= 19) flags |= MenuMode;
    showsHover = true;
    layoutRatioY = 0;
    SetDefaultSize();
    if (GetValue()) Actualise();
}

int32_t ZValueButton::OnEvent(ZSystemEvent& event) {
    const bool shiftTyping = (flags & TypingEnabled) && (event.state & Shift);
    // Ctrl suspends cycling: a right click then resets the value, and a left click goes on to the
    // menu or typing.
    const bool cycling = (flags & Cycling) && !(event.state & Ctrl);
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown:
        // Takes the press without starting a drag; the action waits for the release.
        if ((flags & (MenuMode | Cycling)) || shiftTyping) return 1;
        [[fallthrough]];
    case ZSystemEvent::MiddleButtonDown: {
        const ZPoint p = LocalPoint(event);
        BeginRelativeDrag(p.x, p.y, false);
        return 1;
    }
    case ZSystemEvent::RightButtonDown:
        if (cycling)
            CycleStep(-1);
        else
            ResetToDefault();
        return 1;
    case ZSystemEvent::LeftButtonUp:
        if (!leftPressed) break;
        // A release that ends a drag does not also step, open the menu or type.
        if (flags & RelativeDrag) {
            flags = uint8_t(flags & ~RelativeDrag);
        } else if (cycling) {
            CycleStep(+1);
        } else if (flags & MenuMode) {
            if (HasValuesMenu()) ShowValuesMenu();
        } else if (shiftTyping) {
            EditAsText(false);
        }
        return 1;
    case ZSystemEvent::MiddleButtonUp:
        flags = uint8_t(flags & ~RelativeDrag);
        return 1;
    case ZSystemEvent::LeftButtonDoubleClick:
        if (!(flags & TypingEnabled)) break;
        EditAsText(false);
        return 1;
    case ZSystemEvent::MouseMove:
    case ZSystemEvent::MouseWheel:
        return HandleDialEvent(event, false);
    case ZSystemEvent::KeyDown:
    case ZSystemEvent::KeyUp:
        if (int32_t r = HandleValueKeys(event, false)) return r;
        break;
    default:
        break;
    }
    return ZControlValue::OnEvent(event);
}

int32_t ZValueButton::GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) {
    if (flags & (MenuMode | Cycling)) return CursorLink;
    return DialCursor((GetMouseKeysState() & Shift) != 0);
}

void ZValueButton::DescribeControl(ZXmlItem& item) {
    ZDescribeControlType(*this, item, ZControlDescriptionKind::ValueButton, (flags & TypingEnabled) != 0);
}
