/*
 * Builds menu items whose content is a markup document: a picture cell beside a text, or a
 * horizontal line for the separator.
 */
#include "controls/list/ZMenuItem.h"

#include "core/ZFormat.h"
#include "gui/stml/ZSTML.h"

const char* const ZMenuItem::RowMarkup =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
    "padding=3><img number=0 align=center valign=center></td><td valign=center>{0}</td></tr>";

ZMenuItem::ZMenuItem(const ZString& text, ZBitmap* bitmap, int32_t value) : commandId(value) {
    auto* document = new ZSTML;
    // The document is a bare pointer until it is handed to the content, so a failure here has to
    // delete it before passing the exception on.
    try {
        document->SetText(ZFormat(RowMarkup).Arg(text).ToString());
        if (bitmap) document->SetImage(0, 0, intptr_t(bitmap));
    } catch (...) {
        delete document;
        throw;
    }
    ZContentData& data = content.Detach();
    data.Reset();
    data.SetSTMLDocument(document);
    data.flags |= ZContentData::OwnBorders;
    data.SetBorder(0, 0);
}

ZMenuItem::~ZMenuItem() = default;

ZMenuItem* ZMenuItem::CreateSeparator() {
    auto* document = new ZSTML;
    try {
        document->SetText(ZString("<hline>"));
    } catch (...) {
        delete document;
        throw;
    }
    ZContentRef line(document);
    line.Detach().alignment = 1; // "left,center"
    auto* item = new ZMenuItem(line, 0);
    // New items start with 36 (enabled 4, check box 32); clearing the enabled bit leaves 32.
    item->flags &= uint8_t(~ZItemEnabled);
    return item;
}
