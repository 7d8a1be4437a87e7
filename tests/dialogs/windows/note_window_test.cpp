// The note form: its caption, the rows it shows with and without an info content, the texts it
// hands back and what it keeps out of the window state.

#include <gtest/gtest.h>

#include "controls/edit/ZEdit.h"
#include "dialogs/windows/ZNoteWindow.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

std::vector<std::string> ChildNames(ZControl& window) {
    std::vector<std::string> names;
    for (ZControl* child : window.GetChildren())
        names.push_back(Str(child->GetName()));
    return names;
}

using NoteWindowTest = ControlWindowTest;

TEST_F(NoteWindowTest, CaptionRowsAndTexts) {
    ZNoteWindow plain(window, ZString("Note"), ZString());
    EXPECT_EQ(Str(plain.GetCaption()), "Enter your note");
    const auto names = ChildNames(plain);
    EXPECT_EQ(std::count(names.begin(), names.end(), "info"), 0) << "no info content: no info line";
    EXPECT_EQ(std::count(names.begin(), names.end(), "email"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "text"), 1);
    EXPECT_TRUE(plain.buttons.ok && plain.buttons.cancel);
    EXPECT_TRUE(plain.buttons.ok->defaultButton);
    EXPECT_FALSE(plain.text->enableSaveState) << "the note never goes into the window state";

    ZNoteWindow told(window, ZString("Note"), ZString("Feedback"), ZContentRef(ZString("Tell us."), 8));
    EXPECT_EQ(Str(told.GetCaption()), "Feedback");
    const auto more = ChildNames(told);
    EXPECT_EQ(std::count(more.begin(), more.end(), "info"), 1);
    told.email->SetText(ZString("me@example.org"));
    told.text->SetText(ZString("line one\nline two"));
    EXPECT_EQ(Str(told.GetEmail()), "me@example.org");
    EXPECT_EQ(Str(told.GetText()), "line one\nline two");
}

} // namespace

#include "dialogs/windows/ZNoteWindowWithAttachement.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"

namespace {

void PressEnter() {
    Win32InputKey(VK_RETURN, true);
    Win32InputKey(VK_RETURN, false);
}

// Enter in a single-line field ends either form with OK (the default button; the fields have no
// Enter handler); in the note's text area it breaks the line and the form stays.
TEST_F(NoteWindowTest, EnterEndsTheFormsFromTheirFieldsAndBreaksTheNotesLine) {
    ZNoteWindow note(window, ZString("Note"), ZString());
    Win32AddIdleStep([&] {
        note.text->SetFocus();
        Win32InputChar(u'a');
        PressEnter();
        Win32InputChar(u'b');
    });
    bool open = false;
    Win32AddIdleStep([&] {
        open = note.IsVisible();
        note.email->SetFocus();
        PressEnter();
    });
    EXPECT_EQ(note.ShowModal(window), ZControl::ModalOk);
    EXPECT_TRUE(open) << "Enter in the text area left the form open";
    EXPECT_EQ(Str(note.GetText()), "a\nb");

    ZNoteWindowWithAttachement form(ZString("SubmitPreset"), ZString());
    for (ZEdit* field : {form.name, form.email, form.www, form.note}) {
        SCOPED_TRACE(Str(field->GetName()));
        Win32AddIdleStep([field] {
            field->SetFocus();
            PressEnter();
        });
        EXPECT_EQ(form.ShowModal(window), ZControl::ModalOk);
        EXPECT_EQ(Win32GetIdleFailures(), 0);
    }
}

} // namespace
