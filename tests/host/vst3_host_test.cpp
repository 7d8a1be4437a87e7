// Vandrel.so as a VST 3 host and the SDK's validator see it: module entry, factory, one object as
// component and controller, buses, parameters, processing with parameter queues, events and a
// process context, states through streams, re-initialisation, and the module exit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/host/HostLibrary.h"
#include "tests/host/StateCheck.h"
#include "tests/host/StoredParameters.h"
#include "tests/host/Vst2HostKit.h"
#include "tests/host/Vst3HostKit.h"

namespace {

using namespace host3;
using Bytes = std::vector<uint8_t>;

// Runs the plug-in through its VST 3 interfaces in the steps a host takes and checks results,
// states and audio. Library opens the module once for the whole run, and a test builds its own
// Instance on it, asking Ready before it touches component, controller or processor. Activate
// comes before blocks of audio, while parameter flushes and states also work without it.
// Parameters are reached on two roads, through the controller and through the change queues of
// process, and the tests check that values from either can be read back. States are compared as
// inflated XML.
void* Library() {
    static void* library = [] {
        void* l = hostlib::Open(VANDREL_PLUGIN_PATH);
        // ModuleEntry takes the dlopen handle on Linux and has to run before the factory is asked
        // for. The static keeps it to one call; a failed load skips it and leaves null for
        // ModuleAndFactory to report.
        if (l) hostlib::Find<bool (*)(void*)>(l, "ModuleEntry")(l);
        return l;
    }();
    return library;
}

// One instance as a host holds it, with the steps the tests take on it.
struct Instance : PluginInstance {
    Instance() : PluginInstance(Library()) {}
    void Activate(double rate = 44100, int32 block = 512) {
        // Start hands back two results, for the setup and for the activation, checked apart so
        // that a failure names its step.
        const auto [prepared, activated] = Start(rate, block);
        EXPECT_EQ(prepared, kResultOk);
        EXPECT_EQ(activated, kResultOk);
    }
    Bytes State() {
        Stream s;
        EXPECT_EQ(component->getState(&s), kResultOk);
        return s.bytes;
    }
    // Returns the result unchecked, because the tests also load bytes that must be refused.
    tresult Load(const Bytes& bytes) {
        Stream s(bytes);
        return component->setState(&s);
    }
    // Processes one block that must succeed and returns the left output followed by the right, 2 *
    // frames samples. The pointers are passed on as they are; null means the block has no changes,
    // events or context.
    std::vector<float> Run(int32 frames, Changes* changes = nullptr, Events* events = nullptr,
                           ProcessContext* context = nullptr, Events* out = nullptr) {
        StereoBlock block(frames, 0.25f);
        for (int32 i = 0; i < frames; ++i)
            block.in[0][size_t(i)] = block.in[1][size_t(i)] = float(0.4 * std::sin(0.02 * i));
        block.data.inputParameterChanges = changes;
        block.data.inputEvents = events;
        block.data.outputEvents = out;
        block.data.processContext = context;
        EXPECT_EQ(processor->process(block.data), kResultOk);
        std::vector<float> all = block.out[0];
        all.insert(all.end(), block.out[1].begin(), block.out[1].end());
        return all;
    }
};

// Digits are ASCII, so widening them one by one is enough: 12 becomes u"12".
std::u16string Digits(int n) {
    std::u16string s;
    for (char c : std::to_string(n))
        s.push_back(char16_t(c));
    return s;
}

std::u16string BusName(IComponent* c, MediaType type, BusDirection dir, int32 index) {
    BusInfo info{};
    EXPECT_EQ(c->getBusInfo(type, dir, index, info), kResultTrue);
    return info.name;
}

TEST(Vst3Host, ModuleAndFactory) {
    ASSERT_NE(Library(), nullptr) << dlerror();
    IPluginFactory* factory = hostlib::Find<IPluginFactory* (*)()>(Library(), "GetPluginFactory")();
    ASSERT_NE(factory, nullptr);
    IPluginFactory3* factory3 = nullptr;
    // queryInterface adds a reference of its own, so factory3 and factory are released separately
    // at the end.
    ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid.bytes, reinterpret_cast<void**>(&factory3)),
              kResultOk);
    Application application;
    EXPECT_EQ(factory3->setHostContext(&application), kResultOk);
    PClassInfoW wide{};
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
    EXPECT_EQ(std::u16string(wide.name), u"Vandrel");
    EXPECT_EQ(std::u16string(wide.sdkVersion), u"VST 3.5.2");
    EXPECT_EQ(std::u16string(wide.version), u"7.08");
    // Index 1 is refused, so the factory offers a single class.
    EXPECT_EQ(factory3->getClassInfoUnicode(1, &wide), kInvalidArgument);
    factory3->release();
    factory->release();
}

TEST(Vst3Host, BusesAndParametersAsTheValidatorScansThem) {
    Instance p;
    ASSERT_TRUE(p.Ready());
    ASSERT_EQ(p.component->getBusCount(kAudio, kInput), 1);
    ASSERT_EQ(p.component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(BusName(p.component, kAudio, kInput, 0), u"Stereo In");
    EXPECT_EQ(BusName(p.component, kAudio, kOutput, 0), u"Stereo Out");
    for (BusDirection dir : {kInput, kOutput}) {
        BusInfo first{}, again{};
        p.component->getBusInfo(kAudio, dir, 0, first);
        for (int k = 0; k < 5; ++k) {
            // The record is filled with 0xAB before the call, while first started as zeros. Bytes
            // the plug-in leaves unwritten, such as the tail of the name, would differ between the
            // two and fail the memcmp.
            std::memset(&again, 0xAB, sizeof(again));
            p.component->getBusInfo(kAudio, dir, 0, again);
            EXPECT_EQ(std::memcmp(&first, &again, sizeof(BusInfo)), 0);
        }
        SpeakerArrangement arrangement = 0;
        ASSERT_EQ(p.processor->getBusArrangement(dir, 0, arrangement), kResultTrue);
        // The bus record and the processor describe the same bus and have to agree on its
        // channels.
        EXPECT_EQ(first.channelCount, SpeakerArr::getChannelCount(arrangement));
        EXPECT_EQ(p.component->activateBus(kAudio, dir, 0, 1), kResultTrue);
        EXPECT_EQ(p.component->activateBus(kAudio, dir, 0, 0), kResultTrue);
    }

    const int32 count = p.controller->getParameterCount();
    // 130 controllers and Bypass make 131, so a higher count means the plug-in has parameters of
    // its own.
    ASSERT_GT(count, 131);
    std::set<ParamID> ids;
    int32 bypasses = 0, controllers = 0;
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(p.controller->getParameterInfo(i, info), kResultOk) << i;
        // insert reports false in second for an id that is already in the set, so duplicates fail
        // here.
        EXPECT_TRUE(ids.insert(info.id).second) << info.id;
        EXPECT_GE(info.stepCount, 0);
        EXPECT_NE(info.title[0], 0) << i;
        EXPECT_GE(info.defaultNormalizedValue, 0.0);
        EXPECT_LE(info.defaultNormalizedValue, 1.0);
        EXPECT_EQ(info.unitId, 0);
        EXPECT_FALSE((info.flags & ParameterInfo::kCanAutomate) && (info.flags & ParameterInfo::kIsReadOnly));
        if (info.flags & ParameterInfo::kIsBypass) {
            ++bypasses;
            // The automation bit, 1, together with the bypass bit, 0x10000.
            EXPECT_EQ(info.flags, 0x10001);
            EXPECT_EQ(info.id, 32767u);
            EXPECT_EQ(std::u16string(info.title), u"Bypass");
        }
        // The ids 10000 to 10129 are the 130 controllers, titled from 1: id 10000 is "Controller
        // 1" and 10129 is "Controller 130".
        if (info.id >= 10000 && info.id <= 10129) {
            ++controllers;
            EXPECT_EQ(info.flags, 0);
            EXPECT_EQ(std::u16string(info.title), u"Controller " + Digits(int(info.id) - 9999));
        }
    }
    EXPECT_EQ(bypasses, 1);
    EXPECT_EQ(controllers, 130);

    // Every mapped controller names an existing parameter.
    IMidiMapping* mapping = nullptr;
    ASSERT_EQ(p.component->queryInterface(IMidiMapping::iid.bytes, reinterpret_cast<void**>(&mapping)),
              kResultOk);
    // VST 3 counts 130 controllers: the 128 of MIDI, then aftertouch and pitch bend. One without a
    // mapping is passed over.
    for (int16_t c = 0; c < 130; ++c) {
        ParamID id = 0;
        if (mapping->getMidiControllerAssignment(0, 0, c, id) == kResultOk) {
            EXPECT_TRUE(ids.count(id)) << c;
        }
    }
    mapping->release();
    void* connection = nullptr;
    // Component and controller are one object, so there are no two halves for a host to connect.
    EXPECT_EQ(p.component->queryInterface(IConnectionPoint::iid.bytes, &connection), kNoInterface);
}

TEST(Vst3Host, ProcessingRoad) {
    Instance p;
    ASSERT_TRUE(p.Ready());
    p.Activate();
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kProjectTimeMusicValid |
                    ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                    ProcessContext::kBarPositionValid;
    context.tempo = 128;
    context.timeSigNumerator = 3;
    context.timeSigDenominator = 4;
    context.sampleRate = 44100;
    Events events, out;
    // A note on at frame 10 with its off at 200, then one whose 40 and 300 lie far above the 0 and
    // 64 of the first pair.
    events.events = {Events::Note(true, 10, 0, 64, 0.8f), Events::Note(false, 200, 0, 64, 0.0f),
                     Events::Note(true, 20, 40, 300, 0.8f)};
    // A MIDI control change on the first channel: controller 1 set to 64.
    const uint8_t cc[3] = {0xB0, 1, 64};
    events.events.push_back(Events::Data(30, cc, 3));
    Changes changes;
    // Two points for parameter 0 within one block: 0.3 at frame 0 and 0.4 at frame 100.
    changes.Add(0, {{0, 0.3}, {100, 0.4}});
    for (int32 b = 0; b < 6; ++b) {
        context.projectTimeMusic = b * 0.04;
        // Changes go in with the first block and events with the second; the other four run with
        // the context alone, so the effects of both have time to show up in the output.
        const auto output =
            p.Run(512, b == 0 ? &changes : nullptr, b == 1 ? &events : nullptr, &context, &out);
        for (float x : output)
            ASSERT_TRUE(std::isfinite(x));
    }
    // Variable block sizes, the largest first, and a zero-sample flush.
    std::mt19937 random(5);
    // The fixed seed gives the same sizes on every run. They lie between 0 and 8191, so they may
    // exceed the 512 frames that Activate announced, and the call must still succeed.
    for (int k = 0; k < 10; ++k)
        p.Run(int32(random() % 8192));
    ProcessData flush{};
    EXPECT_EQ(p.processor->process(flush), kResultOk);
    // Other sample sizes touch nothing.
    StereoBlock block(64);
    block.data.symbolicSampleSize = kSample64;
    EXPECT_EQ(p.processor->process(block.data), kResultOk);
    // 9 is what the output buffer holds before the call; finding it again shows that nothing was
    // written.
    EXPECT_EQ(block.out[0][0], 9.0f);
    // VST 3 allows setupProcessing only while the component is inactive, so it is switched off
    // here and again at the end of a round below.
    EXPECT_EQ(p.component->setActive(0), kResultOk);

    // Rates the validator tries.
    for (double rate : {22050.0, 32000.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0, 1234.5678, 12345.678,
                        123456.78, 1234567.8}) {
        ProcessSetup setup{kRealtime, kSample32, 1024, rate};
        EXPECT_EQ(p.processor->setupProcessing(setup), kResultOk) << rate;
        EXPECT_EQ(p.component->setActive(1), kResultOk);
        p.Run(256);
        EXPECT_EQ(p.component->setActive(0), kResultOk);
    }
    EXPECT_NE(p.processor->getTailSamples(), 1234567u);
    (void)p.processor->getLatencySamples();
}

TEST(Vst3Host, ArrangementsTheValidatorProposesProcess) {
    // Mono on every bus, then stereo again: each time three blocks on buffers of the buses' sizes.
    Instance p;
    ASSERT_TRUE(p.Ready());
    for (SpeakerArrangement arrangement : {SpeakerArr::kMono, SpeakerArr::kStereo}) {
        SCOPED_TRACE(arrangement);
        // Arrangements may change only while the component is inactive. In the second round it is
        // still active from the first; in the first round the call has nothing to switch off and
        // must succeed all the same.
        EXPECT_EQ(p.component->setActive(0), kResultOk);
        SpeakerArrangement in = arrangement, out = arrangement;
        EXPECT_EQ(p.processor->setBusArrangements(&in, 1, &out, 1), kResultOk);
        BusInfo inInfo{}, outInfo{};
        ASSERT_EQ(p.component->getBusInfo(kAudio, kInput, 0, inInfo), kResultTrue);
        ASSERT_EQ(p.component->getBusInfo(kAudio, kOutput, 0, outInfo), kResultTrue);
        // The bus has to report the new channel count before buffers are sized from it, since the
        // vectors below follow the plug-in's answer.
        ASSERT_EQ(inInfo.channelCount, SpeakerArr::getChannelCount(arrangement));
        ASSERT_EQ(outInfo.channelCount, SpeakerArr::getChannelCount(arrangement));
        p.Activate();
        const int32 frames = 64;
        // Inputs and outputs in one vector, inputs first: for mono index 1 is the output, for
        // stereo indices 2 and 3 are.
        std::vector<std::vector<float>> buffers(size_t(inInfo.channelCount + outInfo.channelCount),
                                                std::vector<float>(frames, 0.25f));
        std::vector<float*> pointers;
        // The pointers are taken once buffers is complete; growing it afterwards could leave them
        // dangling.
        for (auto& b : buffers)
            pointers.push_back(b.data());
        AudioBusBuffers inBus{}, outBus{};
        inBus.numChannels = inInfo.channelCount;
        inBus.channelBuffers32 = pointers.data();
        outBus.numChannels = outInfo.channelCount;
        outBus.channelBuffers32 = pointers.data() + inInfo.channelCount;
        ProcessData data{};
        data.symbolicSampleSize = kSample32;
        data.numSamples = frames;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(p.processor->process(data), kResultOk);
            // The plug-in has to write into the host's buffers and must not put its own pointer in
            // the bus record.
            ASSERT_EQ(pointers[size_t(inInfo.channelCount)], buffers[size_t(inInfo.channelCount)].data());
            for (float x : buffers.back())
                ASSERT_TRUE(std::isfinite(x));
        }
    }
}

TEST(Vst3Host, BypassPersistsThroughStates) {
    Instance p;
    ASSERT_TRUE(p.Ready());
    p.Activate();
    // A block without samples or buffers, which only delivers parameter changes.
    ProcessData flush{};
    Changes on;
    on.Add(32767, {{0, 1.0}});
    flush.inputParameterChanges = &on;
    // A host tells both sides: the controller directly, the processor through the queue of the
    // next process call.
    p.controller->setParamNormalized(32767, 1.0);
    ASSERT_EQ(p.processor->process(flush), kResultOk);
    EXPECT_GE(p.controller->getParamNormalized(32767), 1.0);
    Stream componentState, controllerState;
    ASSERT_EQ(p.component->getState(&componentState), kResultOk);
    ASSERT_EQ(p.controller->getState(&controllerState), kResultOk);
    // The bypass travels in the whole-state document.
    ASSERT_NE(hoststate::Inflate(componentState.bytes).find("Bypass"), std::string::npos)
        << "the stored state carries no bypass";
    Changes off;
    off.Add(32767, {{0, 0.0}});
    flush.inputParameterChanges = &off;
    p.processor->process(flush);
    // Bypass has to be off for certain before the restore, or the last check would pass without
    // the states doing anything.
    EXPECT_LE(p.controller->getParamNormalized(32767), 0.0);
    // Writing left the positions at the end; without the rewind the restore would read nothing.
    // The component's stream is rewound a second time below because setState has read through it.
    componentState.position = controllerState.position = 0;
    p.component->setState(&componentState);
    componentState.position = 0;
    p.controller->setComponentState(&componentState);
    p.controller->setState(&controllerState);
    EXPECT_GE(p.controller->getParamNormalized(32767), 1.0);
}

// A host that sets values on the controller reads them back and saves them with no block in
// between (a stopped transport): every parameter holds what the host set, as its text shows it,
// Bypass too, and a state restored over other values reads its saved values at once.
TEST(Vst3Host, TheControllerHoldsWhatTheHostSetWithoutProcess) {
    Instance p;
    ASSERT_TRUE(p.Ready());
    p.Activate();
    // Leaves out Bypass and the 130 controllers. What remains is addressed by the numbers 0 to n -
    // 1, used both as index and as id.
    const int32 n = p.controller->getParameterCount() - 1 - 130;
    ASSERT_GT(n, 500);
    std::mt19937 random(76);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    auto text = [&](ParamID tag, double v) {
        String128 t{};
        p.controller->getParamStringByValue(tag, v, t);
        return std::u16string(t);
    };
    auto setAll = [&] {
        for (int32 g = 0; g < n; ++g)
            p.controller->setParamNormalized(ParamID(g), uniform(random));
    };
    // Taken before the first change, so that the comparison below shows the values reached the
    // state without a process call.
    const Bytes unchanged = p.State();
    std::vector<double> set(static_cast<size_t>(n));
    for (int32 g = 0; g < n; ++g) {
        set[size_t(g)] = uniform(random);
        p.controller->setParamNormalized(ParamID(g), set[size_t(g)]);
        const double read = p.controller->getParamNormalized(ParamID(g));
        // The value itself, or one the plug-in shows the same (a stepped parameter's step).
        if (std::fabs(read - set[size_t(g)]) > 1e-6)
            EXPECT_EQ(text(ParamID(g), read), text(ParamID(g), set[size_t(g)])) << "parameter " << g;
    }
    EXPECT_EQ(p.controller->setParamNormalized(32767, 1.0), kResultTrue);
    EXPECT_EQ(p.controller->getParamNormalized(32767), 1.0);
    // Read back after the writes, so a stepped parameter is later compared with the step it took
    // and not with the random number it was given.
    std::vector<double> saved(static_cast<size_t>(n));
    for (int32 g = 0; g < n; ++g)
        saved[size_t(g)] = p.controller->getParamNormalized(ParamID(g));
    const Bytes state = p.State();
    EXPECT_NE(hoststate::Inflate(state), hoststate::Inflate(unchanged));

    // The generator runs on, so these values differ from the saved ones and a restore that does
    // nothing would be noticed.
    setAll();
    p.controller->setParamNormalized(32767, 0.0);
    EXPECT_EQ(p.controller->getParamNormalized(32767), 0.0);
    ASSERT_EQ(p.Load(state), kResultOk);
    hoststate::StoredParameters stored;
    int32 compared = 0;
    for (int32 g = 0; g < n; ++g) {
        ParameterInfo info{};
        p.controller->getParameterInfo(g, info);
        std::string title;
        // Narrowed character by character, which keeps ASCII titles intact; Restored takes the
        // plain string.
        for (char16_t c : std::u16string(info.title))
            title.push_back(char(c));
        if (!stored.Restored(title)) continue;
        ++compared;
        EXPECT_NEAR(p.controller->getParamNormalized(ParamID(g)), saved[size_t(g)], 1e-6) << title;
    }
    EXPECT_GE(compared, 640); // the modulators', multiparameters' and controllers' among them
    EXPECT_EQ(p.controller->getParamNormalized(32767), 1.0);
}

TEST(Vst3Host, StatesAndTheVst2Chunk) {
    Instance p;
    ASSERT_TRUE(p.Ready());
    const Bytes saved = p.State();
    ASSERT_GT(saved.size(), 2u);
    EXPECT_EQ(saved[0], 0x78);
    EXPECT_EQ(saved[1], 0xDA);
    const std::string xml = hoststate::Inflate(saved);
    EXPECT_EQ(hoststate::RootName(xml), "settings");
    EXPECT_EQ(p.Load(saved), kResultOk);
    EXPECT_EQ(hoststate::Inflate(p.State()), xml);
    EXPECT_EQ(p.Load(Bytes(xml.begin(), xml.end())), kResultOk);
    EXPECT_EQ(hoststate::Inflate(p.State()), xml);

    // Garbage, cuts and an oversized stream answer false and change nothing.
    EXPECT_EQ(p.Load(Bytes(4000, 0x33)), kResultFalse);
    // An empty stream is refused like garbage; it does not stand for default settings.
    EXPECT_EQ(p.Load(Bytes()), kResultFalse);
    Stream huge(Bytes((size_t(64) << 20) + 1, '<'));
    EXPECT_EQ(p.component->setState(&huge), kResultFalse);
    EXPECT_LE(huge.position, (int64(64) << 20) + 1024); // no further than the piece past the limit
    // About 40 cuts, from one byte up to less than the full length. Here a refusal shows in the
    // result, so it is checked for each cut, and the state once at the end.
    for (size_t n = 1; n < saved.size(); n += std::max<size_t>(1, saved.size() / 40))
        EXPECT_EQ(p.Load(Bytes(saved.begin(), saved.begin() + std::ptrdiff_t(n))), kResultFalse) << n;
    EXPECT_EQ(hoststate::Inflate(p.State()), xml);

    // A VST 2.4 chunk of another instance loads through VST 3, and back.
    auto main = hostlib::Find<AEffect* (*)(audioMasterCallback)>(Library(), "VSTPluginMain");
    AEffect* e = main(host2::Callback);
    ASSERT_NE(e, nullptr);
    host2::Start(e);
    ASSERT_GT(e->numParams, 0);
    // Moved well away from its present value: 0.7 becomes 0.2 and 0.5 becomes 0.8. Without that
    // the chunk could equal the state p already has and the load would prove nothing.
    e->setParameter(e, 0, e->getParameter(e, 0) > 0.5f ? 0.2f : 0.8f);
    void* data = nullptr;
    const intptr_t size = host2::Call(e, effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    // effGetChunk answers with a pointer to memory that stays the plug-in's, so the bytes are
    // copied before further calls are made.
    const Bytes chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    EXPECT_EQ(p.Load(chunk), kResultOk);
    EXPECT_EQ(hoststate::Inflate(p.State()), hoststate::Inflate(chunk));
    // Both formats use the same 0 to 1 scale for parameter 0.
    EXPECT_NEAR(p.controller->getParamNormalized(0), e->getParameter(e, 0), 1e-6);
    const Bytes back = p.State();
    EXPECT_EQ(host2::Call(e, effSetChunk, 0, intptr_t(back.size()), const_cast<uint8_t*>(back.data())), 1);
    data = nullptr;
    const intptr_t again = host2::Call(e, effGetChunk, 0, 0, &data);
    EXPECT_EQ(hoststate::Inflate(Bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + again)),
              hoststate::Inflate(chunk));
    host2::Stop(e);
    // The VST 3 instance still runs after the other went.
    p.Activate();
    p.Run(128);
}

TEST(Vst3Host, TerminateAndInitializeAgain) {
    Instance p;
    ASSERT_TRUE(p.Ready());
    const int32 parameters = p.controller->getParameterCount();
    // A round ends initialised and inactive, the state in which the next terminate expects the
    // component. The parameter count must come out the same, neither lost nor added to by another
    // initialize.
    for (int round = 0; round < 9; ++round) {
        ASSERT_EQ(p.component->terminate(), kResultOk);
        ASSERT_EQ(p.component->initialize(&p.application), kResultOk);
        EXPECT_EQ(p.controller->getParameterCount(), parameters);
        EXPECT_EQ(p.component->getBusCount(kAudio, kInput), 1);
        p.Activate();
        p.Run(64);
        EXPECT_EQ(p.component->setActive(0), kResultOk);
    }
    p.controller->setComponentHandler(&p.handler);
}

TEST(Vst3Host, ViewOnLinux) {
    Instance p;
    ASSERT_TRUE(p.Ready());
    // The view's name is compared with its case: "Editor" gives no view, "editor" does.
    EXPECT_EQ(p.controller->createView("Editor"), nullptr);
    IPlugView* view = p.controller->createView("editor");
    ASSERT_NE(view, nullptr);
    // X11 is the window type on Linux; the Windows one has to be refused.
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultOk);
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);
    Frame frame;
    view->setFrame(&frame);
    // The frame is taken away again before the view goes, as a host does on closing an editor.
    view->setFrame(nullptr);
    // A count of 0 shows that the test held the last reference and nothing else keeps the view
    // alive.
    EXPECT_EQ(view->release(), 0u);
}

TEST(Vst3Host, TwoInstancesKeepTheirOwn) {
    Instance a, b;
    ASSERT_TRUE(a.Ready() && b.Ready());
    const double before = b.controller->getParamNormalized(0);
    ProcessData flush{};
    Changes changes;
    // The new value is at least 0.4 from the old one, far beyond the tolerance below. It goes
    // through the queue of a, and b, which did not process, must not see it.
    changes.Add(0, {{0, before > 0.5 ? 0.1 : 0.9}});
    flush.inputParameterChanges = &changes;
    a.processor->process(flush);
    EXPECT_NEAR(b.controller->getParamNormalized(0), before, 1e-9);
    a.Activate();
    b.Activate();
    // Both are active by now, and b must still give a complete document.
    Bytes state = b.State();
    EXPECT_EQ(hoststate::RootName(hoststate::Inflate(state)), "settings");
}

} // namespace
