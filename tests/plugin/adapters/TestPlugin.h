/*
 * Gives the adapter tests a plug-in whose reactions can be read back from public fields. The
 * constructor lists the channels, attaches one parameter adapter and rebuilds the index, so a host
 * adapter put around it finds both ready. From then on the parameter values are the shared state:
 * Process takes its gain from them, Store moves them to and from an XML item under the state lock,
 * and a test may write them directly. The MIDI overrides note each event and then call the base
 * class, so its normal handling still runs.
 */
#pragma once
// A small plug-in behind the adapters: three parameters (a gain, a switch, a value), a stored
// state of its parameters and bypass, a gain on the audio, and a record of the MIDI it hears.
// Channel layout and MIDI capabilities are set by each test.

#include <cmath>
#include <string>
#include <vector>

#include "core/ZBuffer.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPlugin.h"

namespace adapters {

inline std::string Utf8(const ZString& s) {
    const ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

class TestParameters : public ZAudioPlugin::AutomationAdapter {
public:
    // The count must match the size of values: the getters and SetValue index without a bounds
    // check, so callers keep i within 0 to 2.
    TestParameters() {
        count = 3;
        name = "Test";
    }
    void SetValue(int32_t i, double value, bool) override { values[i] = value; }
    double GetValue(int32_t i) override { return values[i]; }
    ZString GetName(int32_t i) override {
        static const char* const names[] = {"Gain", "Switch", "A parameter with a rather long name"};
        return names[i];
    }
    // Three decimals are part of what the tests expect: a gain of 0.5 is shown as "0.500".
    ZString GetValueName(int32_t i) override { return ZString::FromDouble(values[i], 3); }
    ZString GetValueNameFrom01(int32_t i, double value) override { return ZString::FromDouble(value, 3); }
    ZString GetUnitsName(int32_t i) override { return i == 0 ? "dB" : "units of a rather long description"; }
    int32_t GetType(int32_t i) override { return i == 1 ? 4 : 1; }
    double GetDefaultValue(int32_t i) override { return i == 0 ? 0.5 : 0.0; }
    double values[3] = {0.5, 0.0, 0.0};
};

struct HeardMIDI {
    std::string what;
    int32_t delta;
    int32_t channel;
    int32_t number;
    double value;
};

class TestPlugin : public ZAudioPlugin {
public:
    // inputs and outputs in channels; w channels per bus.
    explicit TestPlugin(int32_t inputs = 2, int32_t outputs = 2, int32_t w = 2) {
        productName = "Vandrel Test";
        channelsPerBus = w;
        // The number of names is the number of channels, and channelsPerBus groups them: 4 inputs
        // with w = 2 are two stereo buses.
        for (int32_t c = 0; c < inputs; ++c)
            inputChannelNames.Add(ZString::Copy8Bit(("In " + std::to_string(c + 1)).c_str()));
        for (int32_t c = 0; c < outputs; ++c)
            outputChannelNames.Add(ZString::Copy8Bit(("Out " + std::to_string(c + 1)).c_str()));
        parameters = new TestParameters;
        parameters->plugin = this;
        AddAutomationAdapter(parameters);
        // Runs after the adapter is added, so that the index covers its three parameters.
        RebuildParameterIndex();
    }

    // Output = input x 2 x gain, on every bus (the input of bus 0 for buses without one).
    void Process(float** in, float** out, int32_t count) override {
        // The default 0.5 gives a factor of 1, so audio passes unchanged; 0.3 gives 0.6 and 0.9
        // gives 1.8.
        const float g = float(2 * parameters->values[0]);
        const int32_t inputBuses = GetInputBusCount();
        for (int32_t b = 0; b < GetOutputBusCount(); ++b)
            for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
                // A bus takes eight slots however few channels it uses, so channel 1 of bus 1 is
                // slot 9.
                float* o = out[b * 8 + c];
                // Without inputs x is null and the output is filled with silence, not left as it
                // was.
                const float* x = in && inputBuses > 0 ? in[(b < inputBuses ? b : 0) * 8 + c] : nullptr;
                if (!o) continue;
                for (int32_t i = 0; i < count; ++i)
                    o[i] = x ? x[i] * g : 0.0f;
            }
    }
    // The input slots of the last block as the block wrapper handed them on (two buses).
    void PreProcess(float** in, float** out, int32_t count, bool replacing) override {
        // Two buses of eight slots make the 16 pointers. With another bus count the record keeps
        // its earlier content.
        if (in && GetInputBusCount() == 2) blockInputs.assign(in, in + 16);
    }
    // Three more parameters of an internal adapter, numbered after the listed ones.
    TestParameters* AddInternalParameters() {
        // With three listed parameters, the first of these has index 3.
        auto* internal = new TestParameters;
        internal->temporary = true;
        internal->plugin = this;
        internal->values[0] = 0.5;
        AddAutomationAdapter(internal);
        RebuildParameterIndex();
        return internal;
    }
    int32_t GetProcessingLatency() override { return latency; }
    int32_t GetEffectValue() override { return tail; }

    void Store(ZStoreArchive& archive) override {
        // Held for saving and loading alike, so values and bypass change as one set for others
        // that take this lock.
        ZSynchronizerGuard state(GetStateLock(), -1);
        ZXmlItem* item = archive.item;
        if (archive.IsSaving()) {
            for (int32_t i = 0; i < 3; ++i)
                item->SetAttribute(ZString::Copy8Bit(("P" + std::to_string(i)).c_str()),
                                   parameters->values[i]);
            // Written only when on; loading takes a missing attribute as off.
            if (bypass) item->SetAttribute("Bypass", int32_t(1));
            ++saves;
            return;
        }
        for (int32_t i = 0; i < 3; ++i) {
            const ZString key = ZString::Copy8Bit(("P" + std::to_string(i)).c_str());
            // GetAttribute takes no key and depends on the HasAttribute call just before it, so
            // keep the two together. A missing key loads as 0, not as the parameter's default.
            parameters->values[i] = item->HasAttribute(key) ? ZString::ToDouble(item->GetAttribute()) : 0.0;
        }
        bypass = item->HasAttribute("Bypass") && ZString::ToInt64(item->GetAttribute()) != 0;
        ++loads;
    }

    void ProcessNote(ZMIDINoteEvent& e) override {
        // Noted before the base call, so the record shows the event as it arrived.
        heard.push_back({e.on ? "on" : "off", e.deltaFrames, e.channel, e.note, e.velocity});
        ZAudioPlugin::ProcessNote(e);
    }
    bool ProcessMIDIController(int32_t d, double pos, int32_t ch, int32_t controller, double value) override {
        heard.push_back({"controller", d, ch, controller, value});
        return ZAudioPlugin::ProcessMIDIController(d, pos, ch, controller, value);
    }
    void ProcessPitchBend(int32_t d, double pos, int32_t ch, double value) override {
        heard.push_back({"bend", d, ch, 0, value});
        ZAudioPlugin::ProcessPitchBend(d, pos, ch, value);
    }
    void ProgramChange(int32_t d, double pos, int32_t ch, int32_t program) override {
        heard.push_back({"program", d, ch, program, 0});
        ZAudioPlugin::ProgramChange(d, pos, ch, program);
    }
    void ProcessAftertouch(int32_t d, double pos, int32_t ch, int32_t note, double value) override {
        heard.push_back({"aftertouch", d, ch, note, value});
        ZAudioPlugin::ProcessAftertouch(d, pos, ch, note, value);
    }

    TestParameters* parameters;
    std::vector<HeardMIDI> heard;
    // Pointers only, not samples: compare them while the test's buffers still exist.
    std::vector<float*> blockInputs;
    int32_t latency = 0;
    int32_t tail = 0;
    int32_t saves = 0;
    // Lets a test tell a refused state from one that loaded equal values.
    int32_t loads = 0;
};

} // namespace adapters
