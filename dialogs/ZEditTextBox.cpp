#include "dialogs/ZEditTextBox.h"

#include "dialogs/ZDialogScript.h"

bool ZEditTextBox(const ZContentRef& prompt, ZString& text, ZControl* parent, const ZString& caption,
                  bool flag, int32_t filter, int32_t option) {
    ZDialogScript::Record(ZDialogScript::TextPrompt, prompt.GetText(), caption, text);
    ZString answer = text;
    if (!ZDialogScript::TakeTextAnswer(answer)) return false;
    text = answer;
    return true;
}

ZEditTextDialog::ZEditTextDialog(ZControl* owner, const ZContentRef& promptContent, const ZString& text,
                                 bool cancel, const ZString& caption,
                                 const ZCharFilter::Interface* textFilter, bool passwordMask)
    : ZControl(nullptr, ZString("EditDialog")), prompt(promptContent), editorText(text), hasCancel(cancel),
      windowCaption(caption), filter(textFilter), password(passwordMask), promptOwner(owner) {
    // An empty caption gives a window without a caption bar.
    if (caption.IsEmpty()) captionType = 0;
}

ZEditTextDialog::~ZEditTextDialog() = default;

void ZEditTextDialog::OnClose() {
    ZControl::OnClose();
    if (GetModalResult() != ModalOk) return;
    ZOnStringParams params;
    params.sender = this;
    params.text = editorText;
    onString.Call(params);
}

void ZEditTextDialog::Accept(const ZString& text) {
    if (!SetModalResultOnce(ModalOk)) return;
    editorText = text;
    OnClose();
}

void ZEditTextDialog::Cancel() {
    if (SetModalResultOnce(ModalCancel)) OnClose();
}

ZEditTextDialog* ZEditTextBoxNonBlocking(const ZContentRef& prompt, const ZString& text,
                                         const ZEvent<ZOnStringParams>::Record& handler, bool cancel,
                                         ZControl* owner, const ZString& caption,
                                         const ZCharFilter::Interface* filter, bool password) {
    auto* dialog = new ZEditTextDialog(owner, prompt, text, cancel, caption, filter, password);
    dialog->onString.AddHandlerRecord(handler);
    ZDialogScript::Record(ZDialogScript::TextPrompt, prompt.GetText(), caption, text);
    ZString answer = text;
    if (ZDialogScript::TakeTextAnswer(answer))
        dialog->Accept(answer);
    else
        dialog->Cancel();
    return dialog;
}
