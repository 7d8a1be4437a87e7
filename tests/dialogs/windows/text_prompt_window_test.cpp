// The text prompt's window: its controls for each form, the selected initial text, the password
// mask with the real text handed back, and a scripted answer going through the editor.

#include <gtest/gtest.h>

#include "controls/ZButton.h"
#include "controls/edit/ZEdit.h"
#include "controls/edit/ZKeyboardControl.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZEditTextBox.h"
#include "dialogs/windows/ZDialogPlayback.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "io/ZClipboard.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "tests/controls/ControlWindowKit.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

template <class T>
T* Child(ZControl& parent, const char* name) {
    for (ZControl* child : parent.GetChildren())
        if (Str(child->GetName()) == name) return dynamic_cast<T*>(child);
    return nullptr;
}

class PromptWindowTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        ZDialogScript::Reset();
        ZInstallDialogWindows();
    }
    void TearDown() override {
        ZSetEditTextDialogBuilder(nullptr);
        ZDialogScript::Reset();
        ControlWindowTest::TearDown();
    }
};

TEST_F(PromptWindowTest, EachFormHasItsControls) {
    const struct {
        bool multiLine, cancel, password;
        const char* prompt;
    } cases[] = {{false, true, false, "Name?"}, {false, false, true, ""}, {true, true, false, "Notes?"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.multiLine << c.cancel << c.password);
        ZEditTextDialog dialog(window, ZContentRef(ZString(c.prompt), 24), ZString("initial"), c.cancel,
                               ZString(), &ZCharFilter::IntegerFilter::Instance, c.password, c.multiLine);
        auto* editor = Child<ZEdit>(dialog, "Editor");
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(dynamic_cast<ZMultiLineEdit*>(editor) != nullptr, c.multiLine);
        EXPECT_EQ(editor->GetCharFilter(), &ZCharFilter::IntegerFilter::Instance);
        EXPECT_EQ(Str(editor->GetText()), "initial");
        EXPECT_EQ(editor->GetShowChar(), c.password ? char16_t(0x25CF) : char16_t(0));
        auto* keyboard = Child<ZKeyboardControl>(dialog, "Keyboard");
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard->target, editor);
        EXPECT_EQ(Child<ZControl>(dialog, "Info") != nullptr, *c.prompt != 0);
        auto* ok = Child<ZButton>(dialog, "Ok");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->modalValue, ZControl::ModalOk);
        EXPECT_TRUE(ok->defaultButton);
        auto* cancel = Child<ZButton>(dialog, "Cancel");
        EXPECT_EQ(cancel != nullptr, c.cancel);
        if (cancel) EXPECT_EQ(cancel->modalValue, ZControl::ModalCancel);
        EXPECT_EQ(dialog.GetFocus(), editor);
        EXPECT_FALSE(dialog.saveSubControlState);
        EXPECT_EQ(dialog.captionType, 0);
        if (!c.multiLine) {
            int32_t first = -1, last = -1;
            editor->GetSelection(first, last);
            EXPECT_EQ(first, 0);
            EXPECT_EQ(last, 6) << "the initial text is fully selected (last inclusive)";
        }
    }
}

TEST_F(PromptWindowTest, ScriptedAnswersGoThroughTheEditor) {
    ZString text("old");
    ZDialogScript::AnswerTextPrompt(ZString("s3cret"));
    EXPECT_TRUE(
        ZEditTextBox(ZContentRef(ZString("Password?"), 24), text, true, window, ZString(), nullptr, true));
    EXPECT_EQ(Str(text), "s3cret") << "the real text, not the mask";
    ZDialogScript::CancelTextPrompt();
    EXPECT_FALSE(ZEditTextBox(ZContentRef(ZString("Password?"), 24), text, true, window));
    EXPECT_EQ(Str(text), "s3cret");
}

struct Texts : ZEventTarget {
    void OnText(ZOnStringParams* params) { texts.push_back(Str(params->text)); }
    ZEvent<ZOnStringParams>::Record Handler() {
        ZEvent<ZOnStringParams>::Record record;
        record.target = this;
        record.method = ZMethodPointer::From(&Texts::OnText);
        record.invoker = &ZInvokeBoundMethod<ZEventTarget, Texts, ZOnStringParams*>;
        return record;
    }
    std::vector<std::string> texts;
};

// A queued answer is typed into the shown prompt and its button clicked: the editor's filter and
// the line breaks of the multi-line editor are the real ones, and the record keeps the picture.
TEST_F(PromptWindowTest, ScriptedAnswersAreTypedAndClicked) {
    const struct {
        bool ok; // the answer: OK with the text, else cancelled
        const char* typed;
        bool cancelButton;
        bool integers;
        bool accepted;
        const char* result;
    } cases[] = {
        {true, "renamed", true, false, true, "renamed"},
        {true, "12ab3", true, true, true, "123"}, // letters refused by the integer filter
        {true, "", false, false, true, ""},
        {false, "", true, false, false, "kept"},  // the Cancel button
        {false, "", false, false, false, "kept"}, // no Cancel: closed as by the caption button
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << c.ok << c.cancelButton);
        if (c.ok)
            ZDialogScript::AnswerTextPrompt(ZString(c.typed));
        else
            ZDialogScript::CancelTextPrompt();
        ZString text("kept");
        EXPECT_EQ(ZEditTextBox(ZContentRef(ZString("Name?"), 24), text, c.cancelButton, window,
                               ZString("Rename"),
                               c.integers ? &ZCharFilter::IntegerFilter::Instance : nullptr),
                  c.accepted);
        EXPECT_EQ(Str(text), c.result);
        const auto shown = ZDialogScript::TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_NE(shown[0].picture, nullptr);
        EXPECT_EQ(shown[0].picture->GetWidth(), 480);
        EXPECT_EQ(Str(shown[0].text), "kept");
    }

    // Multi-line, non-blocking: Enter breaks the line, OK calls the handler once before the
    // prompt returns; Cancel never.
    Texts receiver;
    const auto record = receiver.Handler();
    ZDialogScript::AnswerTextPrompt(ZString("one\ntwo"));
    std::unique_ptr<ZEditTextDialog> notes(
        ZEditMultiLineTextBoxNonBlocking(ZContentRef(ZString("Notes?"), 24), ZString("old"), record, true,
                                         window, ZString("Notes"), nullptr, false));
    EXPECT_EQ(receiver.texts, std::vector<std::string>{"one\ntwo"});
    ZDialogScript::CancelTextPrompt();
    std::unique_ptr<ZEditTextDialog> dropped(
        ZEditMultiLineTextBoxNonBlocking(ZContentRef(ZString("Notes?"), 24), ZString("old"), record, true,
                                         window, ZString("Notes"), nullptr, false));
    EXPECT_EQ(receiver.texts.size(), 1u);
    EXPECT_FALSE(dropped->IsVisible());
}

// Enter in the single-line prompt accepts it (OK is the default button); in the multi-line one it
// breaks the line and only OK accepts. Driven by an idle script, as a user would.
TEST_F(PromptWindowTest, EnterAcceptsTheSingleLineAndBreaksTheMultiLinePrompt) {
    Win32AddIdleStep([] {
        Win32InputChar(u'x');
        Win32InputKey(VK_RETURN, true);
        Win32InputKey(VK_RETURN, false);
    });
    ZString text("typed over");
    EXPECT_TRUE(ZEditTextBox(ZContentRef(ZString("Name?"), 24), text, true, window));
    EXPECT_EQ(Str(text), "x") << "the selected initial text gave way";

    Texts receiver;
    Win32AddIdleStep([] {}); // a user is there: the prompt stays open
    ZEditTextDialog* dialog = ZEditMultiLineTextBoxNonBlocking(
        ZContentRef(), ZString("a"), receiver.Handler(), true, window, ZString("Notes"), nullptr, false);
    Win32ClearIdleSteps();
    std::unique_ptr<ZEditTextDialog> owned(dialog);
    ASSERT_TRUE(dialog->IsVisible()) << "the prompt waits for its user";
    auto* editor = Child<ZEdit>(*dialog, "Editor");
    constexpr int End = 35; // the End key: after the initial text
    Win32InputKey(End, true);
    Win32InputKey(End, false);
    Win32InputKey(VK_RETURN, true);
    Win32InputKey(VK_RETURN, false);
    Win32InputChar(u'b');
    PumpUntil([&] { return Str(editor->GetText()) == "a\nb"; });
    ASSERT_EQ(Str(editor->GetText()), "a\nb");
    EXPECT_TRUE(dialog->IsVisible()) << "Enter did not close the multi-line prompt";
    ZClickAnswer(*Child<ZButton>(*dialog, "Ok"));
    ASSERT_TRUE(PumpUntil([&] { return !receiver.texts.empty(); }));
    EXPECT_EQ(receiver.texts, std::vector<std::string>{"a\nb"});
}

// A caller keeping one prompt opens the next from the handler of the last, deleting the dialog
// whose close path (the OK click, EndModal, Close, OnClose) is running: that dialog is destroyed by
// a deferred call once the path has returned (ASan sees every touch of it until then).
struct OnePrompt : Texts {
    void OnNext(ZOnStringParams* params) {
        OnText(params);
        if (texts.size() > 1) return;
        ZDialogScript::AnswerTextPrompt(ZString("second"));
        current.reset(ZEditTextBoxNonBlocking(ZContentRef(ZString("Again?"), 24), ZString(), this,
                                              &OnePrompt::OnNext, true, owner, ZString("Name"), nullptr,
                                              false));
    }
    std::unique_ptr<ZEditTextDialog> current;
    ZControl* owner = nullptr;
};

TEST_F(PromptWindowTest, ADialogDeletedInItsOwnCloseIsDestroyedAfterwards) {
    OnePrompt caller;
    caller.owner = window;
    Win32AddIdleStep([] {}); // a user is there: the first prompt waits
    caller.current.reset(ZEditTextBoxNonBlocking(ZContentRef(ZString("Name?"), 24), ZString("first"), &caller,
                                                 &OnePrompt::OnNext, true, window, ZString("Name"), nullptr,
                                                 false));
    Win32ClearIdleSteps();
    ZEditTextDialog* first = caller.current.get();
    const std::shared_ptr<bool> alive = first->GetAliveFlag();
    ASSERT_TRUE(first->IsVisible());
    ZClickAnswer(*Child<ZButton>(*first, "Ok"));
    ASSERT_TRUE(PumpUntil([&] { return caller.texts.size() == 2; }));
    EXPECT_EQ(caller.texts, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(*alive);
    EXPECT_NE(caller.current.get(), first);
    EXPECT_EQ(caller.current->GetModalResult(), ZControl::ModalOk);
    ZGlobalEventProcessor.ExecuteEvents();
}

// Neither the clipboard nor any window-state file ever holds a typed password: Copy and Cut are
// refused in the masked editor, and the prompt keeps no text of its controls in its state.
TEST_F(PromptWindowTest, APasswordNeverReachesTheClipboardOrAStateFile) {
    const std::string folder = ::testing::TempDir() + "prompt_state";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ZSetWindowStateFolder(ZString(folder.c_str()));
    ZClipboard::SetText(ZString("before"));

    // Each step's keys are dispatched before the next step runs, so Ctrl is held while they are.
    Win32AddIdleStep([] {
        for (char16_t c : std::u16string(u"s3cret"))
            Win32InputChar(c);
    });
    for (int k : {'A', 'C', 'X'}) {
        Win32AddIdleStep([k] {
            Win32InputKey(VK_CONTROL, true);
            Win32InputKey(k, true);
            Win32InputKey(k, false);
        });
        Win32AddIdleStep([] { Win32InputKey(VK_CONTROL, false); });
    }
    Win32AddIdleStep([] {
        Win32InputKey(VK_RETURN, true);
        Win32InputKey(VK_RETURN, false);
    });
    ZString text;
    EXPECT_TRUE(ZEditTextBox(ZContentRef(ZString("Password?"), 24), text, true, window, ZString("Log in"),
                             nullptr, true));
    EXPECT_EQ(Str(text), "s3cret") << "the real text is handed back";
    EXPECT_EQ(Str(ZClipboard::GetText()), "before");

    // The window state written after a password was typed (as an autosaving window would).
    ZDialogScript::AnswerTextPrompt(ZString("s3cret"));
    Texts receiver;
    std::unique_ptr<ZEditTextDialog> dialog(
        ZEditTextBoxNonBlocking(ZContentRef(ZString("Password?"), 24), ZString(), receiver.Handler(), true,
                                window, ZString("Log in"), nullptr, true));
    EXPECT_EQ(receiver.texts, std::vector<std::string>{"s3cret"});
    dialog->SaveStateToFile();
    int32_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str().find("s3cret"), std::string::npos) << entry.path();
        ++files;
    }
    EXPECT_GE(files, 1) << "EditDialog.winstate was written";
    ZSetWindowStateFolder(ZString());
}

} // namespace
