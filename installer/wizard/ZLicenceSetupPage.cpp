/*
 * Loads the agreement once in the constructor, shows it read-only and ties going on to the tick
 * box. Each change of the box calls UpdateButtons, and CanGoNext answers from the box's current
 * state, so no separate flag has to be kept in step.
 */
#include "installer/wizard/ZLicenceSetupPage.h"

#include <memory>

#include "controls/ZCheckBox.h"
#include "controls/edit/ZEdit.h"
#include "core/ZTranslate.h"
#include "gui/layout/ZLayout.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/wizard/ZSetupWindow.h"
#include "installer/wizard/ZStaticHeader.h"

ZLicenceSetupPage::ZLicenceSetupPage(ZSetupWindow* window, const ZString& name, ZXmlItem& element)
    : ZSetupPage(window, name) {
    ZString text;
    {
        // Read before any control is created. The block releases the library stream as soon as the
        // text has been copied out.
        std::unique_ptr<ZLargeResourceLibraryStream> stream(window->GetDefinition().OpenFile(element, false));
        text = stream->ReadAllText(true);
    }
    header_ = new ZStaticHeader(
        this, ZString("header"),
        ZTranslate(
            ZString("Please read the following Licence Agreement. Use the scrollbar to view the rest of the "
                    "agreement.")));
    (new ZLayoutTop(this))->AddControl(header_);
    edit_ = new ZMultiLineEdit(this, ZString("licenceedit"), text, false);
    edit_->options |= ZEdit::ReadOnly;
    SetOverlayControl(edit_);
    // The element can supply its own label; the translated sentence is the fallback.
    const ZString label =
        element.GetAttribute(ZString("agreetext"), ZTranslate(ZString("I agree to the licence terms.")));
    agree_ = new ZCheckBox(this, ZString("licenceagree"), ZContentRef(label, 24));
    agree_->onChange.AddHandler(this, &ZLicenceSetupPage::OnAgreementChange);
    (new ZLayoutBottom(this))->AddControl(agree_);
}

bool ZLicenceSetupPage::CanGoNext() {
    return agree_->GetCheckState() == ZCheckBoxOn;
}

void ZLicenceSetupPage::OnAgreementChange(ZOnNotifyParams*) {
    UpdateButtons();
}
