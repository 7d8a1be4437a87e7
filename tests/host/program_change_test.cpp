// Program changes through the built Vandrel.so: the host's MIDI program change switches the eight
// preset slots after the block, over VST 2.4 (events) and VST 3 (MIDI data events). A slot keeps
// the state that was live when it was left; the stored state tells the current slot.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/HostLibrary.h"
#include "tests/host/StateCheck.h"
#include "tests/host/Vst2HostKit.h"
#include "tests/host/Vst3HostKit.h"

namespace {

using Bytes = std::vector<uint8_t>;

void* Library() {
    static void* library = [] {
        void* l = hostlib::Open(VANDREL_PLUGIN_PATH);
        if (l) hostlib::Find<bool (*)(void*)>(l, "ModuleEntry")(l);
        return l;
    }();
    return library;
}

// The "PresetIndex" of a stored state, -1 without one.
int PresetIndex(const Bytes& state) {
    const std::string xml = hoststate::Inflate(state);
    // The attribute itself, not "CurrentPresetIndex" of the whole-plug-in presets.
    const size_t p = xml.find(" PresetIndex=\"");
    return p == std::string::npos ? -1 : std::atoi(xml.c_str() + p + 14);
}

// Runs step (one host block) until the state shows the slot; false after 10 s.
template <class Step, class State>
bool BlocksUntilSlot(int slot, Step step, State state) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        step();
        if (PresetIndex(state()) == slot) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Blocks for a while, long enough for a switch to have happened.
template <class Step>
void BlocksFor(int milliseconds, Step step) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// VST 2.4.

using namespace host2;

AEffect* NewVst2() {
    auto main = hostlib::Find<AEffect* (*)(audioMasterCallback)>(Library(), "VSTPluginMain");
    AEffect* e = main ? main(Callback) : nullptr;
    if (e) Start(e);
    return e;
}

void Vst2Block(AEffect* e) {
    std::vector<float> in(256, 0.1f), out(256, 0.0f);
    float* ins[8] = {in.data(), in.data(), in.data(), in.data(), in.data(), in.data(), in.data(), in.data()};
    std::vector<float> outs[8];
    float* outPointers[8];
    for (int c = 0; c < 8; ++c) {
        outs[c].assign(256, 0.0f);
        outPointers[c] = outs[c].data();
    }
    e->processReplacing(e, ins, outPointers, 256);
}

void Vst2Program(AEffect* e, int channel, int program) {
    VstMidiEvent change{
        kVstMidiType, 32, 0, 0, 0, 0, {char(0xC0 | channel), char(program), 0, 0}, 0, 0, 0, 0};
    struct {
        int32_t numEvents;
        intptr_t reserved;
        VstEvent* events[1];
    } list{1, 0, {reinterpret_cast<VstEvent*>(&change)}};
    Call(e, effProcessEvents, 0, 0, &list);
}

TEST(ProgramChange, Vst2EventsSwitchTheSlots) {
    AEffect* e = NewVst2();
    ASSERT_NE(e, nullptr) << dlerror();
    ASSERT_GT(e->numParams, 0);
    EXPECT_EQ(PresetIndex(Chunk(e)), 0);
    const float initial = e->getParameter(e, 0);
    const float edited = initial > 0.5f ? 0.2f : 0.8f;
    e->setParameter(e, 0, edited);
    const float live = e->getParameter(e, 0);
    ASSERT_GT(std::fabs(live - initial), 0.05f);
    auto step = [&] { Vst2Block(e); };
    auto state = [&] { return Chunk(e); };

    // The adapter lists no programs: the host's own program call changes no slot.
    Call(e, effSetProgram, 0, 3);
    BlocksFor(100, step);
    EXPECT_EQ(PresetIndex(Chunk(e)), 0);

    // Program 10 on any channel: slot 2, which still holds the initial state.
    Vst2Program(e, 4, 10);
    ASSERT_TRUE(BlocksUntilSlot(2, step, state));
    EXPECT_NEAR(e->getParameter(e, 0), initial, 1e-6);
    // The current slot's number, directly or modulo 8: nothing changes.
    e->setParameter(e, 0, edited);
    Vst2Program(e, 0, 18);
    BlocksFor(200, step);
    EXPECT_EQ(PresetIndex(Chunk(e)), 2);
    EXPECT_NEAR(e->getParameter(e, 0), live, 1e-6);
    e->setParameter(e, 0, initial);
    // Program 8: back to slot 0 and the value it was left with.
    Vst2Program(e, 0, 8);
    ASSERT_TRUE(BlocksUntilSlot(0, step, state));
    EXPECT_NEAR(e->getParameter(e, 0), live, 1e-6);
    // Slot 2 kept what was live when it was left.
    Vst2Program(e, 0, 2);
    ASSERT_TRUE(BlocksUntilSlot(2, step, state));
    EXPECT_NEAR(e->getParameter(e, 0), initial, 1e-6);

    // A state saved in slot 2 brings another instance to slot 2 with the same slots.
    const Bytes saved = Chunk(e);
    AEffect* other = NewVst2();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(Call(other, effSetChunk, 0, intptr_t(saved.size()), const_cast<uint8_t*>(saved.data())), 1);
    EXPECT_EQ(PresetIndex(Chunk(other)), 2);
    Vst2Program(other, 0, 0);
    ASSERT_TRUE(BlocksUntilSlot(
        0, [&] { Vst2Block(other); }, [&] { return Chunk(other); }));
    EXPECT_NEAR(other->getParameter(other, 0), live, 1e-6);
    Stop(other);
    Stop(e);
}

// VST 3.

using namespace host3;

struct Vst3Instance : PluginInstance {
    Vst3Instance() : PluginInstance(Library()) {
        if (processor) Start();
    }
    Bytes State() {
        Stream s;
        component->getState(&s);
        return s.bytes;
    }
    void Run(Changes* changes = nullptr, Events* events = nullptr) {
        StereoBlock block(256, 0.1f);
        block.data.inputParameterChanges = changes;
        block.data.inputEvents = events;
        processor->process(block.data);
    }
    void Program(uint8_t status, uint8_t program) {
        message[0] = status;
        message[1] = program;
        Events events;
        events.events.push_back(Events::Data(0, message, 2));
        Run(nullptr, &events);
    }
    void SetParameter(double value) {
        Changes changes;
        changes.Add(0, {{0, value}});
        Run(&changes);
    }

    uint8_t message[2] = {};
};

TEST(ProgramChange, Vst3MidiDataEventsSwitchTheSlots) {
    Vst3Instance p;
    ASSERT_TRUE(p.Ready());
    EXPECT_EQ(PresetIndex(p.State()), 0);
    const double initial = p.controller->getParamNormalized(0);
    p.SetParameter(initial > 0.5 ? 0.2 : 0.8);
    const double live = p.controller->getParamNormalized(0);
    ASSERT_GT(std::fabs(live - initial), 0.05);
    auto step = [&] { p.Run(); };
    auto state = [&] { return p.State(); };

    // Program 13 on channel 4: slot 5.
    p.Program(0xC3, 13);
    ASSERT_TRUE(BlocksUntilSlot(5, step, state));
    EXPECT_NEAR(p.controller->getParamNormalized(0), initial, 1e-6);
    // The current slot again changes nothing.
    p.SetParameter(live);
    p.Program(0xC0, 5);
    BlocksFor(200, step);
    EXPECT_EQ(PresetIndex(p.State()), 5);
    EXPECT_NEAR(p.controller->getParamNormalized(0), live, 1e-6);
    // Program 127: slot 7; then 0 brings slot 0's value back.
    p.Program(0xC0, 127);
    ASSERT_TRUE(BlocksUntilSlot(7, step, state));
    EXPECT_NEAR(p.controller->getParamNormalized(0), initial, 1e-6);
    p.Program(0xC0, 0);
    ASSERT_TRUE(BlocksUntilSlot(0, step, state));
    EXPECT_NEAR(p.controller->getParamNormalized(0), live, 1e-6);
}

} // namespace
