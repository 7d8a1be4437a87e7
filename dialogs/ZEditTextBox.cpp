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
