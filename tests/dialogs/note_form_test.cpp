// The preset-submission form writes only the fields that were filled in.

#include <gtest/gtest.h>

#include "dialogs/ZNoteWindowWithAttachement.h"
#include "tests/io/xml_test_util.h"

TEST(NoteForm, WritesTheFilledFieldsInTheirOrderAndTheNoteAsText) {
    struct Case {
        const char *name, *email, *www, *note;
        const char* written; // the item as a one-line dump (the item lists attributes by name)
    };
    const Case cases[] = {
        {"Warm pad", "me@example.org", "example.org", "First try",
         "Preset[First try] Email=me@example.org "
         "Name=Warm pad WWW=example.org\n"},
        {"", "", "", "Only a note", "Preset[Only a note]\n"},
        {"", "me@example.org", "", "", "Preset[] Email=me@example.org\n"},
        {"", "", "", "", "Preset[]\n"},
    };
    for (const Case& c : cases) {
        ZNoteWindowWithAttachement form;
        form.name = xmltest::FromUtf8(c.name);
        form.email = xmltest::FromUtf8(c.email);
        form.www = xmltest::FromUtf8(c.www);
        form.note = xmltest::FromUtf8(c.note);
        ZXmlItem item;
        item.SetName(ZString("Preset"));
        form.WriteFields(item);
        EXPECT_EQ(xmltest::Dump(item), c.written) << c.note;
    }
}
