#pragma once
// The setup types: one radio box per "configuration" of the definition that runs on this system.
// The choice fixes the components pre-selected, whether the component page is shown and whether
// the installation is a 64-bit one. With fewer than two types the page is never shown, yet its
// type is committed whenever the wizard passes it.

#include <cstdint>
#include <map>

#include "controls/ZCheckBox.h"
#include "installer/wizard/ZSetupPage.h"

class ZOnNotifyParams;
class ZStaticHeader;
class ZXmlItem;

class ZConfigurationSetupPage : public ZSetupPage {
public:
    ZConfigurationSetupPage(ZSetupWindow* window, const ZString& name);

    // Skipped (in either direction) with fewer than two types shown.
    bool OnEnter(int32_t direction) override;
    bool CanGoNext() override;
    // Commits the selected type into the window; a 64-bit type on a 32-bit system shows an error
    // box and keeps the page (throws). With no type at all the window's values stay.
    bool OnNext() override;

    // Whether the system runs 64-bit programs: true for this program, false after the test
    // switch below.
    static bool IsWindows64();
    static void SetWindows64ForTests(bool on);

    int32_t GetShownCount() const { return shown_; }
    ZRadioGroup& GetGroup() { return group_; }
    ZStaticHeader* GetHeader() const { return header_; }

private:
    void OnBoxChange(ZOnNotifyParams* params);

    ZRadioGroup group_;
    std::map<ZCheckBox*, ZXmlItem*> items_;
    ZStaticHeader* header_ = nullptr;
    int32_t shown_ = 0;
};
