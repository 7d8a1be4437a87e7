#include "dialogs/ZMessageBoxes.h"

#include "core/ZTranslate.h"
#include "dialogs/ZDialogScript.h"
#include "gui/ZControl.h"

namespace {

// The window that shows an error box; none until the dialog windows are installed.
ZErrorBoxWindow errorBoxWindow = nullptr;

} // namespace

void ZSetErrorBoxWindow(ZErrorBoxWindow show) {
    errorBoxWindow = show;
}

void ZErrorBox(const ZContentRef& message, ZControl* parent, const ZString& caption) {
    const ZString shownCaption = caption.IsEmpty() ? ZTranslate("Error") : caption;
    ZDialogScript::Record(ZDialogScript::ErrorBox, message.GetText(), shownCaption, ZString());
    if (errorBoxWindow) errorBoxWindow(message, parent, shownCaption);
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
