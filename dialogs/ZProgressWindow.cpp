#include "dialogs/ZProgressWindow.h"

#include "core/ZException.h"
#include "core/ZTranslate.h"
#include "dialogs/ZDialogScript.h"

ZProgressWindow::ZProgressWindow(const ZContentRef& info, int32_t minimum, int32_t maximum, int32_t levels,
                                 const ZString& caption, ZControl* parent)
    : minimum_(minimum), maximum_(maximum < minimum ? minimum : maximum), caption_(caption), parent_(parent) {
    if (levels < 1) levels = 1;
    values_.assign(size_t(levels), minimum_);
    infos_.assign(size_t(levels), ZContentRef());
    infos_[0] = info;
}

ZProgressWindow::~ZProgressWindow() {
    if (shown_) ZDialogScript::ProgressShown(this, false);
}

int32_t ZProgressWindow::CheckLevel(int32_t level) const {
    if (level < 0 || level >= int32_t(values_.size())) ZThrow(ZTranslate("Index out of range."));
    return level;
}

void ZProgressWindow::CheckCancelled() const {
    if (cancelled_) ZThrow(ZTranslate("Processing has been cancelled."));
}

void ZProgressWindow::SetInfo(int32_t level, const ZContentRef& info) {
    CheckCancelled();
    infos_[size_t(CheckLevel(level))] = info;
    Repaint();
}

void ZProgressWindow::SetProgress(int32_t value, int32_t level) {
    CheckCancelled();
    int32_t& slot = values_[size_t(CheckLevel(level))];
    slot = value < minimum_ ? minimum_ : value > maximum_ ? maximum_ : value;
    Repaint();
}

void ZProgressWindow::AddProgress(int32_t delta, int32_t level) {
    CheckCancelled();
    int64_t value = int64_t(values_[size_t(CheckLevel(level))]) + delta;
    SetProgress(int32_t(value < minimum_ ? minimum_ : value > maximum_ ? maximum_ : value), level);
}

int32_t ZProgressWindow::GetProgress(int32_t level) const {
    return values_[size_t(CheckLevel(level))];
}

ZString ZProgressWindow::GetInfo(int32_t level) const {
    return infos_[size_t(CheckLevel(level))].GetText();
}

void ZProgressWindow::Show(ZControl* owner) {
    if (owner) parent_ = owner;
    shown_ = true;
    ZDialogScript::ProgressShown(this, true);
}

void ZProgressWindow::ShowNonBlockingNow() {
    Show(nullptr);
    Repaint();
}

void ZProgressWindow::HideWindow() {
    if (!shown_) return;
    shown_ = false;
    ZDialogScript::ProgressShown(this, false);
}

void ZProgressWindow::Repaint() {
    Refresh();
    if (shown_) ZDialogScript::ProgressRepainted(*this);
}
