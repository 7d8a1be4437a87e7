/*
 * Steps a value from two repeating arrow buttons, the wheel or the Up and Down keys, and opens the
 * menu of steps on a click or Enter. Arrow clicks and keys meet in StepOnce, while the wheel makes
 * its own call because it may move several steps. Either way the value changes under the locks,
 * and display and notification follow only after a real change.
 */
#include "controls/value/ZSwitcher.h"

#include "controls/ZButton.h"
#include "controls/ZControlDescription.h"
#include "core/ZLock.h"
#include "gui/layout/ZLayout.h"
#include "values/ZValue.h"

namespace {
constexpr int32_t KeyEnter = 0x0D, KeyUp = 0x26, KeyDown = 0x28;
constexpr int32_t IconLeft = 0, IconRight = 1;

// A held button repeats its click. The two stand one above the other in the field's height, so
// each arrow takes its button's whole room: the style's content borders would leave it a dot.
ZRepeaterButton* ArrowButton(ZSwitcher* switcher, ZLayout* layout, const char* name, int32_t icon) {
    auto* button = new ZRepeaterButton(switcher, ZString(name));
    ZContentRef arrow(ZContentIcon{icon}, uint8_t(0));
    ZContentData& data = arrow.Detach();
    data.flags |= ZContentData::OwnBorders;
    data.borderX = data.borderY = 0;
    button->SetContentQuiet(arrow);
    button->controlType = 1;
    button->useParentHelp = true;
    layout->AddControl(button);
    return button;
}
} // namespace

ZSwitcher::ZSwitcher(ZControl* parent, const ZString& name, ZValue* v, bool ownsValue)
    : ZControlValue(parent, name, v, ownsValue) {
    controlType = 15;
    layoutRatioY = 0;
    auto* layout = new ZLayoutRight(this);
    up_ = ArrowButton(this, layout, "Up", IconRight);
    down_ = ArrowButton(this, layout, "Down", IconLeft);
    up_->onClick.AddHandler(this, &ZSwitcher::OnUpClick);
    down_->onClick.AddHandler(this, &ZSwitcher::OnDownClick);
    SetDefaultSize();
    if (GetValue()) Actualise();
}

// The inner block ends before Actualise and PostChange, so both locks taken here are released by
// the time the change is shown and announced. The window lock is taken before the value lock; keep
// that order, which the wheel branch shares.
void ZSwitcher::StepOnce(int32_t direction) {
    bool changed = false;
    {
        ZWindowLock lock(this, true);
        if (!GetValue()) return;
        ZSynchronizerGuard values(valueLock, -1);
        changed = GetValue()->Step(direction, 0);
    }
    if (changed) {
        Actualise();
        PostChange();
    }
}

// The parameter is ignored, which lets OnUp call this handler with null.
void ZSwitcher::OnUpClick(ZOnClickParams*) {
    StepOnce(+1);
}

void ZSwitcher::OnDownClick(ZOnClickParams*) {
    StepOnce(-1);
}

int32_t ZSwitcher::OnEvent(ZSystemEvent& event) {
    switch (event.type) {
    case ZSystemEvent::LeftButtonUp: {
        const ZPoint p = LocalPoint(event);
        const ZRect r = GetContentRect();
        // The edges count as inside. A release elsewhere, or on a value without steps, goes on to
        // the base class.
        const bool inside = p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
        if (!inside || !HasValuesMenu()) break;
        ShowValuesMenu();
        return 1;
    }
    case ZSystemEvent::MouseWheel: {
        bool changed = false;
        {
            ZWindowLock lock(this, true);
            // The wheel is consumed even without a value.
            if (!GetValue()) return 1;
            ZSynchronizerGuard values(valueLock, -1);
            // Wheel steps are applied in one call: 3 steps up give StepBy(3) and a single
            // PostChange, not three.
            changed = GetValue()->StepBy(ZSystemEvent::GetWheelSteps(event.wheelDelta));
        }
        if (changed) {
            Actualise();
            PostChange();
        }
        return 1;
    }
    case ZSystemEvent::KeyDown:
        if (event.key == KeyEnter) {
            if (!HasValuesMenu()) break;
            ShowValuesMenu();
            return 1;
        }
        if (event.key == KeyUp || event.key == KeyDown) {
            StepOnce(event.key == KeyUp ? +1 : -1);
            return 1;
        }
        break;
    case ZSystemEvent::KeyUp:
        if (event.key == KeyEnter) {
            if (!HasValuesMenu()) break;
            // The release is consumed under the same condition as the press, so the base class
            // does not see half of a handled keystroke.
            return 1;
        }
        if (event.key == KeyUp || event.key == KeyDown) return 1;
        break;
    default:
        break;
    }
    return ZControlValue::OnEvent(event);
}

int32_t ZSwitcher::GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) {
    if (IsStepped()) return CursorLink;
    return ZControlValue::GetCursorAt(x, y, cursor);
}

void ZSwitcher::DescribeControl(ZXmlItem& item) {
    ZDescribeControlType(*this, item, ZControlDescriptionKind::Switcher, (flags & TypingEnabled) != 0);
}
