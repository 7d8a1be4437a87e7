#pragma once
// The progress window: information lines and progress bars, one of each per level, and a Cancel
// button. It does not block its caller: the work runs on the calling thread and looks at the
// Cancel button whenever it changes a line or a bar.
//
// Unfinished: without a window system the window is shown to ZDialogScript, whose observer sees
// every repaint and may press Cancel; the window itself comes with the dialog windows (on gui/).

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"

class ZProgressWindow : public ZControl {
public:
    // The first information line, the range of every bar, the number of levels (at least 1), the
    // caption and the window's owner.
    ZProgressWindow(const ZContentRef& info, int32_t minimum, int32_t maximum, int32_t levels = 1,
                    const ZString& caption = ZString(), ZControl* parent = nullptr);
    ~ZProgressWindow() override;

    // Each first checks for cancellation, then changes its line or bar (values clamped to the
    // range) and repaints the window.
    void SetInfo(int32_t level, const ZContentRef& info);
    void SetProgress(int32_t value, int32_t level = 0);
    void AddProgress(int32_t delta, int32_t level = 0);
    // Throws "Processing has been cancelled." once Cancel was pressed.
    void CheckCancelled() const;

    // The Cancel button.
    void Cancel() { cancelled_ = true; }
    bool IsCancelled() const { return cancelled_; }

    // Shows the window over its owner; ShowNonBlockingNow also paints it at once.
    void Show(ZControl* owner = nullptr);
    void ShowNonBlockingNow();
    void HideWindow();
    bool IsShown() const { return shown_; }

    int32_t GetMinimum() const { return minimum_; }
    int32_t GetMaximum() const { return maximum_; }
    int32_t GetLevels() const { return int32_t(values_.size()); }
    int32_t GetProgress(int32_t level = 0) const;
    ZString GetInfo(int32_t level = 0) const;
    const ZString& GetCaption() const { return caption_; }

private:
    int32_t CheckLevel(int32_t level) const;
    void Repaint();

    int32_t minimum_;
    int32_t maximum_;
    std::vector<int32_t> values_;
    std::vector<ZContentRef> infos_;
    ZString caption_;
    ZControl* parent_;
    bool cancelled_ = false;
    bool shown_ = false;
};
