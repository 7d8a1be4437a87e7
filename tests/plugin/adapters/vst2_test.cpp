// The VST 2.4 adapter over the test plug-in, driven through its effect record as a host would.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin/ZAudioPluginVSTAdapter.h"
#include "plugin/ZPluginState.h"
#include "tests/plugin/adapters/TestPlugin.h"

namespace {

using adapters::TestPlugin;
using Vst2::ZAudioPluginVSTAdapter;

// The host side: answers the version and the time, records what the plug-in tells it.
struct Host {
    // Adapters ask for this while they are constructed, so a test sets it before calling Make.
    intptr_t version = 2400;
    // When false, the time request is answered with a null pointer.
    bool giveTime = true;
    VstTimeInfo time{};
    // The filter value of each time request: the length tells whether time was asked for, the last
    // entry what was asked.
    std::vector<intptr_t> timeMasks;
    std::vector<std::pair<int32_t, float>> automated;
    std::vector<std::vector<VstMidiEvent>> sentEvents;
    // The byteSize field of the last event received, as the plug-in filled it in.
    int32_t eventRecordSize = 0;
    int32_t wantMidi = 0;
    int32_t ioChanged = 0;
    ZAudioPluginVSTAdapter* echoTo = nullptr; // setParameter called back from inside automate
};
// The callback has no argument for user data, so it reaches the running test's host through this
// pointer. It has to be set before an adapter is constructed and stay set until the last one is
// closed.
Host* host = nullptr;

intptr_t Callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    switch (opcode) {
    case audioMasterVersion:
        return host->version;
    case audioMasterGetTime:
        host->timeMasks.push_back(value);
        // The record belongs to the fixture and outlives the call, so the adapter may read it
        // after the callback returns.
        return host->giveTime ? reinterpret_cast<intptr_t>(&host->time) : 0;
    case audioMasterAutomate:
        host->automated.emplace_back(index, opt);
        // Calls straight back into the plug-in, as some hosts do during automation. 0.123 is a
        // value no test sends, so it would stand out if the echo were stored.
        if (effect) effect->setParameter(effect, index, 0.123f);
        return 0;
    case audioMasterProcessEvents: {
        auto* events = static_cast<VstEvents*>(ptr);
        std::vector<VstMidiEvent> copy;
        for (int32_t i = 0; i < events->numEvents; ++i) {
            host->eventRecordSize = events->events[i]->byteSize;
            // Copied by value, because the list is the plug-in's and the tests read the events
            // after the callback has returned.
            copy.push_back(*reinterpret_cast<VstMidiEvent*>(events->events[i]));
        }
        host->sentEvents.push_back(copy);
        return 1;
    }
    case audioMasterWantMidi:
        host->wantMidi = int32_t(value);
        return 1;
    case audioMasterIOChanged:
        ++host->ioChanged;
        return 1;
    default:
        return 0;
    }
}

// Sets up the host before a test makes an adapter, and closes the adapters before the host goes
// away.
class Vst2Adapter : public testing::Test {
protected:
    void SetUp() override { host = &h; }
    void TearDown() override {
        // Closing comes before host is cleared, since an adapter that calls back while closing
        // would otherwise meet a null host.
        for (AEffect* e : effects)
            e->dispatcher(e, effClose, 0, 0, nullptr, 0);
        host = nullptr;
    }
    // A new instance over a test plug-in; closed by the fixture.
    AEffect* Make(TestPlugin* plugin) {
        // Points to the plug-in made last; a test with two instances has to keep the earlier
        // pointer itself.
        plugin_ = plugin;
        auto* adapter = new ZAudioPluginVSTAdapter(Callback, plugin);
        effects.push_back(adapter->getAeffect());
        return adapter->getAeffect();
    }
    AEffect* Make() { return Make(new TestPlugin); }
    static intptr_t Call(AEffect* e, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                         void* ptr = nullptr, float opt = 0) {
        return e->dispatcher(e, opcode, index, value, ptr, opt);
    }
    // The record holds the object as an untyped pointer to AudioEffect, so it is cast to that type
    // first and only then down to the adapter. A direct cast from void* would skip any address
    // adjustment between the two classes.
    static ZAudioPluginVSTAdapter* Adapter(AEffect* e) {
        return static_cast<ZAudioPluginVSTAdapter*>(static_cast<AudioEffect*>(e->object));
    }

    Host h;
    TestPlugin* plugin_ = nullptr;
    std::vector<AEffect*> effects;
};

TEST_F(Vst2Adapter, RecordAndVersions) {
    // The expect columns differ from the inputs where an old host is told something else: below
    // 2.3 an 8-channel surround plug-in becomes stereo, while 4 inputs in stereo buses stay. Hosts
    // of version 1 are told of at least 2 inputs.
    struct Case {
        const char* name;
        intptr_t version;
        int32_t inputs, outputs, w;
        int32_t expectIn, expectOut, expectW;
    } cases[] = {
        {"2.4 host: totals unchanged", 2400, 2, 2, 2, 2, 2, 2},
        {"2.3 host: unchanged", 2300, 8, 8, 8, 8, 8, 8},
        {"2.2 host, side chain stays", 2200, 4, 2, 2, 4, 2, 2},
        {"2.2 host, surround becomes stereo", 2200, 8, 8, 8, 2, 2, 2},
        {"VST 1 host, no inputs: told 2", 0, 0, 2, 2, 2, 2, 2},
        {"VST 1 host, mono: told 2, stereo buses", 50, 1, 1, 1, 2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before Make, because the channel counts are settled during construction.
        h.version = c.version;
        auto* plugin = new TestPlugin(c.inputs, c.outputs, c.w);
        AEffect* e = Make(plugin);
        EXPECT_EQ(e->numInputs, c.expectIn);
        EXPECT_EQ(e->numOutputs, c.expectOut);
        EXPECT_EQ(plugin->channelsPerBus, c.expectW);
        // For a version 1 host only the record is raised: a plug-in without inputs is announced
        // with 2 but still lists none. From version 2 on, the list and the record agree, so the
        // surround plug-in's 8 names shrink to 2.
        EXPECT_EQ(plugin->inputChannelNames.GetCount(), c.version < 100 ? c.inputs : c.expectIn);
        EXPECT_EQ(e->magic, kEffectMagic);
        EXPECT_EQ(e->uniqueID, ZVst2FourCC('Z', 'A', 'e', 'f'));
        // Compared as a whole, so an extra flag such as the synth one fails here too.
        EXPECT_EQ(e->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks);
        EXPECT_EQ(e->numParams, 3);
        EXPECT_EQ(e->numPrograms, 0);
        EXPECT_EQ(adapters::Utf8(plugin->hostFormatName), "VST");
        EXPECT_EQ(Call(e, effGetVstVersion), 2400);
        EXPECT_EQ(Call(e, effGetVendorVersion), 1);
        EXPECT_EQ(Call(e, effGetTailSize), 0);
        EXPECT_EQ(Call(e, effGetPlugCategory), kPlugCategUnknown);
    }
}

TEST_F(Vst2Adapter, SynthFlagAndMidiRequest) {
    h.version = 2400;
    auto* plugin = new TestPlugin(0, 2, 2);
    // Set before Make: the synth flag and the request for MIDI are already there when construction
    // is done.
    plugin->receivesMIDI = true;
    AEffect* e = Make(plugin);
    EXPECT_TRUE(e->flags & effFlagsIsSynth);
    EXPECT_EQ(Call(e, effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(h.wantMidi, 1);
    EXPECT_EQ(Adapter(e)->getAutomationState(), 4);
}

TEST_F(Vst2Adapter, CanDo) {
    auto* plugin = new TestPlugin;
    AEffect* e = Make(plugin);
    // In VST 2, 1 means yes, -1 means no and 0 means the text is not known. The match is
    // case-sensitive, so "ReceiveVstEvents" gets 0 where "receiveVstEvents" gets a real answer.
    struct Case {
        const char* text;
        intptr_t plain, midi;
    } cases[] = {{"receiveVstEvents", -1, 1},
                 {"receiveVstEvent", -1, 1},
                 {"receiveVstMidiEvents", -1, 1},
                 {"receiveVstMidiEvent", -1, 1},
                 {"sendVstEvents", -1, 1},
                 {"sendVstEvent", -1, 1},
                 {"sendVstMidiEvents", -1, 1},
                 {"sendVstMidiEvent", -1, 1},
                 {"plugAsChannelInsert", 1, 1},
                 {"canMono", 1, 1},
                 {"plugAsSend", 1, 1},
                 {"receiveVstTimeInfo", 1, 1},
                 {"bypass", -1, -1},
                 {"ReceiveVstEvents", 0, 0},
                 {"offline", 0, 0}};
    for (const Case& c : cases) {
        // The flags change after the adapter was made, so this also checks that the answer follows
        // their present state. Both are switched together, so the table does not show which flag
        // each text depends on.
        plugin->receivesMIDI = plugin->sendsMIDI = false;
        EXPECT_EQ(Call(e, effCanDo, 0, 0, const_cast<char*>(c.text)), c.plain) << c.text;
        plugin->receivesMIDI = plugin->sendsMIDI = true;
        EXPECT_EQ(Call(e, effCanDo, 0, 0, const_cast<char*>(c.text)), c.midi) << c.text;
    }
}

TEST_F(Vst2Adapter, TextsAreBounded) {
    AEffect* e = Make();
    // Changed after Make, so the names must be read from the plug-in at the time of the call.
    plugin_->productName =
        "A product name far longer than thirty-one characters, and more than sixty-three as well";
    plugin_->makerName = ZString(u"Orvånél");
    char buffer[256];
    auto text = [&](int32_t opcode, int32_t index) {
        // Filled with a visible character, so an expected empty text proves that the adapter wrote
        // the terminator itself.
        std::memset(buffer, 'x', sizeof(buffer));
        Call(e, opcode, index, 0, buffer);
        return std::string(buffer);
    };
    // The name of the parameter adapter, "Test", goes in front of the parameter's own name.
    EXPECT_EQ(text(effGetParamName, 0), "Test - Gain");
    // The cut counts the prefix: "Test - " takes 7 of the 24 characters and leaves 17 for the
    // name.
    EXPECT_EQ(text(effGetParamName, 2),
              std::string("Test - A parameter with a rather long name").substr(0, 24));
    EXPECT_EQ(text(effGetParamLabel, 2), std::string("units of a rather long description").substr(0, 24));
    EXPECT_EQ(text(effGetParamLabel, 0), "dB");
    EXPECT_EQ(text(effGetParamDisplay, 0), "0.500");
    EXPECT_EQ(text(effGetParamName, 7), ""); // outside the list
    EXPECT_EQ(text(effGetParamName, -1), "");
    // 31 characters and a terminator fill 32 bytes; the product text below fills 64 in the same
    // way.
    EXPECT_EQ(text(effGetEffectName, 0).size(), 31u);
    EXPECT_EQ(text(effGetProductString, 0).size(), 63u);
    EXPECT_EQ(text(effGetVendorString, 0), "Orvanel"); // accents folded
    EXPECT_EQ(Call(e, effGetVendorString, 0, 0, buffer), 1);
}

TEST_F(Vst2Adapter, SampleRateAndSpeakerArrangement) {
    AEffect* e = Make();
    // The rate is kept as a whole number, rounded to the nearest: 44099.5 becomes 44100.
    Call(e, effSetSampleRate, 0, 0, nullptr, 44099.5f);
    EXPECT_EQ(plugin_->hostSampleRate, 44100);
    Call(e, effSetSampleRate, 0, 0, nullptr, 50.0f);
    // 50 is refused and the earlier rate stays.
    EXPECT_EQ(plugin_->hostSampleRate, 44100);

    VstSpeakerArrangement mono{}, stereo{}, surround{};
    // Only the channel count is filled in, so the answers below rest on it and not on the
    // arrangement type.
    mono.numChannels = 1;
    stereo.numChannels = 2;
    surround.numChannels = 6;
    // The rows run in order on one instance, and a refused row shows what the row before it left:
    // both surround rows answer 0 and keep 1 in, 2 out and 2 per bus. A missing pair is accepted
    // and sets the input count to -1.
    struct Case {
        VstSpeakerArrangement *in, *out;
        intptr_t answer;
        int32_t hostIn, hostOut, perBus;
    } cases[] = {
        {&stereo, &stereo, 1, 2, 2, 2}, {&mono, &mono, 1, 1, 1, 1},       {nullptr, nullptr, 1, -1, 1, 1},
        {&mono, &stereo, 1, 1, 2, 2},   {&surround, &stereo, 0, 1, 2, 2}, {&stereo, &surround, 0, 1, 2, 2},
    };
    for (const Case& c : cases) {
        // The input arrangement travels in the value argument and the output one in the pointer.
        EXPECT_EQ(Call(e, effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(c.in), c.out), c.answer);
        EXPECT_EQ(plugin_->hostInputChannelsPerBus, c.hostIn);
        EXPECT_EQ(plugin_->hostOutputChannelsPerBus, c.hostOut);
        EXPECT_EQ(plugin_->hostChannelsPerBus, c.perBus);
    }
    // Starts as a non-null value, so finding null afterwards proves that the adapter wrote it.
    VstSpeakerArrangement* inArr = reinterpret_cast<VstSpeakerArrangement*>(1);
    VstSpeakerArrangement* outArr = inArr;
    EXPECT_EQ(Call(e, effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&inArr), &outArr), 0);
    EXPECT_EQ(inArr, nullptr);
    EXPECT_EQ(outArr, nullptr);
}

TEST_F(Vst2Adapter, PinProperties) {
    struct Case {
        int32_t w, flags, type;
    } cases[] = {{1, 1, 0}, {2, 3, 1}, {8, 5, 25}};
    for (const Case& c : cases) {
        auto* plugin = new TestPlugin(c.w, c.w, c.w);
        // Longer than the label field, so the name is cut to 63 characters and a terminator.
        plugin->inputChannelNames[0] = ZString::Copy8Bit(std::string(100, 'n').c_str());
        AEffect* e = Make(plugin);
        VstPinProperties pin;
        std::memset(&pin, 'x', sizeof(pin));
        ASSERT_EQ(Call(e, effGetInputProperties, 0, 0, &pin), 1);
        EXPECT_EQ(std::string(pin.label), std::string(63, 'n'));
        EXPECT_EQ(pin.flags, c.flags);
        EXPECT_EQ(pin.arrangementType, c.type);
        // The index counts from 0 and the names from 1: with 8 channels, index 7 is "Out 8".
        ASSERT_EQ(Call(e, effGetOutputProperties, c.w - 1, 0, &pin), 1);
        EXPECT_EQ(std::string(pin.label), "Out " + std::to_string(c.w));
        // The channel count itself is the first index outside the list, so it must answer 0, as -1
        // does below.
        EXPECT_EQ(Call(e, effGetInputProperties, c.w, 0, &pin), 0);
        EXPECT_EQ(Call(e, effGetOutputProperties, -1, 0, &pin), 0);
    }
}

TEST_F(Vst2Adapter, TimeInformation) {
    AEffect* e = Make();
    float in[2][16] = {}, out[2][16] = {};
    float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};
    // Moves the host's clock and runs one block of 16 frames. The adapter compares each position
    // with that of the block before, so the order of the calls below matters.
    auto block = [&](double ppq, bool playing) {
        h.time.ppqPos = ppq;
        h.time.flags = playing ? kVstTransportPlaying : 0;
        e->processReplacing(e, ins, outs, 16);
    };
    h.time.tempo = 98;
    h.time.timeSigNumerator = 7;
    // The bar start is rounded to whole beats of the signature: with 8 below, a beat is half a
    // quarter note, so 10.3 becomes 10.5.
    h.time.timeSigDenominator = 8;
    h.time.barStartPos = 10.3; // k = 2: round(20.6) / 2
    h.time.cycleStartPos = 4;
    h.time.cycleEndPos = 4;
    block(10.0, true);
    EXPECT_EQ(h.timeMasks.back(), 0x3EC7);
    EXPECT_DOUBLE_EQ(plugin_->tempo, 98);
    EXPECT_DOUBLE_EQ(plugin_->barStart, 10.5);
    EXPECT_EQ(plugin_->numerator, 7);
    EXPECT_EQ(plugin_->denominator, 8);
    EXPECT_DOUBLE_EQ(plugin_->cycleStart, -1); // an empty cycle
    EXPECT_FALSE(plugin_->playing);            // from 0 to 10: a jump keeps the flag
    // A step of 0.5 counts as normal running, so the playing flag is taken over; the step of 3
    // that follows counts as a jump.
    block(10.5, true);
    EXPECT_TRUE(plugin_->playing);
    block(13.5, true); // a jump again: the flag stays as it was
    EXPECT_TRUE(plugin_->playing);
    // Only 0.1 further on, so the stop is taken over at once.
    block(13.6, false);
    EXPECT_FALSE(plugin_->playing);
    block(10.0, true); // jump: stays off this block, on the next
    EXPECT_FALSE(plugin_->playing);
    block(10.1, true);
    EXPECT_TRUE(plugin_->playing);

    // Start 4 and end 8 now enclose something, so both are passed on instead of the -1 of an empty
    // cycle.
    h.time.cycleEndPos = 8;
    h.time.timeSigDenominator = 4;
    h.time.barStartPos = 2.5; // k = 1: halves up
    block(10.2, true);
    EXPECT_DOUBLE_EQ(plugin_->cycleStart, 4);
    EXPECT_DOUBLE_EQ(plugin_->cycleEnd, 8);
    EXPECT_DOUBLE_EQ(plugin_->barStart, 3);

    // Without the plug-in asking, nothing is fetched; without an answer nothing changes.
    plugin_->wantsTimeInfo = false;
    const size_t asked = h.timeMasks.size();
    // The host's position moves to 20, but no request is recorded.
    block(20, true);
    EXPECT_EQ(h.timeMasks.size(), asked);
    plugin_->wantsTimeInfo = true;
    // The callback now answers null, so the plug-in keeps what it had: playing stays true although
    // the record says stopped.
    h.giveTime = false;
    block(30, false);
    EXPECT_TRUE(plugin_->playing);
}

TEST_F(Vst2Adapter, EventsIn) {
    AEffect* e = Make();
    h.time.ppqPos = 3;
    h.time.tempo = 140;
    h.time.timeSigDenominator = 4;
    // Status 0x91 is a note on for channel 1, and delta 5 is heard as 4. The char casts are needed
    // where char is signed, as braces do not allow 0x91 to be narrowed.
    VstMidiEvent on{kVstMidiType, 32, 5, 0, 0, 0, {char(0x91), 60, 100, 0}, 0, 0, 0, 0};
    VstMidiEvent cc{kVstMidiType, 32, 0, 0, 0, 0, {char(0xB0), 7, 127, 0}, 0, 0, 0, 0};
    VstEvent sysex{kVstSysExType, 48, 0, 0, {}};
    // Begins like VstEvents but has room for four entries, so it can be passed in its place.
    struct {
        int32_t numEvents;
        intptr_t reserved;
        VstEvent* events[4];
    } list{4, 0, {reinterpret_cast<VstEvent*>(&on), &sysex, nullptr, reinterpret_cast<VstEvent*>(&cc)}};
    // The system exclusive event and the null entry are skipped without ending the loop: the
    // controller behind them is still heard.
    EXPECT_EQ(Call(e, effProcessEvents, 0, 0, &list), 1);
    // Events bring their own time request, with another mask than a block's, and tempo is updated
    // before any audio is processed.
    EXPECT_EQ(h.timeMasks.back(), 0x2E00);
    EXPECT_DOUBLE_EQ(plugin_->tempo, 140);
    ASSERT_EQ(plugin_->heard.size(), 2u); // the note and the controller
    EXPECT_EQ(plugin_->heard[0].what, "on");
    EXPECT_EQ(plugin_->heard[0].delta, 4);
    EXPECT_EQ(plugin_->heard[0].channel, 1);
    EXPECT_EQ(plugin_->heard[1].what, "controller");

    // Empty and negative counts: no time asked, nothing heard.
    const size_t asked = h.timeMasks.size();
    // The entries stay in place, so only the count keeps them from being heard again.
    list.numEvents = 0;
    EXPECT_EQ(Call(e, effProcessEvents, 0, 0, &list), 1);
    list.numEvents = -5;
    EXPECT_EQ(Call(e, effProcessEvents, 0, 0, &list), 1);
    EXPECT_EQ(Call(e, effProcessEvents, 0, 0, nullptr), 1);
    EXPECT_EQ(h.timeMasks.size(), asked);
    EXPECT_EQ(plugin_->heard.size(), 2u);
}

TEST_F(Vst2Adapter, EventsOutAsOneListAfterTheBlock) {
    AEffect* e = Make();
    // Sending only queues the note: the host hears nothing until a block has been processed.
    plugin_->SendNote(3, 2, 64, 1.0, true);
    plugin_->SendNote(9, 2, 64, 0.5, false);
    EXPECT_TRUE(h.sentEvents.empty());
    float in[2][8] = {}, out[2][8] = {};
    float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};
    e->processReplacing(e, ins, outs, 8);
    ASSERT_EQ(h.sentEvents.size(), 1u);
    ASSERT_EQ(h.sentEvents[0].size(), 2u);
    EXPECT_EQ(h.eventRecordSize, 32);
    const VstMidiEvent& first = h.sentEvents[0][0];
    EXPECT_EQ(first.type, kVstMidiType);
    EXPECT_EQ(first.deltaFrames, 3);
    // Status 0x90 with channel 2 in the low bits; full velocity 1.0 becomes 127.
    EXPECT_EQ(uint8_t(first.midiData[0]), 0x92);
    EXPECT_EQ(first.midiData[1], 64);
    EXPECT_EQ(first.midiData[2], 127);
    // The off has its own status 0x82, and its velocity 0.5 x 127 = 63.5 is cut to 63.
    EXPECT_EQ(uint8_t(h.sentEvents[0][1].midiData[0]), 0x82);
    EXPECT_EQ(h.sentEvents[0][1].midiData[2], 63);
    e->processReplacing(e, ins, outs, 8);
    // Sending empties the queue, and an empty queue makes no call to the host.
    EXPECT_EQ(h.sentEvents.size(), 1u); // nothing new, nothing sent
}

TEST_F(Vst2Adapter, BusPointers) {
    // Two stereo buses in and out: the adapter arranges the host's flat arrays.
    auto* plugin = new TestPlugin(4, 4, 2);
    AEffect* e = Make(plugin);
    // Eight channels of 16 samples in one block: the first four are inputs, the last four outputs,
    // so output channel 0 starts at 64.
    std::vector<float> buffers(8 * 16, 1.0f);
    float* in[4] = {nullptr, &buffers[16], &buffers[32], &buffers[48]}; // bus 0 starts null
    float* out[4] = {&buffers[64], &buffers[80], &buffers[96], &buffers[112]};
    // Neither silence nor the expected result, so a channel that was not written would show.
    std::fill(buffers.begin() + 64, buffers.end(), 7.0f);
    e->processReplacing(e, in, out, 16);
    // Bus 0 reads silence (its second pointer is ignored), bus 1 its input x 2 x 0.5.
    EXPECT_FLOAT_EQ(buffers[64], 0.0f);
    EXPECT_FLOAT_EQ(buffers[80], 0.0f);
    EXPECT_NEAR(buffers[96], 1.0f, 1e-6);
    EXPECT_NEAR(buffers[112], 1.0f, 1e-6);

    // Accumulating: the result is added.
    std::fill(buffers.begin() + 96, buffers.end(), 1.0f);
    // The outputs hold 1 and the block yields 1, so adding gives 2 where replacing would leave 1.
    e->process(e, in, out, 16);
    EXPECT_NEAR(buffers[96], 2.0f, 1e-6);
    e->processReplacing(e, in, out, 0); // no frames: nothing
    // With no output array there is nothing to check but that the call returns.
    e->processReplacing(e, in, nullptr, 16);
}

TEST_F(Vst2Adapter, HostArraysStayTheHosts) {
    // A stereo plug-in told mono: the block wrapper fills the missing channel in its own table,
    // never in the host's arrays, on both roads of the adapter.
    for (const int32_t channels : {2, 4}) {
        // Two channels are one stereo bus, four are two.
        AEffect* e = Make(new TestPlugin(channels, channels, 2));
        VstSpeakerArrangement mono{};
        mono.numChannels = 1;
        // The mono arrangement must be accepted, otherwise there would be no missing channel to
        // fill.
        ASSERT_EQ(Call(e, effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &mono), 1);
        std::vector<std::vector<float>> buffers(8, std::vector<float>(16, 0.5f));
        float* in[4] = {buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data()};
        float* out[4] = {buffers[4].data(), buffers[5].data(), buffers[6].data(), buffers[7].data()};
        // Copies of the pointers, not of the samples: the audio may change, the arrays may not.
        const std::vector<float*> inBefore(in, in + 4), outBefore(out, out + 4);
        e->processReplacing(e, in, out, 16);
        e->process(e, in, out, 16);
        EXPECT_EQ(std::vector<float*>(in, in + 4), inBefore) << channels;
        EXPECT_EQ(std::vector<float*>(out, out + 4), outBefore) << channels;
    }
}

TEST_F(Vst2Adapter, OneChannelBusesFillTheirEightSlots) {
    AEffect* e = Make(new TestPlugin(2, 2, 1));
    std::vector<float> a(16, 1.0f), b(16, 1.0f), c(16), d(16);
    float* in[2] = {a.data(), b.data()};
    float* out[2] = {c.data(), d.data()};
    e->processReplacing(e, in, out, 16);
    // The plug-in records its slots only when it has exactly two input buses, which two channels
    // of width 1 give.
    ASSERT_EQ(plugin_->blockInputs.size(), 16u);
    for (int32_t slot = 0; slot < 8; ++slot) {
        // The single channel of a bus is repeated in all of its eight slots, so both bus 0 and bus
        // 1 are filled from one pointer each.
        EXPECT_EQ(plugin_->blockInputs[size_t(slot)], a.data()) << slot;
        EXPECT_EQ(plugin_->blockInputs[size_t(8 + slot)], b.data()) << slot;
    }
    // A bus whose first pointer is null stays empty, whatever follows it.
    in[0] = nullptr;
    e->processReplacing(e, in, out, 16);
    EXPECT_NE(plugin_->blockInputs[0], nullptr); // the wrapper's silence
    EXPECT_NE(plugin_->blockInputs[0], b.data());
    // Silence is put only in the slot of the one channel in use; the rest of the bus stays null,
    // and bus 1 is not affected.
    EXPECT_EQ(plugin_->blockInputs[1], nullptr);
    EXPECT_EQ(plugin_->blockInputs[8], b.data());
}

TEST_F(Vst2Adapter, AutomationAndItsEcho) {
    AEffect* e = Make();
    e->setParameter(e, 0, 0.25f);
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.25f);
    EXPECT_FLOAT_EQ(e->getParameter(e, 99), 0.0f);
    // No result is checked here; the next read still gives the 0.25 of parameter 0.
    e->setParameter(e, 99, 0.5f); // outside: neutral
    // The host calls setParameter back while the change is reported: ignored.
    plugin_->SendAutomationToHost(0, 0.75);
    ASSERT_EQ(h.automated.size(), 1u);
    EXPECT_EQ(h.automated[0].first, 0);
    EXPECT_FLOAT_EQ(h.automated[0].second, 0.75f);
    // Neither 0.75 nor the echoed 0.123: the call tells the host about a value and does not store
    // one.
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.25f);
    plugin_->SendAutomationToHost(3, 0.5); // not below the count: nothing
    EXPECT_EQ(h.automated.size(), 1u);
}

// An editor action tells the host what it changed as the host holds it, in floats: a change
// below the float's precision (a value under the smallest float, a step smaller than a float's
// at 0.5) is no change to the host, and is not reported; one the float shows is.
TEST_F(Vst2Adapter, AnActionReportsOnlyWhatTheHostsFloatsShow) {
    // 1e-46 turns into 0 as a float, and 1e-12 is far less than the distance between floats at
    // 0.5, about 6e-8, so both sides of these rows are equal to the host. 1e-9 is small but has a
    // float of its own.
    struct Case {
        const char* name;
        double before, after;
        bool heard;
    } cases[] = {
        {"under the smallest float", 0.0, 1e-46, false},
        {"within a float at 0.5", 0.5, 0.5 + 1e-12, false},
        {"a small value a float holds", 0.0, 1e-9, true},
        {"a plain change", 0.25, 0.75, true},
    };
    AEffect* e = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plugin_->parameters->values[2] = c.before;
        // The host is shared by all rows, so the reports of the row before are dropped.
        h.automated.clear();
        {
            // The report compares the values at its start with those at the end of its scope, so
            // the change must happen inside these braces and the checks after them.
            ZEditorChangeReport report(*plugin_);
            plugin_->parameters->values[2] = c.after;
        }
        if (c.heard) {
            ASSERT_EQ(h.automated.size(), 1u);
            EXPECT_EQ(h.automated[0].first, 2);
            // Compared exactly, since the host must get the same float that getParameter returns.
            EXPECT_EQ(h.automated[0].second, float(c.after));
        } else {
            EXPECT_TRUE(h.automated.empty());
        }
        EXPECT_EQ(e->getParameter(e, 2), float(c.after));
    }
}

TEST_F(Vst2Adapter, InternalParametersAreOutOfReach) {
    auto* plugin = new TestPlugin;
    // Added before Make, so the count of 3 below is taken while six parameters exist.
    adapters::TestParameters* internal = plugin->AddInternalParameters();
    AEffect* e = Make(plugin);
    ASSERT_EQ(e->numParams, 3);
    // Index 3 is where the internal adapter's gain begins; its value must stay 0.5.
    e->setParameter(e, 3, 0.9f);
    EXPECT_DOUBLE_EQ(internal->values[0], 0.5);
    EXPECT_FLOAT_EQ(e->getParameter(e, 3), 0.0f);
    // Not empty at first, so an empty result means the adapter cleared it.
    char text[64] = "x";
    Call(e, effGetParamName, 3, 0, text);
    EXPECT_STREQ(text, "");
    Call(e, effGetParamDisplay, 3, 0, text);
    EXPECT_STREQ(text, "");
}

TEST_F(Vst2Adapter, LatencyReport) {
    AEffect* e = Make();
    plugin_->latency = 77;
    // Making the adapter may already have reported a change, so only the difference counts.
    const int32_t before = h.ioChanged;
    // Reads the new latency, writes it to the effect record and tells the host once.
    plugin_->InitProcessing();
    EXPECT_EQ(e->initialDelay, 77);
    EXPECT_EQ(h.ioChanged, before + 1);
}

TEST_F(Vst2Adapter, Chunks) {
    AEffect* e = Make();
    plugin_->parameters->values[0] = 0.25;
    plugin_->bypass = true;
    void* first = nullptr;
    // Index 1 asks for a program and 0, further down, for the bank; both give the same bytes.
    const intptr_t size = Call(e, effGetChunk, 1, 0, &first);
    ASSERT_GT(size, 2);
    ASSERT_NE(first, nullptr);
    // A copy, because the pointer leads into the adapter's own buffer, which the next request may
    // replace.
    const std::vector<uint8_t> saved(static_cast<uint8_t*>(first), static_cast<uint8_t*>(first) + size);
    // 0x78 0xDA is the start of a zlib stream at the highest compression level.
    EXPECT_EQ(saved[0], 0x78);
    EXPECT_EQ(saved[1], 0xDA);
    // The bytes stay the adapter's until the next call: a host may hand them straight back.
    plugin_->parameters->values[0] = 0.5;
    EXPECT_EQ(Call(e, effSetChunk, 0, size, first), 1);
    EXPECT_DOUBLE_EQ(plugin_->parameters->values[0], 0.25);
    // Loading from the adapter's own buffer must leave these bytes as they were while they are
    // being read.
    EXPECT_EQ(std::memcmp(first, saved.data(), saved.size()), 0);
    void* second = nullptr;
    // Equal settings give equal bytes, even after a load.
    EXPECT_EQ(Call(e, effGetChunk, 0, 0, &second), size);
    EXPECT_EQ(std::memcmp(second, saved.data(), saved.size()), 0);

    plugin_->bypass = false;
    EXPECT_EQ(Call(e, effSetChunk, 0, size, const_cast<uint8_t*>(saved.data())), 1);
    EXPECT_DOUBLE_EQ(plugin_->parameters->values[0], 0.25);
    EXPECT_TRUE(plugin_->bypass);

    // Plain XML loads; no XML, no bytes and a negative size answer 1 and change nothing.
    const char plain[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?><settings P0=\"0.75\" P1=\"1\"/>";
    // The length leaves out the string's terminator. Bypass is missing from the text, so loading
    // turns it off.
    EXPECT_EQ(Call(e, effSetChunk, 0, sizeof(plain) - 1, const_cast<char*>(plain)), 1);
    EXPECT_DOUBLE_EQ(plugin_->parameters->values[0], 0.75);
    EXPECT_FALSE(plugin_->bypass);
    // Counts the loads that reached the plug-in; the refused states that follow must not raise it.
    const int32_t loads = plugin_->loads;
    const char garbage[] = "no XML at all";
    EXPECT_EQ(Call(e, effSetChunk, 0, sizeof(garbage), const_cast<char*>(garbage)), 1);
    EXPECT_EQ(Call(e, effSetChunk, 0, 10, nullptr), 1);
    EXPECT_EQ(Call(e, effSetChunk, 0, -4, const_cast<char*>(plain)), 1);
    // Proper XML with a usable P0, but its root is not settings, so it is refused.
    const char other[] = "<presets P0=\"0.1\"/>";
    EXPECT_EQ(Call(e, effSetChunk, 0, sizeof(other) - 1, const_cast<char*>(other)), 1);
    EXPECT_EQ(plugin_->loads, loads);
    EXPECT_DOUBLE_EQ(plugin_->parameters->values[0], 0.75);

    // A byte count beyond 32 bits is refused, not cut to its low half.
    EXPECT_EQ(
        Call(e, effSetChunk, 0, (intptr_t(1) << 32) + intptr_t(sizeof(plain) - 1), const_cast<char*>(plain)),
        1);
    // The low 32 bits of that count are exactly the length of the plain text, so a cut count would
    // have loaded it and raised the number of loads.
    EXPECT_EQ(plugin_->loads, loads);

    // Above the adapter's limit: refused before anything is read.
    Adapter(e)->stateLimit = 16;
    EXPECT_EQ(Call(e, effSetChunk, 0, sizeof(plain) - 1, const_cast<char*>(plain)), 1);
    EXPECT_EQ(plugin_->loads, loads);
}

TEST_F(Vst2Adapter, TwoInstancesKeepTheirOwn) {
    AEffect* a = Make();
    // The second Make points plugin_ at the new plug-in, so the first is kept here.
    TestPlugin* pa = plugin_;
    AEffect* b = Make();
    TestPlugin* pb = plugin_;
    a->setParameter(a, 0, 0.1f);
    b->setParameter(b, 0, 0.9f);
    EXPECT_FLOAT_EQ(a->getParameter(a, 0), 0.1f);
    EXPECT_FLOAT_EQ(b->getParameter(b, 0), 0.9f);
    float in[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}}, out[2][4] = {};
    float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};
    b->processReplacing(b, ins, outs, 4);
    // Uses b's gain, 2 x 0.9 = 1.8; a's setting of 0.1 would give 0.2.
    EXPECT_NEAR(out[0][3], 1.8f, 1e-5);
    // Closing one leaves the other running.
    a->dispatcher(a, effClose, 0, 0, nullptr, 0);
    // Taken off the list once closed, or the fixture would close it a second time.
    effects.erase(effects.begin());
    b->processReplacing(b, ins, outs, 4);
    EXPECT_NEAR(out[1][0], 1.8f, 1e-5);
    EXPECT_NE(pa, pb);
}

TEST_F(Vst2Adapter, EditorLeastVersion) {
    AEffect* e = Make();
    // A non-null start shows that the adapter sets the pointer to null when it has no rectangle to
    // give.
    ERect* rect = reinterpret_cast<ERect*>(1);
    EXPECT_EQ(Call(e, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    // The handle is made up, so it must not be used; the answer 0 says that no editor was opened.
    EXPECT_EQ(Call(e, effEditOpen, 0, 0, reinterpret_cast<void*>(0x1234)), 0);
    // A host may go on to send idle and close after an open that was refused, and both must
    // return.
    Call(e, effEditIdle);
    Call(e, effEditClose);
    EXPECT_FALSE(Adapter(e)->ChangeEditorSize(400, 300));
}

} // namespace
