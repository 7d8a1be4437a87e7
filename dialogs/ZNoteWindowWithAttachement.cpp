/*
 * Copies a form's non-empty texts into an XML item, taking the attributes from a local table of
 * keys and text references.
 */
#include "dialogs/ZNoteWindowWithAttachement.h"

#include "io/ZXmlItem.h"

void ZNoteWindowWithAttachement::WriteFields(ZXmlItem& item) const {
    const struct {
        const char* key;
        const ZString& text;
    } fields[] = {{"Name", name}, {"Email", email}, {"WWW", www}};
    for (const auto& field : fields)
        if (!field.text.IsEmpty()) item.SetAttribute(ZString(field.key), field.text);
    if (!note.IsEmpty()) item.SetText(note);
}
