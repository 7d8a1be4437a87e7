/*
 * Makes a list row out of one definition entry, whose text becomes the description, and renders
 * both as formatted text on request.
 */
#include "installer/wizard/ZComponentListBoxItem.h"

#include "core/ZFormat.h"
#include "gui/stml/ZSTML.h"
#include "io/ZXmlItem.h"

ZComponentListBoxItem::ZComponentListBoxItem(ZXmlItem* entry, const ZString& componentName)
    : name(componentName), description(entry->GetText()) {
    entries.Add(entry);
}

ZSTML* ZComponentListBoxItem::CreateSTML(ZControl*, bool) {
    auto* document = new ZSTML;
    // Formatting can throw while the document is still held by a raw pointer, so it is deleted
    // before the exception goes on.
    try {
        document->SetText(ZFormat("<b>{0}</b><justify>{1}").Arg(name).Arg(description).ToString());
    } catch (...) {
        delete document;
        throw;
    }
    return document;
}
