/*
 * Turns mouse and Enter events into clicks and keeps the switched state, second content, flat look
 * and saved state of a button. OnEvent handles the left button itself and passes Enter to
 * OnUnhandledEvent, which also serves the window's default button. Both update a held bit in
 * options and call a press or release hook, and the hook decides whether to call Click. Click
 * flips the state, posts onClick and may end the modal run. The switched state lives in a shared
 * group integer or in the bool behind switchedTarget_. The repeater reuses this path but clicks
 * from its press hooks and a timer.
 */
#include "controls/ZButton.h"

#include "controls/ZMarkupNumbers.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZTranslate.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/control/ZSystemEvent.h"
#include "io/ZXmlItem.h"
#include "values/ZEnumNames.h"

namespace {

constexpr int32_t EnterKey = 13;

struct StandardButton {
    const char* text;
    int32_t icon;
    int32_t modalValue;
};
// Indexed by ZButton::Kind, so the order must follow that enum: kind 3 gives "Yes", icon 29, modal
// value 3. Cancel and Close share value 2, so the modal result cannot tell them apart; Process has
// 0, so its click leaves the modal run going.
const StandardButton StandardButtons[] = {
    {"Ok", 29, 1}, {"Cancel", 28, 2}, {"Close", 28, 2}, {"Yes", 29, 3}, {"No", 28, 4}, {"Process", 38, 0},
};

} // namespace

ZButton::ZButton(ZControl* parent, const ZString& name, const ZContentRef& content)
    : ZControlContent(parent, name) {
    controlType = TypeButton;
    showsHover = true;
    if (content.Get()) SetContentQuiet(content);
    SetDefaultSize();
}

ZButton::ZButton(ZControl* parent, const ZString& name, int32_t kind) : ZButton(parent, name) {
    if (kind < 0 || kind >= int32_t(std::size(StandardButtons))) return;
    const StandardButton& b = StandardButtons[kind];
    SetContentQuiet(ZContentRef(ZTranslate(ZString(b.text)), ZContentIcon{b.icon}, ZContentData::ImageLeft));
    modalValue = b.modalValue;
}

ZButton::~ZButton() {
    // The group's links pass over a button that goes: in a ring the one before it takes its
    // successor; in a chain a sibling that pointed at it does.
    ZButton* const next = nextInGroup_ == this ? nullptr : nextInGroup_;
    // Avoids a link to itself: in a ring of two, A and B, B is both the predecessor and the
    // successor of A, so when A goes B gets null.
    auto skip = [&](ZButton* before) { before->nextInGroup_ = next == before ? nullptr : next; };
    for (ZButton* b = next; b && b != this; b = b->nextInGroup_)
        if (b->nextInGroup_ == this) {
            skip(b);
            break;
        }
    // Links run one way, so the walk above finds the predecessor only in a ring. In a chain A, B,
    // C, the end of B reaches A through the parent's children and links it to C.
    if (ZControl* parent = GetParent())
        for (ZControl* sibling : parent->GetChildren())
            if (sibling != this)
                if (auto* b = dynamic_cast<ZButton*>(sibling); b && b->nextInGroup_ == this) skip(b);
    nextInGroup_ = nullptr;
}

void ZButton::AdjustContent(ZContentRef& content) {
    content.Detach().alignment = 0; // "center,center"
}

// --- Switching ---

bool ZButton::GetSwitched() {
    ZWindowLock lock(this, false);
    if (group_) return *group_ == switchedValue_;
    return ZRelaxedLoad(*switchedTarget_);
}

void ZButton::SetSwitched(bool on) {
    ZWindowLock lock(this, false);
    if (group_) {
        if (*group_ != switchedValue_) {
            // The old value is read before the store because it tells which button to repaint:
            // with the group at 1 and this button standing for 2, siblings with value 1 are
            // invalidated, then the group becomes 2. Siblings are found through nextInGroup_;
            // sharing the integer alone does not get them repainted.
            const int32_t old = *group_;
            for (ZButton* b = nextInGroup_; b && b != this; b = b->nextInGroup_)
                if (b->switchedValue_ == old) b->Invalidate();
            *group_ = switchedValue_;
            Invalidate();
        } else if (options & Unswitchable) {
            *group_ = unswitchedValue_;
            Invalidate();
        }
        return;
    }
    // A bound bool may be read by another thread without a lock (the plug-in's bypass flag, read
    // by the audio thread): one indivisible access each.
    if (ZRelaxedLoad(*switchedTarget_) == on) return;
    ZRelaxedStore(*switchedTarget_, on);
    switchedChanged_ = true;
    Invalidate();
}

// A bound holder redirects switchedTarget_; an assigned one copies its value into the bool in use,
// which may still be an outside one; an empty one returns to switched_ without taking over the
// outside value.
void ZButton::BindSwitched(const ZBoundValue<bool>& holder) {
    ZWindowLock lock(this, true);
    if (holder.IsBound()) {
        const bool moved = switchedTarget_ != holder.target;
        switchedTarget_ = holder.target;
        switchedChanged_ = true;
        if (moved) Invalidate();
    } else if (holder.assigned) {
        switchedChanged_ = true;
        if (*switchedTarget_ != holder.copy) {
            *switchedTarget_ = holder.copy;
            Invalidate();
        }
    } else if (switchedTarget_ != &switched_) {
        switchedTarget_ = &switched_;
        Invalidate();
    }
}

// Only the address is kept, so the integer must live as long as the button uses it. Null returns
// the button to its bool.
void ZButton::SetGroup(int32_t* group) {
    {
        ZWindowLock lock(this, true);
        group_ = group;
    }
    Invalidate();
}

void ZButton::SetSwitchedValue(int32_t value) {
    {
        ZWindowLock lock(this, true);
        switchedValue_ = value;
    }
    Invalidate();
}

// The value has to differ from the switched values in the group: with the default -1 and buttons
// for 0 and 1, switching off leaves none selected.
void ZButton::SetUnswitchedValue(int32_t value) {
    {
        ZWindowLock lock(this, true);
        unswitchedValue_ = value;
    }
    Invalidate();
}

// --- Contents ---

void ZButton::SetSwitchedContent(const ZContentRef& content) {
    {
        // The window lock comes before the content lock, as in GetContent; the opposite order in
        // one of them could deadlock two threads.
        ZWindowLock window(this, true);
        std::lock_guard<std::recursive_mutex> hold(GetContentLock());
        switchedContent_ = content;
        AdjustContent(switchedContent_);
        options |= ShowSwitchedContent;
    }
    Invalidate();
}

void ZButton::ClearSwitchedContent() {
    {
        ZWindowLock window(this, true);
        options &= uint8_t(~ShowSwitchedContent);
    }
    Invalidate();
}

ZContentRef ZButton::GetContent() const {
    ZWindowLock window(const_cast<ZButton*>(this), false);
    std::lock_guard<std::recursive_mutex> hold(GetContentLock());
    // The content follows the button's own bool, not its group's selection.
    if ((options & ShowSwitchedContent) && *switchedTarget_) return switchedContent_;
    return ZControlContent::GetContent();
}

// --- Clicking and input ---

void ZButton::Click(int32_t x, int32_t y) {
    // The new state is in place before onClick is posted, and the modal run ends last. For a
    // grouped button the negated value passed here has no effect, since SetSwitched decides from
    // the group.
    if (options & Switchable) {
        SetSwitched(!GetSwitched());
        PostChange();
    }
    ZOnClickParams params;
    params.sender = this;
    params.x = x;
    params.y = y;
    onClick.Post(&ZGlobalEventProcessor, params);
    if (modalValue != 0) GetWindow()->EndModal(modalValue);
}

void ZButton::OnMouseUp(int32_t x, int32_t y) {
    if (IsPointInside(x, y)) Click(x, y);
}

void ZButton::OnKeyUp(int32_t x, int32_t y) {
    Click(x, y);
}

int32_t ZButton::OnEvent(ZSystemEvent& event) {
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown: {
        ZWindowLock lock(this, true);
        // Set before the hook, because ZRepeaterButton::StartRepeat reads both held bits to see
        // whether the other input already holds the button.
        options |= HeldByMouse;
        Invalidate();
        OnMouseDown(event.x, event.y);
        return 1;
    }
    case ZSystemEvent::LeftButtonUp: {
        ZWindowLock lock(this, true);
        // Cleared wherever the release happens: outside the button the pressed look still ends,
        // but ZButton::OnMouseUp does not click.
        options &= uint8_t(~HeldByMouse);
        Invalidate();
        OnMouseUp(event.x, event.y);
        return 1;
    }
    case ZSystemEvent::KeyDown:
    case ZSystemEvent::KeyUp:
        if (event.key == EnterKey) return OnUnhandledEvent(event);
        break;
    case ZSystemEvent::MouseLeave:
        // The window dropped the press (its capture went elsewhere): no release will come, so
        // the button is no longer held; nothing clicks.
        if (options & HeldByMouse) {
            ZWindowLock lock(this, true);
            options &= uint8_t(~HeldByMouse);
            Invalidate();
        }
        break;
    default:
        break;
    }
    return ZControlContent::OnEvent(event);
}

int32_t ZButton::OnUnhandledEvent(ZSystemEvent& event) {
    if (event.key != EnterKey || (event.type != ZSystemEvent::KeyDown && event.type != ZSystemEvent::KeyUp))
        return ZControlContent::OnUnhandledEvent(event);
    // A disabled or hidden button answers Enter no more than it answers the mouse (a press it
    // took before is let go).
    if (!visible || !IsEffectivelyEnabled()) {
        if (event.type == ZSystemEvent::KeyUp && (options & HeldByKey)) {
            ZWindowLock lock(this, true);
            options &= uint8_t(~HeldByKey);
            Invalidate();
        }
        return ZControlContent::OnUnhandledEvent(event);
    }
    ZWindowLock lock(this, true);
    if (event.type == ZSystemEvent::KeyDown) {
        options |= HeldByKey;
        Invalidate();
        OnKeyDown(event.x, event.y);
        return 1;
    }
    if (options & HeldByKey) {
        options &= uint8_t(~HeldByKey);
        Invalidate();
    }
    // Enter's release clicks whether or not the press was seen here.
    OnKeyUp(event.x, event.y);
    return 1;
}

int32_t ZButton::GetCursorAt(int32_t, int32_t, ZCursor*&) {
    return 4; // link
}

uint8_t ZButton::GetState() {
    // GetSwitched takes the window lock again inside this one, so the same thread must be able to
    // nest it; LoadFromXml and SaveState rely on that too.
    ZWindowLock lock(this, false);
    uint8_t state = ZControlContent::GetState();
    if (GetSwitched() || (options & (HeldByMouse | HeldByKey)))
        state |= 8;
    else
        state &= uint8_t(~8);
    return state;
}

// --- Painting ---

void ZButton::Paint(ZDrawerToZBitmap& drawer) {
    if (controlType != TypeFlat) {
        ZControlContent::Paint(drawer);
        return;
    }
    if (options & FlatNone) return;
    const uint8_t state = GetState();
    const bool clicked = (state & 8) != 0;
    ZSetTemporaryInversion(this, clicked);
    ZColor color = drawer.GetColor(flatColorIndex);
    if (clicked) {
        color.r = uint8_t(255 - color.r);
        color.g = uint8_t(255 - color.g);
        color.b = uint8_t(255 - color.b);
        // The added 230 makes full alpha come out exact: (255 * 230 + 230) / 256 = 230. In the
        // same way the branches below turn 255 into 30 and 10.
        color.a = uint8_t((color.a * 230 + 230) / 256);
    } else if (state & 4) {
        color.a = uint8_t((color.a * 30 + 30) / 256);
    } else if (options & FlatFaint) {
        color.a = uint8_t((color.a * 10 + 10) / 256);
    } else {
        return;
    }
    // With the + 1 a fill alpha of 255 would pass the content alpha through unchanged. A fill
    // alpha of 230 gives 230 at content alpha 255 and 115 at 128.
    color.a = uint8_t(drawer.GetContentAlpha() * (color.a + 1) / 256);
    const ZRect r = GetRect();
    drawer.FillRectangle({0, 0, r.right - r.left, r.bottom - r.top}, color, ZColorOp::Alphablend);
}

// --- Markup and state ---

void ZButton::LoadFromXml(ZXmlItem& item) {
    ZControlContent::LoadFromXml(item);
    ZWindowLock lock(this, true);
    int32_t v = 0;
    if (ZReadItemInt(item, "switchable", v))
        options = uint8_t(v ? options | Switchable : options & ~Switchable);
    if (ZReadItemInt(item, "unswitchable", v))
        options = uint8_t(v ? options | Unswitchable : options & ~Unswitchable);
    if (ZReadItemInt(item, "switched", v)) SetSwitched(v != 0);
    if (ZReadItemInt(item, "switchedvalue", v)) SetSwitchedValue(v);
    if (ZReadItemInt(item, "unswitchedvalue", v)) SetUnswitchedValue(v);
    const ZString modal("modalvalue");
    if (item.HasAttribute(modal))
        modalValue = ZEnumNameTable<ZModalValue>::Find(item.GetAttribute(modal, ZString()));
    if (ZReadItemInt(item, "showbackground", v)) SetControlType(v ? TypeButton : TypeFlat);
    // An attribute with an empty name, which no markup item can carry, would make the button a
    // default one.
    if (ZReadItemInt(item, "", v) && v) MakeDefault();
}

bool ZButton::SaveState(ZXmlItem& item) {
    ZWindowLock lock(this, false);
    ZControlContent::SaveState(item);
    if (group_ || (options & Switchable))
        item.SetAttribute(ZString("switched"), int32_t(GetSwitched() ? 1 : 0));
    return true;
}

void ZButton::LoadState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    ZControlContent::LoadState(item);
    int32_t v = 0;
    if (group_) {
        if (ZReadItemInt(item, "switched", v) && v) SetSwitched(true);
    } else if (options & Switchable) {
        // The current state is the fallback for a saved item without "switched"; SetSwitched then
        // finds no difference and returns early.
        v = GetSwitched() ? 1 : 0;
        ZReadItemInt(item, "switched", v);
        SetSwitched(v != 0);
    }
}

// --- Repeater ---

ZRepeaterButton::ZRepeaterButton(ZControl* parent, const ZString& name, const ZContentRef& content)
    : ZButton(parent, name, content) {}

// The bit of the new press is already set here, so both bits on means that the other input was
// holding first. Its repeat carries on without an extra click or a reset period.
void ZRepeaterButton::StartRepeat(int32_t x, int32_t y) {
    if ((options & (HeldByMouse | HeldByKey)) == (HeldByMouse | HeldByKey)) return;
    Click(x, y);
    period_ = initialPeriod;
    StartTimer(period_);
}

void ZRepeaterButton::StopRepeat() {
    if ((options & (HeldByMouse | HeldByKey)) == (HeldByMouse | HeldByKey)) return;
    StopTimer();
}

int32_t ZRepeaterButton::OnEvent(ZSystemEvent& event) {
    // Read before the base call, which clears the bit on MouseLeave; afterwards nothing would show
    // that a press was lost.
    const bool heldByMouse = (options & HeldByMouse) != 0;
    const int32_t handled = ZButton::OnEvent(event);
    // A lost press stops the repeat, unless Enter still holds the button.
    if (event.type == ZSystemEvent::MouseLeave && heldByMouse && !(options & (HeldByMouse | HeldByKey)))
        StopTimer();
    return handled;
}

void ZRepeaterButton::OnTimer() {
    ZWindowLock lock(this, true);
    const ZPoint p = GetCursorPosition();
    Click(p.x, p.y);
    // The period shrinks by a tenth and is truncated: 200, 180, 162, 145 and so on. At the minimum
    // of 40 the product 36 is raised to 40 again.
    period_ = int32_t(period_ * 0.9);
    if (period_ < minimumPeriod) period_ = minimumPeriod;
    StartTimer(period_);
}
