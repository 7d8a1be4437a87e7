/*
 * Moves the wizard from page to page. The click handlers check that the current page may be left,
 * hide it and call Activate on its neighbour, which makes that page current, selects it in the
 * window's switch and sets the three buttons. A page that asks to be skipped passes the call on in
 * the same direction, and a ZException on the way leads to the error page.
 */
#include "installer/wizard/ZSetupPage.h"

#include <algorithm>

#include "controls/ZButton.h"
#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/layout/ZLayout.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/wizard/ZSetupWindow.h"

ZSetupPage::ZSetupPage(ZSetupWindow* window, const ZString& name)
    : ZPanel(window, name, false), window_(window) {
    SetVisible(false);
}

// Searches the window's list by pointer. The abort and error pages stand in that list behind the
// linked chain: with processing 0, success 1, abort 2 and error 3, IsLast holds for 3 but not for
// success, whose null nextPage ends the chain instead.
int32_t ZSetupPage::IndexInWindow() const {
    const ZArray<ZSetupPage*>& pages = window_->GetPages();
    for (int32_t i = 0; i < pages.GetCount(); ++i)
        if (pages[i] == this) return i;
    return -1;
}

bool ZSetupPage::IsFirst() const {
    return IndexInWindow() == 0;
}

bool ZSetupPage::IsLast() const {
    const int32_t count = window_->GetPages().GetCount();
    if (count == 0) return true;
    return IndexInWindow() == count - 1;
}

void ZSetupPage::UpdateButtons() {
    window_->GetNextButton()->SetVisible(!finished);
    window_->GetPreviousButton()->SetVisible(!finished);
    window_->GetNextButton()->SetEnabled(!IsLast() && CanGoNext());
    window_->GetPreviousButton()->SetEnabled(!IsFirst() && CanGoBack());
    window_->GetExitButton()->SetVisible(CanExit());
}

void ZSetupPage::Activate(int32_t direction) {
    try {
        if (OnEnter(direction)) {
            ZSetupPage* neighbour = direction == 0 ? nextPage : previousPage;
            if (!neighbour) {
                window_->EndModal(ZControl::ModalOk);
                return;
            }
            // A skipped page commits its defaults in either direction.
            OnNext();
            SetVisible(false);
            // The neighbour has its own try block, so a ZException on entering it is handled there
            // and this call returns normally.
            neighbour->Activate(direction);
            return;
        }
        window_->SetCurrentPage(this);
        window_->GetSwitch()->Select(this, true);
        UpdateButtons();
        // Texts set on entering (headings, screens) may need more room than the page measured
        // when it was built: the window measures again and grows when it must.
        window_->DetectMinimalSizes();
        // The window grows but does not shrink: with a minimum of 820, a width of 750 becomes 820
        // and one of 900 stays.
        window_->SetSize(std::max(window_->sizeX, window_->minSizeX),
                         std::max(window_->sizeY, window_->minSizeY));
        window_->PlaceTree();
        window_->Invalidate();
    } catch (const ZException& e) {
        SetVisible(false);
        ZSetupPage* error = window_->GetErrorPage();
        if (error == this || !error) {
            // The error page itself cannot be entered: say why and end the wizard.
            ZErrorBox(ZContentRef(e.GetMessage(), 0), this);
            window_->EndModal(ZControl::ModalCancel);
            return;
        }
        // The error page goes up first, so it is already in place when the message box opens.
        error->Activate(0);
        ZErrorBox(ZContentRef(e.GetMessage(), 0), this);
    }
}

void ZSetupPage::OnNextClick() {
    // Tested from left to right, so OnNext commits nothing unless the page may be left.
    if (IsLast() || !CanGoNext() || !OnNext()) return;
    if (!nextPage) {
        window_->EndModal(ZControl::ModalOk);
        return;
    }
    SetVisible(false);
    nextPage->Activate(0);
}

void ZSetupPage::OnPreviousClick() {
    if (IsFirst() || !CanGoBack() || !OnPrevious()) return;
    SetVisible(false);
    previousPage->Activate(1);
}

void ZSetupPage::OnExitClick() {
    // The abort page is finished too, so a second "Exit" after a confirmed one ends the wizard
    // here without a question.
    if (finished) {
        OnFinish();
        window_->EndModal(ZControl::ModalCancel);
        return;
    }
    const ZString confirm = window_->GetDefinition().GetAttribute(
        ZString("exitconfirm"), ZTranslate(ZString("Are you sure you want to exit the installation.")));
    if (!ZQuestionBox(ZContentRef(confirm, 0), this, true)) return;
    OnFinish();
    SetVisible(false);
    if (ZSetupPage* abort = window_->GetAbortPage()) abort->Activate(0);
}

ZString ZSetupPage::ExpandPath(const ZString& path) const {
    return window_->ExpandPath(path);
}
