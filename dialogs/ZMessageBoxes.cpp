#include "dialogs/ZMessageBoxes.h"

#include "core/ZTranslate.h"
#include "dialogs/ZCursorLift.h"
#include "dialogs/ZDialogScript.h"
#include "gui/ZControl.h"

namespace {

ZMessageBoxWindow boxWindow = nullptr;

int32_t RunBox(ZDialogScript::Kind kind, const ZContentRef& message, ZControl* parent, const ZString& caption,
               bool defaultYes) {
    ZDialogScript::Record(kind, message.GetText(), caption, ZString());
    ZCursorLift lift;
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
