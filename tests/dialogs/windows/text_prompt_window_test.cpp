// The text prompt's window: its controls for each form, the selected initial text, the password
// mask with the real text handed back, and a scripted answer going through the editor.

#include <gtest/gtest.h>

#include "controls/ZButton.h"
#include "controls/edit/ZEdit.h"
#include "controls/edit/ZKeyboardControl.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZEditTextBox.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "tests/controls/ControlWindowKit.h"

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

} // namespace
