/*
 * Presents the parameters of many adapters as one flat, numbered list to the host, the editor and
 * searches by name. AddAutomationAdapter collects the adapters; RebuildParameterIndex must then
 * run to give each its range of global indices, which FindAdapter turns back into an adapter and a
 * local index. SetParameter queues a write when its thread does not hold the processing lock, and
 * the lock's hook or its holder applies it, so the caller need not wait for an audio block. Change
 * marks, identifier tables and interpolation records depend on the numbering and are renewed with
 * it.
 */
#include "plugin/ZAudioPlugin.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZRandomState.h"
#include "plugin/ZAudioPluginEditor.h"

namespace {

// Uses 15 bits of the generator's state, so the result is one of 32768 steps from 0 to 1, both
// ends included.
double NextUniform() {
    return double((ZRandomState::Step() >> 16) & 0x7FFF) / 32767.0;
}

} // namespace

// Adapter base.

void ZAudioPlugin::AutomationAdapter::SetValueIfChanged(int32_t i, double value, bool fromEditor) {
    if (std::fabs(value - GetValue(i)) >= 1e-50) SetValue(i, value, fromEditor);
}

// Adapters count their parameters from 0; adding first gives the plug-in's global index.
void ZAudioPlugin::AutomationAdapter::MarkChanged(int32_t i) {
    if (plugin) plugin->MarkParameterChanged(first + i);
}

void ZAudioPlugin::MarkParameterChanged(int32_t g) {
    // The count first: an array is published before the count that covers it.
    const int32_t n = changeMarkCount_.load(std::memory_order_acquire);
    std::atomic<uint8_t>* marks = changeMarks_.load(std::memory_order_acquire);
    // An index the published array does not cover has no mark of its own, so everything counts as
    // changed. This also holds before the first array exists.
    if (!marks || g < 0 || g >= n) {
        MarkAllParametersChanged();
        return;
    }
    // The mark is stored before the summary flag, so a reader that acquires the flag also sees the
    // mark that raised it.
    marks[g].store(1, std::memory_order_release);
    anyParameterChanged_.store(true, std::memory_order_release);
}

void ZAudioPlugin::AutomationAdapter::Randomize(double amount) {
    ZGuarded("ZAudioPlugin::AutomationAdapter::Randomize", [&] {
        if (!IsRandomizable()) return;
        for (int32_t i = 0; i < count; ++i) {
            const double r = NextUniform();
            double x;
            if (amount < 1) {
                // Moves the value by at most amount either way: with amount 0.2 and r = 0.75 the
                // shift is +0.1. From amount 1 up, the old value plays no part.
                x = GetValue(i) + (r - 0.5) * 2 * amount;
                x = std::clamp(x, 0.0, 1.0);
            } else {
                x = r;
            }
            SetValue(i, x, true);
        }
    });
}

void ZAudioPlugin::AutomationAdapter::SendAutomation(int32_t i) {
    ZGuarded("ZAudioPlugin::AutomationAdapter::SendAutomation", [&] {
        if (!plugin) return;
        MarkChanged(i); // what goes to the host changed here, maybe past the adapter
        const double v = plugin->GetParameter(first + i);
        plugin->SendAutomationToHost(first + i, v);
    });
}

void ZAudioPlugin::AutomationAdapter::SendAutomationValue(int32_t i, double value) {
    ZGuarded("ZAudioPlugin::AutomationAdapter::SendAutomationValue", [&] {
        if (!plugin) return;
        MarkChanged(i);
        plugin->SendAutomationToHost(first + i, value);
    });
}

void ZAudioPlugin::AutomationAdapter::SendAutomationValueWithChange(int32_t i, double value) {
    ZGuarded("ZAudioPlugin::AutomationAdapter::SendAutomationValueWithChange", [&] {
        if (!plugin) return;
        MarkChanged(i);
        // Two different values go out, so that the last one arrives as a change even if the host
        // already holds it: 0.5 is sent as 0.4999999999 and then 0.5. Values up to 1e-10 are
        // nudged upwards instead, which keeps the first one from falling below 0.
        const double nudged = value > 1e-10 ? value - 1e-10 : value + 1e-10;
        plugin->SendAutomationToHost(first + i, nudged);
        plugin->SendAutomationToHost(first + i, value);
    });
}

void ZAudioPlugin::AutomationAdapter::SendAllAutomation() {
    ZGuarded("ZAudioPlugin::AutomationAdapter::SendAllAutomation", [&] {
        if (!plugin) return;
        // All marks are set before the first value goes out, so a host that reacts to one value at
        // once already finds the others marked.
        for (int32_t i = 0; i < count; ++i)
            MarkChanged(i);
        for (int32_t i = 0; i < count; ++i) {
            const double v = plugin->GetParameter(first + i);
            plugin->SendAutomationToHost(first + i, v);
        }
    });
}

// The plug-in.

namespace {

// The plug-in whose block runs on this thread, if any (ProcessBlock).
thread_local const ZAudioPlugin* tBlockPlugin = nullptr;
// The plug-in whose waiting parameter writes this thread applies now (ApplyParameterWritesLocked).
thread_local const ZAudioPlugin* tApplyingPlugin = nullptr;
// The innermost change-handler scope taking work on this thread, if any.
thread_local ZAudioPlugin::ChangeHandlerScope* tChangeScope = nullptr;

// The processing lock for a read or a text: tried for a while first, as the audio thread takes
// it, so that blocks run back to back (a render faster than real time) do not keep the reader
// waiting for a moment between them.
class ReadGuard {
public:
    explicit ReadGuard(ZOwnerTrackingLock& lock) : lock_(lock) { lock_.LockSpinning(); }
    ~ReadGuard() { lock_.Unlock(); }
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;

private:
    ZOwnerTrackingLock& lock_;
};

} // namespace

// The previous mark is kept and put back at the end, so a block of one plug-in run inside
// another's on the same thread leaves the outer one's mark intact.
ZAudioPlugin::BlockThreadMark::BlockThreadMark(const ZAudioPlugin* plugin) : previous_(tBlockPlugin) {
    tBlockPlugin = plugin;
}

ZAudioPlugin::BlockThreadMark::~BlockThreadMark() {
    tBlockPlugin = previous_;
}

// True inside a block of this plug-in on this thread, or on the thread recorded in blockThread_,
// even between two blocks.
bool ZAudioPlugin::IsAudioThread() const {
    return tBlockPlugin == this || blockThread_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

ZAudioPlugin::ZAudioPlugin() : makerName("Orvanel") {
    // Ties the write queue to the processing lock: the hook receives this plug-in as its context,
    // and the queue's pending flag is handed over with it.
    processingLock_.SetHook(&ZAudioPlugin::OnProcessingLockHook, this, &parameterWrites_.PendingFlag());
    LoadBuiltInPrograms();
}

ZAudioPlugin::~ZAudioPlugin() {
    // A shell destroyed its editor already (with its own clean-up); a bare plug-in's goes here.
    try {
        ZSynchronizerGuard guard(editorLock_, -1);
        delete editor_;
        editor_ = nullptr;
    } catch (...) {
        ZReportSystemException(ZString("ZAudioPlugin::~ZAudioPlugin"));
    }
    // The update thread stops before the tables, the pending list and the adapters go, as the list
    // holds plain pointers to adapters.
    StopAutomationUpdateThread();
    idTable_.Clear();
    legacyTable_.Clear();
    pending_.clear();
    // Adapters the plug-in does not own (ready-made ones of the effect) stay their owner's.
    for (AutomationAdapter* a : adapters_)
        if (a->owned) delete a;
    adapters_.clear();
}

void ZAudioPlugin::AddAutomationAdapter(AutomationAdapter* adapter) {
    adapters_.push_back(adapter);
}

// Numbers all parameters afresh. It must run after adapters are added or removed, because lookups,
// counts, marks and interpolation records rest on the first indices set here.
void ZAudioPlugin::RebuildParameterIndex() {
    if (compatibilityMode_)
        std::stable_sort(
            adapters_.begin(), adapters_.end(),
            [](const AutomationAdapter* a, const AutomationAdapter* b) { return a->sortKey < b->sortKey; });
    // Temporary adapters move to the end, so the visible parameters are exactly the indices below
    // visibleCount_. Adapters of 2, 3 (temporary) and 1 parameters end up in the order 2, 1, 3
    // with first indices 0, 2 and 3, 6 in total and 3 visible.
    std::stable_partition(adapters_.begin(), adapters_.end(),
                          [](const AutomationAdapter* a) { return !a->temporary; });

    int32_t total = 0;
    int32_t visible = 0;
    bool anyInterpolated = false;
    for (AutomationAdapter* a : adapters_) {
        for (int32_t i = 0; i < a->count && !anyInterpolated; ++i)
            if (a->IsInterpolated(i)) anyInterpolated = true;
        a->first = total;
        total += a->count;
        if (!a->temporary) visible += a->count;
    }
    totalCount_ = total;
    visibleCount_ = visible;
    parameterWrites_.Resize(total);
    // The mark array only grows, and older arrays stay in changeMarkArrays_: another thread may
    // have loaded an old pointer just before and still write through it.
    if (total > changeMarkCount_.load(std::memory_order_relaxed)) {
        changeMarkArrays_.push_back(std::make_unique<std::atomic<uint8_t>[]>(size_t(total)));
        std::atomic<uint8_t>* marks = changeMarkArrays_.back().get();
        for (int32_t g = 0; g < total; ++g)
            marks[g].store(0, std::memory_order_relaxed);
        // Array first, then count: a thread that sees the new count also gets an array at least
        // that long. The old count with the new array merely covers fewer parameters.
        changeMarks_.store(marks, std::memory_order_release);
        changeMarkCount_.store(total, std::memory_order_release);
    }
    MarkAllParametersChanged();
    {
        // Room for every adapter once, so that queueing one for the editor (on the host's
        // threads) never allocates.
        ZSynchronizerGuard guard(pendingLock_);
        pending_.reserve(adapters_.size());
    }
    interpolation_.clear();
    interpolated_.clear();
    polledCount_ = 0;
    // Without any interpolated parameter the records stay empty and cost nothing.
    if (anyInterpolated) {
        interpolation_.resize(size_t(total));
        for (size_t p = 0; p < adapters_.size(); ++p) {
            AutomationAdapter* a = adapters_[p];
            for (int32_t i = 0; i < a->count; ++i) {
                InterpolationRecord& r = interpolation_[size_t(a->first + i)];
                r.adapter = int32_t(p);
                r.local = i;
                r.interpolated = a->IsInterpolated(i);
                if (r.interpolated) {
                    // An adapter that does not mark its own changes has to be watched by comparing
                    // values; polledCount_ tells how many such parameters there are.
                    r.polled = !a->marksChanges;
                    if (r.polled) ++polledCount_;
                    interpolated_.push_back(a->first + i);
                    // Starting from the current value keeps a rebuild from looking like a move of
                    // the parameter.
                    r.previous = a->GetValue(i);
                }
            }
        }
    }
    // Identifiers follow the numbering.
    ZSynchronizerGuard guard(tablesLock_);
    // The tables are only declared stale here; the next search by name fills them again.
    idTableBuilt_ = false;
    legacyTableBuilt_ = false;
}

// Takes out the temporary adapters and leaves the plug-in without valid numbering, so the caller
// must run RebuildParameterIndex afterwards. Everything that refers to the adapters by pointer or
// index is emptied before they are deleted.
void ZAudioPlugin::DestroyTemporaryAutomationAdapters() {
    {
        ZSynchronizerGuard guard(pendingLock_);
        pending_.clear();
    }
    // A request already posted finds an empty list; none is left queued either.
    updateThread_.updateRequest.CancelPending();
    // The temporary parameters come after the visible ones: writes waiting for them go with them.
    parameterWrites_.Resize(visibleCount_);
    {
        ZSynchronizerGuard guard(tablesLock_);
        idTableBuilt_ = false;
        legacyTableBuilt_ = false;
    }
    // Going backwards, an erase shifts only entries already looked at, so none is skipped.
    for (size_t k = adapters_.size(); k-- > 0;) {
        AutomationAdapter* a = adapters_[k];
        if (!a->temporary) continue;
        adapters_.erase(adapters_.begin() + std::ptrdiff_t(k));
        if (a->owned) delete a;
    }
    // Until the caller renumbers, no index reaches a removed adapter.
    totalCount_ = 0;
    visibleCount_ = 0;
    interpolation_.clear();
    interpolated_.clear();
}

// Removes every adapter. Pending editor updates, waiting writes and both tables go first, so
// nothing still queued points to a deleted adapter.
void ZAudioPlugin::ClearAutomationAdapters() {
    {
        ZSynchronizerGuard guard(pendingLock_);
        pending_.clear();
    }
    updateThread_.updateRequest.CancelPending();
    parameterWrites_.Resize(0);
    {
        ZSynchronizerGuard guard(tablesLock_);
        idTable_.Clear();
        legacyTable_.Clear();
        idTableBuilt_ = false;
        legacyTableBuilt_ = false;
    }
    totalCount_ = 0;
    visibleCount_ = 0;
    interpolation_.clear();
    interpolated_.clear();
    while (!adapters_.empty()) {
        AutomationAdapter* a = adapters_.back();
        adapters_.pop_back();
        if (a->owned) delete a;
    }
    // Swapping with an empty vector gives back the storage too, which clear() would keep.
    std::vector<AutomationAdapter*>().swap(adapters_);
}

// With adapters of 2, 0 and 3 parameters the first indices are 0, 2 and 2; index 3 then gives the
// third adapter and local index 1. On a null result local is left unset, so callers must test the
// pointer first.
ZAudioPlugin::AutomationAdapter* ZAudioPlugin::FindAdapter(int32_t g, int32_t& local) const {
    if (g < 0 || g >= totalCount_ || adapters_.empty()) return nullptr;
    // The last adapter whose first index is not above g; empty adapters share the next one's first
    // index and so are passed over.
    auto it = std::upper_bound(adapters_.begin(), adapters_.end(), g,
                               [](int32_t key, const AutomationAdapter* a) { return key < a->first; });
    if (it == adapters_.begin()) return nullptr;
    AutomationAdapter* a = *(it - 1);
    if (g >= a->first + a->count) return nullptr;
    local = g - a->first;
    return a;
}

int32_t ZAudioPlugin::GetParameterCount() {
    return visibleCount_;
}

// Returns true when the writes were handed on and are still waiting, false once they have been
// applied here.
bool ZAudioPlugin::OnProcessingLockHook(void* context) {
    auto* plugin = static_cast<ZAudioPlugin*>(context);
    // Inside a block the writes may go to another thread: the block keeps its time.
    if (tBlockPlugin == plugin && plugin->DeferParameterWrites()) return true;
    plugin->ApplyParameterWritesLocked();
    return false;
}

void ZAudioPlugin::ApplyParameterWrites() {
    // Taking the lock applies them (the hook).
    ZSynchronizerGuard processing(processingLock_, -1);
    // Covers what the hook left behind, such as writes it deferred inside a block.
    ApplyParameterWritesLocked();
}

// The caller must hold the processing lock: applyingWrites_ is a plain flag with no other
// protection.
void ZAudioPlugin::ApplyParameterWritesLocked() {
    // A write made while one of them is applied (a parameter that sets others) belongs to that
    // one: it lands at once, before the writes still waiting.
    if (applyingWrites_) return;
    applyingWrites_ = true;
    const ZAudioPlugin* const previous = tApplyingPlugin;
    tApplyingPlugin = this;
    ZParameterWriteQueue::Write w;
    // Each write is guarded by itself, so one that throws neither stops those behind it nor leaves
    // applyingWrites_ set.
    while (parameterWrites_.IsPending() && parameterWrites_.Pop(w))
        ZGuarded("ZAudioPlugin::SetParameter",
                 [&] { ApplyParameterNow(w.parameter, w.value, w.fromEditor); });
    tApplyingPlugin = previous;
    applyingWrites_ = false;
}

bool ZAudioPlugin::DefersChangesHere() const {
    if (!CanDeferChanges()) return false;
    // A change handler is put off in three cases: while waiting writes are applied on this thread,
    // inside an open scope of this plug-in, and on any thread other than the editor's.
    return tApplyingPlugin == this || (tChangeScope && tChangeScope->plugin_ == this) ||
           editorThread_.load(std::memory_order_relaxed) != std::this_thread::get_id();
}

// The scope works only on the editor's thread and without the processing lock held; otherwise
// plugin_ stays null and Run does nothing. Scopes nest through previous_.
ZAudioPlugin::ChangeHandlerScope::ChangeHandlerScope(ZAudioPlugin* plugin) {
    if (!plugin || !plugin->CanDeferChanges() || plugin->IsProcessingLockHeldHere() ||
        plugin->editorThread_.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return;
    // Room for a usual pass, made before any lock is taken.
    adapters_.reserve(32);
    plugin_ = plugin;
    previous_ = tChangeScope;
    tChangeScope = this;
}

ZAudioPlugin::ChangeHandlerScope::~ChangeHandlerScope() {
    Run();
}

// Runs the collected handlers and returns how many ran. The destructor calls it as well; after an
// earlier explicit call plugin_ is null, so nothing runs twice.
int32_t ZAudioPlugin::ChangeHandlerScope::Run() {
    if (!plugin_) return 0;
    // The scope takes nothing more: what the handlers write themselves follows the usual rule
    // (a scope of their own, a multiparameter's for one).
    if (tChangeScope == this) tChangeScope = previous_;
    plugin_ = nullptr;
    int32_t runs = 0;
    for (AutomationAdapter* a : adapters_)
        ZGuarded("ZAudioPlugin::ChangeHandlerScope", [&] {
            // The GUI's pass may have run it meanwhile (a handler that ran the events).
            if (!a->changeDeferred.exchange(false, std::memory_order_acq_rel)) return;
            a->ApplyDeferredChange();
            ++runs;
        });
    adapters_.clear();
    return runs;
}

void ZAudioPlugin::TakeIntoChangeScope(AutomationAdapter* adapter) {
    if (tChangeScope && tChangeScope->plugin_ == this) tChangeScope->adapters_.push_back(adapter);
}

// An index without an adapter is ignored. Marking comes after the write, so whoever finds the mark
// can read the new value.
void ZAudioPlugin::ApplyParameterNow(int32_t g, double value, bool fromEditor) {
    int32_t i;
    if (AutomationAdapter* a = FindAdapter(g, i)) {
        a->SetValue(i, value, fromEditor);
        MarkParameterChanged(g);
    }
}

// A thread without the processing lock queues its write and returns without waiting; a thread that
// holds it writes directly.
void ZAudioPlugin::SetParameter(int32_t g, double value, bool fromEditor) {
    ZGuarded("ZAudioPlugin::SetParameter", [&] {
        if (!processingLock_.IsHeldByCurrentThread()) {
            if (!parameterWrites_.Push(g, value, fromEditor)) return;
            // Puts the queued write before the attempt on the lock in the order all threads see.
            // Otherwise this thread could find the lock held while its holder misses the new
            // write, which would then stay in the queue.
            std::atomic_thread_fence(std::memory_order_seq_cst);
            // Free: taking it applies the write here and now. Held: its holder applies it.
            if (processingLock_.Lock(0) == 0) processingLock_.Unlock();
            return;
        }
        // Older writes go first, so a later value is not overwritten by an earlier one. During
        // such a pass this call returns at once and the nested write lands immediately.
        ApplyParameterWritesLocked();
        ApplyParameterNow(g, value, fromEditor);
    });
}

// Unlike SetParameter this waits for the lock, because the comparison needs the value that stands
// after all waiting writes. Differences up to 1e-7 count as no change.
void ZAudioPlugin::SetParameterIfChanged(int32_t g, double value, bool fromEditor) {
    ZGuarded("ZAudioPlugin::SetParameterIfChanged", [&] {
        ZSynchronizerGuard processing(processingLock_, -1);
        ApplyParameterWritesLocked();
        int32_t i;
        if (AutomationAdapter* a = FindAdapter(g, i))
            if (std::fabs(a->GetValue(i) - value) > 1e-7) {
                a->SetValue(i, value, fromEditor);
                MarkParameterChanged(g);
            }
    });
}

// The pattern of the getters below: take the lock, find the adapter, and answer with a neutral
// value when the index is unknown or the call throws.
double ZAudioPlugin::GetParameter(int32_t g) {
    return ZGuarded("ZAudioPlugin::GetParameter", 0.0, [&] {
        const ReadGuard processing(processingLock_);
        int32_t i;
        AutomationAdapter* a = FindAdapter(g, i);
        return a ? a->GetValue(i) : 0.0;
    });
}

ZString ZAudioPlugin::GetParameterName(int32_t g) {
    return ZGuarded("ZAudioPlugin::GetParameterName", ZString(), [&] {
        const ReadGuard processing(processingLock_);
        int32_t i;
        AutomationAdapter* a = FindAdapter(g, i);
        return a ? a->GetName(i) : ZString();
    });
}

ZString ZAudioPlugin::GetParameterID(int32_t g) {
    return ZGuarded("ZAudioPlugin::GetParameterID", ZString(), [&] {
        const ReadGuard processing(processingLock_);
        return ParameterIDOf(g);
    });
}

// Takes no lock itself, so the table builders can call it while they hold tablesLock_ without also
// taking the processing lock.
ZString ZAudioPlugin::ParameterIDOf(int32_t g) {
    int32_t i;
    AutomationAdapter* a = FindAdapter(g, i);
    if (!a) return ZString();
    return ZString::JoinDash(ZString::JoinDash(a->name, a->GetNamePrefix(i)), a->GetName(i));
}

ZString ZAudioPlugin::GetParameterValueName(int32_t g) {
    return ZGuarded("ZAudioPlugin::GetParameterValueName", ZString(), [&] {
        const ReadGuard processing(processingLock_);
        int32_t i;
        AutomationAdapter* a = FindAdapter(g, i);
        return a ? a->GetValueName(i) : ZString();
    });
}

ZString ZAudioPlugin::GetParameterValueNameFrom01(int32_t g, double value) {
    return ZGuarded("ZAudioPlugin::GetParameterValueNameFrom01", ZString(), [&] {
        const ReadGuard processing(processingLock_);
        int32_t i;
        AutomationAdapter* a = FindAdapter(g, i);
        return a ? a->GetValueNameFrom01(i, value) : ZString();
    });
}

double ZAudioPlugin::ParseParameterValueName(int32_t g, const ZString& text) {
    return ZGuarded("ZAudioPlugin::ParseParameterValueName", 0.0, [&] {
        const ReadGuard processing(processingLock_);
        int32_t i;
        AutomationAdapter* a = FindAdapter(g, i);
        return a ? a->ParseValueName(i, text) : 0.0;
    });
}

ZString ZAudioPlugin::GetParameterUnitsName(int32_t g) {
    return ZGuarded("ZAudioPlugin::GetParameterUnitsName", ZString(), [&] {
        const ReadGuard processing(processingLock_);
        int32_t i;
        AutomationAdapter* a = FindAdapter(g, i);
        return a ? a->GetUnitsName(i) : ZString();
    });
}

int32_t ZAudioPlugin::GetParameterType(int32_t g) {
    return ZGuarded("ZAudioPlugin::GetParameterType", int32_t(1), [&] {
        int32_t i;
        AutomationAdapter* a = FindAdapter(g, i);
        return a ? a->GetType(i) : int32_t(1);
    });
}

double ZAudioPlugin::GetParameterDefaultValue(int32_t g) {
    return ZGuarded("ZAudioPlugin::GetParameterDefaultValue", 0.5, [&] {
        int32_t i;
        AutomationAdapter* a = FindAdapter(g, i);
        if (!a) return 0.5;
        // Values recorded by CaptureParameterDefaults take precedence over the adapter's own
        // default; an adapter not captured yet has an empty list.
        if (size_t(i) < a->startValues.size()) return a->startValues[size_t(i)];
        return a->GetDefaultValue(i);
    });
}

void ZAudioPlugin::CaptureParameterDefaults() {
    for (AutomationAdapter* a : adapters_) {
        a->startValues.assign(size_t(a->count > 0 ? a->count : 0), 0.0);
        // A value that cannot be read is replaced by the adapter's own default.
        for (int32_t i = 0; i < a->count; ++i)
            a->startValues[size_t(i)] = ZGuarded("ZAudioPlugin::CaptureParameterDefaults",
                                                 a->GetDefaultValue(i), [&] { return a->GetValue(i); });
    }
}

bool ZAudioPlugin::IsParameterRandomizable(int32_t g) {
    return ZGuarded("ZAudioPlugin::IsParameterRandomizable", false, [&] {
        int32_t i;
        AutomationAdapter* a = FindAdapter(g, i);
        return a ? a->IsRandomizable() : false;
    });
}

// Picks evenly, up to the remainder of the division, among the parameters that are randomizable,
// modulatable and free of every excluded text; -1 when none is left. With 4 candidates, r = 10
// picks number 2, counted from 0.
int32_t ZAudioPlugin::GetRandomModulationTarget(const ZStringList& excluded) {
    return ZGuarded("ZAudioPlugin::GetRandomModulationTarget", int32_t(-1), [&] {
        std::vector<int32_t> candidates;
        for (int32_t g = 0; g < totalCount_; ++g) {
            if (!IsParameterRandomizable(g)) continue;
            const ZString id = GetParameterID(g);
            bool skip = false;
            // An entry excludes each parameter whose identifier contains it anywhere; empty
            // entries are passed over.
            for (int32_t k = 0; k < excluded.GetCount() && !skip; ++k)
                skip = !excluded[k].IsEmpty() && id.Find(excluded[k]) >= 0;
            if (!skip && IsParameterModulatable(g)) candidates.push_back(g);
        }
        if (candidates.empty()) return int32_t(-1);
        const uint32_t r = (ZRandomState::Step() >> 16) & 0x7FFF;
        return candidates[r % candidates.size()];
    });
}

void ZAudioPlugin::SendAutomationToHost(int32_t index, double value) {
    // Inside a ZEditorChangeReport single values are dropped; its end sends the final ones.
    if (IsGatheringReports()) return;
    if (hostAdapter_) hostAdapter_->SendAutomation(index, value);
}

bool ZAudioPlugin::IsGatheringReports() const {
    return reportThread_.load(std::memory_order_acquire) == std::this_thread::get_id();
}

// Records all visible values at the start of an editor action, so that the end can report just
// what differs. Nested reports on the same thread only raise the depth.
ZEditorChangeReport::ZEditorChangeReport(ZAudioPlugin* plugin) : plugin_(plugin) {
    if (!plugin_) return;
    if (plugin_->IsGatheringReports()) {
        ++plugin_->reportDepth_;
        return;
    }
    // Another thread's action (there is one GUI thread) never shares the record.
    if (plugin_->reportThread_.load(std::memory_order_acquire) != std::thread::id()) return;
    const int32_t n = std::max(0, plugin_->GetParameterCount());
    plugin_->reportBefore_.resize(size_t(n));
    for (int32_t g = 0; g < n; ++g)
        plugin_->reportBefore_[size_t(g)] = plugin_->GetParameter(g);
    plugin_->reportDepth_ = 1;
    // Stored last: from here on SendAutomationToHost is silent on this thread, and the record is
    // complete by then.
    plugin_->reportThread_.store(std::this_thread::get_id(), std::memory_order_release);
    outermost_ = true;
}

ZEditorChangeReport::~ZEditorChangeReport() {
    if (!plugin_ || !plugin_->IsGatheringReports()) return;
    if (--plugin_->reportDepth_ > 0 || !outermost_) return;
    // Gathering has to end before the loop, or SendAutomationToHost would drop the very values
    // sent there.
    plugin_->reportThread_.store(std::thread::id(), std::memory_order_release);
    ZGuarded("ZEditorChangeReport", [&] {
        // The list may have changed meanwhile (a load that rebuilt it): what stands now counts. A
        // change the host cannot hold (below its precision) is no change to it.
        const ZAudioPluginAdapter* host = plugin_->hostAdapter_;
        const auto held = [host](double v) { return host ? host->AsHostHoldsIt(v) : v; };
        const int32_t n = std::max(0, plugin_->GetParameterCount());
        for (int32_t g = 0; g < n; ++g) {
            const double now = plugin_->GetParameter(g);
            // A parameter beyond the recorded list has nothing to compare with and is sent in any
            // case.
            if (size_t(g) < plugin_->reportBefore_.size() &&
                held(plugin_->reportBefore_[size_t(g)]) == held(now))
                continue;
            plugin_->SendAutomationToHost(g, now);
        }
    });
    plugin_->reportBefore_.clear();
}

void ZAudioPlugin::SendAllParametersToHost() {
    for (AutomationAdapter* a : adapters_)
        a->SendAllAutomation();
}

void ZAudioPlugin::NeedUpdateEditor(AutomationAdapter* adapter) {
    ZGuarded("ZAudioPlugin::NeedUpdateEditor", [&] {
        ZSynchronizerGuard guard(pendingLock_);
        // Each adapter waits at most once, which is why the room reserved in RebuildParameterIndex
        // is enough.
        if (std::find(pending_.begin(), pending_.end(), adapter) == pending_.end())
            pending_.push_back(adapter);
    });
}

int32_t ZAudioPlugin::GetPendingEditorUpdateCount() {
    ZSynchronizerGuard guard(pendingLock_);
    return int32_t(pending_.size());
}

// The caller holds tablesLock_. Temporary parameters are included, since the loop runs to
// totalCount_.
void ZAudioPlugin::BuildIdentifierTable() {
    idTable_.Clear();
    for (int32_t g = 0; g < totalCount_; ++g)
        idTable_.Add(ParameterIDOf(g), g);
    idTableBuilt_ = true;
}

void ZAudioPlugin::BuildLegacyTable() {
    legacyTable_.Clear();
    for (int32_t g = 0; g < totalCount_; ++g) {
        ZString id = ParameterIDOf(g);
        // This must precede the general replacement, which would remove the dashes it looks for:
        // "Osc - Shape - Shape" becomes "Osc Shape", and "Filter - Cutoff" becomes "Filter Cutoff"
        // in the next step.
        id.ReplaceNoCase(ZString("- Shape - Shape"), ZString("Shape"));
        id.ReplaceNoCase(ZString(" - "), ZString(" "));
        legacyTable_.Add(id, g);
    }
    legacyTableBuilt_ = true;
}

// An empty identifier gives parameter 0, an unknown one -1. "Gain" also finds "Band 1 Gain", but
// only if no parameter is called plain "Gain".
int32_t ZAudioPlugin::FindParameterByID(const ZString& id) {
    if (id.IsEmpty()) return 0;
    ZSynchronizerGuard guard(tablesLock_);
    if (!idTableBuilt_) BuildIdentifierTable();
    intptr_t found;
    if (idTable_.Find(id, found)) return int32_t(found);
    if (idTable_.Find(ZString("Band 1 ") + id, found)) return int32_t(found);
    return -1;
}

// Moves a text in parentheses in front of the word before it: for "Filter Cutoff (LFO)" the scan
// stops at the C, index 7, and the result is "Filter LFO Cutoff". The inner text holds no closing
// parenthesis, so each round uses one up and the loop ends.
ZString ZAudioPlugin::ToLegacyName(const ZString& name) {
    ZString text = name;
    for (;;) {
        const int32_t a = text.Find(char16_t('('));
        if (a < 0) break;
        const int32_t b = text.Find(char16_t(')'), a + 1);
        if (b < 0) break;
        const ZString inner = text.Mid(a + 1, b - a - 1);
        // The start of the last capitalised word before the parenthesis.
        int32_t start = 0;
        // Index 0 is not tested, because start is already 0 when no later word begins with a
        // capital.
        for (int32_t p = a - 1; p > 0; --p) {
            const char16_t c = text[p];
            if (c >= 'A' && c <= 'Z' && text[p - 1] <= ' ') {
                start = p;
                break;
            }
        }
        // The blank before the parenthesis, the parenthesis and its content go.
        const int32_t from = a > 0 ? a - 1 : 0;
        text.Remove(from, b - from + 1);
        if (start > text.GetLength()) start = text.GetLength();
        text.Insert(start, inner + ZString(" "));
    }
    return text;
}

// Tries the exact identifier, then the legacy spelling, then the most similar identifier, so it
// returns an index even for an unknown name. foundID is written only in the last two cases.
int32_t ZAudioPlugin::FindParameterByName(const ZString& name, ZString* foundID) {
    const int32_t direct = FindParameterByID(name);
    if (direct >= 0) return direct;
    const ZString legacy = ToLegacyName(name);
    intptr_t found = -1;
    {
        // The tables lock is released before GetParameterID below takes the processing lock, so
        // the two are not held together here.
        ZSynchronizerGuard guard(tablesLock_);
        if (!legacyTableBuilt_) BuildLegacyTable();
        if (!legacyTable_.Find(legacy, found) && !legacyTable_.Find(ZString("Band 1 ") + legacy, found))
            found = -1;
    }
    if (found >= 0) {
        if (foundID) *foundID = GetParameterID(int32_t(found));
        return int32_t(found);
    }
    int32_t best = 0;
    int32_t bestIndex = 0;
    for (int32_t g = 1; g < totalCount_; ++g) {
        const int32_t s = ZString::WordSimilarity(legacy, GetParameterID(g));
        // Only a higher score replaces the best, so the lowest index wins a tie; parameter 0
        // remains when no other scores above zero.
        if (s > best) {
            best = s;
            bestIndex = g;
        }
    }
    if (foundID) *foundID = GetParameterID(bestIndex);
    return bestIndex;
}
