#pragma once
// The progress window of long operations that run on the GUI thread: a header with the caption,
// up to four nested levels (an info line and a bar each), the elapsed, estimated and remaining
// time, and an optional Cancel button. The work runs in the caller's own loop and drives the
// window through SetProgress, AddProgress and SetInfo; each checks for cancellation first, and at
// most every 100 ms the window is painted and pending window messages are let through, so the
// Cancel button can be pressed. A confirmed Cancel reaches the work as the exception of its next
// call.
//
// The window's controls are made by the dialog windows (dialogs/windows, ZInstallDialogWindows);
// without them the state, arithmetic and texts below stand alone, and ZDialogScript's observer
// sees every change.

#include <cstdint>

#include "core/ZString.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"

class ZProgressWindow;

// What the dialog windows make of a progress window: its controls, kept up to date.
class ZProgressWindowContents {
public:
    virtual ~ZProgressWindowContents() = default;
    virtual void ShowLevels(int32_t count) = 0;
    virtual void SetInfo(int32_t level, const ZContentRef& info) = 0;
    virtual void SetBar(int32_t level, double value) = 0;
    virtual void SetStatistics(const ZString& text, const ZString& custom) = 0;
};
// Builds the contents of a window under construction (the window owns nothing of the returned
// object but its controls; the object is deleted with the window).
using ZProgressWindowBuilder = ZProgressWindowContents* (*)(ZProgressWindow& window, ZControl* owner,
                                                            bool showCancel);
void ZSetProgressWindowBuilder(ZProgressWindowBuilder builder);

class ZProgressWindow : public ZControl {
public:
    static constexpr int32_t MaxLevels = 4;
    // Repaints and message dispatch are at most this far apart.
    static constexpr uint32_t RepaintIntervalMS = 100;
    static constexpr int32_t StatisticsPeriodMS = 1000;

    // The first info line, the owner the window is shown over, the range of every bar, level 0's
    // first value, whether Cancel is offered, the number of levels (clamped to 1 to 4) and the
    // caption (empty: "Wait please...").
    ZProgressWindow(const ZContentRef& info, ZControl* owner, double minimum, double maximum,
                    double initial = 0, int32_t showCancel = 1, int32_t levels = 1,
                    const ZString& caption = ZString());
    ~ZProgressWindow() override;

    // Each checks for cancellation first. A level outside 0 to the level count - 1 is refused
    // with "Index out of range."; a value or delta that is not finite changes nothing.
    void SetInfo(const ZContentRef& info, int32_t level = 0);
    void SetProgress(double value, int32_t level = 0);
    void AddProgress(double delta, int32_t level = 0);
    // Throws "Processing has been cancelled." once a Cancel was confirmed (and the window is
    // cancellable).
    void CheckCancelled() const;
    // The bars from the levels' values, and the throttled repaint (with the statistics).
    void Refresh();
    // The elapsed, estimated and remaining time (timed windows only).
    void UpdateStatistics();
    void SetLevelCount(int32_t count);

    // The Cancel button: asks whether to cancel; Yes sets the cancelled flag.
    void OnCancelClick(ZOnClickParams* params = nullptr);
    // The confirmed cancel itself.
    void Cancel() { cancelled_ = true; }
    bool IsCancelled() const { return cancelled_; }

    void Place() override;
    void OnTimer() override;
    // The window stays while the work runs: a close request is refused while it is shown.
    bool OnCloseRequest() override;

    // Shows the window over its owner (the constructor's when null).
    void Show(ZControl* owner = nullptr) override;
    void HideWindow();
    bool IsShown() const { return shown_; }

    double GetMinimum() const { return minimum_; }
    double GetMaximum() const { return maximum_; }
    int32_t GetLevels() const { return levelCount_; }
    // The level's own value, and what its bar shows (the value plus the deeper level's share).
    double GetProgress(int32_t level = 0) const;
    double GetBarValue(int32_t level = 0) const;
    // (bar - minimum) / (maximum - minimum); 1 for an empty range.
    double GetFraction(int32_t level = 0) const;
    ZString GetInfo(int32_t level = 0) const;
    const ZString& GetCaption() const { return caption_; }
    bool HasCancelButton() const { return showCancel_; }
    const ZString& GetStatisticsText() const { return statistics_; }
    void SetCustomStatistics(const ZString& text) { customStatistics_ = text; }
    // Times the window was painted and its messages dispatched.
    int32_t GetRepaintCount() const { return repaints_; }

    // The cancellation check throws only when set; statistics and their timer run only when timed.
    bool cancellable = true;
    bool timed = true;

private:
    int32_t CheckLevel(int32_t level) const;
    void RestartClock();
    void RepaintNow();

    double minimum_;
    double maximum_;
    double startFraction_ = 0;
    double values_[MaxLevels] = {};
    double bars_[MaxLevels] = {};
    double steps_[MaxLevels] = {1, 1, 1, 1};
    ZContentRef infos_[MaxLevels];
    int32_t levelCount_ = MaxLevels;
    bool showCancel_;
    bool cancelled_ = false;
    bool shown_ = false;
    bool painted_ = false;
    bool dispatching_ = false; // a repaint is letting messages through
    int64_t startSeconds_ = 0;
    uint32_t lastRepaintMS_ = 0;
    int32_t repaints_ = 0;
    ZString caption_;
    ZString statistics_;
    ZString customStatistics_;
    ZControl* owner_;
    ZProgressWindowContents* contents_ = nullptr;

    // z66
public:
    // The additional statistics line as last set.
    const ZString& GetCustomStatistics() const { return customStatistics_; }
};
