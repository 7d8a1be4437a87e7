#include "gui/control/ZCaptionButton.h"

ZCaptionButton::ZCaptionButton(const ZString& helpText, const ZContentRef& content, bool checkable,
                               const ZBoundValue<bool>& checked)
    : content_(content), checked_(ZBoundValue<bool>::Embed(checked)), help_(helpText) {
    if (checkable) flags |= Checkable;
}

ZCaptionButton::~ZCaptionButton() = default;

void ZCaptionButton::SetCheckedContent(const ZContentRef& content) {
    checkedContent_ = content;
    flags |= HasCheckedContent;
}
