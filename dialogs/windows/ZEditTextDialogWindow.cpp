// The text prompt's window: the prompt line, the editor with the on-screen keyboard under it, and
// OK (the default) with Cancel when asked for.

#include "dialogs/windows/ZEditTextDialogWindow.h"

#include <algorithm>
#include <cstdint>

#include "controls/ZButton.h"
#include "controls/ZStatic.h"
#include "controls/edit/ZEdit.h"
#include "controls/edit/ZKeyboardControl.h"
#include "dialogs/ZEditTextBox.h"
#include "dialogs/windows/ZDialogPlayback.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "gui/ZWindows.h"
#include "gui/layout/ZLayout.h"
#include "gui/win32/ZWindowSystemMSWindows.h"

namespace {

// One black circle per character of a password.
constexpr char16_t PasswordMask = 0x25CF;

class PromptContents : public ZEditTextDialogContents {
public:
    explicit PromptContents(ZEditTextDialog& dialog) : dialog_(dialog) {
        ZRect area{0, 0, -1, -1};
        ZControl::GetWorkArea(area, nullptr);
        dialog.SetUpWindow(dialog.promptOwner, dialog.windowCaption, 1, {0, 0},
                           {std::max((area.right - area.left + 1) / 4, 1), 1}, false);
        auto* buttons = new ZLayoutBottom(&dialog);
        const bool hasPrompt = dialog.prompt.Get() && !dialog.prompt.Get()->IsEmpty();
        if (dialog.multiLine) {
            auto* column = new ZLayoutVertical(&dialog);
            if (hasPrompt) {
                auto* info = new ZStatic(&dialog, ZString("Info"), dialog.prompt, false);
                info->layoutBorderX = 5;
                info->layoutBorderY = 10;
                info->layoutRatioY = 0;
                column->AddControl(info);
            }
            editor = new ZMultiLineEdit(&dialog, ZString("Editor"), dialog.editorText, false);
            editor->SetCharFilter(dialog.filter);
            editor->layoutBorderX = editor->layoutBorderY = 5;
            editor->minClientSizeX = editor->minClientSizeY = 200;
            column->AddControl(editor);
            keyboard = new ZKeyboardControl(&dialog, ZString("Keyboard"), dialog.filter, true);
            keyboard->layoutRatioY = 0;
            column->AddControl(keyboard);
        } else {
            if (hasPrompt) {
                auto* info = new ZStatic(&dialog, ZString("Info"), dialog.prompt);
                info->layoutBorderX = 5;
                info->layoutBorderY = 10;
                dialog.SetOverlayControl(info);
            }
            editor = new ZEdit(&dialog, ZString("Editor"), dialog.editorText, false);
            editor->SetCharFilter(dialog.filter);
            editor->layoutBorderX = editor->layoutBorderY = 5;
            editor->SetSelection(0, INT32_MAX);
            keyboard = new ZKeyboardControl(&dialog, ZString("Keyboard"), dialog.filter, false);
            (new ZLayoutBottom(&dialog))->AddControl(keyboard);
            (new ZLayoutBottom(&dialog))->AddControl(editor);
        }
        keyboard->target = editor;
        if (dialog.password) editor->SetShowChar(PasswordMask);
        ok = new ZButton(&dialog, ZString("Ok"));
        ok->SetContentQuiet(ZContentRef(ZContentIcon{29}, 0));
        ok->modalValue = ZControl::ModalOk;
        ok->MakeDefault();
        buttons->AddControl(ok);
        if (dialog.hasCancel) {
            cancel = new ZButton(&dialog, ZString("Cancel"));
            cancel->SetContentQuiet(ZContentRef(ZContentIcon{28}, 0));
            cancel->modalValue = ZControl::ModalCancel;
            buttons->AddControl(cancel);
        }
        editor->SetFocus();
        // The window grows to its controls whenever it is laid out (its height of 1 is only a
        // start).
        dialog.autoDetectMinimalSize = true;
        ZFitDialogToContent(dialog, true);
    }
    ZString GetText() override { return editor->GetText(); }
    void SetText(const ZString& text) override { editor->SetText(text); }

    int32_t Run(bool modal, int32_t scripted, const ZString& answer, uint64_t record) override {
        ZEditTextDialog& dialog = dialog_;
        if (!ZCanShowDialogWindows() || (!scripted && !ZDialogWaitsForUser())) {
            // Nobody can answer: the prompt ends as Cancel would (or as the script says).
            if (scripted == 1)
                dialog.Accept(answer);
            else
                dialog.Cancel();
            return dialog.GetModalResult();
        }
        if (scripted) {
            ZShowForAnswer(dialog, record);
            if (scripted == 1) {
                ZTypeAnswer(*editor, answer);
                ZClickAnswer(*ok);
            } else if (cancel) {
                ZClickAnswer(*cancel);
            } else {
                ZCloseAnswer(dialog);
            }
        }
        PlaceAtOwnerControl();
        if (modal) return dialog.ShowModal(dialog.promptOwner);
        dialog.Show(dialog.promptOwner);
        if (!scripted) return 0;
        // The answer is given before the prompt returns; the handler may delete the dialog.
        const std::shared_ptr<bool> alive = dialog.GetAliveFlag();
        ZWindowSystemMSWindows* ws = ZWindows::GetLiveRoot()->GetWindowSystem();
        for (int32_t i = 0; i < 64 && *alive && dialog.GetModalResult() == ZControl::ModalNone; ++i)
            ws->ProcessMessages(nullptr);
        return 0;
    }

    ZEdit* editor = nullptr;
    ZKeyboardControl* keyboard = nullptr;
    ZButton* ok = nullptr;
    ZButton* cancel = nullptr;

private:
    // A prompt for a control of a window (a value's typed entry) opens at that control, under it
    // and centred on it, inside the work area; a prompt for a whole window stays centred.
    void PlaceAtOwnerControl() {
        ZEditTextDialog& dialog = dialog_;
        ZControl* owner = dialog.promptOwner;
        if (!owner || owner->isWindow || !dialog.hasSystemWindow) return;
        const ZPoint at = owner->GetScreenPosition();
        dialog.moveToScreenCenter = false;
        dialog.MoveOnScreen(at.x + owner->sizeX / 2 - dialog.sizeX / 2, at.y + owner->sizeY);
    }

    ZEditTextDialog& dialog_;
};

ZEditTextDialogContents* BuildPrompt(ZEditTextDialog& dialog) {
    return new PromptContents(dialog);
}

} // namespace

void ZInstallEditTextDialogWindow() {
    ZSetEditTextDialogBuilder(&BuildPrompt);
}
