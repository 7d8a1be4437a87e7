/*
 * Opens text prompts and delivers the text, as a result of the modal function or through the
 * string event of the non-blocking ones. Both routes record the prompt, take a queued answer and
 * hand them to Run, which passes them to the installed contents or, without contents, settles the
 * dialog at once. Accept and Cancel fix the modal result and then enter OnClose, which calls the
 * handlers after an OK. As a handler may delete the dialog, alive_, closing_ and deletePending_
 * together put off its destruction until OnClose has returned.
 */
#include "dialogs/ZEditTextBox.h"

#include "dialogs/ZCursorLift.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZGuiThreadCall.h"

namespace {

// Read once per dialog, in the constructor: a dialog made while this is null stays without
// contents.
ZEditTextDialogBuilder textDialogBuilder = nullptr;

ZEditTextDialog* OpenNonBlocking(const ZContentRef& prompt, const ZString& text,
                                 const ZEvent<ZOnStringParams>::Record& handler, bool cancel, ZControl* owner,
                                 const ZString& caption, const ZCharFilter::Interface* filter, bool password,
                                 bool multiLine) {
    ZCursorLift lift;
    auto* dialog = new ZEditTextDialog(owner, prompt, text, cancel, caption, filter, password, multiLine);
    // Must come before Run, because a scripted OK calls the handlers inside Run.
    dialog->onString.AddHandlerRecord(handler);
    const uint64_t record = ZDialogScript::Record(ZDialogScript::TextPrompt, prompt.GetText(), caption, text);
    ZString answer = text;
    const int32_t scripted = ZDialogScript::TakeTextAnswer(answer);
    dialog->Run(false, scripted, answer, record);
    // Only the pointer is used after Run, since a handler may already have deleted the dialog.
    return dialog;
}

} // namespace

void ZSetEditTextDialogBuilder(ZEditTextDialogBuilder builder) {
    textDialogBuilder = builder;
}

bool ZEditTextBox(const ZContentRef& prompt, ZString& text, bool cancel, ZControl* owner,
                  const ZString& caption, const ZCharFilter::Interface* filter, bool password) {
    // Declared before the dialog and so destroyed after it: the cursor override returns once the
    // dialog is gone.
    ZCursorLift lift;
    ZEditTextDialog dialog(owner, prompt, text, cancel, caption, filter, password);
    const uint64_t record = ZDialogScript::Record(ZDialogScript::TextPrompt, prompt.GetText(), caption, text);
    ZString answer = text;
    const int32_t scripted = ZDialogScript::TakeTextAnswer(answer);
    if (dialog.Run(true, scripted, answer, record) != ZControl::ModalOk) return false;
    text = dialog.GetEditorText();
    return true;
}

ZEditTextDialog::ZEditTextDialog(ZControl* owner, const ZContentRef& promptContent, const ZString& text,
                                 bool cancel, const ZString& caption,
                                 const ZCharFilter::Interface* textFilter, bool passwordMask,
                                 bool multiLineEditor)
    : ZControl(nullptr, ZString(multiLineEditor ? "EditDialogMultiLine" : "EditDialog")),
      prompt(promptContent), editorText(text), hasCancel(cancel), windowCaption(caption), filter(textFilter),
      password(passwordMask), multiLine(multiLineEditor), promptOwner(owner) {
    // The builder finds the members above already set, but runs before the state flag and the
    // caption type are settled below.
    if (textDialogBuilder) contents_ = textDialogBuilder(*this);
    // The edited text (a password above all) never goes into the window state.
    saveSubControlState = false;
    // An empty caption gives a window without a caption bar.
    if (caption.IsEmpty()) SetCaptionType(0);
}

ZEditTextDialog::~ZEditTextDialog() {
    *alive_ = false;
    // Deleted in the destructor's body, while the dialog's members and its ZControl base still
    // exist for the contents to refer to.
    delete contents_;
}

// A destroying delete runs in place of the destructor and must call it itself; that is what lets a
// delete expression leave the object intact. The dialog on the stack in ZEditTextBox does not pass
// through here.
void ZEditTextDialog::operator delete(ZEditTextDialog* dialog, std::destroying_delete_t) {
    if (dialog->deletePending_) return;
    if (dialog->closing_ > 0) {
        dialog->deletePending_ = true;
        *dialog->alive_ = false;
        return;
    }
    dialog->~ZEditTextDialog();
    ::operator delete(dialog);
}

ZString ZEditTextDialog::GetEditorText() {
    if (contents_) editorText = contents_->GetText();
    return editorText;
}

int32_t ZEditTextDialog::Run(bool modal, int32_t scripted, const ZString& answer, uint64_t record) {
    if (contents_) return contents_->Run(modal, scripted, answer, record);
    // Without contents nobody can answer, so both 0 (none queued) and 2 (cancelled) end in Cancel.
    if (scripted == 1)
        Accept(answer);
    else
        Cancel();
    // A handler deleting the dialog during Accept only marks it as pending, so the result can
    // still be read.
    return GetModalResult();
}

void ZEditTextDialogEvent::CallWhileAlive(ZOnStringParams params, const std::shared_ptr<bool>& alive) {
    params.processor = nullptr;
    // Handlers may add or remove records, which could invalidate an iteration over handlers_
    // itself. One added during the calls is not called this time.
    std::vector<Record> records(handlers_.begin(), handlers_.end());
    for (const Record& record : records) {
        // Tested before handlers_ is read again, because the event is a member of the dialog the
        // flag stands for.
        if (!*alive) return;
        // One removed by an earlier handler is not called.
        bool added = false;
        for (const Record& current : handlers_)
            added = added || current.serial == record.serial;
        if (added) record.Invoke(&params);
    }
}

void ZEditTextDialog::OnClose() {
    // A deletion asked for from here on waits until the close path has returned.
    ++closing_;
    struct Closing {
        ZEditTextDialog* dialog;
        ~Closing() {
            // Runs on each way out, exceptions included. In a nested close closing_ goes 1, 2, 1,
            // 0, and only the outermost guard, reaching 0, posts the destruction.
            if (--dialog->closing_ > 0 || !dialog->deletePending_) return;
            ZEditTextDialog* pending = dialog;
            ZPostGuiCall([pending] {
                // Destroyed by hand: a delete expression would return at once, as deletePending_
                // is set.
                pending->~ZEditTextDialog();
                ::operator delete(pending);
            });
        }
    } closing{this};
    ZControl::OnClose();
    if (GetModalResult() != ModalOk) return;
    ZOnStringParams params;
    params.sender = this;
    params.text = GetEditorText();
    // A copy of its own keeps the flag readable even if the dialog and its alive_ member go away.
    const std::shared_ptr<bool> alive = alive_;
    onString.CallWhileAlive(params, alive);
}

void ZEditTextDialog::Accept(const ZString& text) {
    // Once a result is set, a further Accept or Cancel neither changes the text nor closes again.
    if (!SetModalResultOnce(ModalOk)) return;
    editorText = text;
    // OnClose fetches the text through GetEditorText, which prefers the contents; setting
    // editorText alone would be overwritten with the editor's old text.
    if (contents_) contents_->SetText(text);
    OnClose();
}

void ZEditTextDialog::Cancel() {
    if (SetModalResultOnce(ModalCancel)) OnClose();
}

ZEditTextDialog* ZEditTextBoxNonBlocking(const ZContentRef& prompt, const ZString& text,
                                         const ZEvent<ZOnStringParams>::Record& handler, bool cancel,
                                         ZControl* owner, const ZString& caption,
                                         const ZCharFilter::Interface* filter, bool password) {
    return OpenNonBlocking(prompt, text, handler, cancel, owner, caption, filter, password, false);
}

ZEditTextDialog* ZEditMultiLineTextBoxNonBlocking(const ZContentRef& prompt, const ZString& text,
                                                  const ZEvent<ZOnStringParams>::Record& handler, bool cancel,
                                                  ZControl* owner, const ZString& caption,
                                                  const ZCharFilter::Interface* filter, bool password) {
    return OpenNonBlocking(prompt, text, handler, cancel, owner, caption, filter, password, true);
}
