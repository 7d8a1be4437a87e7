#include "dialogs/windows/ZDialogWindows.h"

#include <algorithm>

#include "controls/ZButton.h"
#include "controls/ZStatic.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/layout/ZLayout.h"
#include "platform/win32/WindowEmulation.h"

namespace {

// The error box's window: the exclamation picture on the left, the message wrapped and centred
// beside it, one "Close" button under both.
class ZMessageDialogWindow : public ZControl {
public:
    ZMessageDialogWindow(ZControl* parent, const ZString& caption, const ZContentRef& message) : ZControl() {
        ZRect area{0, 0, -1, -1};
        ZControl::GetWorkArea(area, parent);
        if (parent) TakeStyleFrom(parent->GetWindow());
        SetUpWindow(parent, caption, 0, {0, 0}, {std::max((area.right - area.left + 1) / 4, 1), 1}, false);
        resizableX = resizableY = false;
        autoSaveState = false;
        autoDetectMinimalSize = false;
        closeOnDeactivation = false;
        closeOnEscape = true;
        adaptSize = true;
        SetCaptionButtons(0);
        auto* bottom = new ZLayoutBottom(this);
        image = new ZStatic(this, ZString("Image"), ZContentRef(ZContentStdBitmap{4}, 0), false);
        ZContentRef shown = message;
        ZContentData& data = shown.Detach();
        data.alignment = 0;
        if (data.textFlags == 24) data.textFlags = 8;
        info = new ZStatic(this, ZString("Info"), shown);
        info->layoutBorderX = info->layoutBorderY = 10;
        SetOverlayControl(info);
        close = new ZButton(this, ZString("Button0"));
        close->SetContentQuiet(ZContentRef(ZTranslate("Close"), ZContentIcon{16}, 0));
        close->onClick.AddHandler(this, &ZMessageDialogWindow::OnClose);
        bottom->AddControl(close);
        close->MakeDefault();
        (new ZLayoutLeft(this))->AddControl(image);
    }
    void OnClose(ZOnClickParams*) { EndModal(ModalOk); }
    ZStatic* image = nullptr;
    ZStatic* info = nullptr;
    ZButton* close = nullptr;
};

// A real box needs a display: the headless back end (tests, hosts without one) answers through
// the script alone.
bool CanShowBoxes() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root && root->GetWindowSystem() && Win32IsX11();
}

} // namespace

namespace {

void ShowErrorBoxWindow(const ZContentRef& message, ZControl* parent, const ZString& caption) {
    if (!CanShowBoxes()) return;
    ZWindows* root = ZWindows::GetLiveRoot();
    const int32_t cursor = root->GetCursorOverride();
    root->SetCursorOverride(-1);
    try {
        ZMessageDialogWindow box(parent, caption, message);
        // The box grows to what its picture, message and button need.
        box.autoDetectMinimalSize = true;
        box.DetectMinimalSizes();
        box.autoDetectMinimalSize = false;
        box.SetSize(std::max(box.sizeX, box.minSizeX), std::max(box.minSizeY, 1));
        box.CenterOnOwner();
        box.close->SetFocus();
        box.ShowModal(ZControl::KeepOwner);
    } catch (...) {
        root->SetCursorOverride(cursor);
        throw;
    }
    root->SetCursorOverride(cursor);
}

} // namespace

void ZInstallDialogWindows() {
    ZSetErrorBoxWindow(&ShowErrorBoxWindow);
}
