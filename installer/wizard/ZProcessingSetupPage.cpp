#include "installer/wizard/ZProcessingSetupPage.h"

#include "dialogs/ZGuiThreadCall.h"
#include "installer/wizard/ZSetupWindow.h"

ZProcessingSetupPage::ZProcessingSetupPage(ZSetupWindow* window)
    : ZSetupPage(window, ZString("processing")), alive_(std::make_shared<bool>(true)) {}

ZProcessingSetupPage::~ZProcessingSetupPage() {
    *alive_ = false;
}

bool ZProcessingSetupPage::OnEnter(int32_t) {
    std::shared_ptr<bool> alive = alive_;
    ZPostGuiCall([this, alive] {
        if (*alive) OnInstallEnd(true);
    });
    return false;
}

void ZProcessingSetupPage::OnInstallEnd(bool success) {
    ZSetupWindow* window = GetSetupWindow();
    if (window->GetCurrentPage() != this) return;
    ZSetupPage* following = success ? nextPage : window->GetErrorPage();
    SetVisible(false);
    if (following)
        following->Activate(0);
    else
        window->EndModal(ZControl::ModalOk);
}
