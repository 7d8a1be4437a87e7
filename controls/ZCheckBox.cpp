/*
 * Keeps the state of a check box, toggles it on a left press or Enter, and holds grouped boxes to
 * one choice. The state is read and written through target_, which points to the box's own
 * variable or an outside one; checkState is the copy used for painting. Toggle, SetCheckState and
 * markup go through BindState, which repaints and calls the group's Select. Select writes the
 * boxes directly and not through BindState, so the two do not call each other in circles.
 */
#include "controls/ZCheckBox.h"

#include <algorithm>

#include "controls/ZMarkupNumbers.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "gui/control/ZStyle.h"
#include "gui/control/ZSystemEvent.h"
#include "io/ZXmlItem.h"

namespace {

constexpr int32_t CheckBoxIconSize = 18; // the style metric "checkboxiconsize"
constexpr int32_t EnterKey = 13;

ZCheckBoxState Corrected(int32_t state) {
    return ZCheckBoxState(state > 2 ? 2 : (state < 0 ? 0 : state));
}

} // namespace

ZCheckBox::ZCheckBox(ZControl* parent, const ZString& name, const ZContentRef& content,
                     const ZBoundValue<ZCheckBoxState>& state)
    : ZControlContent(parent, name) {
    if (content.Get()) SetContentQuiet(content);
    if (state.IsBound())
        target_ = state.target;
    else if (state.assigned)
        own_ = state.copy;
    *target_ = Corrected(*target_);
    // Taken after the correction, which also writes into a bound outside variable: one that holds
    // 7 is changed to 2, and 2 becomes the default.
    defaultState = *target_;
    checkState = *target_;
    Refresh();
    controlType = TypeCheckBox;
    showsHover = true;
    layoutRatioY = 0;
    SetDefaultSize();
}

ZCheckBox::~ZCheckBox() {
    if (group_) group_->Remove(this);
}

ZCheckBoxState ZCheckBox::GetCheckState() {
    ZWindowLock lock(this, false);
    return *target_;
}

void ZCheckBox::BindState(const ZBoundValue<ZCheckBoxState>& holder) {
    ZWindowLock lock(this, true);
    bool moved = false;
    if (holder.IsBound()) {
        moved = target_ != holder.target;
        target_ = holder.target;
        changed_ = true;
    } else if (holder.assigned) {
        // The value goes into the variable in use, so a box bound to an outside one stays bound
        // and changes it.
        moved = *target_ != holder.copy;
        *target_ = holder.copy;
        changed_ = true;
    } else {
        moved = target_ != &own_;
        target_ = &own_;
    }
    checkState = *target_;
    if (!moved) return;
    Invalidate();
    // Select turns this box on whatever was just written. A click on the selected two-state box
    // writes 0 above, Select puts 1 back, and so a radio choice cannot be clicked off.
    if (group_) group_->Select(this);
}

void ZCheckBox::Toggle(int32_t, int32_t) {
    ZWindowLock lock(this, true);
    const int32_t state = *target_;
    // Three states cycle 0, 1, 2, 0; with two, a grayed box (2) goes to off, not on.
    const ZCheckBoxState next = options & ThreeState ? ZCheckBoxState((state + 1) % 3)
                                                     : (state == ZCheckBoxOff ? ZCheckBoxOn : ZCheckBoxOff);
    BindState(ZBoundValue<ZCheckBoxState>(next));
    PostChange();
}

ZBitmap* ZCheckBox::GetStateImage(int32_t state, uint8_t& option) {
    ZWindowLock lock(this, false);
    if (state < 0 || state > 2) ZThrow(ZString("Invalid checkbox state to get image to."), 0);
    option = pictureOptions[state];
    return pictures[state];
}

void ZCheckBox::SetStateImage(int32_t state, ZBitmap* image, uint8_t option) {
    if (state < 0 || state > 2) return;
    {
        ZWindowLock lock(this, true);
        pictures[state] = image;
        pictureOptions[state] = option;
    }
    Invalidate();
}

void ZCheckBox::GetContentSize(int32_t& width, int32_t& height) {
    ZControlContent::GetContentSize(width, height);
    // The constant 18 selects the metric and is not itself a width; without a style only the
    // content's size counts.
    if (ZStyle* style = GetStyle()) width += style->GetMetric(CheckBoxIconSize);
}

void ZCheckBox::Paint(ZDrawerToZBitmap& drawer) {
    // An outside variable can change without a call to BindState, so the state is read again
    // before painting.
    checkState = GetCheckState();
    ZControlContent::Paint(drawer);
}

int32_t ZCheckBox::OnEvent(ZSystemEvent& event) {
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown: {
        ZWindowLock lock(this, true);
        if (IsPointInside(event.x, event.y)) Toggle(event.x, event.y);
        return 1;
    }
    case ZSystemEvent::KeyDown:
        if (event.key != EnterKey) break;
        Toggle(event.x, event.y);
        return 1;
    case ZSystemEvent::KeyUp:
        // Taken here so that it does not reach the window's default button, which clicks on
        // Enter's release even if it never saw the press.
        if (event.key == EnterKey) return 1;
        break;
    default:
        break;
    }
    return ZControlContent::OnEvent(event);
}

int32_t ZCheckBox::GetCursorAt(int32_t, int32_t, ZCursor*&) {
    return 4; // link
}

void ZCheckBox::LoadFromXml(ZXmlItem& item) {
    ZControlContent::LoadFromXml(item);
    int32_t v = 0;
    if (ZReadItemInt(item, "threestate", v)) {
        {
            ZWindowLock lock(this, true);
            options = uint8_t(v ? options | ThreeState : options & ~ThreeState);
        }
        Refresh();
    }
    if (ZReadItemInt(item, "default", v)) defaultState = Corrected(v);
    // A state outside 0..2 from markup is brought into range as the constructor does.
    if (ZReadItemInt(item, "check", v)) BindState(ZBoundValue<ZCheckBoxState>(Corrected(v)));
}

void ZRadioGroup::Add(ZCheckBox* box) {
    // If the box stayed in the old group's list, both groups would switch it, and its destructor
    // would leave only the new one.
    if (box->group_ && box->group_ != this) box->group_->Remove(box);
    boxes_.push_back(box);
    box->group_ = this;
    // Adding three boxes that are off, on and on selects the second and switches the third off.
    if (selected_) {
        *box->target_ = ZCheckBoxOff;
        box->checkState = ZCheckBoxOff;
        box->changed_ = true;
    } else if (*box->target_ == ZCheckBoxOn) {
        selected_ = box;
    }
}

ZRadioGroup::~ZRadioGroup() {
    // Boxes may outlive the group; their BindState and destructor would otherwise call into a
    // destroyed one.
    for (ZCheckBox* b : boxes_)
        b->group_ = nullptr;
}

void ZRadioGroup::Remove(ZCheckBox* box) {
    boxes_.erase(std::remove(boxes_.begin(), boxes_.end(), box), boxes_.end());
    if (box->group_ == this) box->group_ = nullptr;
    // With the selection empty, the next box added in the on state can become it; the remaining
    // boxes are left as they are.
    if (selected_ == box) selected_ = nullptr;
}

void ZRadioGroup::Select(ZCheckBox* box) {
    for (ZCheckBox* b : boxes_) {
        const ZCheckBoxState want = b == box ? ZCheckBoxOn : ZCheckBoxOff;
        if (*b->target_ == want) continue;
        *b->target_ = want;
        b->checkState = want;
        b->changed_ = true;
        b->Invalidate();
    }
    selected_ = box;
}

ZCheckBoxWithInfo::ZCheckBoxWithInfo(ZControl* parent, const ZString& name, const ZString& title,
                                     const ZString& description, const ZBoundValue<ZCheckBoxState>& state)
    : ZCheckBox(parent, name, ZContentRef(ZString(), 24), state) {
    const ZString text = ZFormat("<b>{0}</b><p>{1}").Arg(title).Arg(description).ToString();
    ZContentRef content;
    content.Detach().SetSTML(text);
    // Set once, before the content is handed over: ZCheckBox does not override AdjustContent to
    // centre it as ZButton does.
    content.Detach().alignment = 1; // "left,center"
    SetContentQuiet(content);
}
