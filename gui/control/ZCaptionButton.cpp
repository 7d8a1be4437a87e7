#include "gui/control/ZCaptionButton.h"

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
