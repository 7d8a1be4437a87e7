#pragma once
// The host-facing plug-in: the parameter API over automation adapters.
//
// Every parameter a host sees belongs to an automation adapter that contributes a run of
// consecutive parameters. The plug-in keeps the adapters in host order, numbers their parameters
// into one global index and answers each parameter call through the adapter behind the index.
//
// It also holds the base object's small services (ZAudioPluginBase.cpp), the configuration
// files (ZAudioPluginConfiguration.cpp), the processing preparation with the latency and the
// delay queues (ZAudioPluginPrepare.cpp), the channel modes with the sub-blocks
// (ZAudioPluginChannels.cpp) and the block wrapper (ZAudioPluginBlock.cpp).
//
// The MIDI dispatcher is the ZMIDIProcessor base (ZMIDIProcessor.h). The editor management and
// the automation-update thread live in ZAudioPluginEditor.cpp, the editor window's class in
// ZAudioPluginEditor.h.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/ZArrayQueue.h"
#include "core/ZEventTarget.h"
#include "core/ZFormat.h"
#include "core/ZLock.h"
#include "core/ZObject.h"
#include "core/ZRelaxedAtomic.h"
#include "core/ZString.h"
#include "core/ZStringHashTable.h"
#include "core/ZThread.h"
#include "plugin/ZAudioPluginAdapter.h"
#include "plugin/ZGainCompensation.h"
#include "plugin/ZMIDIProcessor.h"
#include "plugin/ZOversampler.h"
#include "plugin/ZParameterWriteQueue.h"

#include "core/ZStringList.h"
#include "io/ZXmlItem.h"

class ZControl;
class ZStream;
struct ZStoreArchive;

// The host's time information as the plug-in hands it on; negative values: the host gave none.
struct ZTimeInfo {
    double tempo = -1.0;
    double songPosition = -1.0;
    double barStart = -1.0;
    int32_t numerator = -1;
    int32_t denominator = -1;
};

// A critical section that knows which thread holds it, so that the lock order can be checked:
// work that takes the state or editor lock must never run on a thread that holds this one.
//
// It can also carry work left for its holder: while the flag is set, the outermost Lock calls the
// hook once it holds the lock, and so does the outermost Unlock before it lets go. A flag set just
// after that last look finds the lock free again and is taken by whoever tries next; Unlock tries
// once more itself after letting go, unless the hook handed the work to another thread.
class ZOwnerTrackingLock : public ZLock {
public:
    // True when the hook handed the work to another thread, which takes the lock for it; Unlock
    // then does not try again itself.
    using Hook = bool (*)(void* context);

    int32_t Lock(int32_t timeout = -1) override {
        const int32_t r = ZLock::Lock(timeout);
        if (r == 0 && depth_++ == 0) {
            owner_.store(std::this_thread::get_id(), std::memory_order_release);
            if (hook_ && flag_->load(std::memory_order_seq_cst)) hook_(context_);
        }
        return r;
    }
    void Unlock() override {
        bool handled = false;
        if (depth_ == 1 && hook_ && flag_->load(std::memory_order_seq_cst)) handled = hook_(context_);
        const bool last = --depth_ == 0;
        if (last) owner_.store(std::thread::id(), std::memory_order_release);
        ZLock::Unlock();
        if (last && hook_ && !handled) {
            std::atomic_thread_fence(std::memory_order_seq_cst);
            if (flag_->load(std::memory_order_seq_cst) && Lock(0) == 0) Unlock();
        }
    }
    // Tries the lock for a while before waiting for it. The other threads hold it for
    // microseconds at a time (a parameter write, a text), while a waiter put to sleep on a busy
    // machine can wake up milliseconds after the lock came free: the audio thread takes it so.
    void LockSpinning(int32_t tries = 2048) {
        for (int32_t k = 0; k < tries; ++k) {
            if (Lock(0) == 0) return;
            for (int i = 0; i < 4; ++i)
                __builtin_ia32_pause();
        }
        Lock(-1);
    }
    bool IsHeldByCurrentThread() const {
        return owner_.load(std::memory_order_acquire) == std::this_thread::get_id();
    }
    // Set once, before any other thread uses the lock.
    void SetHook(Hook hook, void* context, const std::atomic<bool>* flag) {
        hook_ = hook;
        context_ = context;
        flag_ = flag;
    }

private:
    std::atomic<std::thread::id> owner_{};
    int32_t depth_ = 0; // changed only by the holding thread
    Hook hook_ = nullptr;
    void* context_ = nullptr;
    const std::atomic<bool>* flag_ = nullptr;
};

class ZAudioPlugin : public ZMIDIProcessor {
public:
    // Base of every adapter. i is always the adapter-local index, values are normalised to 0..1.
    class AutomationAdapter : public ZEventTarget {
    public:
        AutomationAdapter() = default;
        ~AutomationAdapter() override = default;

        virtual void* Reserved1() { return nullptr; }
        virtual void Reserved2() {}
        virtual void SetValue(int32_t i, double value, bool fromEditor) {}
        // SetValue when the value differs from GetValue by at least 1e-50.
        virtual void SetValueIfChanged(int32_t i, double value, bool fromEditor);
        virtual double GetValue(int32_t i) { return 0.0; }
        virtual ZString GetName(int32_t i) { return ZString(); }
        virtual ZString GetLabel(int32_t i) { return GetName(i); }
        virtual ZString GetNamePrefix(int32_t i) { return namePrefix; }
        virtual ZString GetValueName(int32_t i) { return ZString(); }
        virtual ZString GetValueNameFrom01(int32_t i, double value) { return ZString(); }
        virtual double ParseValueName(int32_t i, const ZString& text) { return ZString::ToDouble(text); }
        virtual ZString GetUnitsName(int32_t i) { return ZString(); }
        virtual bool IsInterpolated(int32_t i) { return false; }
        virtual void SetInterpolating(int32_t i, bool on) {}
        // 1 real, 2 integer, 3 choice, 4 boolean.
        virtual int32_t GetType(int32_t i) { return 1; }
        virtual double GetDefaultValue(int32_t i) { return 0.5; }
        // Subscribes to the events of the editor that shows the adapter's object, when one is open.
        virtual void AttachEditor() {}
        // Refreshes the editor's display of the adapter's parameters.
        virtual void UpdateEditor() {}
        // The work a change made on the audio thread left for the GUI thread (rebuilding what the
        // change invalidates, the change callbacks); the GUI thread runs it before UpdateEditor.
        virtual void ApplyDeferredChange() {}
        virtual bool IsRandomizable() { return true; }
        // Moves every parameter randomly by up to amount (1 or more: a fresh value each).
        virtual void Randomize(double amount);

        // Automation to the host; nothing while the adapter has no plug-in.
        void SendAutomation(int32_t i);
        void SendAutomationValue(int32_t i, double value);
        // The value nudged by 1e-10 first, so that the host registers a change.
        void SendAutomationValueWithChange(int32_t i, double value);
        void SendAllAutomation();
        // Tells the plug-in that parameter i changed (see MarkParameterChanged). Every SetValue of
        // an interpolated parameter calls it; nothing while the adapter has no plug-in.
        void MarkChanged(int32_t i);
        // True for an adapter whose every write, its own or another's, is marked; the ramps
        // read the interpolated values of the others every block.
        bool marksChanges = false;

        int32_t count = 1; // parameters this adapter contributes
        int32_t first = 0; // global index of its first parameter
        bool owned = true; // the plug-in deletes it (with the list, or when it is removed as temporary)
        bool temporary = false;
        ZAudioPlugin* plugin = nullptr;
        ZString name;       // first part of every identifier of its parameters
        ZString namePrefix; // what the base's GetNamePrefix returns
        int32_t sortKey = 0;
        // Set on the audio thread when it left work for the GUI thread (DeferChange).
        std::atomic<bool> changeDeferred{false};
        // The values a fresh instance starts with (CaptureParameterDefaults); empty before.
        std::vector<double> startValues;
    };

    // One per parameter in global order, kept while some parameter is interpolated.
    struct InterpolationRecord {
        int32_t adapter = 0; // position in the list
        int32_t local = 0;
        double previous = 0.0;
        bool interpolated = false;
        // The ramp of one block (ZAudioPluginChannels.cpp).
        double current = 0.0;
        double running = 0.0;
        double step = 0.0;
        bool changed = false;
        bool polled = false; // read every block: its adapter does not mark its changes
    };

    // The editor window (plugin/ZAudioPluginEditor.h).
    class ZEditor;

    // Brings changes made outside the editor to it: while adapters wait in the pending list and
    // a window system exists, posts its update request to the GUI thread at most once a cycle
    // (100 ms). Its request event's handler is bound to this object, so that a request still
    // queued when the object goes runs nothing.
    class AutomationUpdateRequestThread : public ZEventTarget, public ZThread {
    public:
        AutomationUpdateRequestThread();
        // Stops the body and waits for its end.
        ~AutomationUpdateRequestThread() override;
        // Null until the first editor is created.
        std::atomic<ZAudioPlugin*> plugin{nullptr};
        ZEvent<ZOnNotifyParams> updateRequest;
        // The wait between two cycles; null waits on the wake-up semaphore. Tests drive the
        // cycles through it.
        using WaitHook = void (*)(AutomationUpdateRequestThread& thread, int32_t ms);
        WaitHook waitHook = nullptr;
        static constexpr int32_t PeriodMS = 100;
        // Requests posted so far.
        std::atomic<int32_t> posts{0};

    protected:
        int32_t Thread() override;

    private:
        void OnUpdateRequest(ZOnNotifyParams* params);
    };

    ZAudioPlugin();
    ~ZAudioPlugin() override;
    ZAudioPlugin(const ZAudioPlugin&) = delete;
    ZAudioPlugin& operator=(const ZAudioPlugin&) = delete;

    // Adapter list and index.
    void AddAutomationAdapter(AutomationAdapter* adapter);
    // Numbers the parameters. With the compatibility mode on, the list is first sorted by sort key
    // (stable). Visible adapters come first and temporary ones after them, so that adding or removing
    // temporary adapters never moves what the host sees.
    void RebuildParameterIndex();
    // Removes the temporary adapters (deleting the owned ones) and clears the pending updates, the
    // writes waiting for them and the name tables. The caller rebuilds the index afterwards.
    void DestroyTemporaryAutomationAdapters();
    // Removes every adapter, last first (deleting the owned ones), and frees the list; the
    // numbering, the pending updates, the waiting writes and the name tables are emptied with it.
    void ClearAutomationAdapters();
    // The adapter that holds global index g (first <= g < first + count), or null; local gets g - first.
    AutomationAdapter* FindAdapter(int32_t g, int32_t& local) const;

    int32_t GetAdapterCount() const { return int32_t(adapters_.size()); }
    AutomationAdapter* GetAdapter(int32_t i) const { return adapters_[i]; }
    int32_t GetTotalParameterCount() const { return totalCount_; }

    // Parameter operations (g is a global index; outside 0..total-1 they give their neutral result).
    virtual int32_t GetParameterCount();
    virtual void OnParametersChanged() {}
    // A thread that does not hold the processing lock never waits for it here: when a block or a
    // state load holds it, the write waits in the queue (ZParameterWriteQueue) and the next holder
    // applies it. On the thread that holds the lock it is applied at once, after the writes still
    // waiting.
    virtual void SetParameter(int32_t g, double value, bool fromEditor);
    virtual void SetParameterIfChanged(int32_t g, double value, bool fromEditor);
    // The queries below take the processing lock, so they see every write made before them and
    // never meet a write or a load half done.
    virtual double GetParameter(int32_t g);
    virtual ZString GetParameterName(int32_t g);
    virtual ZString GetParameterID(int32_t g);
    virtual ZString GetParameterShortName(int32_t g) { return ZString(); }
    virtual ZString GetParameterValueName(int32_t g);
    virtual ZString GetParameterValueNameFrom01(int32_t g, double value);
    virtual double ParseParameterValueName(int32_t g, const ZString& text);
    virtual ZString GetParameterUnitsName(int32_t g);
    virtual bool Reserved24(intptr_t) { return false; }
    virtual void Reserved25(intptr_t, intptr_t) {}
    virtual int32_t GetParameterType(int32_t g);
    // The value a fresh instance starts with, once CaptureParameterDefaults has run, so that a
    // host that resets a parameter to its default leaves the instance as it began; before that
    // (and for adapters added later) the adapter's own default.
    virtual double GetParameterDefaultValue(int32_t g);
    // Records every parameter's present value as its default; the plug-in calls it once its
    // fresh instance stands, before any host sees it.
    void CaptureParameterDefaults();

    // Hands index and value to the host adapter; nothing while the calling thread gathers an
    // editor action's reports (ZEditorChangeReport), which sends what changed at its end.
    virtual void SendAutomationToHost(int32_t index, double value);
    // Whether the calling thread gathers an editor action's reports.
    bool IsGatheringReports() const;
    // Every parameter's current value to the host, adapter by adapter.
    void SendAllParametersToHost();

    // The adapter's IsRandomizable (false outside the index).
    bool IsParameterRandomizable(int32_t g);
    // A random randomizable, modulatable parameter whose identifier contains none of the excluded
    // texts (case-sensitive); -1 when there is none.
    int32_t GetRandomModulationTarget(const ZStringList& excluded);

    // Queues the adapter once for an editor refresh.
    void NeedUpdateEditor(AutomationAdapter* adapter);
    // Whether the calling thread runs this plug-in's blocks: inside a block, or the thread that
    // ran the last one (a host's audio thread setting parameters between its blocks).
    bool IsAudioThread() const;
    // Whether a change made on the audio thread may leave its work to the GUI thread: while the
    // editor is open, its update requests reach the GUI thread.
    bool CanDeferChanges() const;
    // Whether a change made on the calling thread leaves its work to the GUI thread: while changes
    // may be deferred, on every thread but the editor's (the audio thread and the host's others,
    // which must not touch controls nor wait for the GUI's locks with the processing lock held),
    // and on the editor's own thread too while it applies the host's waiting writes on taking the
    // processing lock: their rebuilding and handlers then run in the GUI's next pass, outside it,
    // so that the lock is held only for the values.
    bool DefersChangesHere() const;
    // Leaves the adapter's ApplyDeferredChange to the GUI thread (through the editor update queue;
    // nothing allocates).
    void DeferChange(AutomationAdapter* adapter);
    // Runs every change left for the GUI thread now (the editor closes); GUI thread.
    void RunDeferredChanges();
    // Writes of several parameters on the editor's thread (a multiparameter's targets) whose
    // change handlers wait for the end of the writes: made before the processing lock is taken,
    // it leaves the rebuilding and handlers of every parameter written meanwhile on its thread to
    // Run (or its end), which runs them there once the lock is let go, each adapter's once
    // whatever number of writes it had (the last value stands by then). Only the editor's thread,
    // while the editor is open, leaves its work to a scope: elsewhere the work already goes to
    // the GUI thread, or (the editor closed) runs as each write makes it. A scope made while its
    // thread holds the processing lock, or for no plug-in, leaves everything as it is.
    class ChangeHandlerScope {
    public:
        explicit ChangeHandlerScope(ZAudioPlugin* plugin);
        ~ChangeHandlerScope();
        ChangeHandlerScope(const ChangeHandlerScope&) = delete;
        ChangeHandlerScope& operator=(const ChangeHandlerScope&) = delete;
        // Runs the work left so far, the scope no longer taking any; the number of adapters whose
        // work ran. Call it without the processing lock.
        int32_t Run();

    private:
        friend class ZAudioPlugin;
        ZAudioPlugin* plugin_ = nullptr;
        ChangeHandlerScope* previous_ = nullptr;
        std::vector<AutomationAdapter*> adapters_;
    };
    // Notes the calling thread as the one that runs the blocks.
    void MarkAudioThread() { blockThread_.store(std::this_thread::get_id(), std::memory_order_relaxed); }
    int32_t GetPendingEditorUpdateCount();

    // The global index of the parameter with this identifier (also with "Band 1 " before it); 0
    // for an empty identifier, -1 when none.
    int32_t FindParameterByID(const ZString& id);
    // By identifier, then by the older naming, then the most similar identifier (0 at worst).
    int32_t FindParameterByName(const ZString& name, ZString* foundID = nullptr);

    // Applies every waiting parameter write; takes the processing lock (so any caller may).
    void ApplyParameterWrites();
    bool HasParameterWritesWaiting() const { return parameterWrites_.IsPending(); }

    ZLock& GetProcessingLock() { return processingLock_; }
    // Whether the calling thread holds the processing lock (a block runs on it, or it prepares).
    bool IsProcessingLockHeldHere() const { return processingLock_.IsHeldByCurrentThread(); }
    ZLock& GetStateLock() { return stateLock_; }
    ZLock& GetEditorLock() { return editorLock_; }

    bool GetAutomationCompatibilityMode() const { return compatibilityMode_; }
    void SetAutomationCompatibilityMode(bool on) { compatibilityMode_ = on; }

    void SetHostAdapter(ZAudioPluginAdapter* adapter) { hostAdapter_ = adapter; }
    ZAudioPluginAdapter* GetHostAdapter() const { return hostAdapter_; }

    // Change tracking for the ramps: every writer of an interpolated parameter (host automation,
    // modulators, multiparameters, MIDI controllers, the editor, loading) marks what it changed,
    // and a block reads only the marked parameters. A writer that cannot say which parameters it
    // touched marks them all. Safe from any thread.
    void MarkParameterChanged(int32_t g);
    void MarkAllParametersChanged() { allParametersChanged_.store(true, std::memory_order_release); }
    // The polling road: every interpolated parameter read every block, marked or not (kept to
    // compare the two roads).
    bool parameterPolling = false;

    const std::vector<InterpolationRecord>& GetInterpolationRecords() const { return interpolation_; }
    const std::vector<int32_t>& GetInterpolatedList() const { return interpolated_; }

    // The base object (ZAudioPluginBase.cpp).
    void SendNote(int32_t deltaFrames, int32_t channel, int32_t note, double velocity, bool on) override;
    // Hands the bytes to the host adapter.
    void SendMIDIEvent(int32_t deltaFrames, const unsigned char* bytes) override;
    // Host channels per bus, or the bus width W while the host has not told.
    int32_t GetKnownChannelsPerBus() const {
        return hostChannelsPerBus < 0 ? channelsPerBus : hostChannelsPerBus;
    }
    virtual int32_t GetInputChannelCount();
    virtual int32_t GetSideChainChannelCount();
    virtual int32_t GetOutputChannelCountIfInputs();
    virtual int32_t GetOutputChannelCount();
    virtual int32_t GetInputBusCount();
    virtual int32_t GetOutputBusCount();
    virtual void OnEditorIdle() {}
    // Prepares the processing (ZAudioPluginPrepare.cpp): the processing rate, the channel mode
    // and its counts, the oversamplers, the reported latency and the delay queues. Takes the
    // editor lock, then the processing lock; never throws.
    virtual void InitProcessing();
    // The largest block the host announced (VST 2.4's block size, VST 3's maximal samples per
    // block); InitProcessing sizes the block buffers for it. Clamped to 1..65536.
    void SetMaxBlockFrames(int32_t frames);
    int32_t GetMaxBlockFrames() const { return maxBlockFrames_.load(std::memory_order_relaxed); }
    virtual int32_t GetProcessingLatency() { return 0; }
    // Read as the tail length.
    virtual int32_t GetEffectValue() { return -1; }
    // Tells the host adapter when the total latency differs from the one last reported.
    virtual void UpdateLatency();
    // The latency in host samples: the effect's (at the processing rate) over the factor, plus
    // the FIR filters' while up-sampling.
    int32_t GetTotalLatency() { return oversamplers.GetTotalLatency(GetProcessingLatency()); }
    ZOversampler* GetOversampler(int slot, bool sync) { return oversamplers.GetOversampler(slot, sync); }
    // The queue that delays the channel that bypasses the effect in modes 1-4 on output bus b:
    // the surround queue of slot b x 8 + 1 (mode 7 never runs at the same time).
    ZArrayQueue<float>& GetPassThroughQueue(int bus) { return surroundQueues[bus * 8 + 1]; }
    // A queue set to exactly n zeros.
    static void SetQueueToZeros(ZArrayQueue<float>& queue, int32_t n);
    // A queue brought to exactly n samples keeping its newest: zeros appended behind, or the
    // oldest dropped.
    static void SetQueueLength(ZArrayQueue<float>& queue, int32_t n);
    virtual double GetOutputGain() { return -1.0; }
    virtual void ProcessPassThroughChannel(float* buffer, int32_t count, bool) {}
    virtual void Process(float** inputs, float** outputs, int32_t count) {}
    virtual void ProcessUpdate() {}
    virtual void PreProcess(float** inputs, float** outputs, int32_t count, bool replacing) {}
    virtual void PostProcess(float** inputs, float** outputs, int32_t count, bool replacing) {}
    virtual void PrepareForProcessingOnce(float** inputs, float** outputs, int32_t count) {}
    // One block between the block wrapper and the effect (ZAudioPluginChannels.cpp): the channel
    // mode applied and undone around the effect, the block cut into sub-blocks while parameters
    // ramp. The arrays hold 128 slots, 8 per bus; pointer swaps are undone before return.
    void ProcessChannels(float** inputs, float** outputs, int32_t count);
    // Parameter ramps over a block: true when some interpolated parameter changed and ramps.
    bool InterpolationPrepare(int32_t count);
    void InterpolationProcess(int32_t count);
    void InterpolationFinish();
    virtual bool ApplyGainCorrection(const double& gain) { return false; }
    virtual void CreateEditorContents() {}
    virtual void OnEditorDestroy() {}
    // Stores the editor-open flag; the adapters call it when the host opens and closes the editor.
    // Closing runs what changes on the audio thread left for the GUI thread.
    virtual void SetEditorOpen(bool open) {
        NoteEditorThread(open);
        if (!open) RunDeferredChanges();
    }
    // The editor opens and closes on the GUI thread: noted with the open flag.
    void NoteEditorThread(bool open) {
        if (open) editorThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        ZRelaxedStore(editorOpen, open);
    }

    // Editor management (ZAudioPluginEditor.cpp).
    // Makes sure the process-wide window-system root exists; false when it cannot be made.
    virtual bool InitializeZWindows();
    // A new editor window of this plug-in.
    virtual ZControl* CreateEditorWindow(ZControl* parent, const ZString& name);
    // Creates the editor under the editor lock when there is none and a window system exists
    // (or can be made): the window, its contents, and at the first time the update thread.
    // True only when it made the editor now.
    virtual bool CreateEditor();
    // Prepares the new editor for a host's window: no centring, no saved state, no closing on
    // Escape, the help caption button only, the minimal client size, the stored default size
    // (raised to the minimal size), the tab order, a refresh.
    void PrepareEditorForHost();
    // Builds the editor's contents anew (CreateEditor without an editor). Asked while the editor
    // dispatches an event (a handler of one of the controls it would delete), the rebuild is
    // posted to the GUI thread and runs once that dispatch is over; the answer is then true.
    bool RecreateEditor();
    // Deletes the editor (the update thread goes on).
    void DestroyEditor();
    // Asks the host for the size; when it agrees, gives it to the editor window.
    virtual bool ResizeEditor(int32_t width, int32_t height);
    // The GUI thread's handler of the update requests: refreshes every queued adapter once, in
    // queue order.
    void OnAutomationUpdateRequest();
    // The editor window, null while there is none.
    ZEditor* GetEditor() const { return editor_; }
    AutomationUpdateRequestThread& GetAutomationUpdateThread() { return updateThread_; }
    // Stops the update thread and waits for its end (bounded while the library unloads).
    void StopAutomationUpdateThread();
    virtual bool IsParameterModulatable(int32_t index) { return true; }

    void SetSampleRate(int32_t hostRate);
    // Stores both; InitProcessing when the larger of the two changes the host channels per bus.
    void SetHostChannelsPerBus(int32_t inputs, int32_t outputs);
    void GetTimeInfo(ZTimeInfo& out) const;
    // The tail in host samples (a factor above 1 adds the filters' 16384).
    int32_t GetTailSamples();
    // The "preset" items of the document in the stream become the program list; an error keeps
    // the previous list.
    void LoadProgramList(ZStream& stream);
    // Under the state, editor and processing locks (in this order): the factor, then InitProcessing.
    void SetOversamplingFactor(int32_t factor);
    const std::vector<ZXmlItem*>& GetProgramList() const { return programList_; }

    // The whole state (the shell stores everything; the base keeps nothing of its own); a load
    // refreshes the editor when there is one.
    virtual void Store(ZStoreArchive& archive);

    // The product name with every character of code 32 or below removed.
    ZString GetNameWithoutSpaces() const;

    // Configuration files (ZAudioPluginConfiguration.cpp). "ZPluginConfiguration.xml" is shared by
    // the maker's plug-ins, "GlobalConfiguration.xml" belongs to this product. Every access reads
    // the file anew; every change writes it back at once.
    static ZString GetPluginConfigurationFolder();
    ZString GetGlobalConfigurationFolder() const;
    // Never throw: a missing or broken file gives the empty "Configuration" root. True unless the
    // file exists but cannot be used.
    bool LoadGlobalConfiguration(ZXmlItem& root);
    bool LoadPluginConfiguration(ZXmlItem& root);
    // Throw ZException when the file cannot be written (the old file stays).
    void SaveGlobalConfiguration(ZXmlItem& root);
    void SavePluginConfiguration(ZXmlItem& root);

    bool GetSurroundSetting();
    void SetSurroundSetting(bool on);
    bool GetConfirmationEnabled();
    void SetConfirmationEnabled(bool on);
    // Reads the stored mode into the process-wide tablet flag (unchanged when none is stored).
    uint8_t GetTabletMode();
    // Sets the process-wide tablet flag and stores it.
    void SetTabletMode(uint8_t mode);
    // 0 "Sliders", 1 "Knobs", 2 "Buttons"; the default editor mode when none is stored.
    int32_t GetEditorMode();
    void SetEditorMode(int32_t mode);
    // (0, 0) when none is stored; the width limited to the work area less 31 pixels.
    ZIntPair GetDefaultEditorSize();
    void SetDefaultEditorSize(int32_t width, int32_t height);
    // The editor's size as the default, when an editor exists.
    void SaveEditorSizeAsDefault();
    void ResetDefaultEditorSize();
    // The whole state as the default settings of every new instance. Errors are reported, never
    // thrown; a file that cannot be read is left as it is.
    void SetDefaultSettingsToCurrent();
    // Loads the default settings into the plug-in; false when there are none or they fail.
    bool LoadDefaultSettings();
    // The editor's size (its fixed size when it has one); false without an editor.
    virtual bool GetEditorSize(int32_t& width, int32_t& height);

    ZString productName;
    ZString makerName;
    int32_t maxLFOBlockSize = 256;
    int32_t defaultEditorMode = 0;

    // The time information (tempo, positions, time signature, processing rate) is the MIDI
    // state's (ZMIDIState).

    ZStringList inputChannelNames;  // one per host input channel
    ZStringList outputChannelNames; // one per host output channel
    int32_t hostChannelsPerBus = -1;
    int32_t hostInputChannelsPerBus = -1;
    int32_t hostOutputChannelsPerBus = -1;
    int32_t channelsPerBus = 2; // W
    int32_t busStride = 8;
    bool receivesMIDI = false;
    bool sendsMIDI = false;
    bool wantsTimeInfo = true;
    int32_t oversamplingFactor = 1;
    bool fftOversamplingFilters = true;
    bool gainCompensationRequested = false;
    bool playing = false;
    bool bypass = false;
    int32_t bypassLatency = 0;
    int32_t hostSampleRate = 44100;
    bool editorPrepared = false;
    bool editorOpen = false;
    int32_t minimalEditorSize[2] = {0, 0};
    // The product's own editor size, taken while no default size is stored (0: the minimal size).
    int32_t initialEditorSize[2] = {0, 0};
    int32_t subBlockLimit = 2147483647;
    ZString hostFormatName;
    int32_t requestedChannelMode = 0;
    int32_t channelMode = 0;
    int32_t effectChannelCount = 0;
    int32_t busChannelCount = 0;
    int32_t processedChannelsPerBus = 0; // P

    // Processing preparation (ZAudioPluginPrepare.cpp).
    static constexpr int MaxBuses = 16;
    static constexpr int SlotCount = 128; // MaxBuses x 8 channel slots
    int32_t outputChannelsPerBus = 0;     // Q
    int32_t inputChannelCount = 0;
    int32_t sideChainChannelCount = 0;
    bool requestedSurroundFlags[8] = {true, true, true, true, true, true, true, true};
    bool activeSurroundFlags[8] = {true, true, true, true, true, true, true, true};
    int32_t enabledSurroundCount = 8;
    int32_t passThroughLatency = 0;
    int32_t lastReportedLatency = 0;
    bool gainCompensationRunning = false;
    int32_t gainCompensationDelay = 0;
    ZArrayQueue<float> bypassQueues[SlotCount];
    ZArrayQueue<float> surroundQueues[SlotCount];
    ZGainCompensation gainCompensation;

    // Channel modes and sub-blocks (ZAudioPluginChannels.cpp).
    bool interpolationReset = true; // the next block takes the parameters as they are, unramped
    float* packedInputs[SlotCount] = {};
    float* packedOutputs[SlotCount] = {};

    // Marks the calling thread as running this plug-in's block while it lives.
    class BlockThreadMark {
    public:
        explicit BlockThreadMark(const ZAudioPlugin* plugin);
        ~BlockThreadMark();

    private:
        const ZAudioPlugin* previous_;
    };
    // Waiting parameter writes met by the audio thread inside a block: true when the plug-in
    // hands them to another thread (which then takes the processing lock, so that taking it
    // applies them); false lets the block apply them itself.
    virtual bool DeferParameterWrites() { return false; }

    // The block wrapper (ZAudioPluginBlock.cpp): the one entry of both host adapters for an audio
    // block. replacing false adds the results to what the outputs hold. Never throws a
    // ZException: a failure (the state lock busy above all) gives a silent block.
    void ProcessBlock(float** inputs, float** outputs, int32_t count, bool replacing);
    // Completes a pointer array of busCount buses: null slots take the slot before them or a
    // filler (silence for inputs, scratch for outputs); a mono host input feeds both channels.
    void FillChannelPointers(float** slots, int32_t hostPerBus, int32_t busCount, bool input, int32_t count);
    // Grows the scratch buffer of every slot the block uses to count samples and points the
    // scratch pointer array at them.
    void EnsureScratchBuffers(int32_t count);
    // At set-up: sizes every buffer the block wrapper may use for blocks of up to count samples
    // (the channel fillers, the mono copies, the scratch channels, the bypass queues' room), so
    // that no block of the host's announced size grows one.
    void SizeBlockBuffers(int32_t count, int32_t inputBuses, int32_t outputBuses, int32_t channels);
    // The failed or skipped block: the first Q channels of every output bus zeroed when
    // replacing. Runs without the locks, so it reads the shape InitProcessing published.
    void SilenceBlock(float** outputs, int32_t count, bool replacing);
    std::atomic<int32_t> silentChannelsPerBus_{0}; // Q, for SilenceBlock
    std::atomic<int32_t> silentBuses_{0};          // output buses, for SilenceBlock
    // Gives a queue that holds samples room for count more without changing what it holds.
    void ReserveQueue(ZArrayQueue<float>& queue, int32_t count);
    float* scratchPointers[SlotCount] = {};
    float* highRateOutputs[SlotCount] = {};

private:
    // The old form of a name: "Word (Inner)" becomes "Inner Word".
    static ZString ToLegacyName(const ZString& name);
    // GetParameterID without the processing lock: the name tables are built under their own
    // lock, a leaf, which may be taken with or without the processing lock held.
    ZString ParameterIDOf(int32_t g);
    void BuildIdentifierTable();
    void BuildLegacyTable();

    // The programs of the module's "zpresets" resource, when it has one.
    void LoadBuiltInPrograms();
    // Loads the programs document from the stream and lists its "preset" items.
    void ReadPrograms(ZStream& stream);

    ZXmlItem programs_;
    std::vector<ZXmlItem*> programList_;
    int32_t totalCount_ = 0;
    int32_t visibleCount_ = 0;
    ZAudioPluginAdapter* hostAdapter_ = nullptr;
    ZLock stateLock_;
    ZOwnerTrackingLock processingLock_;
    // Host writes that met the lock held (SetParameter); applied by the lock's hook.
    ZParameterWriteQueue parameterWrites_;
    bool applyingWrites_ = false; // under the processing lock
    static bool OnProcessingLockHook(void* plugin);
    void ApplyParameterWritesLocked();
    void ApplyParameterNow(int32_t g, double value, bool fromEditor);
    ZLock editorLock_;
    // The editor action whose reports are gathered: its thread and how deep its scopes nest.
    friend class ZEditorChangeReport;
    std::atomic<std::thread::id> reportThread_{};
    int32_t reportDepth_ = 0; // changed only by the gathering thread
    std::vector<double> reportBefore_;
    ZEditor* editor_ = nullptr; // owned
    AutomationUpdateRequestThread updateThread_;
    friend class ZEditor;
    bool RebuildEditorNow();
    std::vector<AutomationAdapter*> adapters_; // owned
    // Adapters waiting for an editor refresh, each once; room for every adapter is reserved when
    // the index is built and kept across the GUI's hand-overs.
    std::vector<AutomationAdapter*> pending_;
    ZLock pendingLock_;
    // The thread that ran the last block, and the one that opened the editor.
    std::atomic<std::thread::id> blockThread_{};
    std::atomic<std::thread::id> editorThread_{};
    // The adapter's left work goes to the change-handler scope taking work on this thread, if any.
    void TakeIntoChangeScope(AutomationAdapter* adapter);
    ZStringHashTable<32> idTable_;
    ZStringHashTable<32> legacyTable_;
    bool idTableBuilt_ = false;
    bool legacyTableBuilt_ = false;
    ZLock tablesLock_; // the name tables are built on whichever thread asks first
    bool compatibilityMode_ = true;
    std::vector<InterpolationRecord> interpolation_;
    std::vector<int32_t> interpolated_;
    int32_t polledCount_ = 0; // interpolated parameters read every block
    // One change mark per global parameter. A larger index table gets a new array; the old ones
    // stay until the plug-in goes, so that a writer on another thread never marks freed memory.
    std::atomic<std::atomic<uint8_t>*> changeMarks_{nullptr};
    std::atomic<int32_t> changeMarkCount_{0};
    std::vector<std::unique_ptr<std::atomic<uint8_t>[]>> changeMarkArrays_;
    std::atomic<bool> anyParameterChanged_{false};
    std::atomic<bool> allParametersChanged_{true};
    // Block wrapper buffers; each only grows, to the next power of two at or above a block.
    std::vector<float> silentInput_;
    std::vector<float> scratchOutput_;
    std::vector<float> queueScratch_;
    std::vector<float> monoCopies_[MaxBuses];
    std::vector<float> scratchChannels_[SlotCount];
    int32_t blockInputBuses_ = 0;
    int32_t blockOutputBuses_ = 0;
    std::atomic<int32_t> maxBlockFrames_{1024};

public:
    // After the settings and the processing lock it reads.
    ZOversamplerSlots oversamplers{oversamplingFactor, fftOversamplingFilters, hostSampleRate,
                                   processingLock_};

    // Output gain
public:
    // The output-gain measurement of the editor's "SetAGC" button. Here the gain compensation's
    // current correction is applied at once (read between blocks); an effect shell with an editor
    // runs the measurement behind a progress window instead.
    virtual void ComputeOptimalOutputGain() {
        ZSynchronizerGuard processing(GetProcessingLock(), -1);
        const double gain = gainCompensation.GetGain();
        ApplyGainCorrection(gain);
    }
};

// One editor action that may change many host parameters at once (random settings and their
// undo, a paste, a slot switch, a morph): every visible parameter's value is taken when it
// begins, the plug-in's own reports on this thread wait meanwhile, and when it ends the host
// hears each parameter whose value the action changed as the host holds it (a VST 2.4 host's
// float), once, with its new value. Nested scopes
// report at the outermost end. GUI thread only.
class ZEditorChangeReport {
public:
    explicit ZEditorChangeReport(ZAudioPlugin& plugin) : ZEditorChangeReport(&plugin) {}
    // Without a plug-in (an effect not attached yet) nothing is gathered or sent.
    explicit ZEditorChangeReport(ZAudioPlugin* plugin);
    ~ZEditorChangeReport();
    ZEditorChangeReport(const ZEditorChangeReport&) = delete;
    ZEditorChangeReport& operator=(const ZEditorChangeReport&) = delete;

private:
    ZAudioPlugin* plugin_;
    bool outermost_ = false;
};
