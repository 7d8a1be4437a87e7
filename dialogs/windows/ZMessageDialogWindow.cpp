#include "dialogs/windows/ZMessageDialogWindow.h"

#include <algorithm>

#include "controls/ZButton.h"
#include "controls/ZStatic.h"
#include "core/ZTranslate.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "gui/layout/ZLayout.h"

ZMessageDialogWindow::ZMessageDialogWindow(ZControl* parent, const ZString& caption,
                                           const ZContentRef& message, const ZContentRef& icon,
                                           int32_t buttonCount, int32_t defaultButton)
    : ZControl() {
    ZRect area{0, 0, -1, -1};
    ZControl::GetWorkArea(area, parent);
    if (parent) TakeStyleFrom(parent->GetWindow());
    SetUpWindow(parent, caption, 0, {0, 0}, {std::max((area.right - area.left + 1) / 4, 1), 1}, false);
    resizableX = resizableY = false;
    autoSaveState = false;
    autoDetectMinimalSize = false;
    // Clicking into another window leaves the box open.
    closeOnDeactivation = false;
    // The box's size is worked out from its layouts at its first layout.
    sizesAdapted = false;
    SetCaptionButtons(0);

    image = new ZStatic(this, ZString("Image"), icon, false);

    // The box's own copy: a plain one-line message wraps, and every message is centred.
    ZContentRef shown = message;
    ZContentData& data = shown.Detach();
    data.alignment = 0;
    if (data.textFlags == 24) data.textFlags = 8;
    info = new ZStatic(this, ZString("Info"), shown);
    info->plasticAdaptSize = true;
    info->layoutRatioX = info->layoutRatioY = 100;
    info->layoutBorderX = info->layoutBorderY = 10;
    SetOverlayControl(info);

    auto* bottom = new ZLayoutBottom(this);
    buttonCount_ = std::clamp(buttonCount, 0, MaxButtons);
    for (int32_t i = 0; i < buttonCount_; ++i) {
        auto* button = new ZButton(this, ZString("Button") + ZString::FromInt64(i));
        button->SetContentQuiet(ZContentRef(ZString(), 24));
        button->modalValue = ModalOk;
        bottom->AddControl(button);
        buttons_[i] = button;
    }
    if (defaultButton >= 0 && defaultButton < buttonCount_) {
        buttons_[defaultButton]->MakeDefault();
        buttons_[defaultButton]->SetFocus();
    }
    (new ZLayoutLeft(this))->AddControl(image);
}

ZButton* ZMessageDialogWindow::GetButton(int32_t index) const {
    return index >= 0 && index < buttonCount_ ? buttons_[index] : nullptr;
}

std::unique_ptr<ZMessageDialogWindow> ZBuildMessageBox(int32_t kind, const ZContentRef& message,
                                                       ZControl* parent, const ZString& caption,
                                                       bool defaultYes) {
    const bool question = kind == ZDialogScript::QuestionBox;
    const int32_t picture = question ? 3 : kind == ZDialogScript::ErrorBox ? 4 : 2;
    auto box = std::make_unique<ZMessageDialogWindow>(parent, caption, message,
                                                      ZContentRef(ZContentStdBitmap{picture}, 0),
                                                      question ? 2 : 1, question ? (defaultYes ? 0 : 1) : 0);
    if (question) {
        box->GetButton(0)->SetContent(ZContentRef(ZTranslate("Yes"), ZContentIcon{29}, 0));
        box->GetButton(0)->modalValue = ZControl::ModalYes;
        box->GetButton(1)->SetContent(ZContentRef(ZTranslate("No"), ZContentIcon{16}, 0));
        box->GetButton(1)->modalValue = ZControl::ModalNo;
    } else if (kind == ZDialogScript::ErrorBox) {
        box->GetButton(0)->SetContent(ZContentRef(ZTranslate("Close"), ZContentIcon{16}, 0));
    } else {
        box->GetButton(0)->SetContent(ZContentRef(ZContentIcon{29}, 0));
    }
    // Escape closes the information and error boxes; a question needs one of its buttons.
    box->closeOnEscape = !question;
    // The box keeps its width and grows in height to what its picture, message and buttons need
    // (the size-adaptation pass of its first layout adds the wrapped message's lines).
    ZFitDialogToContent(*box);
    return box;
}
