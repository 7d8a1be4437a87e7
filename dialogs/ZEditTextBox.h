#pragma once
// The text prompts: a modal single-line prompt that returns the text, and a non-blocking one that
// hands the text to a handler of its string event.
//
// The prompts are answered by ZDialogScript when an answer is queued (through the real window
// when the dialog windows are installed); a prompt with no answer and nobody to answer it is
// cancelled.
//
// The window's info line, editor, on-screen keyboard and buttons are made by the dialog windows
// (dialogs/windows, ZInstallDialogWindows); without them the dialog holds its text alone.

#include <cstdint>
#include <memory>
#include <new>

#include "core/ZCharFilter.h"
#include "core/ZEvent.h"
#include "core/ZString.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"

// Shows the single-line prompt over the owner with text as the editable text, OK and (with the
// cancel flag) Cancel. True, and the edited text in text, when closed with OK; false and text
// unchanged otherwise. The filter decides what can be typed; the password flag masks the text.
// A busy pointer is lifted while the prompt runs.
bool ZEditTextBox(const ZContentRef& prompt, ZString& text, bool cancel = true, ZControl* owner = nullptr,
                  const ZString& caption = ZString(), const ZCharFilter::Interface* filter = nullptr,
                  bool password = false);

// The string event of a prompt. A handler may delete the dialog (a caller that keeps one prompt
// opens the next one and deletes the previous): the call then ends, and nothing of the deleted
// dialog is touched again.
class ZEditTextDialogEvent : public ZEvent<ZOnStringParams> {
public:
    // Calls the handlers that are still added, first to last, while alive holds true.
    void CallWhileAlive(ZOnStringParams params, const std::shared_ptr<bool>& alive);
};

class ZEditTextDialog;
// The controls the dialog windows make for a prompt: the editor's text goes through them.
class ZEditTextDialogContents {
public:
    virtual ~ZEditTextDialogContents() = default;
    virtual ZString GetText() = 0;
    virtual void SetText(const ZString& text) = 0;
    // Runs the prompt with the script's answer (1 OK with the text, 2 Cancel, 0 none) and the
    // prompt's record: modally until it ends (the modal result), or shown and left open (0; a
    // scripted answer is given before the call returns). The dialog may be gone when a
    // non-blocking run returns.
    virtual int32_t Run(bool modal, int32_t scripted, const ZString& answer, uint64_t record) = 0;
};
using ZEditTextDialogBuilder = ZEditTextDialogContents* (*)(ZEditTextDialog& dialog);
void ZSetEditTextDialogBuilder(ZEditTextDialogBuilder builder);

// The text prompt's dialog: the prompt content, the text being edited, OK and (when asked for)
// Cancel, the window's caption, the filter typed text must pass and the password mask. Closing it
// with OK calls the string event's handlers at once with the text.
class ZEditTextDialog : public ZControl {
public:
    // Named "EditDialog", or "EditDialogMultiLine" for the multi-line prompt; the editor's text is
    // never kept in the window state.
    ZEditTextDialog(ZControl* owner, const ZContentRef& prompt, const ZString& text, bool cancel,
                    const ZString& caption, const ZCharFilter::Interface* filter, bool password,
                    bool multiLine = false);
    ~ZEditTextDialog() override;
    // A dialog deleted while its close path runs (a handler of its string event opening the next
    // prompt) is destroyed by a deferred call once that path has returned; until then it calls no
    // further handler. Deleting it again meanwhile changes nothing.
    void operator delete(ZEditTextDialog* dialog, std::destroying_delete_t);

    // The window's close callback, then, when the modal result is OK, the string event with the
    // editor's text (called, not posted).
    void OnClose() override;
    // Ends the prompt as its buttons would: OK (1) with the given text, or Cancel (2).
    void Accept(const ZString& text);
    void Cancel();
    // The editor's text (the text as offered until the window's editor changes it).
    ZString GetEditorText();
    // Runs the dialog as the prompt functions do (see ZEditTextDialogContents::Run).
    int32_t Run(bool modal, int32_t scripted, const ZString& answer, uint64_t record);
    // True until the dialog is destroyed or its deletion is pending.
    std::shared_ptr<bool> GetAliveFlag() const { return alive_; }

    ZContentRef prompt;
    ZString editorText;
    bool hasCancel = false;
    ZString windowCaption;
    const ZCharFilter::Interface* filter = nullptr;
    bool password = false;
    bool multiLine = false;
    ZControl* promptOwner = nullptr;
    ZEditTextDialogEvent onString;

private:
    ZEditTextDialogContents* contents_ = nullptr;
    // False once the destructor ran or a deletion is pending.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int32_t closing_ = 0;
    bool deletePending_ = false;
};

// The non-blocking single-line prompt: the dialog made on the heap (the caller owns it), the
// handler added to its string event, the dialog shown over the owner. Answered from the script:
// a queued answer closes it at once with OK and that text; a cancelled answer, or none, with
// Cancel.
ZEditTextDialog* ZEditTextBoxNonBlocking(const ZContentRef& prompt, const ZString& text,
                                         const ZEvent<ZOnStringParams>::Record& handler, bool cancel,
                                         ZControl* owner, const ZString& caption,
                                         const ZCharFilter::Interface* filter, bool password);

// The same with the multi-line editor (Enter breaks the line; only OK accepts).
ZEditTextDialog* ZEditMultiLineTextBoxNonBlocking(const ZContentRef& prompt, const ZString& text,
                                                  const ZEvent<ZOnStringParams>::Record& handler, bool cancel,
                                                  ZControl* owner, const ZString& caption,
                                                  const ZCharFilter::Interface* filter, bool password);

// The same with a method of a target as the handler.
template <class T>
ZEditTextDialog* ZEditTextBoxNonBlocking(const ZContentRef& prompt, const ZString& text, T* target,
                                         void (T::*method)(ZOnStringParams*), bool cancel, ZControl* owner,
                                         const ZString& caption, const ZCharFilter::Interface* filter,
                                         bool password) {
    ZEvent<ZOnStringParams>::Record record;
    record.target = target;
    record.method = ZMethodPointer::From(method);
    record.invoker = &ZInvokeBoundMethod<ZEventTarget, T, ZOnStringParams*>;
    return ZEditTextBoxNonBlocking(prompt, text, record, cancel, owner, caption, filter, password);
}
