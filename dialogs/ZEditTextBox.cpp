#include "dialogs/ZEditTextBox.h"

#include "dialogs/ZCursorLift.h"
#include "dialogs/ZDialogScript.h"

namespace {

ZEditTextDialogBuilder textDialogBuilder = nullptr;

ZEditTextDialog* OpenNonBlocking(const ZContentRef& prompt, const ZString& text,
                                 const ZEvent<ZOnStringParams>::Record& handler, bool cancel, ZControl* owner,
                                 const ZString& caption, const ZCharFilter::Interface* filter, bool password,
                                 bool multiLine) {
    ZCursorLift lift;
    auto* dialog = new ZEditTextDialog(owner, prompt, text, cancel, caption, filter, password, multiLine);
    dialog->onString.AddHandlerRecord(handler);
    ZDialogScript::Record(ZDialogScript::TextPrompt, prompt.GetText(), caption, text);
    ZString answer = text;
    if (ZDialogScript::TakeTextAnswer(answer))
        dialog->Accept(answer);
    else
        dialog->Cancel();
    return dialog;
}

} // namespace

void ZSetEditTextDialogBuilder(ZEditTextDialogBuilder builder) {
    textDialogBuilder = builder;
}

bool ZEditTextBox(const ZContentRef& prompt, ZString& text, bool cancel, ZControl* owner,
                  const ZString& caption, const ZCharFilter::Interface* filter, bool password) {
    ZCursorLift lift;
    ZEditTextDialog dialog(owner, prompt, text, cancel, caption, filter, password);
    ZDialogScript::Record(ZDialogScript::TextPrompt, prompt.GetText(), caption, text);
    ZString answer = text;
    if (!ZDialogScript::TakeTextAnswer(answer)) {
        dialog.Cancel();
        return false;
    }
    dialog.Accept(answer);
    text = dialog.editorText;
    return true;
}

ZEditTextDialog::ZEditTextDialog(ZControl* owner, const ZContentRef& promptContent, const ZString& text,
                                 bool cancel, const ZString& caption,
                                 const ZCharFilter::Interface* textFilter, bool passwordMask,
                                 bool multiLineEditor)
    : ZControl(nullptr, ZString(multiLineEditor ? "EditDialogMultiLine" : "EditDialog")),
      prompt(promptContent), editorText(text), hasCancel(cancel), windowCaption(caption), filter(textFilter),
      password(passwordMask), multiLine(multiLineEditor), promptOwner(owner) {
    if (textDialogBuilder) contents_ = textDialogBuilder(*this);
    // The edited text (a password above all) never goes into the window state.
    saveSubControlState = false;
    // An empty caption gives a window without a caption bar.
    if (caption.IsEmpty()) SetCaptionType(0);
}

ZEditTextDialog::~ZEditTextDialog() {
    *alive_ = false;
    delete contents_;
}

void ZEditTextDialogEvent::CallWhileAlive(ZOnStringParams params, const std::shared_ptr<bool>& alive) {
    params.processor = nullptr;
    std::vector<Record> records(handlers_.begin(), handlers_.end());
    for (const Record& record : records) {
        if (!*alive) return;
        // One removed by an earlier handler is not called.
        bool added = false;
        for (const Record& current : handlers_)
            added = added || current.serial == record.serial;
        if (added) record.Invoke(&params);
    }
}

void ZEditTextDialog::OnClose() {
    ZControl::OnClose();
    if (GetModalResult() != ModalOk) return;
    ZOnStringParams params;
    params.sender = this;
    if (contents_) editorText = contents_->GetText();
    params.text = editorText;
    // Held here: a handler may delete this dialog.
    const std::shared_ptr<bool> alive = alive_;
    onString.CallWhileAlive(params, alive);
}

void ZEditTextDialog::Accept(const ZString& text) {
    if (!SetModalResultOnce(ModalOk)) return;
    editorText = text;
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
