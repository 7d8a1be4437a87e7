// Vandrel.so as a VST 2.4 host sees it: loaded with dlopen, driven through its effect record with
// real buffers, chunks and events. Nothing here depends on what the effect does to the audio.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/host/HostLibrary.h"
#include "tests/host/StateCheck.h"
#include "tests/host/StoredParameters.h"
#include "tests/host/Vst2HostKit.h"

namespace {

using namespace host2;
using Bytes = std::vector<uint8_t>;

// Drives real instances of the plug-in through the VST 2.4 calls and checks what they answer. The
// library is opened once and kept for the whole run, while NewEffect gives a test its own
// instance, already started, which the test ends with Stop. Block feeds a repeatable signal, so
// two instances can be compared sample by sample. States are compared as inflated XML, not as
// compressed bytes. The host record from TheHost is shared by the tests, so a test sets the times
// and clears the masks it relies on.
AEffect* NewEffect() {
    static void* library = hostlib::Open(VANDREL_PLUGIN_PATH);
    if (!library) ADD_FAILURE() << dlerror();
    auto main = hostlib::Find<AEffect* (*)(audioMasterCallback)>(library, "VSTPluginMain");
    AEffect* e = main ? main(Callback) : nullptr;
    if (e) Start(e);
    return e;
}

// One block of a fixed signal through processReplacing; the outputs, all channels after another.
std::vector<float> Block(AEffect* e, int32_t frames, int32_t seed = 0) {
    // At least one channel on either side, so the pointer arrays are not empty even for an effect
    // without inputs.
    const int32_t ins = std::max(e->numInputs, 1), outs = std::max(e->numOutputs, 1);
    std::vector<std::vector<float>> in(size_t(ins), std::vector<float>(size_t(frames), 0.0f));
    std::vector<std::vector<float>> out(size_t(outs), std::vector<float>(size_t(frames), 0.0f));
    std::vector<float*> inPointers, outPointers;
    for (int32_t c = 0; c < ins; ++c) {
        // The channels differ in frequency, so swapped channels would show, and seed shifts the
        // start: seed 512 goes on right after the last sample of a 512-frame block with seed 0.
        for (int32_t i = 0; i < frames; ++i)
            in[size_t(c)][size_t(i)] = float(0.5 * std::sin(0.01 * (i + seed) * (c + 1)));
        inPointers.push_back(in[size_t(c)].data());
    }
    for (int32_t c = 0; c < outs; ++c)
        outPointers.push_back(out[size_t(c)].data());
    e->processReplacing(e, inPointers.data(), outPointers.data(), frames);
    std::vector<float> all;
    for (auto& o : out)
        all.insert(all.end(), o.begin(), o.end());
    return all;
}

TEST(Vst2Host, EffectRecordAndTexts) {
    AEffect* e = NewEffect();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->uniqueID, ZVst2FourCC('Z', 'A', 'e', 'f'));
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    EXPECT_TRUE(e->flags & effFlagsProgramChunks);
    EXPECT_EQ(Call(e, effGetVstVersion), 2400);
    // VST 2.4 answers -1 for a plain no, 1 for yes and 0 for a question the plug-in does not know.
    EXPECT_EQ(Call(e, effCanDo, 0, 0, const_cast<char*>("bypass")), -1);
    EXPECT_EQ(Call(e, effCanDo, 0, 0, const_cast<char*>("receiveVstTimeInfo")), 1);
    EXPECT_EQ(Call(e, effCanDo, 0, 0, const_cast<char*>("something else")), 0);
    char text[256];
    // Filled with 'x' so that the comparison holds only if the plug-in wrote both the name and its
    // terminator.
    std::memset(text, 'x', sizeof(text));
    EXPECT_EQ(Call(e, effGetEffectName, 0, 0, text), 1);
    EXPECT_EQ(std::string(text), "Vandrel");
    EXPECT_EQ(Call(e, effGetVendorString, 0, 0, text), 1);
    EXPECT_EQ(std::string(text), "Orvanel");
    for (int32_t i = 0; i < e->numParams; ++i)
        for (int32_t opcode : {effGetParamName, effGetParamDisplay, effGetParamLabel}) {
            std::memset(text, 'x', sizeof(text));
            Call(e, opcode, i, 0, text);
            ASSERT_LE(std::strlen(text), 24u) << opcode << " " << i;
        }
    for (int32_t i = 0; i < e->numInputs; ++i) {
        VstPinProperties pin{};
        ASSERT_EQ(Call(e, effGetInputProperties, i, 0, &pin), 1);
        EXPECT_TRUE(pin.flags & kVstPinIsActive);
    }
    VstPinProperties pin{};
    // The index one past the last output has to be refused.
    EXPECT_EQ(Call(e, effGetOutputProperties, e->numOutputs, 0, &pin), 0);
    Stop(e);
}

TEST(Vst2Host, ProcessingWithTimeAndEvents) {
    AEffect* e = NewEffect();
    ASSERT_NE(e, nullptr);
    Host& h = TheHost();
    h.time.sampleRate = 44100;
    h.time.tempo = 120;
    h.time.timeSigNumerator = 4;
    h.time.timeSigDenominator = 4;
    h.time.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    h.timeMasks.clear();
    for (int32_t b = 0; b < 8; ++b) {
        // 512 frames at 44100 Hz and 120 beats a minute last 0.0232 quarter notes, so 0.023 a
        // block nearly keeps step with the audio.
        h.time.ppqPos = b * 0.023;
        const std::vector<float> out = Block(e, 512, b * 512);
        for (float x : out)
            ASSERT_TRUE(std::isfinite(x));
    }
    // The accumulating call adds to what the outputs hold.
    std::vector<float> in(256, 0.0f), acc(256, 1.0f);
    // Eight pointers to the same buffer serve an effect of up to eight channels a side.
    float* ins[8] = {in.data(), in.data(), in.data(), in.data(), in.data(), in.data(), in.data(), in.data()};
    float* outs[8] = {acc.data(), acc.data(), acc.data(), acc.data(),
                      acc.data(), acc.data(), acc.data(), acc.data()};
    e->process(e, ins, outs, 128);
    for (intptr_t x : h.timeMasks)
        EXPECT_EQ(x, 0x3EC7);

    // Note on and note off for key 60, at frames 3 and 9 of the coming block. Both events and the
    // list stay alive until Block below has run.
    VstMidiEvent note{kVstMidiType, 32, 3, 0, 0, 0, {char(0x90), 60, 100, 0}, 0, 0, 0, 0};
    VstMidiEvent off{kVstMidiType, 32, 9, 0, 0, 0, {char(0x80), 60, 0, 0}, 0, 0, 0, 0};
    struct {
        int32_t numEvents;
        intptr_t reserved;
        VstEvent* events[2];
    } list{2, 0, {reinterpret_cast<VstEvent*>(&note), reinterpret_cast<VstEvent*>(&off)}};
    // Cleared again, so that the list below holds just what effProcessEvents itself asked for: one
    // request.
    h.timeMasks.clear();
    EXPECT_EQ(Call(e, effProcessEvents, 0, 0, &list), 1);
    EXPECT_EQ(h.timeMasks, std::vector<intptr_t>{0x2E00});
    Block(e, 512);
    Stop(e);
}

TEST(Vst2Host, ChunksAreZlibXmlAndRoundTrip) {
    AEffect* e = NewEffect();
    ASSERT_NE(e, nullptr);
    const Bytes saved = Chunk(e);
    ASSERT_GT(saved.size(), 2u);
    // 78 DA is the zlib header for the strongest compression.
    EXPECT_EQ(saved[0], 0x78);
    EXPECT_EQ(saved[1], 0xDA);
    const std::string xml = hoststate::Inflate(saved);
    ASSERT_FALSE(xml.empty());
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u);
    EXPECT_NE(xml.find("utf-8"), std::string::npos);
    EXPECT_EQ(hoststate::RootName(xml), "settings");

    // The same document back, compressed and as plain XML: the settings stay.
    EXPECT_EQ(Call(e, effSetChunk, 0, intptr_t(saved.size()), const_cast<uint8_t*>(saved.data())), 1);
    EXPECT_EQ(hoststate::Inflate(Chunk(e)), xml);
    // Index 1 means a single program in VST 2.4 and 0 the whole bank; the plug-in has to take the
    // full document under either.
    EXPECT_EQ(Call(e, effSetChunk, 1, intptr_t(xml.size()), const_cast<char*>(xml.data())), 1);
    EXPECT_EQ(hoststate::Inflate(Chunk(e)), xml);
    Stop(e);
}

TEST(Vst2Host, BadChunksLeaveSettingsAndOutput) {
    AEffect* a = NewEffect();
    AEffect* b = NewEffect();
    ASSERT_TRUE(a && b);
    const Bytes valid = Chunk(a);
    const std::string xml = hoststate::Inflate(valid);
    std::vector<Bytes> bad;
    bad.push_back(Bytes(500, 0x5A));
    // About 50 cuts spread over the chunk: 5000 bytes give the lengths 1, 101 and so on up to
    // 4901. The maximum keeps the step from being 0 for a chunk under 50 bytes.
    for (size_t n = 1; n < valid.size(); n += std::max<size_t>(1, valid.size() / 50))
        bad.push_back(Bytes(valid.begin(), valid.begin() + std::ptrdiff_t(n)));
    Bytes flipped = valid;
    // One changed bit in the middle; where the data still inflates, zlib's checksum at the end
    // gives it away.
    flipped[flipped.size() / 2] ^= 0x10;
    bad.push_back(flipped);
    bad.push_back(Bytes((size_t(64) << 20) + 1, ' ')); // above the 64 MiB a state may have
    // The answer is 1 for a bad chunk too, so the return value cannot show a refusal; the state
    // and the audio are compared for that.
    for (const Bytes& bytes : bad)
        EXPECT_EQ(Call(b, effSetChunk, 0, intptr_t(bytes.size()), const_cast<uint8_t*>(bytes.data())), 1);
    EXPECT_EQ(Call(b, effSetChunk, 0, 100, nullptr), 1);
    // xml came from the other instance: two new instances hold the same settings, and b must still
    // hold them.
    EXPECT_EQ(hoststate::Inflate(Chunk(b)), xml);
    // Both instances, with the same settings and history, give the same output.
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(Block(a, 256, k), Block(b, 256, k));
    Stop(a);
    Stop(b);
}

// Random values in every parameter, saved, changed again, the chunk restored: every parameter
// reads its saved value at once, with no block in between. The modulators and multiparameters
// have no targets and the controllers are off, as the host left them.
TEST(Vst2Host, AChunkRestoredReadsBackAtOnce) {
    AEffect* e = NewEffect();
    ASSERT_NE(e, nullptr);
    ASSERT_GT(e->numParams, 500);
    uint32_t seed = 76;
    auto next = [&] {
        // The seed wraps at 32 bits. Its upper 24 bits divided by 2^24 give a value from 0 to just
        // under 1 that a float holds exactly.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int32_t g = 0; g < e->numParams; ++g)
        e->setParameter(e, g, next());
    // Read back after the writes instead of keeping the random numbers, since a parameter may
    // round what it is given.
    std::vector<float> saved(static_cast<size_t>(e->numParams));
    for (int32_t g = 0; g < e->numParams; ++g)
        saved[size_t(g)] = e->getParameter(e, g);
    const Bytes state = Chunk(e);
    for (int32_t g = 0; g < e->numParams; ++g)
        e->setParameter(e, g, next());
    ASSERT_EQ(Call(e, effSetChunk, 0, intptr_t(state.size()), const_cast<uint8_t*>(state.data())), 1);
    hoststate::StoredParameters stored;
    int32_t compared = 0;
    for (int32_t g = 0; g < e->numParams; ++g) {
        char name[64] = {};
        Call(e, effGetParamName, g, 0, name);
        if (!stored.Restored(name)) continue;
        ++compared;
        EXPECT_NEAR(e->getParameter(e, g), saved[size_t(g)], 1e-6) << g << " " << name;
    }
    EXPECT_GE(compared, 640); // the modulators', multiparameters' and controllers' among them
    Stop(e);
}

TEST(Vst2Host, TwoInstancesKeepTheirOwnParameters) {
    AEffect* a = NewEffect();
    AEffect* b = NewEffect();
    ASSERT_TRUE(a && b);
    ASSERT_GT(a->numParams, 0);
    const float before = b->getParameter(b, 0);
    // At least 0.4 away from the old value: 0.5 gives 0.9 and 0.7 gives 0.1, so a leak into b
    // cannot hide in the tolerance.
    const float other = before > 0.5f ? 0.1f : 0.9f;
    a->setParameter(a, 0, other);
    EXPECT_NEAR(b->getParameter(b, 0), before, 1e-6);
    // Stopped while b is still in use, so that anything the two share and a takes down would show
    // in b.
    Stop(a);
    // The other one still runs and saves.
    Block(b, 512);
    EXPECT_FALSE(hoststate::Inflate(Chunk(b)).empty());
    Stop(b);
}

} // namespace
