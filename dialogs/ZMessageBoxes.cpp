#include "dialogs/ZMessageBoxes.h"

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

// The window system asks its questions (confirming a close) through the question box.
struct QuestionHookInstaller {
    QuestionHookInstaller() { ZSetQuestionHook(&AskThroughQuestionBox); }
} InstallQuestionHook;

} // namespace

bool ZQuestionBox(const ZContentRef& message, ZControl* parent, bool defaultYes, const ZString& caption) {
    ZDialogScript::Record(ZDialogScript::QuestionBox, message.GetText(),
                          caption.IsEmpty() ? ZTranslate("Question") : caption, ZString());
    return ZDialogScript::TakeQuestionAnswer();
}
