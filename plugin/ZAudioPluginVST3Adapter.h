#pragma once
// The VST 3 side of one plug-in instance: a component and audio processor over the plug-in the
// adapter owns, reference counted. It counts as a VST 3 instance from its first good initialize.
//
// Unfinished: buses, processing, state, the edit controller and the editor come with the VST 3
// adapter; until then the component has no buses and processes nothing.

#include <atomic>

#include "platform/vst3/ZVst3Interface.h"
#include "plugin/ZAudioPluginAdapter.h"

class ZAudioPlugin;

class ZAudioPluginVST3Adapter : public Vst3::IComponent,
                                public Vst3::IAudioProcessor,
                                public ZAudioPluginAdapter {
public:
    // One reference, owned by the creator.
    explicit ZAudioPluginVST3Adapter(ZAudioPlugin* plugin);
    ZAudioPluginVST3Adapter(const ZAudioPluginVST3Adapter&) = delete;
    ZAudioPluginVST3Adapter& operator=(const ZAudioPluginVST3Adapter&) = delete;

    ZAudioPlugin* GetPlugin() const { return plugin_; }

    Vst3::tresult queryInterface(const Vst3::TUID iid, void** obj) override;
    Vst3::uint32 addRef() override;
    Vst3::uint32 release() override;

    Vst3::tresult initialize(Vst3::FUnknown* context) override;
    Vst3::tresult terminate() override;
    Vst3::tresult getControllerClassId(Vst3::TUID classId) override { return Vst3::kNotImplemented; }
    Vst3::tresult setIoMode(Vst3::IoMode) override { return Vst3::kNotImplemented; }
    Vst3::int32 getBusCount(Vst3::MediaType, Vst3::BusDirection) override { return 0; }
    Vst3::tresult getBusInfo(Vst3::MediaType, Vst3::BusDirection, Vst3::int32, Vst3::BusInfo&) override {
        return Vst3::kInvalidArgument;
    }
    Vst3::tresult getRoutingInfo(Vst3::RoutingInfo&, Vst3::RoutingInfo&) override {
        return Vst3::kNotImplemented;
    }
    Vst3::tresult activateBus(Vst3::MediaType, Vst3::BusDirection, Vst3::int32, Vst3::TBool) override {
        return Vst3::kInvalidArgument;
    }
    Vst3::tresult setActive(Vst3::TBool) override { return Vst3::kResultOk; }
    Vst3::tresult setState(Vst3::IBStream*) override { return Vst3::kNotImplemented; }
    Vst3::tresult getState(Vst3::IBStream*) override { return Vst3::kNotImplemented; }

    Vst3::tresult setBusArrangements(Vst3::SpeakerArrangement*, Vst3::int32, Vst3::SpeakerArrangement*,
                                     Vst3::int32) override {
        return Vst3::kResultFalse;
    }
    Vst3::tresult getBusArrangement(Vst3::BusDirection, Vst3::int32, Vst3::SpeakerArrangement&) override {
        return Vst3::kInvalidArgument;
    }
    Vst3::tresult canProcessSampleSize(Vst3::int32 size) override {
        return size == 0 ? Vst3::kResultTrue : Vst3::kResultFalse;
    }
    Vst3::uint32 getLatencySamples() override { return 0; }
    Vst3::tresult setupProcessing(Vst3::ProcessSetup&) override { return Vst3::kResultOk; }
    Vst3::tresult setProcessing(Vst3::TBool) override { return Vst3::kResultOk; }
    Vst3::tresult process(Vst3::ProcessData&) override { return Vst3::kResultOk; }
    Vst3::uint32 getTailSamples() override { return 0; }

    void SendAutomation(int32_t index, double value) override {}
    void GenerateMIDIEvent(int32_t deltaFrames, const unsigned char* bytes) override {}

private:
    // Deletes the plug-in, then counts itself out when it was counted in.
    ~ZAudioPluginVST3Adapter() override;

    ZAudioPlugin* plugin_;
    std::atomic<Vst3::uint32> references_{1};
    bool counted_ = false;
};
