// The VST 3 adapter over the test plug-in, driven through its interfaces as a host would.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "plugin/ZAudioPluginVST3Adapter.h"
#include "plugin/ZPluginInstances.h"
#include "tests/host/Vst3HostKit.h"
#include "tests/plugin/adapters/TestPlugin.h"

namespace {

using namespace Vst3;
using adapters::TestPlugin;
using namespace host3;

// The fixture owns the adapters that Make creates and lets a test reach both sides of each one:
// the host side through the adapter's interfaces, and the plug-in side through plugin_. The same
// application_ and handler_ serve all adapters of a test, so what handler_ records is not
// separated by adapter.
class Vst3Adapter : public testing::Test {
protected:
    // A new, initialised adapter; released by the fixture.
    ZAudioPluginVST3Adapter* Make(TestPlugin* plugin = nullptr) {
        // plugin_ follows the latest call. A test that makes two adapters must copy the pointer
        // before the second Make, or it loses sight of the first plug-in.
        plugin_ = plugin ? plugin : new TestPlugin;
        auto* adapter = new ZAudioPluginVST3Adapter(plugin_);
        adapters_.push_back(adapter);
        EXPECT_EQ(adapter->initialize(&application_), kResultOk);
        // The handler is connected after initialize. From here on, edits and restarts that the
        // adapter reports can be read from handler_.
        adapter->setComponentHandler(&handler_);
        return adapter;
    }
    void TearDown() override {
        // The order is terminate first, then the last release, as a host ends a component.
        // TearDown runs before the fixture's members are destroyed, so application_ and handler_
        // are still alive while the adapters let go of them.
        for (ZAudioPluginVST3Adapter* a : adapters_) {
            a->terminate();
            static_cast<IComponent*>(a)->release();
        }
    }
    static std::u16string BusName(ZAudioPluginVST3Adapter* a, MediaType type, BusDirection dir, int32 index) {
        // The zeroed info keeps the returned name an empty string if getBusInfo fails without
        // writing to it, as EXPECT_EQ does not leave the function.
        BusInfo info{};
        EXPECT_EQ(a->getBusInfo(type, dir, index, info), kResultTrue);
        return info.name;
    }

    TestPlugin* plugin_ = nullptr;
    Application application_;
    Handler handler_;
    std::vector<ZAudioPluginVST3Adapter*> adapters_;
};

TEST_F(Vst3Adapter, Buses) {
    // The channel counts are split into buses of two: 4 inputs make a main bus and a side chain, 6
    // outputs make three buses, and 0 inputs make none. A lone output bus carries no number, while
    // several are numbered from 1. The event buses follow the receives and sends flags.
    struct Case {
        const char* name;
        int32_t inputs, outputs;
        bool receives, sends;
        std::vector<std::u16string> in, out, eventIn, eventOut;
    } cases[] = {
        {"stereo", 2, 2, false, false, {u"Stereo In"}, {u"Stereo Out"}, {}, {}},
        {"side chain", 4, 2, true, false, {u"Stereo In", u"Sidechain"}, {u"Stereo Out"}, {u"Midi In"}, {}},
        {"instrument with outputs",
         0,
         6,
         false,
         true,
         {},
         {u"Stereo Out 1", u"Stereo Out 2", u"Stereo Out 3"},
         {},
         {u"Midi Out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* plugin = new TestPlugin(c.inputs, c.outputs, 2);
        // Both flags are set before Make, so they are in place when the adapter is initialised.
        plugin->receivesMIDI = c.receives;
        plugin->sendsMIDI = c.sends;
        ZAudioPluginVST3Adapter* a = Make(plugin);
        // The counts are asserted rather than expected, so a wrong count ends the test before the
        // loops ask for the names of buses that are not there.
        ASSERT_EQ(a->getBusCount(kAudio, kInput), int32(c.in.size()));
        ASSERT_EQ(a->getBusCount(kAudio, kOutput), int32(c.out.size()));
        ASSERT_EQ(a->getBusCount(kEvent, kInput), int32(c.eventIn.size()));
        ASSERT_EQ(a->getBusCount(kEvent, kOutput), int32(c.eventOut.size()));
        for (size_t i = 0; i < c.in.size(); ++i)
            EXPECT_EQ(BusName(a, kAudio, kInput, int32(i)), c.in[i]);
        for (size_t i = 0; i < c.out.size(); ++i)
            EXPECT_EQ(BusName(a, kAudio, kOutput, int32(i)), c.out[i]);
        for (size_t i = 0; i < c.eventIn.size(); ++i)
            EXPECT_EQ(BusName(a, kEvent, kInput, int32(i)), c.eventIn[i]);
        for (size_t i = 0; i < c.eventOut.size(); ++i)
            EXPECT_EQ(BusName(a, kEvent, kOutput, int32(i)), c.eventOut[i]);
        BusInfo info{};
        // The second input bus differs from the main one in its type and has no flags set, so a
        // host is not told that it is active by default.
        if (c.in.size() == 2) {
            ASSERT_EQ(a->getBusInfo(kAudio, kInput, 1, info), kResultTrue);
            EXPECT_EQ(info.busType, kAux);
            EXPECT_EQ(info.flags, 0u);
            EXPECT_EQ(info.channelCount, 2);
        }
        // No case has more than three buses, so index 9 is out of range in each of them. An
        // unknown media type such as 7 is answered with a count of zero instead of an error.
        EXPECT_EQ(a->getBusInfo(kAudio, kOutput, 9, info), kInvalidArgument);
        EXPECT_EQ(a->activateBus(kAudio, kOutput, 9, 1), kInvalidArgument);
        EXPECT_EQ(a->getBusCount(7, kInput), 0);
        EXPECT_EQ(adapters::Utf8(plugin->hostFormatName), "VST3");
    }
}

TEST_F(Vst3Adapter, ParameterList) {
    ZAudioPluginVST3Adapter* a = Make();
    // The list is three plug-in parameters at indices 0 to 2, Bypass at 3, and 130 controllers at
    // 4 to 133. Index and id part ways after the plug-in's own parameters: index 3 has id 32767
    // and index 4 has id 10000.
    ASSERT_EQ(a->getParameterCount(), 3 + 1 + 130);
    ParameterInfo info{};
    ASSERT_EQ(a->getParameterInfo(0, info), kResultTrue);
    EXPECT_EQ(Text(info.title), u"Test - Gain");
    EXPECT_EQ(info.id, 0u);
    EXPECT_EQ(info.stepCount, 0);
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, 0.5);
    EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);
    ASSERT_EQ(a->getParameterInfo(1, info), kResultTrue);
    EXPECT_EQ(info.stepCount, 1); // a switch
    ASSERT_EQ(a->getParameterInfo(3, info), kResultTrue);
    EXPECT_EQ(Text(info.title), u"Bypass");
    EXPECT_EQ(info.id, 32767u);
    EXPECT_EQ(info.flags, 0x10001);
    EXPECT_EQ(info.stepCount, 1);
    ASSERT_EQ(a->getParameterInfo(4, info), kResultTrue);
    // Titles count from 1 but ids from 0: index 4 is "Controller 1" with id 10000, and index 133
    // is "Controller 130" with id 10000 + 129 = 10129. With no flags set, a host is not offered
    // these for automation.
    EXPECT_EQ(Text(info.title), u"Controller 1");
    EXPECT_EQ(info.id, 10000u);
    EXPECT_EQ(info.flags, 0);
    ASSERT_EQ(a->getParameterInfo(133, info), kResultTrue);
    EXPECT_EQ(Text(info.title), u"Controller 130");
    EXPECT_EQ(info.id, 10129u);
    // 134 is the first index past the end, so this checks the upper bound exactly, and the next
    // line checks the lower one.
    EXPECT_EQ(a->getParameterInfo(134, info), kResultFalse);
    EXPECT_EQ(a->getParameterInfo(-1, info), kResultFalse);

    String128 text;
    EXPECT_EQ(a->getParamStringByValue(0, 0.25, text), kResultOk);
    EXPECT_EQ(Text(text), u"0.250");
    ParamValue value = -1;
    // The text is a local array because the interface takes a pointer to characters that are not
    // const, which a string literal cannot give.
    char16_t typed[] = u"0.75";
    EXPECT_EQ(a->getParamValueByString(0, typed, value), kResultOk);
    EXPECT_DOUBLE_EQ(value, 0.75);
    ParamID id = 0;
    // Bus and channel play no part in the answer: the id is 10000 plus the controller number, so 7
    // gives 10007 on channel 3, and 129 gives 10129 on bus 1, channel 15.
    EXPECT_EQ(a->getMidiControllerAssignment(0, 3, 7, id), kResultOk);
    EXPECT_EQ(id, 10007u);
    EXPECT_EQ(a->getMidiControllerAssignment(1, 15, 129, id), kResultOk);
    EXPECT_EQ(id, 10129u);
    // 129 is the last controller with a parameter, so 130 is the first to be refused. A refusal
    // must leave the caller's id as it was, hence the reset to 0 before each call.
    for (int16_t outside : {130, 131, -1}) {
        id = 0;
        EXPECT_EQ(a->getMidiControllerAssignment(0, 0, outside, id), kResultFalse);
        EXPECT_EQ(id, 0u);
    }
    // 5000 lies between the plug-in's tags and the controller tags and belongs to no parameter, so
    // the set is refused.
    EXPECT_EQ(a->setParamNormalized(5000, 0.9), kResultFalse);
}

// A host sets values on the controller and reads them back, or saves them, with no block in
// between: the plug-in holds what the host set at once, Bypass included; our own report coming
// back from the host changes nothing.
TEST_F(Vst3Adapter, TheControllerTakesTheHostsValuesWithoutProcess) {
    ZAudioPluginVST3Adapter* a = Make();
    for (ParamID tag : {0u, 1u, 2u}) {
        // The three tags get different values, 0.1, 0.3 and 0.5, so a value landing on the wrong
        // parameter would show. The 0.1 on tag 0 is also what the state saved further down must
        // bring back.
        const double v = 0.1 + 0.2 * tag;
        EXPECT_EQ(a->setParamNormalized(tag, v), kResultTrue);
        EXPECT_DOUBLE_EQ(a->getParamNormalized(tag), v);
        EXPECT_DOUBLE_EQ(plugin_->parameters->values[tag], v);
    }
    EXPECT_EQ(a->setParamNormalized(32767, 1.0), kResultTrue);
    EXPECT_TRUE(plugin_->bypass);
    EXPECT_DOUBLE_EQ(a->getParamNormalized(32767), 1.0);
    // A controller tag keeps its parameter object's value and reaches no MIDI controller.
    EXPECT_EQ(a->setParamNormalized(10001, 0.5), kResultTrue);
    EXPECT_TRUE(plugin_->heard.empty());

    Stream saved;
    ASSERT_EQ(a->getState(&saved), kResultOk);
    // Both values are moved away from what was saved, so that finding 0.1 and 1.0 again after
    // setState can come from nothing but the stream.
    a->setParamNormalized(0, 0.95);
    a->setParamNormalized(32767, 0.0);
    EXPECT_FALSE(plugin_->bypass);
    // The same stream is read back, so its position must return to the start first. Otherwise
    // reading would begin where the save stopped.
    saved.position = 0;
    ASSERT_EQ(a->setState(&saved), kResultOk);
    EXPECT_DOUBLE_EQ(a->getParamNormalized(0), 0.1);
    EXPECT_DOUBLE_EQ(a->getParamNormalized(32767), 1.0);
}

TEST_F(Vst3Adapter, ParameterChangesInProcess) {
    ZAudioPluginVST3Adapter* a = Make();
    StereoBlock block(256);
    Changes changes;
    // The queues cover each way a tag can be handled: a plug-in value, Bypass, a controller, the
    // pitch bend, an empty queue and an unknown tag. The last two must not disturb the ones before
    // them.
    changes
        .Add(0, {{0, 0.1}, {100, 0.2}, {200, 0.3}}) // only the last point
        .Add(32767, {{0, 0.5}})
        .Add(10001, {{0, 0.5}})
        .Add(10129, {{0, 0.25}})
        .Add(2, {})             // no points: skipped
        .Add(5000, {{0, 1.0}}); // no such tag: nothing
    block.data.inputParameterChanges = &changes;
    EXPECT_EQ(a->process(block.data), kResultOk);
    EXPECT_DOUBLE_EQ(plugin_->parameters->values[0], 0.3);
    // Exactly 0.5 does not switch Bypass on, while the 0.51 sent below does: the threshold is
    // above one half.
    EXPECT_FALSE(plugin_->bypass);
    // Output uses the value applied before the audio: 0.5 x 2 x 0.3.
    EXPECT_NEAR(block.out[0][10], 0.3f, 1e-5);
    // Two entries mean that the two controller tags alone became MIDI. They arrive in the order in
    // which their queues were added.
    ASSERT_EQ(plugin_->heard.size(), 2u);
    EXPECT_EQ(plugin_->heard[0].what, "controller");
    EXPECT_EQ(plugin_->heard[0].number, 1);
    EXPECT_EQ(plugin_->heard[0].channel, 0);
    EXPECT_DOUBLE_EQ(plugin_->heard[0].value, 0.5);
    EXPECT_EQ(plugin_->heard[1].what, "bend");
    // Pitch bend is stretched from 0..1 to -1..1: 2 x 0.25 - 1 = -0.5. The plain controller above
    // keeps its 0.5.
    EXPECT_DOUBLE_EQ(plugin_->heard[1].value, -0.5);

    // This is a new list, not an addition to the first one, so the second block carries nothing
    // but Bypass. The block holds just a pointer, so the list must live until process returns.
    Changes bypass;
    bypass.Add(32767, {{0, 0.51}});
    block.data.inputParameterChanges = &bypass;
    a->process(block.data);
    EXPECT_TRUE(plugin_->bypass);
    // Bypass reads back as a switch, 1.0, not as the 0.51 that was sent.
    EXPECT_DOUBLE_EQ(a->getParamNormalized(32767), 1.0);
    // A controller that was never set and a tag that does not exist (77) both read as 0.0. Tag 0
    // still holds the 0.3 of the first block.
    EXPECT_DOUBLE_EQ(a->getParamNormalized(10005), 0.0);
    EXPECT_DOUBLE_EQ(a->getParamNormalized(0), 0.3);
    EXPECT_DOUBLE_EQ(a->getParamNormalized(77), 0.0);
}

TEST_F(Vst3Adapter, FlushWithoutSamplesAppliesTheChanges) {
    ZAudioPluginVST3Adapter* a = Make();
    // Zero-initialised data has no samples and no buffers, which is how a host passes parameter
    // changes while no audio runs. The adapter must apply them without touching audio.
    ProcessData flush{};
    Changes changes;
    changes.Add(32767, {{0, 1.0}}).Add(0, {{0, 0.8}});
    flush.inputParameterChanges = &changes;
    EXPECT_EQ(a->process(flush), kResultOk);
    EXPECT_TRUE(plugin_->bypass);
    EXPECT_DOUBLE_EQ(a->getParamNormalized(32767), 1.0);
    EXPECT_DOUBLE_EQ(plugin_->parameters->values[0], 0.8);

    // The bypass in effect survives a state round trip.
    Stream saved;
    ASSERT_EQ(a->getState(&saved), kResultOk);
    // Bypass is switched off after the save, so the 1.0 at the end proves that the state was
    // restored and not merely left alone.
    Changes off;
    off.Add(32767, {{0, 0.0}});
    flush.inputParameterChanges = &off;
    a->process(flush);
    EXPECT_DOUBLE_EQ(a->getParamNormalized(32767), 0.0);
    saved.position = 0;
    ASSERT_EQ(a->setState(&saved), kResultOk);
    // The stream is not rewound between the two calls. The controller side still answers ok, and
    // the bypass that setState restored stays on.
    EXPECT_EQ(a->setComponentState(&saved), kResultOk);
    EXPECT_DOUBLE_EQ(a->getParamNormalized(32767), 1.0);
}

TEST_F(Vst3Adapter, InternalParametersAreOutOfReach) {
    auto* plugin = new TestPlugin;
    // The internal parameters are added before Make, so they already exist when the adapter builds
    // its list, and the count must still come out as 134.
    adapters::TestParameters* internal = plugin->AddInternalParameters();
    ZAudioPluginVST3Adapter* a = Make(plugin);
    EXPECT_EQ(a->getParameterCount(), 3 + 1 + 130);
    StereoBlock block(16);
    Changes changes;
    // Tag 3 is the next number after the public tags 0 to 2, so it is where an internal parameter
    // would show up if the adapter did not check the range. Index 3 of the parameter list is a
    // different thing, namely Bypass.
    changes.Add(3, {{0, 0.9}}).Add(9999, {{0, 0.9}});
    block.data.inputParameterChanges = &changes;
    a->process(block.data);
    EXPECT_DOUBLE_EQ(internal->values[0], 0.5);
    EXPECT_DOUBLE_EQ(a->getParamNormalized(3), 0.0);
    String128 text;
    EXPECT_EQ(a->getParamStringByValue(3, 0.5, text), kResultFalse);
    // The buffer was never initialised, so the empty string has to be written by the adapter even
    // though it refuses the call.
    EXPECT_EQ(text[0], 0);
    ParamValue value = 0.25;
    char16_t number[] = u"0.5";
    EXPECT_EQ(a->getParamValueByString(3, number, value), kResultFalse);
}

TEST_F(Vst3Adapter, ValuesMeetingAStateLoadAreDropped) {
    ZAudioPluginVST3Adapter* a = Make();
    ProcessData flush{};
    Changes changes;
    changes.Add(0, {{0, 0.9}});
    flush.inputParameterChanges = &changes;
    // The two flags fix the order of events: held tells the main thread that the lock is taken,
    // and done tells the loader that process has returned. Without them, process might run before
    // or after the lock was held and the test would show nothing.
    std::atomic<bool> held{false}, done{false};
    std::thread loader([&] {
        ZSynchronizerGuard state(plugin_->GetStateLock(), -1);
        held = true;
        while (!done)
            std::this_thread::yield();
    });
    while (!held)
        std::this_thread::yield();
    // The lock is released only after done is set below, so process must return without waiting
    // for it. If it waited, the test would hang here. The 0.9 is lost and the parameter keeps its
    // default of 0.5.
    a->process(flush);
    done = true;
    loader.join();
    EXPECT_DOUBLE_EQ(plugin_->parameters->values[0], 0.5);
}

TEST_F(Vst3Adapter, ProcessContext) {
    ZAudioPluginVST3Adapter* a = Make();
    StereoBlock block(64);
    ProcessContext context{};
    block.data.processContext = &context;
    // The block keeps pointing at context, so each run changes just the position and the flags.
    // Tempo, signature, bar and cycle stay as set below until a test step changes them.
    auto run = [&](double ppq, uint32 state) {
        context.projectTimeMusic = ppq;
        context.state = state;
        a->process(block.data);
    };
    context.tempo = 90;
    context.timeSigNumerator = 6;
    context.timeSigDenominator = 8;
    context.barPositionMusic = 1.25; // k = 2: round(2.5) = 3, / 2
    context.cycleStartMusic = 2;
    context.cycleEndMusic = 6;
    const uint32 all = ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid |
                       ProcessContext::kTimeSigValid | ProcessContext::kBarPositionValid;
    run(0.5, all | ProcessContext::kPlaying);
    EXPECT_DOUBLE_EQ(plugin_->tempo, 90);
    EXPECT_EQ(plugin_->numerator, 6);
    // The bar start does not reach the plug-in as the host gave it: 1.25 is moved to the next
    // half, 1.5. The beat position below passes through unchanged.
    EXPECT_DOUBLE_EQ(plugin_->barStart, 1.5);
    EXPECT_DOUBLE_EQ(plugin_->beatPosition, 0.5);
    // The cycle limits 2 and 6 are in the context, but without kCycleActive the plug-in sees -1 in
    // place of the start.
    EXPECT_DOUBLE_EQ(plugin_->cycleStart, -1); // the cycle is not active
    EXPECT_TRUE(plugin_->playing);
    run(10, all | ProcessContext::kPlaying | ProcessContext::kCycleActive);
    EXPECT_TRUE(plugin_->playing); // a jump keeps the flag
    EXPECT_DOUBLE_EQ(plugin_->cycleEnd, 6);
    run(10.1, ProcessContext::kTempoValid); // no position, not playing
    EXPECT_FALSE(plugin_->playing);
    // The 10.1 was passed without its valid flag, so the plug-in keeps the 10 from the run before.
    EXPECT_DOUBLE_EQ(plugin_->beatPosition, 10);
    context.tempo = 200;
    // A plug-in that does not want time information gets none: the new tempo of 200 is marked
    // valid, yet the plug-in still holds 90.
    plugin_->wantsTimeInfo = false;
    run(11, all);
    EXPECT_DOUBLE_EQ(plugin_->tempo, 90);
}

TEST_F(Vst3Adapter, EventsIn) {
    ZAudioPluginVST3Adapter* a = Make();
    StereoBlock block(64);
    Events in;
    // The high half of a status byte is the kind of message and the low half its channel: 0xB2 is
    // a controller on channel 2, 0xC1 a program change on channel 1, 0xE0 a bend on channel 0. The
    // bend data 0, 64 make 64 x 128 = 8192, the centre.
    const uint8_t cc[3] = {0xB2, 7, 127}, program[2] = {0xC1, 5}, bend[3] = {0xE0, 0, 64},
                  sysex[3] = {0xF0, 1, 2};
    // Each event has an offset of its own, so the list heard below shows which ones were let
    // through. Five of the thirteen survive. Bad channels and pitches, short or empty data, a null
    // pointer and system exclusive data are dropped one by one without ending the loop.
    in.events = {
        Events::Note(true, 3, 1, 60, 0.5f),
        Events::Note(true, 4, 16, 60, 1.0f), // channel out of range
        Events::Note(true, 5, -1, 60, 1.0f),
        Events::Note(true, 6, 0, 128, 1.0f), // pitch out of range
        Events::Note(true, 7, 0, -3, 1.0f),
        Events::Note(false, 8, 1, 60, 0.25f),
        Events::Data(9, cc, 3),
        Events::Data(10, cc, 2), // too short for a controller
        Events::Data(11, program, 2),
        Events::Data(12, bend, 3),
        Events::Data(13, nullptr, 3),
        Events::Data(14, sysex, 3),
        Events::Data(15, cc, 0),
    };
    block.data.inputEvents = &in;
    a->process(block.data);
    std::vector<std::string> what;
    for (const auto& h : plugin_->heard)
        what.push_back(h.what + " " + std::to_string(h.delta) + " " + std::to_string(h.channel));
    // Notes keep the offset given to them, 3 and 8. The data events are expected one below the
    // number passed to Events::Data: 9 gives 8, 11 gives 10 and 12 gives 11.
    EXPECT_EQ(what,
              (std::vector<std::string>{"on 3 1", "off 8 1", "controller 8 2", "program 10 1", "bend 11 0"}));
    EXPECT_FLOAT_EQ(float(plugin_->heard[0].value), 0.5f);
    EXPECT_FLOAT_EQ(float(plugin_->heard[1].value), 0.25f);
}

TEST_F(Vst3Adapter, NotesOutAsEvents) {
    // Host and plug-in exchange this structure as raw memory, so its size is part of the binary
    // interface. A change of layout must fail when compiling.
    static_assert(sizeof(Event) == 48);
    auto* plugin = new TestPlugin;
    plugin->sendsMIDI = true;
    ZAudioPluginVST3Adapter* a = Make(plugin);
    // Notes sent between blocks wait in a queue until the next process call hands them to the
    // output list with their offsets, here 5 and 9.
    plugin_->SendNote(5, 3, 62, 1.0, true);
    plugin_->SendNote(9, 3, 62, 0.5, false);
    const unsigned char controller[4] = {0xB0, 1, 2, 0};
    plugin_->SendMIDIEvent(1, controller); // not a note: never sent
    StereoBlock block(16);
    Events out;
    block.data.outputEvents = &out;
    a->process(block.data);
    ASSERT_EQ(out.events.size(), 2u);
    EXPECT_EQ(out.events[0].type, Event::kNoteOnEvent);
    EXPECT_EQ(out.events[0].sampleOffset, 5);
    EXPECT_EQ(out.events[0].busIndex, 0);
    EXPECT_EQ(out.events[0].noteOn.channel, 3);
    EXPECT_EQ(out.events[0].noteOn.pitch, 62);
    EXPECT_FLOAT_EQ(out.events[0].noteOn.velocity, 1.0f);
    EXPECT_EQ(out.events[0].noteOn.noteId, -1);
    EXPECT_EQ(out.events[1].type, Event::kNoteOffEvent);
    // The velocity passes through a 7-bit MIDI value on its way: 0.5 x 127 = 63.5 is cut to 63,
    // which comes back as 63 / 127, about 0.496. A full 1.0 becomes 127 and returns exactly.
    EXPECT_FLOAT_EQ(out.events[1].noteOff.velocity, 63 / 127.0f);
    // The list is not cleared between blocks, so a count that stays at 2 shows that the queue was
    // emptied by the first block and nothing was sent twice.
    a->process(block.data);
    EXPECT_EQ(out.events.size(), 2u);

    // A block without an output list drops its notes: nothing stale reaches a later block, and
    // nothing is left over after a re-initialisation.
    plugin_->SendNote(1, 0, 60, 1.0, true);
    block.data.outputEvents = nullptr;
    a->process(block.data);
    block.data.outputEvents = &out;
    a->process(block.data);
    EXPECT_EQ(out.events.size(), 2u);
    plugin_->SendNote(2, 0, 61, 1.0, true);
    // The note queued just above has not been through process yet, so terminate and initialize are
    // what must discard it.
    a->terminate();
    a->initialize(&application_);
    a->process(block.data);
    EXPECT_EQ(out.events.size(), 2u);
}

TEST_F(Vst3Adapter, BusArrangements) {
    using namespace SpeakerArr;
    // expectIn and expectOut are what the adapter reports to the host, hostIn and hostOut are what
    // the plug-in was told. The two can differ: in the last case the adapter reports a mono
    // output, but as the call as a whole is refused, the plug-in keeps 2 and 2.
    struct Case {
        const char* name;
        std::vector<SpeakerArrangement> in, out;
        tresult answer;
        SpeakerArrangement expectIn, expectOut;
        int32_t hostIn, hostOut;
    } cases[] = {
        {"mono and mono: both differ", {kMono}, {kMono}, kResultOk, kMono, kMono, 1, 1},
        {"stereo in, mono out: the output alone changes",
         {kStereo},
         {kMono},
         kResultOk,
         kStereo,
         kMono,
         2,
         1},
        {"mono in, stereo out: the input alone changes", {kMono}, {kStereo}, kResultOk, kMono, kStereo, 1, 2},
        {"stereo and stereo: nothing to change", {kStereo}, {kStereo}, kResultOk, kStereo, kStereo, 2, 2},
        {"5.1 in: refused", {k51}, {kStereo}, kResultFalse, kStereo, kStereo, 2, 2},
        {"5.1 in, mono out: refused, input stays stereo, the output taken",
         {k51},
         {kMono},
         kResultFalse,
         kStereo,
         kMono,
         2,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new adapter in stereo, as an arrangement taken in one case would
        // otherwise carry over into the next.
        ZAudioPluginVST3Adapter* a = Make();
        // The cases are const while the call takes pointers to data that is not, so it works on
        // copies.
        std::vector<SpeakerArrangement> in = c.in, out = c.out;
        EXPECT_EQ(a->setBusArrangements(in.data(), int32(in.size()), out.data(), int32(out.size())),
                  c.answer);
        SpeakerArrangement arrangement = 0;
        ASSERT_EQ(a->getBusArrangement(kInput, 0, arrangement), kResultTrue);
        EXPECT_EQ(arrangement, c.expectIn);
        ASSERT_EQ(a->getBusArrangement(kOutput, 0, arrangement), kResultTrue);
        EXPECT_EQ(arrangement, c.expectOut);
        BusInfo info{};
        a->getBusInfo(kAudio, kInput, 0, info);
        EXPECT_EQ(info.channelCount, getChannelCount(c.expectIn));
        EXPECT_EQ(plugin_->hostInputChannelsPerBus, c.hostIn);
        EXPECT_EQ(plugin_->hostOutputChannelsPerBus, c.hostOut);
    }
    // From mono and mono back to a stereo input with the mono output kept.
    {
        ZAudioPluginVST3Adapter* a = Make();
        SpeakerArrangement mono = kMono, stereo = kStereo;
        ASSERT_EQ(a->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
        // Only the input differs from what is in effect here, so this checks that a change to one
        // side is passed on without resetting the other.
        EXPECT_EQ(a->setBusArrangements(&stereo, 1, &mono, 1), kResultOk);
        SpeakerArrangement arrangement = 0;
        a->getBusArrangement(kInput, 0, arrangement);
        EXPECT_EQ(arrangement, kStereo);
        a->getBusArrangement(kOutput, 0, arrangement);
        EXPECT_EQ(arrangement, kMono);
        EXPECT_EQ(plugin_->hostInputChannelsPerBus, 2);
        EXPECT_EQ(plugin_->hostOutputChannelsPerBus, 1);
    }
    ZAudioPluginVST3Adapter* a = Make();
    SpeakerArrangement one = kStereo;
    // A negative count is an invalid argument, whereas a count larger than the number of buses,
    // below, is a proposal that is merely refused.
    EXPECT_EQ(a->setBusArrangements(&one, -1, &one, 1), kInvalidArgument);
    SpeakerArrangement two[2] = {kStereo, kStereo};
    EXPECT_EQ(a->setBusArrangements(two, 2, two, 1), kResultFalse); // more than the buses
}

TEST_F(Vst3Adapter, SideChainKeepsItsOwnArrangement) {
    using namespace SpeakerArr;
    // Four inputs in buses of two give a main input and a side chain, so both entries of the input
    // array are used.
    ZAudioPluginVST3Adapter* a = Make(new TestPlugin(4, 2, 2));
    SpeakerArrangement in[2] = {kMono, kStereo}, out[1] = {kMono};
    ASSERT_EQ(a->setBusArrangements(in, 2, out, 1), kResultOk);
    SpeakerArrangement arrangement = 0;
    a->getBusArrangement(kInput, 0, arrangement);
    EXPECT_EQ(arrangement, kMono);
    a->getBusArrangement(kInput, 1, arrangement);
    EXPECT_EQ(arrangement, kStereo);
    a->getBusArrangement(kOutput, 0, arrangement);
    EXPECT_EQ(arrangement, kMono);
    EXPECT_EQ(BusName(a, kAudio, kInput, 1), u"Sidechain");

    // The same for further output buses: a proposal for the first leaves the others as they are.
    ZAudioPluginVST3Adapter* b = Make(new TestPlugin(2, 6, 2));
    SpeakerArrangement outs[2] = {kMono, kMono};
    // The counts decide, not the array sizes: one input and one output are proposed, and the
    // second entry of each array must not be read as a wish for another bus.
    ASSERT_EQ(b->setBusArrangements(in, 1, outs, 1), kResultOk);
    b->getBusArrangement(kOutput, 1, arrangement);
    EXPECT_EQ(arrangement, kStereo);
    b->getBusArrangement(kOutput, 2, arrangement);
    EXPECT_EQ(arrangement, kStereo);
    // Named buses take what is named for them.
    in[0] = kStereo;
    SpeakerArrangement named[3] = {kStereo, kMono, kStereo};
    ASSERT_EQ(b->setBusArrangements(in, 1, named, 3), kResultOk);
    b->getBusArrangement(kOutput, 0, arrangement);
    EXPECT_EQ(arrangement, kStereo);
    b->getBusArrangement(kOutput, 1, arrangement);
    EXPECT_EQ(arrangement, kMono);
    b->getBusArrangement(kOutput, 2, arrangement);
    EXPECT_EQ(arrangement, kStereo);
}

TEST_F(Vst3Adapter, LatencyTailAndSetup) {
    ZAudioPluginVST3Adapter* a = Make();
    plugin_->latency = 64;
    // Initialising the processing with a new latency makes the adapter tell the host. The handler
    // must have heard exactly one restart, with this one flag.
    plugin_->InitProcessing();
    EXPECT_EQ(handler_.restarts, std::vector<int32>{kLatencyChanged});
    EXPECT_EQ(a->getLatencySamples(), 64u);
    // A negative tail stands for one that never ends and is translated to the interface's own
    // constant. Other lengths pass through as sample counts.
    plugin_->tail = -1;
    EXPECT_EQ(a->getTailSamples(), kInfiniteTail);
    plugin_->tail = 500;
    EXPECT_EQ(a->getTailSamples(), 500u);

    // The plug-in takes whole sample rates, rounded to the nearest: 48000.4 becomes 48000, and
    // 22049.5 becomes 22050.
    ProcessSetup setup{kRealtime, kSample32, 512, 48000.4};
    EXPECT_EQ(a->setupProcessing(setup), kResultOk);
    EXPECT_EQ(plugin_->hostSampleRate, 48000);
    setup.sampleRate = 22049.5;
    setup.symbolicSampleSize = kSample64;
    // The 64-bit sample size is refused, but the rate in the same call is still taken over.
    EXPECT_EQ(a->setupProcessing(setup), kResultFalse);
    EXPECT_EQ(plugin_->hostSampleRate, 22050);
    // A rate of 99 is too low to be accepted, so the plug-in keeps the last one, 22050.
    setup.sampleRate = 99;
    a->setupProcessing(setup);
    EXPECT_EQ(plugin_->hostSampleRate, 22050);
    EXPECT_EQ(a->canProcessSampleSize(kSample64), kResultFalse);
    EXPECT_EQ(a->setActive(1), kResultOk);
    EXPECT_EQ(a->setActive(0), kResultOk);

    // 64-bit blocks touch no buffer.
    StereoBlock block(32);
    block.data.symbolicSampleSize = kSample64;
    a->process(block.data);
    EXPECT_EQ(block.out[0][0], 9.0f);
}

TEST_F(Vst3Adapter, AutomationToTheHost) {
    ZAudioPluginVST3Adapter* a = Make();
    plugin_->SendAutomationToHost(1, 1.0);
    plugin_->SendAutomationToHost(3, 1.0); // not a plug-in parameter
    // Bypass is no plug-in parameter, so it has its own call and reaches the host under tag 32767.
    // Together with parameter 1 that makes two edits, as tag 3 was dropped.
    a->SendBypassAutomation(true);
    ASSERT_EQ(handler_.edits.size(), 2u);
    EXPECT_EQ(handler_.edits[0], (std::pair<ParamID, ParamValue>{1, 1.0}));
    EXPECT_EQ(handler_.edits[1], (std::pair<ParamID, ParamValue>{32767, 1.0}));
}

TEST_F(Vst3Adapter, StateAnswers) {
    ZAudioPluginVST3Adapter* a = Make();
    plugin_->parameters->values[2] = 0.125;
    Stream stream;
    ASSERT_EQ(a->getState(&stream), kResultOk);
    // The size is asserted first because the next lines index the bytes directly.
    ASSERT_GT(stream.bytes.size(), 2u);
    EXPECT_EQ(stream.bytes[0], 0x78);
    EXPECT_EQ(stream.bytes[1], 0xDA);

    // A stream that takes nothing, or a failing save, is not a saved state.
    Stream full;
    full.writeLimit = 0;
    EXPECT_EQ(a->getState(&full), kResultFalse);
    EXPECT_EQ(a->getState(nullptr), kResultFalse);
    // A stream that takes a few bytes at a time gets them all.
    Stream slow;
    slow.writeLimit = 7;
    ASSERT_EQ(a->getState(&slow), kResultOk);
    // With at most 7 bytes taken per write, the adapter has to go on writing from where the stream
    // stopped. Equal bytes show that nothing was skipped or repeated.
    EXPECT_EQ(slow.bytes, stream.bytes);

    plugin_->parameters->values[2] = 0.5;
    stream.position = 0;
    EXPECT_EQ(a->setState(&stream), kResultOk);
    EXPECT_DOUBLE_EQ(plugin_->parameters->values[2], 0.125);

    // Streams that deliver less than asked, answering it as failed or not, give the whole state.
    for (const tresult answer : {tresult(kResultOk), tresult(kResultFalse)}) {
        // The value is spoiled in each round, so the 0.125 of the first round cannot make the
        // second one pass.
        plugin_->parameters->values[2] = 0.5;
        Stream trickle(stream.bytes);
        trickle.readLimit = 100;
        // A short read may be answered as failed although it delivered bytes, so the adapter has
        // to go by the count it got and not by the answer alone.
        trickle.shortReadAnswer = answer;
        EXPECT_EQ(a->setState(&trickle), kResultOk) << answer;
        EXPECT_DOUBLE_EQ(plugin_->parameters->values[2], 0.125) << answer;
    }

    Stream garbage(std::vector<uint8_t>(3000, 0x41));
    EXPECT_EQ(a->setState(&garbage), kResultFalse);
    // A refused state must leave the parameters as they were. The value is still the one from the
    // last good load.
    EXPECT_DOUBLE_EQ(plugin_->parameters->values[2], 0.125);
    Stream empty;
    EXPECT_EQ(a->setState(&empty), kResultFalse);

    // Above the limit: the stream is read no further.
    a->stateLimit = 2048;
    Stream big(std::vector<uint8_t>(1 << 20, '<'));
    EXPECT_EQ(a->setState(&big), kResultFalse);
    // The stream offers 1 << 20 = 1048576 bytes against a limit of 2048. The bound allows 1024
    // bytes beyond the limit, as the adapter may notice the excess only after a read.
    EXPECT_LE(big.position, 3072);
}

TEST_F(Vst3Adapter, ReinitialisingCountsOnceAndStartsAfresh) {
    // The count is shared by the whole process, so the test compares with the number found at the
    // start and does not expect an absolute one.
    const int32_t before = ZGetPluginInstanceCount(ZPluginInstanceKind::Vst3);
    ZAudioPluginVST3Adapter* a = Make();
    EXPECT_EQ(ZGetPluginInstanceCount(ZPluginInstanceKind::Vst3), before + 1);
    // A second initialize through the controller interface counts nothing.
    EXPECT_EQ(static_cast<IEditController*>(a)->initialize(&application_), kResultOk);
    // Mono is set so that the stereo found at the end proves a reset by initialize.
    SpeakerArrangement mono = SpeakerArr::kMono;
    a->setBusArrangements(&mono, 1, &mono, 1);
    // Repeating the pair nine times would expose anything that builds up: instances, parameters or
    // buses added again on each initialize. Every count below must look as it did after the first.
    for (int round = 0; round < 9; ++round) {
        EXPECT_EQ(a->terminate(), kResultOk);
        EXPECT_EQ(a->initialize(&application_), kResultOk);
    }
    EXPECT_EQ(ZGetPluginInstanceCount(ZPluginInstanceKind::Vst3), before + 1);
    EXPECT_EQ(a->GetInputArrangement(), SpeakerArr::kStereo);
    EXPECT_EQ(a->getParameterCount(), 134);
    EXPECT_EQ(a->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(application_.references, 2u); // held once, by the last initialize
}

TEST_F(Vst3Adapter, InterfacesAndIdentity) {
    ZAudioPluginVST3Adapter* a = Make();
    auto* component = static_cast<IComponent*>(a);
    void* unknown = nullptr;
    // The FUnknown pointer serves as the object's identity for the comparisons below. The query
    // also takes a reference, which the last line of the test gives back.
    ASSERT_EQ(component->queryInterface(FUnknown::iid.bytes, &unknown), kResultOk);
    struct {
        const ZVst3Uid& iid;
        bool answered;
    } cases[] = {{IComponent::iid, true},       {IAudioProcessor::iid, true},   {IEditController::iid, true},
                 {IEditController2::iid, true}, {IUnitInfo::iid, true},         {IMidiMapping::iid, true},
                 {IPluginBase::iid, true},      {IConnectionPoint::iid, false}, {IPlugView::iid, false}};
    for (const auto& c : cases) {
        // The pointer starts out as something other than null, so a refused query passes only if
        // the adapter itself clears it.
        void* obj = reinterpret_cast<void*>(1);
        EXPECT_EQ(component->queryInterface(c.iid.bytes, &obj) == kResultOk, c.answered);
        if (!c.answered) {
            EXPECT_EQ(obj, nullptr);
            continue;
        }
        // Every interface leads to the same object.
        void* again = nullptr;
        static_cast<FUnknown*>(obj)->queryInterface(FUnknown::iid.bytes, &again);
        EXPECT_EQ(again, unknown);
        // Each successful query adds a reference. Both are returned here, or the adapter would
        // outlive the release in TearDown.
        static_cast<FUnknown*>(again)->release();
        static_cast<FUnknown*>(obj)->release();
    }
    component->release();
}

TEST_F(Vst3Adapter, ViewIsForgottenWhenReleased) {
    ZAudioPluginVST3Adapter* a = Make();
    // The view name is compared with its case: "Editor" and a null name give no view, and only
    // "editor" does.
    EXPECT_EQ(a->createView("Editor"), nullptr);
    EXPECT_EQ(a->createView(nullptr), nullptr);
    IPlugView* view = a->createView("editor");
    ASSERT_NE(view, nullptr);
    // The adapter remembers the view it handed out but must not outlast it, which the end of this
    // test checks.
    EXPECT_EQ(a->GetCurrentView(), view);
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultOk);
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);
    EXPECT_EQ(view->attached(nullptr, "X11EmbedWindowID"), kResultFalse);
    ViewRect rect{};
    // The module's window system makes the editor (headless here).
    EXPECT_EQ(view->getSize(&rect), kResultOk);
    EXPECT_EQ(view->checkSizeConstraint(&rect), kResultOk);
    EXPECT_EQ(view->canResize(), kResultOk);
    Frame frame;
    EXPECT_EQ(view->setFrame(&frame), kResultFalse);
    // The request starts in the plug-in and goes through the adapter and its current view to the
    // host's frame, which receives the view and a rectangle of the new size.
    EXPECT_TRUE(a->ChangeEditorSize(640, 480));
    ASSERT_EQ(frame.resized.size(), 1u);
    EXPECT_EQ(frame.resized[0].first, view);
    EXPECT_EQ(frame.resized[0].second.right, 640);
    EXPECT_EQ(frame.resized[0].second.bottom, 480);
    // The view begins with the one reference given by createView. The extra one shows that the
    // first release leaves it alive with 1 and the second ends it with 0.
    view->addRef();
    EXPECT_EQ(view->release(), 1u);
    EXPECT_EQ(view->release(), 0u);
    // After the host's last release the adapter names no view and asks no frame.
    EXPECT_EQ(a->GetCurrentView(), nullptr);
    // With no view left the change is refused, and the frame, though still alive, hears nothing
    // more: its list stays at one entry.
    EXPECT_FALSE(a->ChangeEditorSize(640, 480));
    EXPECT_EQ(frame.resized.size(), 1u);
}

TEST_F(Vst3Adapter, OneOfEachFormatInOneProcess) {
    ZAudioPluginVST3Adapter* a = Make();
    // The first plug-in is remembered here because the next Make points plugin_ at the second one.
    TestPlugin* first = plugin_;
    ZAudioPluginVST3Adapter* b = Make();
    ProcessData flush{};
    Changes changes;
    changes.Add(0, {{0, 0.2}});
    flush.inputParameterChanges = &changes;
    // Only the first adapter processes the change. The second plug-in and its adapter must still
    // show the default of 0.5, so the two instances share no parameter values.
    a->process(flush);
    EXPECT_DOUBLE_EQ(first->parameters->values[0], 0.2);
    EXPECT_DOUBLE_EQ(plugin_->parameters->values[0], 0.5);
    EXPECT_DOUBLE_EQ(b->getParamNormalized(0), 0.5);
}

} // namespace
