// The control's caption parts, help and layouts: caption content, caption buttons, the help button
// that is dropped when there is no help to show, the overlay control and clearing the layouts.

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/layout/ZLayout.h"

ZString ZControl::GetCaption() {
    ZWindowLock lock(this, false);
    return caption;
}

void ZControl::SetCaptionContent(const ZContentRef& content) {
    ZWindowLock lock(this, true);
    captionContent_ = content;
    captionContentMade_ = true;
}

// The control takes ownership: ClearCaptionButtons deletes the listed buttons, so the button must
// come from new and be listed once.
void ZControl::AddCaptionButton(ZCaptionButton* button) {
    ZWindowLock lock(this, true);
    captionButtonList_.push_back(button);
}

void ZControl::InsertCaptionButton(int32_t index, ZCaptionButton* button) {
    ZWindowLock lock(this, true);
    // Out of range positions go to the nearest end: with three buttons, -1 inserts first and 9
    // appends.
    index = std::clamp(index, 0, int32_t(captionButtonList_.size()));
    captionButtonList_.insert(captionButtonList_.begin() + index, button);
}

void ZControl::ClearCaptionButtons() {
    ZWindowLock lock(this, true);
    for (ZCaptionButton* button : captionButtonList_)
        delete button;
    captionButtonList_.clear();
}

void ZControl::SetHelp(const ZString& text) {
    ZWindowLock lock(this, true);
    help = text;
}

void ZControl::PruneHelpButton() {
    ZWindowLock lock(this, true);
    if (!help.IsEmpty() || HasDescription()) return;
    // With helpMarker set, help texts on caption buttons and children do not count; only the
    // control's own help or description keeps the help button. Without it, one visible caption
    // button or direct child with help is enough.
    if (!helpMarker) {
        for (ZCaptionButton* button : captionButtonList_)
            if (button->HasFlag(ZCaptionButton::Visible) && !button->GetHelp().IsEmpty()) return;
        for (ZControl* child : children_)
            if (child->visible && (child->helpMarker || !child->help.IsEmpty())) return;
    }
    captionButtons &= uint8_t(~HelpButton);
}

void ZControl::SetOverlayControl(ZControl* child) {
    ZWindowLock lock(this, true);
    if (child == overlayControl_) return;
    // The replaced overlay becomes a layout member again before the pointer to it is lost.
    if (overlayControl_) overlayControl_->layoutMember = true;
    overlayControl_ = child;
    if (child) child->layoutMember = true;
}

void ZControl::ClearLayouts() {
    ZWindowLock lock(this, true);
    // The list is emptied before the deletes, so layouts_ holds no dangling pointer while they
    // run.
    const std::vector<ZLayout*> layouts = std::move(layouts_);
    layouts_.clear();
    for (ZLayout* layout : layouts)
        delete layout;
}
