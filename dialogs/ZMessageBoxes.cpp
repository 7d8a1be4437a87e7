#include "dialogs/ZMessageBoxes.h"

#include "controls/edit/ZEditErrors.h"
#include "core/ZTranslate.h"
#include "dialogs/ZDialogScript.h"
#include "gui/ZControl.h"

void ZErrorBox(const ZContentRef& message, ZControl* parent, const ZString& caption) {
    ZDialogScript::Record(ZDialogScript::ErrorBox, message.GetText(),
                          caption.IsEmpty() ? ZTranslate("Error") : caption, ZString());
}

void ZInformationBox(const ZContentRef& message, ZControl* parent, const ZString& caption) {
    ZDialogScript::Record(ZDialogScript::InformationBox, message.GetText(),
                          caption.IsEmpty() ? ZTranslate("Information") : caption, ZString());
}

namespace {

bool AskThroughQuestionBox(const ZContentRef& message, ZControl* parent, bool defaultYes) {
    return ZQuestionBox(message, parent, defaultYes);
}

void ShowEditError(const ZString& message, ZControl* parent) {
    ZErrorBox(ZContentRef(message, 24), parent);
}

// The window system asks its questions (confirming a close) through the question box, and the
// edits show their clipboard failures in the error box.
struct QuestionHookInstaller {
    QuestionHookInstaller() {
        ZSetQuestionHook(&AskThroughQuestionBox);
        ZSetEditErrorHook(&ShowEditError);
    }
} InstallQuestionHook;

} // namespace

bool ZQuestionBox(const ZContentRef& message, ZControl* parent, bool defaultYes, const ZString& caption) {
    ZDialogScript::Record(ZDialogScript::QuestionBox, message.GetText(),
                          caption.IsEmpty() ? ZTranslate("Question") : caption, ZString());
    return ZDialogScript::TakeQuestionAnswer();
}
