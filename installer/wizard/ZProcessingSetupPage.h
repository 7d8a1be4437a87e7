#pragma once
// The page that installs: it cannot be left by the user ("Next >" and "< Previous" disabled, no
// "Exit").
// Unfinished: no folders and no install thread yet; entering the page posts a successful end at
// once, which leads on to the success page.

#include <memory>

#include "installer/wizard/ZSetupPage.h"

class ZProcessingSetupPage : public ZSetupPage {
public:
    explicit ZProcessingSetupPage(ZSetupWindow* window);
    ~ZProcessingSetupPage() override;

    bool OnEnter(int32_t direction) override;
    bool CanGoNext() override { return false; }
    bool CanGoBack() override { return false; }
    bool CanExit() override { return false; }
    // The install has ended: on to the success page, or to the error page.
    void OnInstallEnd(bool success);

private:
    std::shared_ptr<bool> alive_;
};
