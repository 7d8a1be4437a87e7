/*
 * Lays out the consent text, four labelled edits and the buttons, and turns what was typed into
 * XML on request. The constructor fills the four edit pointers and fits the window as its last
 * step. WriteFields reads those same edits, so it has to run while the window still exists.
 */
#include "dialogs/windows/ZNoteWindowWithAttachement.h"

#include "controls/ZStatic.h"
#include "controls/edit/ZEdit.h"
#include "core/ZTranslate.h"
#include "dialogs/windows/ZDialogWindows.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "io/ZXmlItem.h"

ZNoteWindowWithAttachement::ZNoteWindowWithAttachement(const ZString& windowName, const ZString& caption)
    : ZWindow(nullptr, windowName, caption.IsEmpty() ? ZTranslate("Submit preset") : caption, 1) {
    ZContentRef consent(
        ZTranslate("If you click Ok, current settings will be sent to Orvanel. We can then make "
                   "it public in the next version or even create a template from it. You can "
                   "specify info about you, which may be seen by all users of the preset. "
                   "Creators of good presets may be also awarded by software for free."),
        ZContentStdBitmap{2}, ZContentData::ImageLeft);
    // The spacing and text flags are set on the content's own data before the static is made from
    // it.
    ZContentData& data = consent.Detach();
    data.space = 1;
    data.textFlags = 11;
    auto* info = new ZStaticMultiLine(this, ZString("info"), consent);
    info->layoutRatioX = info->layoutRatioY = 100;
    info->minClientSizeX = 300;
    // The consent text wraps into lines rather than widening the form to one line of it.
    info->plastic = true;
    (new ZLayoutTop(this))->AddControl(info);
    buttons = ZOkCancelBar::Create(this, true);
    new ZLayoutOccupyBorder(this, 0, 8, 0, 8);
    new ZLayoutGrid(this, 2, 0);
    // Each row carries the address of a member pointer, so the loop both creates the edit and
    // stores it in the member. Here "name" means the edit member, so the constructor's parameter
    // must not take that name.
    const struct {
        const char* label;
        const char* name;
        ZEdit** edit;
        bool hinted;
    } rows[] = {{"Name", "name", &name, true},
                {"E-mail", "email", &email, false},
                {"Website", "www", &www, true},
                {"Notes", "note", &note, true}};
    for (const auto& row : rows) {
        *row.edit = new ZEdit(this, ZString(row.name), ZString(), true);
        if (row.hinted) (*row.edit)->hint = ZTranslate("Not required");
        AddLabeledControl(ZTranslate(row.label), *row.edit);
    }
    // The form opens at the size its rows and texts need; the consent text is measured at the
    // form's least client width, so its wrapped lines are all counted.
    minClientSizeX = info->minClientSizeX;
    ZFitDialogToContent(*this, true, true);
}

void ZNoteWindowWithAttachement::WriteFields(ZXmlItem& item) const {
    // The keys are attribute names of the item and differ from the edits' own names: "email" is
    // written as "Email" and "www" as "WWW".
    const struct {
        const char* key;
        ZEdit* edit;
    } fields[] = {{"Name", name}, {"Email", email}, {"WWW", www}};
    for (const auto& field : fields) {
        const ZString text = field.edit->GetText();
        if (!text.IsEmpty()) item.SetAttribute(ZString(field.key), text);
    }
    const ZString text = note->GetText();
    if (!text.IsEmpty()) item.SetText(text);
}
