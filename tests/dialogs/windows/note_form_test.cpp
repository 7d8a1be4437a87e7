// The preset-submission form: its caption and hints, and the fields it writes (only those filled in).

#include <gtest/gtest.h>

#include "controls/edit/ZEdit.h"
#include "dialogs/windows/ZNoteWindowWithAttachement.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/io/xml_test_util.h"

// Builds the preset form without showing it and inspects its public members. One test fills the
// four edits from a table and compares the XML item that WriteFields produces with a one-line
// dump; the other reads the caption, hints and buttons. Str converts a ZString to UTF-8 so that
// gtest can compare and print it.
std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    // The explicit length means the copy does not rely on a terminating zero.
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

using NoteForm = ControlWindowTest;

TEST_F(NoteForm, WritesTheFilledFieldsInTheirOrderAndTheNoteAsText) {
    struct Case {
        const char *name, *email, *www, *note;
        const char* written; // the item as a one-line dump (the item lists attributes by name)
    };
    // An empty edit must leave no attribute behind: the third row yields Email alone, and its
    // empty note still dumps as empty brackets.
    const Case cases[] = {
        {"Warm pad", "me@example.org", "example.org", "First try",
         "Preset[First try] Email=me@example.org "
         "Name=Warm pad WWW=example.org\n"},
        {"", "", "", "Only a note", "Preset[Only a note]\n"},
        {"", "me@example.org", "", "", "Preset[] Email=me@example.org\n"},
        {"", "", "", "", "Preset[]\n"},
    };
    for (const Case& c : cases) {
        // A new form for each row keeps texts of the previous row from leaking in.
        ZNoteWindowWithAttachement form(ZString("SubmitPreset"), ZString());
        form.name->SetText(xmltest::FromUtf8(c.name));
        form.email->SetText(xmltest::FromUtf8(c.email));
        form.www->SetText(xmltest::FromUtf8(c.www));
        form.note->SetText(xmltest::FromUtf8(c.note));
        ZXmlItem item;
        item.SetName(ZString("Preset"));
        form.WriteFields(item);
        EXPECT_EQ(xmltest::Dump(item), c.written) << c.note;
    }
}

TEST_F(NoteForm, CaptionHintsAndButtons) {
    // An empty second argument selects the default caption; "Send" below replaces it.
    ZNoteWindowWithAttachement untitled(ZString("SubmitPreset"), ZString());
    EXPECT_EQ(Str(untitled.GetCaption()), "Submit preset");
    ZNoteWindowWithAttachement titled(ZString("SubmitPreset"), ZString("Send"));
    EXPECT_EQ(Str(titled.GetCaption()), "Send");
    // Email is the one edit expected to have no "Not required" hint.
    const struct {
        ZEdit* edit;
        const char* hint;
    } edits[] = {{untitled.name, "Not required"},
                 {untitled.email, ""},
                 {untitled.www, "Not required"},
                 {untitled.note, "Not required"}};
    for (const auto& e : edits)
        EXPECT_EQ(Str(e.edit->hint), e.hint) << Str(e.edit->GetName());
    EXPECT_TRUE(untitled.buttons.ok->defaultButton);
    EXPECT_NE(untitled.buttons.cancel, nullptr);
}
