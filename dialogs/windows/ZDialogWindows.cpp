#include "dialogs/windows/ZDialogWindows.h"

#include <algorithm>

#include "controls/ZButton.h"
#include "dialogs/ZHelpCommands.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/windows/ZDialogPlayback.h"
#include "dialogs/windows/ZEditTextDialogWindow.h"
#include "dialogs/windows/ZFileDialogWindow.h"
#include "dialogs/windows/ZMessageDialogWindow.h"
#include "dialogs/windows/ZProgressWindowContents.h"
#include "dialogs/windows/help/ZGenerateDocumentation.h"
#include "dialogs/windows/help/ZHelpDocument.h"
#include "dialogs/windows/help/ZSaveWindowSnapshot.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"

namespace {

int32_t ShowMessageBox(int32_t kind, const ZContentRef& message, ZControl* parent, const ZString& caption,
                       bool defaultYes, ZDialogScript::BoxAnswer& answer, uint64_t record) {
    const int32_t cancelled = kind == ZDialogScript::QuestionBox ? ZControl::ModalNo : ZControl::ModalCancel;
    if (!ZCanShowDialogWindows() || (!answer.modal && !ZDialogWaitsForUser())) {
        // Nobody can answer: the box ends as closing it would (or as the script says).
        if (answer.action) answer.action();
        return answer.modal ? answer.modal : cancelled;
    }
    auto box = ZBuildMessageBox(kind, message, parent, caption, defaultYes);
    if (answer.modal) {
        ZShowForAnswer(*box, record);
        if (answer.action) answer.action();
        // Closed meanwhile (by the window system): nothing is left to click or to wait for.
        if (!box->IsWindowVisible()) return box->GetModalResult() ? box->GetModalResult() : cancelled;
        ZButton* pressed = nullptr;
        for (int32_t i = 0; i < box->GetButtonCount() && !pressed; ++i)
            if (box->GetButton(i)->modalValue == answer.modal) pressed = box->GetButton(i);
        if (pressed)
            ZClickAnswer(*pressed);
        else
            ZCloseAnswer(*box);
    }
    return box->ShowModal(ZControl::KeepOwner);
}

} // namespace

namespace {

void DetectSizesOfControls(ZControl& control) {
    for (ZControl* child : control.GetChildren()) {
        child->autoDetectMinimalSize = true;
        DetectSizesOfControls(*child);
    }
}

} // namespace

void ZFitDialogToContent(ZControl& window, bool measureControls, bool quarterWide) {
    if (quarterWide) {
        ZRect area{0, 0, -1, -1};
        ZControl::GetWorkArea(area, window.GetOwnerWindow());
        window.sizeX = std::max((area.right - area.left + 1) / 4, 1);
    }
    const int32_t width = window.sizeX;
    const bool detects = window.autoDetectMinimalSize;
    // Every control measures what it needs, so that the layouts add it up.
    if (measureControls) DetectSizesOfControls(window);
    window.autoDetectMinimalSize = true;
    window.DetectMinimalSizes();
    window.SetSize(std::max(width, window.minSizeX), std::max(window.minSizeY, 1));
    if (measureControls) {
        // Wrapped texts know their height once their width is settled: laid out at the width
        // found, the window is measured once more.
        window.PlaceTree();
        window.DetectMinimalSizes();
        window.SetSize(std::max(window.sizeX, window.minSizeX), std::max(window.minSizeY, window.sizeY));
    }
    window.autoDetectMinimalSize = detects;
    window.CenterOnOwner();
}

void ZInstallDialogWindows() {
    ZSetMessageBoxWindow(&ShowMessageBox);
    ZInstallProgressWindowContents();
    ZInstallEditTextDialogWindow();
    ZInstallFileDialogWindow();
    ZSetShowHelpHook(&ZShowControlHelp);
    ZSetHelpCommandHandlers(&ZGenerateDocumentationToChosenFile, &ZSaveWindowSnapshot);
}
