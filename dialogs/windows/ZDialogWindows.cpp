#include "dialogs/windows/ZDialogWindows.h"

#include "dialogs/ZMessageBoxes.h"
#include "dialogs/windows/ZEditTextDialogWindow.h"
#include "dialogs/windows/ZMessageDialogWindow.h"
#include "dialogs/windows/ZProgressWindowContents.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "platform/win32/WindowEmulation.h"

namespace {

// A real box needs a display: the headless back end (tests, hosts without one) ends it at once
// with the script's result, so a host without a display never blocks.
bool CanShowBoxes() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root && root->GetWindowSystem() && Win32IsX11();
}

int32_t ShowMessageBox(int32_t kind, const ZContentRef& message, ZControl* parent, const ZString& caption,
                       bool defaultYes, int32_t scripted) {
    auto box = ZBuildMessageBox(kind, message, parent, caption, defaultYes);
    if (!CanShowBoxes()) return scripted;
    return box->ShowModal(ZControl::KeepOwner);
}

} // namespace

void ZInstallDialogWindows() {
    ZSetMessageBoxWindow(&ShowMessageBox);
    ZInstallProgressWindowContents();
    ZInstallEditTextDialogWindow();
}
