#pragma once
// The VST 3 side of one plug-in instance: one reference-counted object that is the component, the
// audio processor and the edit controller of the plug-in it owns (with units and MIDI mapping),
// and its view. It counts as a VST 3 instance from its first good initialize to its destruction,
// however often the host terminates and initialises it again.

#include <atomic>
#include <vector>

#include "core/ZLock.h"
#include "platform/vst3/ZVst3Helpers.h"
#include "platform/vst3/ZVst3Interface.h"
#include "plugin/ZAudioPluginAdapter.h"

class ZAudioPlugin;

class ZAudioPluginVST3Adapter : public Vst3::IComponent,
                                public Vst3::IAudioProcessor,
                                public Vst3::IEditController,
                                public Vst3::IEditController2,
                                public Vst3::IUnitInfo,
                                public Vst3::IMidiMapping,
                                public ZAudioPluginAdapter {
public:
    // Parameter tags besides the plug-in's 0 .. n-1.
    static constexpr Vst3::ParamID BypassTag = 32767;
    static constexpr Vst3::ParamID FirstControllerTag = 10000; // controller c at 10000 + c
    static constexpr Vst3::ParamID PitchBendTag = 10129;
    static constexpr int32_t ControllerCount = 130;

    // The host's view of the editor. It holds a reference to its adapter and, when it goes, makes
    // the adapter forget it and its frame. It embeds the editor into the host's X window (the
    // host maps it, XEmbed), and while attached the host's run loop gives the window system its
    // time: the window system's descriptor and a 10 ms timer, both unregistered before removed
    // and the last release return. Without a run loop each view call runs one pass.
    class ZEditor final : public Vst3::IPlugView {
    public:
        static constexpr Vst3::uint64 TimerPeriodMS = 10;
        // Sizes a host may ask for.
        static constexpr Vst3::int32 LargestSize = 16384;

        explicit ZEditor(ZAudioPluginVST3Adapter* adapter);
        ZEditor(const ZEditor&) = delete;
        ZEditor& operator=(const ZEditor&) = delete;

        Vst3::tresult queryInterface(const Vst3::TUID iid, void** obj) override;
        Vst3::uint32 addRef() override;
        Vst3::uint32 release() override;
        Vst3::tresult isPlatformTypeSupported(Vst3::FIDString type) override;
        Vst3::tresult attached(void* parent, Vst3::FIDString type) override;
        Vst3::tresult removed() override;
        Vst3::tresult onWheel(float distance) override { return Vst3::kResultFalse; }
        Vst3::tresult onKeyDown(Vst3::char16 key, int16_t keyCode, int16_t modifiers) override;
        Vst3::tresult onKeyUp(Vst3::char16 key, int16_t keyCode, int16_t modifiers) override;
        Vst3::tresult getSize(Vst3::ViewRect* size) override;
        Vst3::tresult onSize(Vst3::ViewRect* newSize) override;
        Vst3::tresult onFocus(Vst3::TBool state) override;
        Vst3::tresult setFrame(Vst3::IPlugFrame* frame) override;
        Vst3::tresult canResize() override { return Vst3::kResultOk; }
        Vst3::tresult checkSizeConstraint(Vst3::ViewRect* rect) override;

        // Whether the host's run loop took the descriptor and the timer.
        bool HasEventHandler() const { return fdRegistered_; }
        bool HasTimer() const { return timerRegistered_; }

    private:
        // The run loop's callbacks; their references are the view's own business (the view
        // unregisters them before it goes).
        class Handlers final : public Vst3::IEventHandler, public Vst3::ITimerHandler {
        public:
            Vst3::tresult queryInterface(const Vst3::TUID iid, void** obj) override;
            Vst3::uint32 addRef() override { return 1; }
            Vst3::uint32 release() override { return 1; }
            void onFDIsSet(int fd) override;
            void onTimer() override;
        };

        ~ZEditor();
        // Registers with the run loop of the frame, else of the factory's host context, else of
        // the initialize context; false when none took anything.
        bool RegisterWithRunLoop();
        void UnregisterFromRunLoop();
        // One pass of the window system for a host that gives the view no run loop.
        void PumpWithoutRunLoop();

        ZAudioPluginVST3Adapter* adapter_;
        std::atomic<Vst3::uint32> references_{1};
        Handlers handlers_;
        Vst3::IRunLoop* runLoop_ = nullptr;
        bool fdRegistered_ = false;
        bool timerRegistered_ = false;
    };

    // One reference, owned by the creator.
    explicit ZAudioPluginVST3Adapter(ZAudioPlugin* plugin);
    ZAudioPluginVST3Adapter(const ZAudioPluginVST3Adapter&) = delete;
    ZAudioPluginVST3Adapter& operator=(const ZAudioPluginVST3Adapter&) = delete;

    ZAudioPlugin* GetPlugin() const { return plugin_; }
    // The view createView made last, while the host holds it.
    ZEditor* GetCurrentView() const { return currentView_; }
    Vst3::SpeakerArrangement GetInputArrangement() const { return inputArrangement_; }
    Vst3::SpeakerArrangement GetOutputArrangement() const { return outputArrangement_; }

    // FUnknown, once for every interface.
    Vst3::tresult queryInterface(const Vst3::TUID iid, void** obj) override;
    Vst3::uint32 addRef() override;
    Vst3::uint32 release() override;

    // IPluginBase.
    Vst3::tresult initialize(Vst3::FUnknown* context) override;
    Vst3::tresult terminate() override;

    // IComponent.
    Vst3::tresult getControllerClassId(Vst3::TUID classId) override { return Vst3::kNotImplemented; }
    Vst3::tresult setIoMode(Vst3::IoMode) override { return Vst3::kNotImplemented; }
    Vst3::int32 getBusCount(Vst3::MediaType type, Vst3::BusDirection dir) override;
    Vst3::tresult getBusInfo(Vst3::MediaType type, Vst3::BusDirection dir, Vst3::int32 index,
                             Vst3::BusInfo& bus) override;
    Vst3::tresult getRoutingInfo(Vst3::RoutingInfo&, Vst3::RoutingInfo&) override {
        return Vst3::kNotImplemented;
    }
    Vst3::tresult activateBus(Vst3::MediaType type, Vst3::BusDirection dir, Vst3::int32 index,
                              Vst3::TBool state) override;
    Vst3::tresult setActive(Vst3::TBool state) override;
    // The component's and the controller's state are one document.
    Vst3::tresult setState(Vst3::IBStream* state) override;
    Vst3::tresult getState(Vst3::IBStream* state) override;

    // IAudioProcessor.
    Vst3::tresult setBusArrangements(Vst3::SpeakerArrangement* inputs, Vst3::int32 numIns,
                                     Vst3::SpeakerArrangement* outputs, Vst3::int32 numOuts) override;
    Vst3::tresult getBusArrangement(Vst3::BusDirection dir, Vst3::int32 index,
                                    Vst3::SpeakerArrangement& arrangement) override;
    Vst3::tresult canProcessSampleSize(Vst3::int32 size) override {
        return size == Vst3::kSample32 ? Vst3::kResultTrue : Vst3::kResultFalse;
    }
    Vst3::uint32 getLatencySamples() override;
    Vst3::tresult setupProcessing(Vst3::ProcessSetup& setup) override;
    Vst3::tresult setProcessing(Vst3::TBool) override { return Vst3::kResultOk; }
    Vst3::tresult process(Vst3::ProcessData& data) override;
    Vst3::uint32 getTailSamples() override;

    // IEditController.
    Vst3::tresult setComponentState(Vst3::IBStream* state) override { return Vst3::kResultOk; }
    Vst3::int32 getParameterCount() override { return parameters_.GetCount(); }
    Vst3::tresult getParameterInfo(Vst3::int32 index, Vst3::ParameterInfo& info) override;
    Vst3::tresult getParamStringByValue(Vst3::ParamID id, Vst3::ParamValue value,
                                        Vst3::String128 string) override;
    Vst3::tresult getParamValueByString(Vst3::ParamID id, Vst3::TChar* string,
                                        Vst3::ParamValue& value) override;
    Vst3::ParamValue normalizedParamToPlain(Vst3::ParamID, Vst3::ParamValue value) override { return value; }
    Vst3::ParamValue plainParamToNormalized(Vst3::ParamID, Vst3::ParamValue value) override { return value; }
    Vst3::ParamValue getParamNormalized(Vst3::ParamID id) override;
    Vst3::tresult setParamNormalized(Vst3::ParamID id, Vst3::ParamValue value) override;
    Vst3::tresult setComponentHandler(Vst3::IComponentHandler* handler) override;
    Vst3::IPlugView* createView(Vst3::FIDString name) override;

    // IEditController2.
    Vst3::tresult setKnobMode(Vst3::int32) override { return Vst3::kResultTrue; }
    Vst3::tresult openHelp(Vst3::TBool) override { return Vst3::kResultFalse; }
    Vst3::tresult openAboutBox(Vst3::TBool) override { return Vst3::kResultFalse; }

    // IUnitInfo: everything in the root unit, no program lists.
    Vst3::int32 getUnitCount() override { return 0; }
    Vst3::tresult getUnitInfo(Vst3::int32, Vst3::UnitInfo&) override { return Vst3::kResultFalse; }
    Vst3::int32 getProgramListCount() override { return 0; }
    Vst3::tresult getProgramListInfo(Vst3::int32, Vst3::ProgramListInfo&) override {
        return Vst3::kResultFalse;
    }
    Vst3::tresult getProgramName(Vst3::ProgramListID, Vst3::int32, Vst3::String128) override {
        return Vst3::kResultFalse;
    }
    Vst3::tresult getProgramInfo(Vst3::ProgramListID, Vst3::int32, Vst3::FIDString,
                                 Vst3::String128) override {
        return Vst3::kResultFalse;
    }
    Vst3::tresult hasProgramPitchNames(Vst3::ProgramListID, Vst3::int32) override {
        return Vst3::kResultFalse;
    }
    Vst3::tresult getProgramPitchName(Vst3::ProgramListID, Vst3::int32, int16_t, Vst3::String128) override {
        return Vst3::kResultFalse;
    }
    Vst3::UnitID getSelectedUnit() override { return selectedUnit_; }
    Vst3::tresult selectUnit(Vst3::UnitID unit) override {
        selectedUnit_ = unit;
        return Vst3::kResultTrue;
    }
    Vst3::tresult getUnitByBus(Vst3::MediaType, Vst3::BusDirection, Vst3::int32, Vst3::int32,
                               Vst3::UnitID&) override {
        return Vst3::kResultFalse;
    }
    Vst3::tresult setUnitProgramData(Vst3::int32, Vst3::int32, Vst3::IBStream*) override {
        return Vst3::kResultFalse;
    }

    // IMidiMapping: controller c of every bus and channel is tag 10000 + c.
    Vst3::tresult getMidiControllerAssignment(Vst3::int32 bus, int16_t channel, Vst3::CtrlNumber controller,
                                              Vst3::ParamID& id) override;

    // The plug-in's calls.
    void SendAutomation(int32_t index, double value) override;
    void SendBypassAutomation(bool on) override;
    void GenerateMIDIEvent(int32_t deltaFrames, const unsigned char* bytes) override;
    void ReportLatency() override;
    // Asks the frame to resize the current view; true at once while a resize it asked for is
    // under way, false without an editor or a frame.
    bool ChangeEditorSize(int32_t width, int32_t height) override;
    // The frame setFrame gave the current view, or null.
    Vst3::IPlugFrame* GetFrame() const { return frame_; }

    // The largest state setState takes.
    int64_t stateLimit;

private:
    // Deletes the plug-in, then counts itself out when it was counted in.
    ~ZAudioPluginVST3Adapter();

    void BuildBuses();
    void BuildParameters();
    // True for a tag of one of the plug-in's listed parameters.
    bool IsPluginTag(Vst3::ParamID tag) const;
    void ApplyParameter(Vst3::ParamID tag, double value);
    void TakeProcessContext(const Vst3::ProcessContext& context);
    void TakeEvents(Vst3::IEventList& events);
    void ProcessAudio(Vst3::ProcessData& data);
    Vst3::BusList* ListOf(Vst3::MediaType type, Vst3::BusDirection dir);

    ZAudioPlugin* plugin_;
    std::atomic<Vst3::uint32> references_{1};
    bool counted_ = false;
    bool initialized_ = false;
    Vst3::FUnknown* hostContext_ = nullptr;
    Vst3::int32 processMode_ = -1;
    Vst3::SpeakerArrangement inputArrangement_ = Vst3::SpeakerArr::kStereo;
    Vst3::SpeakerArrangement outputArrangement_ = Vst3::SpeakerArr::kStereo;
    Vst3::SpeakerArrangement sideChainArrangement_ = Vst3::SpeakerArr::kStereo;
    std::vector<Vst3::SpeakerArrangement> extraOutputArrangements_; // output buses after the first
    double lastPosition_ = 0.0;
    std::atomic<bool> sendingAutomation_{false};
    int32_t lastLatency_ = 0;
    int32_t lastTail_ = 0;
    bool resizing_ = false;
    Vst3::IPlugFrame* frame_ = nullptr;
    Vst3::IComponentHandler* handler_ = nullptr;
    ZLock outgoingLock_;
    std::vector<Vst3::Event> outgoing_;
    ZEditor* currentView_ = nullptr;
    // The view the editor is attached to: only it takes the editor out of the host's window.
    ZEditor* attachedView_ = nullptr;
    Vst3::UnitID selectedUnit_ = Vst3::kRootUnitId;
    Vst3::BusList audioInputs_{Vst3::kAudio, Vst3::kInput};
    Vst3::BusList audioOutputs_{Vst3::kAudio, Vst3::kOutput};
    Vst3::BusList eventInputs_{Vst3::kEvent, Vst3::kInput};
    Vst3::BusList eventOutputs_{Vst3::kEvent, Vst3::kOutput};
    Vst3::ParameterContainer parameters_;
    Vst3::ProcessSetup setup_{Vst3::kRealtime, Vst3::kSample32, 1024, 44100.0};
};
