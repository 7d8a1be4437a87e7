#pragma once
// The page that shows the licence agreement; "Next >" is enabled only while the agreement box is
// ticked.

#include "installer/wizard/ZSetupPage.h"

class ZCheckBox;
class ZMultiLineEdit;
class ZOnNotifyParams;
class ZStaticHeader;
class ZXmlItem;

class ZLicenceSetupPage : public ZSetupPage {
public:
    // Reads the agreement from the element's library file (every byte one character, NUL a line
    // break). A file that cannot be read throws.
    ZLicenceSetupPage(ZSetupWindow* window, const ZString& name, ZXmlItem& element);

    bool CanGoNext() override;

    ZCheckBox* GetAgreement() const { return agree_; }
    ZMultiLineEdit* GetText() const { return edit_; }
    ZStaticHeader* GetHeader() const { return header_; }

private:
    void OnAgreementChange(ZOnNotifyParams* params);

    ZCheckBox* agree_ = nullptr;
    ZMultiLineEdit* edit_ = nullptr;
    ZStaticHeader* header_ = nullptr;
};
