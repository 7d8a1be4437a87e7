/*
 * Tracks progress on nested levels and shows it as bars, with time estimates. A new value is
 * clamped and stored, then Refresh folds the deeper levels into the outer ones and repaints at
 * limited intervals. Each repaint of a shown window also lets pending messages through, which is
 * how a cancel click arrives during the work. The click just sets a flag, and the worker's next
 * progress call throws. Without built contents the same state is kept and reported to the script.
 */
#include "dialogs/ZProgressWindow.h"

#include <cmath>

#include "core/ZClock.h"
#include "core/ZDateTime.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/ZWindows.h"

namespace {

ZProgressWindowBuilder progressBuilder = nullptr;

bool HasWindowSystem() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root && root->GetWindowSystem();
}

} // namespace

void ZSetProgressWindowBuilder(ZProgressWindowBuilder builder) {
    progressBuilder = builder;
}

ZProgressWindow::ZProgressWindow(const ZContentRef& info, ZControl* owner, double minimum, double maximum,
                                 double initial, int32_t showCancel, int32_t levels, const ZString& caption)
    : minimum_(minimum), maximum_(maximum), showCancel_(showCancel != 0),
      caption_(caption.IsEmpty() ? ZTranslate("Wait please...") : caption), owner_(owner) {
    infos_[0] = info;
    for (int32_t i = 1; i < MaxLevels; ++i)
        infos_[i] = ZContentRef(ZString(), 24);
    values_[0] = initial;
    for (int32_t i = 1; i < MaxLevels; ++i)
        values_[i] = 0;
    // The bars start as the plain values, with no deeper progress folded in, so that the contents
    // built below have something to show.
    for (int32_t i = 0; i < MaxLevels; ++i)
        bars_[i] = values_[i];
    // The builder gets this object while it is still being constructed: texts, values and bars are
    // set, but the level count and the clock follow below.
    if (progressBuilder) {
        contents_ = progressBuilder(*this, owner_, showCancel_);
        for (int32_t i = 0; i < MaxLevels; ++i) {
            contents_->SetInfo(i, infos_[i]);
            contents_->SetBar(i, bars_[i]);
        }
    }
    SetLevelCount(levels);
    cancellable = timed = true;
    RestartClock();
}

ZProgressWindow::~ZProgressWindow() {
    // A window destroyed while shown still reports its end, so the script does not keep it as
    // shown.
    if (shown_) ZDialogScript::ProgressShown(this, false);
    delete contents_;
}

// Throws for a level outside 0 to levelCount_ - 1 and otherwise returns it, so the check can stand
// inside an index.
int32_t ZProgressWindow::CheckLevel(int32_t level) const {
    if (level < 0 || level >= levelCount_) ZThrow(ZTranslate("Index out of range."));
    return level;
}

void ZProgressWindow::RestartClock() {
    startSeconds_ = ZDateTime::Now().ToSeconds();
}

void ZProgressWindow::SetLevelCount(int32_t count) {
    // A count below 1 becomes 1 and one above MaxLevels becomes MaxLevels, so level 0 exists at
    // all times and the arrays are not overrun.
    levelCount_ = count < 1 ? 1 : count > MaxLevels ? MaxLevels : count;
    if (contents_) contents_->ShowLevels(levelCount_);
}

void ZProgressWindow::CheckCancelled() const {
    // The flag stays set after the throw, so later calls throw as well. While cancellable is
    // false, a confirmed cancel has no effect here.
    if (cancelled_ && cancellable) ZThrow(ZTranslate("Processing has been cancelled."));
}

void ZProgressWindow::SetInfo(const ZContentRef& info, int32_t level) {
    CheckCancelled();
    infos_[CheckLevel(level)] = info;
    if (contents_) contents_->SetInfo(level, info);
    ZDialogScript::ProgressRepainted(*this);
    RepaintNow();
}

void ZProgressWindow::SetProgress(double value, int32_t level) {
    CheckCancelled();
    CheckLevel(level);
    // NaN would pass both comparisons below unclamped and spoil the stored value.
    if (!std::isfinite(value)) return;
    // The minimum wins over an inverted range.
    if (value > maximum_) value = maximum_;
    // With minimum 10 and maximum 5, a value of 7 first becomes 5 and then 10.
    if (value < minimum_) value = minimum_;
    // Going back to the minimum on the outermost level starts a new measurement. This stands
    // before the unchanged-value return, so it also happens when the value was already there.
    if (value == minimum_ && timed && level == 0) RestartClock();
    if (std::fabs(value - values_[level]) < 1e-50) return;
    values_[level] = value;
    // A new outer value begins a new step, so progress left in the deeper levels must not be
    // carried into it.
    for (int32_t deeper = level + 1; deeper < levelCount_; ++deeper)
        values_[deeper] = minimum_;
    Refresh();
}

void ZProgressWindow::AddProgress(double delta, int32_t level) {
    CheckCancelled();
    CheckLevel(level);
    if (!std::isfinite(delta)) return;
    // The sum starts from the stored value, not the bar, which already contains the deeper levels'
    // share and would count it twice.
    SetProgress(values_[level] + delta, level);
}

double ZProgressWindow::GetFraction(int32_t level) const {
    const double range = maximum_ - minimum_;
    // An empty range counts as complete, which also avoids a division by zero.
    if (range == 0) return 1;
    return (bars_[CheckLevel(level)] - minimum_) / range;
}

// Works from the deepest level outwards, adding each level's fraction, times the step size, to the
// level above. With a range of 0 to 100, values 20 and 50 and steps_[0] at 10, level 1 shows 50,
// its fraction is 0.5, and level 0 shows 20 + 0.5 * 10 = 25.
void ZProgressWindow::Refresh() {
    CheckCancelled();
    double carried = 0;
    for (int32_t level = levelCount_ - 1; level >= 0; --level) {
        double shown = values_[level] + carried * steps_[level];
        if (shown > maximum_) shown = maximum_;
        if (shown < minimum_) shown = minimum_;
        bars_[level] = shown;
        if (contents_) contents_->SetBar(level, shown);
        // GetFraction reads bars_, so the bar must be stored before this.
        carried = GetFraction(level);
    }
    ZDialogScript::ProgressRepainted(*this);
    const uint32_t now = ZClock::GetTimeMS();
    // Differences are taken modulo 2^32, so the counter's wrap does not stop the repaints.
    if (!painted_ || ZClock::ElapsedMS(lastRepaintMS_, now) >= RepaintIntervalMS) RepaintNow();
}

void ZProgressWindow::RepaintNow() {
    // The statistics are renewed when they can be seen: at a repaint and at each timer tick.
    UpdateStatistics();
    painted_ = true;
    // The time is noted before messages are let through, so a Refresh called from one of them is
    // already held to the interval.
    lastRepaintMS_ = ZClock::GetTimeMS();
    ++repaints_;
    if (shown_ && contents_) {
        UpdateWindow();
        // A message let through here may call this window again: it paints then, but lets no
        // messages through from inside, so the repaints never nest and each hands over at most
        // what one pass of the window system does.
        if (dispatching_) return;
        dispatching_ = true;
        // The destructor clears the flag also when a message handler throws; otherwise later
        // repaints would no longer let messages through.
        struct Dispatching {
            bool& flag;
            ~Dispatching() { flag = false; }
        } dispatching{dispatching_};
        ProcessPendingMessages();
    }
}

void ZProgressWindow::UpdateStatistics() {
    if (!timed) return;
    double f = GetFraction(0);
    if (std::fabs(startFraction_ - 1) >= 1e-50) {
        // Rescales to the part done since startFraction_: with 0.2 at the start and 0.6 now, f is
        // 0.4 / 0.8 = 0.5. A start of 1 would divide by zero and is left out by the test above.
        f = (f - startFraction_) / (1 - startFraction_);
        f = f < 0 ? 0 : f > 1 ? 1 : f;
    }
    const int64_t elapsed = ZDateTime::Now().ToSeconds() - startSeconds_;
    ZString estimatedText, remainingText;
    // Near zero the division would give a huge, meaningless estimate, so both texts stay empty.
    // With 30 seconds elapsed and f at 0.25, the estimate is 120 and 90 remain.
    if (f > 1e-8) {
        const int64_t estimated = int64_t(double(elapsed) / f);
        estimatedText = ZDateTime::DurationToText(estimated);
        remainingText = ZDateTime::DurationToText(estimated - elapsed);
    }
    statistics_ = ZFormat(ZTranslate("Elapsed: {0}\nEstimated: {1}\nRemaining: {2}"))
                      .Arg(ZDateTime::DurationToText(elapsed))
                      .Arg(estimatedText)
                      .Arg(remainingText)
                      .ToString();
    if (contents_) contents_->SetStatistics(statistics_, customStatistics_);
}

void ZProgressWindow::OnCancelClick(ZOnClickParams*) {
    // The default is "No", so a stray key press does not stop the work. Nothing is thrown from the
    // click itself; CheckCancelled does that in the worker's next call.
    if (ZQuestionBox(ZContentRef(ZTranslate("Are you sure you want to cancel the operation?"), 24), this,
                     false, ZString()))
        cancelled_ = true;
}

void ZProgressWindow::Place() {
    ZControl::Place();
    if (timed)
        StartTimer(StatisticsPeriodMS);
    else
        StopTimer();
    Refresh();
    // Refresh may skip its repaint within the interval, so the statistics are renewed here in any
    // case.
    UpdateStatistics();
}

void ZProgressWindow::OnTimer() {
    UpdateStatistics();
}

bool ZProgressWindow::OnCloseRequest() {
    // While shown, the window refuses to close without asking the base class; it goes away through
    // HideWindow.
    return !shown_ && ZControl::OnCloseRequest();
}

double ZProgressWindow::GetProgress(int32_t level) const {
    return values_[CheckLevel(level)];
}

// Unlike GetProgress, this includes the share carried up from deeper levels.
double ZProgressWindow::GetBarValue(int32_t level) const {
    return bars_[CheckLevel(level)];
}

ZString ZProgressWindow::GetInfo(int32_t level) const {
    return infos_[CheckLevel(level)].GetText();
}

void ZProgressWindow::Show(ZControl* owner) {
    // Null and KeepOwner both leave the earlier owner in place.
    if (owner && owner != KeepOwner) owner_ = owner;
    // Must be set before RepaintNow, which paints and lets messages through for a shown window
    // alone.
    shown_ = true;
    ZDialogScript::ProgressShown(this, true);
    if (contents_ && HasWindowSystem()) ZControl::Show(owner_);
    ZDialogScript::ProgressRepainted(*this);
    RepaintNow();
}

void ZProgressWindow::HideWindow() {
    // A repeated call does nothing, so the script hears of each hiding once; the destructor relies
    // on the same flag.
    if (!shown_) return;
    shown_ = false;
    ZDialogScript::ProgressShown(this, false);
    if (contents_ && HasWindowSystem()) ZControl::HideWindow();
}
