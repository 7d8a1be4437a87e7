#include "gui/control/ZCaptionButton.h"

ZCaptionButton::ZCaptionButton(const ZString& helpText, bool checkable) : help_(helpText) {
    if (checkable) flags |= Checkable;
}

ZCaptionButton::~ZCaptionButton() = default;
