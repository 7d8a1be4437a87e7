#pragma once
// The wizard page that shows texts and starts programs: the welcome, success, abort and error
// pages. It walks its element's "info" (a screen) and "execute" (a program, document or web
// address) children: entering and every "Next >" run the programs up to the next screen and show
// it; "Exit" on an end page runs the programs that are left. Labelled programs get a check box
// that switches them off.

#include <cstdint>
#include <map>
#include <memory>

#include "core/ZString.h"
#include "installer/wizard/ZSetupPage.h"

class ZCheckBox;
class ZOnNotifyParams;
class ZStaticHeader;
class ZStaticMultiLine;
class ZXmlItem;

class ZInfoSetupPage : public ZSetupPage {
public:
    // element: the definition's item for the page; when it is missing, the end pages ("onsuccess",
    // "onabort", "onerror") show their one built-in screen instead of skipping themselves.
    ZInfoSetupPage(ZSetupWindow* window, const ZString& name, ZXmlItem* element, bool updateBox);
    ~ZInfoSetupPage() override;

    bool OnEnter(int32_t direction) override;
    bool OnNext() override;
    void OnFinish() override;

    // The next "info" child from the walker position, running the enabled "execute" items met on
    // the way; null when none is left.
    ZXmlItem* NextInfoItem();
    // Title and body (STML) of an "info" item.
    void GetInfoTexts(const ZXmlItem& item, ZString& title, ZString& body) const;
    void OnExecuteCheck(ZOnNotifyParams* params);

    ZXmlItem* GetElement() const { return element_; }
    ZStaticHeader* GetHeader() const { return header_; }
    ZStaticMultiLine* GetBody() const { return body_; }
    // The check boxes with the items they switch.
    const std::map<ZCheckBox*, ZXmlItem*>& GetCheckBoxes() const { return boxes_; }

private:
    ZXmlItem* element_ = nullptr;
    std::unique_ptr<ZXmlItem> builtIn_;
    ZStaticHeader* header_ = nullptr;
    ZStaticMultiLine* body_ = nullptr;
    int32_t position_ = 0;
    std::map<ZCheckBox*, ZXmlItem*> boxes_;
};
