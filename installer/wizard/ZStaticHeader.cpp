/*
 * Shows a wizard page's heading through the label's markup: construction and later changes both go
 * through SetTitle, which keeps the plain text and builds fresh content from it.
 */
#include "installer/wizard/ZStaticHeader.h"

#include "core/ZFormat.h"

ZStaticHeader::ZStaticHeader(ZControl* page, const ZString& name, const ZString& text)
    : ZStaticMultiLine(page, name, ZContentRef()) {
    plasticAdaptSize = true;
    SetTitle(text);
}

void ZStaticHeader::SetTitle(const ZString& text) {
    title_ = text;
    if (text.IsEmpty()) {
        SetContent(ZContentRef(ZString(), 8));
        return;
    }
    ZContentRef content(ZString(), 8);
    content.Detach().SetSTML(ZFormat("<left><l1><cred>{0}</left><p>").Arg(text).ToString());
    SetContent(content);
}
