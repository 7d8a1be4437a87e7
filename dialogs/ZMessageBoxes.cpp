#include "dialogs/ZMessageBoxes.h"

#include "core/ZTranslate.h"
#include "dialogs/ZDialogScript.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"

namespace {

ZMessageBoxWindow boxWindow = nullptr;

// The pointer chosen by the control under the mouse while a box is up, whatever override was set.
class CursorLift {
public:
    CursorLift() : root_(ZWindows::GetLiveRoot()) {
        if (!root_) return;
        saved_ = root_->GetCursorOverride();
        root_->SetCursorOverride(-1);
    }
    ~CursorLift() {
        if (root_ && ZWindows::GetLiveRoot() == root_) root_->SetCursorOverride(saved_);
    }
    CursorLift(const CursorLift&) = delete;
    CursorLift& operator=(const CursorLift&) = delete;

private:
    ZWindows* root_;
    int32_t saved_ = -1;
};

int32_t RunBox(ZDialogScript::Kind kind, const ZContentRef& message, ZControl* parent, const ZString& caption,
               bool defaultYes) {
    ZDialogScript::Record(kind, message.GetText(), caption, ZString());
    CursorLift lift;
    int32_t result = ZControl::ModalCancel;
    if (kind == ZDialogScript::QuestionBox)
        result = ZDialogScript::TakeQuestionAnswer() ? ZControl::ModalYes : ZControl::ModalNo;
    if (boxWindow) result = boxWindow(kind, message, parent, caption, defaultYes, result);
    return result;
}

bool AskThroughQuestionBox(const ZContentRef& message, ZControl* parent, bool defaultYes) {
    return ZQuestionBox(message, parent, defaultYes);
}

// The window system asks its questions (confirming a close) through the question box.
struct QuestionHookInstaller {
    QuestionHookInstaller() { ZSetQuestionHook(&AskThroughQuestionBox); }
} InstallQuestionHook;

} // namespace

void ZSetMessageBoxWindow(ZMessageBoxWindow show) {
    boxWindow = show;
}

void ZErrorBox(const ZContentRef& message, ZControl* parent, const ZString& caption) {
    RunBox(ZDialogScript::ErrorBox, message, parent, caption.IsEmpty() ? ZTranslate("Error") : caption,
           false);
}

void ZInformationBox(const ZContentRef& message, ZControl* parent, const ZString& caption) {
    RunBox(ZDialogScript::InformationBox, message, parent,
           caption.IsEmpty() ? ZTranslate("Information") : caption, false);
}

bool ZQuestionBox(const ZContentRef& message, ZControl* parent, bool defaultYes, const ZString& caption) {
    return RunBox(ZDialogScript::QuestionBox, message, parent,
                  caption.IsEmpty() ? ZTranslate("Question") : caption, defaultYes) == ZControl::ModalYes;
}
