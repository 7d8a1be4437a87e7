#pragma once
// The base of every wizard page: the links to its neighbours and the navigation rules (which
// buttons are shown and enabled, when a page is skipped, what the three buttons do).

#include <cstdint>

#include "core/ZString.h"
#include "gui/control/ZPanel.h"

class ZSetupWindow;

class ZSetupPage : public ZPanel {
public:
    // A hidden, unlinked page that is not finished.
    ZSetupPage(ZSetupWindow* window, const ZString& name);

    // Entering: true skips the page. direction 0 forward, 1 backward.
    virtual bool OnEnter(int32_t direction) { return false; }
    virtual bool CanGoNext() { return true; }
    virtual bool CanGoBack() { return true; }
    // "Exit" is shown.
    virtual bool CanExit() { return true; }
    // Commits the page; false keeps it.
    virtual bool OnNext() { return true; }
    virtual bool OnPrevious() { return true; }
    // Run when the page is left through "Exit".
    virtual void OnFinish() {}

    bool IsFirst() const;
    bool IsLast() const;
    void UpdateButtons();
    // Enters the page or skips it toward the direction.
    void Activate(int32_t direction);
    void OnNextClick();
    void OnPreviousClick();
    void OnExitClick();
    ZString ExpandPath(const ZString& path) const;
    ZSetupWindow* GetSetupWindow() const { return window_; }

    ZSetupPage* nextPage = nullptr;
    ZSetupPage* previousPage = nullptr;
    bool finished = false;

private:
    int32_t IndexInWindow() const;

    ZSetupWindow* window_;
};
