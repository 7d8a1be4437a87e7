/*
 * Runs the error, information and question boxes along one path. The public functions fill in a
 * default caption and call RunBox, which moves the work to the GUI thread when needed; RunBoxHere
 * then records the box, takes the script's answer and either shows the installed window or ends
 * the box by that answer. Loading this code also routes the window system's own questions here.
 */
#include "dialogs/ZMessageBoxes.h"

#include "core/ZTranslate.h"
#include "dialogs/ZCursorLift.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZGuiThreadCall.h"
#include "gui/ZControl.h"

namespace {

ZMessageBoxWindow boxWindow = nullptr;

int32_t RunBoxHere(ZDialogScript::Kind kind, const ZContentRef& message, ZControl* parent,
                   const ZString& caption, bool defaultYes) {
    // Recording comes first because the window function needs the record's number.
    const uint64_t record = ZDialogScript::Record(kind, message.GetText(), caption, ZString());
    ZCursorLift lift;
    ZDialogScript::BoxAnswer answer = ZDialogScript::TakeBoxAnswer(kind);
    if (boxWindow) return boxWindow(kind, message, parent, caption, defaultYes, answer, record);
    // The queued action runs before the modal value is read, so a value it sets in this answer
    // would still count.
    if (answer.action) answer.action();
    if (answer.modal) return answer.modal;
    return kind == ZDialogScript::QuestionBox ? ZControl::ModalNo : ZControl::ModalCancel;
}

int32_t RunBox(ZDialogScript::Kind kind, const ZContentRef& message, ZControl* parent, const ZString& caption,
               bool defaultYes) {
    // The windows belong to the GUI thread: a box asked for elsewhere runs there (and ends as
    // closing it would when that thread's root goes away before showing it).
    int32_t result = kind == ZDialogScript::QuestionBox ? ZControl::ModalNo : ZControl::ModalCancel;
    // False means that nothing ran, so the box runs on this thread below. True also covers dropped
    // work, and then the preset result stands. Capturing by reference holds because this call
    // returns after the work has run or been dropped.
    if (ZCallOnGuiThread([&] { result = RunBoxHere(kind, message, parent, caption, defaultYes); }))
        return result;
    return RunBoxHere(kind, message, parent, caption, defaultYes);
}

// Adapts the question box to the hook's signature, which has no caption; the default one is used.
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
    // Any result other than ModalYes, closing the box included, counts as "No".
    return RunBox(ZDialogScript::QuestionBox, message, parent,
                  caption.IsEmpty() ? ZTranslate("Question") : caption, defaultYes) == ZControl::ModalYes;
}
