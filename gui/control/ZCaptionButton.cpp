/*
 * Keeps a caption button's checked state in an outside flag or its own, restores it from saved
 * state and carries clicks from the made control back to the caption button. The control is traced
 * through ControlTag, and the state is updated before onClick fires, so handlers already read the
 * new value.
 */
#include "gui/control/ZCaptionButton.h"

#include "gui/ZControl.h"
#include "io/ZXmlItem.h"

ZCaptionButton::ZCaptionButton(const ZString& helpText, const ZContentRef& content, bool checkable,
                               bool* checked)
    : content_(content), checked_(checked ? checked : &ownChecked_), help_(helpText) {
    if (checkable) flags |= Checkable;
}

ZCaptionButton::~ZCaptionButton() = default;

void ZCaptionButton::SetCheckedContent(const ZContentRef& content) {
    checkedContent_ = content;
    flags |= HasCheckedContent;
}

void ZCaptionButton::LoadState(ZXmlItem& item) {
    if (!HasFlag(Checkable)) return;
    const bool current = IsChecked();
    const ZString text = item.GetAttribute(name, ZString(current ? "1" : "0"));
    const uint8_t loaded = uint8_t(ZString::ToInt64(text, 10));
    // Set even when the key was missing or the loaded value equals the current one.
    checkedChanged = 1;
    if (loaded != uint8_t(current)) SetChecked(loaded != 0);
}

void ZCaptionButton::OnControlClicked(ZControl* control, bool controlChecked) {
    if (!control) return;
    auto* button = reinterpret_cast<ZCaptionButton*>(control->GetSystemData().Lookup(ControlTag));
    if (!button) return;
    button->clicked = 1;
    if (button->IsChecked() != controlChecked) button->SetChecked(controlChecked);
    ZOnItemParams<ZCaptionButton*> params;
    params.sender = control;
    params.item = button;
    button->onClick.Call(params);
}
