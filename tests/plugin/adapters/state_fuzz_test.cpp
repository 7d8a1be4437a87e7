// Host state is outside input: random bytes, every cut and flipped bytes of a valid state, zlib
// around random text, a stream that inflates past the limit and deep nesting go into both
// adapters; each leaves the plug-in with its settings, processing and saving.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "plugin/ZAudioPluginVST3Adapter.h"
#include "plugin/ZAudioPluginVSTAdapter.h"
#include "plugin/ZPluginState.h"
#include "tests/host/Vst3HostKit.h"
#include "tests/plugin/adapters/TestPlugin.h"

namespace {

using adapters::TestPlugin;
using Bytes = std::vector<uint8_t>;

intptr_t Callback(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

Bytes Compress(const std::string& text, int level = 9) {
    uLongf size = compressBound(uLong(text.size()));
    Bytes out(size);
    EXPECT_EQ(
        compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), level),
        Z_OK);
    out.resize(size);
    return out;
}

// Both adapters over their own test plug-ins, with a known setting.
class StateFuzz : public testing::Test {
protected:
    void SetUp() override {
        vst2Plugin = new TestPlugin;
        vst2 = new Vst2::ZAudioPluginVSTAdapter(Callback, vst2Plugin);
        vst3Plugin = new TestPlugin;
        vst3 = new ZAudioPluginVST3Adapter(vst3Plugin);
        vst3->initialize(nullptr);
        for (TestPlugin* p : {vst2Plugin, vst3Plugin}) {
            p->parameters->values[0] = 0.3;
            p->parameters->values[2] = 0.7;
        }
        void* data = nullptr;
        const int32_t size = int32_t(vst2->dispatcher(effGetChunk, 0, 0, &data, 0));
        valid.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }
    void TearDown() override {
        AEffect* e = vst2->getAeffect();
        e->dispatcher(e, effClose, 0, 0, nullptr, 0);
        vst3->terminate();
        static_cast<Vst3::IComponent*>(vst3)->release();
    }

    // Feeds the bytes to both; true when either took them.
    void Feed(const Bytes& bytes) {
        vst2->dispatcher(effSetChunk, 0, intptr_t(bytes.size()), const_cast<uint8_t*>(bytes.data()), 0);
        host3::Stream stream(bytes);
        vst3->setState(&stream);
    }
    // Settings, output and saving are as before.
    void ExpectUnchanged(const char* what) {
        SCOPED_TRACE(what);
        for (TestPlugin* p : {vst2Plugin, vst3Plugin}) {
            EXPECT_DOUBLE_EQ(p->parameters->values[0], 0.3);
            EXPECT_DOUBLE_EQ(p->parameters->values[2], 0.7);
            EXPECT_FALSE(p->bypass);
        }
        host3::StereoBlock block(32, 1.0f);
        vst3->process(block.data);
        EXPECT_NEAR(block.out[1][31], 0.6f, 1e-5);
        float in[2][32], out[2][32] = {};
        std::fill(&in[0][0], &in[0][0] + 64, 1.0f);
        float* ins[2] = {in[0], in[1]};
        float* outs[2] = {out[0], out[1]};
        AEffect* e = vst2->getAeffect();
        e->processReplacing(e, ins, outs, 32);
        EXPECT_NEAR(out[0][31], 0.6f, 1e-5);
        void* data = nullptr;
        const intptr_t size = vst2->dispatcher(effGetChunk, 0, 0, &data, 0);
        EXPECT_EQ(Bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size), valid);
        host3::Stream saved;
        EXPECT_EQ(vst3->getState(&saved), Vst3::kResultOk);
        EXPECT_EQ(saved.bytes, valid);
    }

    TestPlugin* vst2Plugin = nullptr;
    TestPlugin* vst3Plugin = nullptr;
    Vst2::ZAudioPluginVSTAdapter* vst2 = nullptr;
    ZAudioPluginVST3Adapter* vst3 = nullptr;
    Bytes valid;
};

TEST_F(StateFuzz, RandomBytes) {
    std::mt19937 random(1234);
    for (int round = 0; round < 200; ++round) {
        Bytes bytes(random() % 2048 + 2);
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        if (round % 2) bytes[0] = 0x78, bytes[1] = 0xDA; // looks compressed
        Feed(bytes);
    }
    ExpectUnchanged("random bytes");
}

TEST_F(StateFuzz, EveryCutOfAValidState) {
    for (size_t n = 1; n < valid.size(); ++n)
        Feed(Bytes(valid.begin(), valid.begin() + std::ptrdiff_t(n)));
    ExpectUnchanged("cuts");
}

TEST_F(StateFuzz, FlippedBytes) {
    std::mt19937 random(99);
    for (size_t i = 0; i < valid.size(); ++i) {
        Bytes bytes = valid;
        bytes[i] ^= uint8_t(1u << (random() % 8));
        Feed(bytes);
    }
    ExpectUnchanged("flipped bytes");
}

TEST_F(StateFuzz, ZlibAroundRandomText) {
    std::mt19937 random(7);
    const std::string alphabet = "<>/=\" abcdefgsetin?!-\n";
    for (int round = 0; round < 100; ++round) {
        std::string text(random() % 4000 + 1, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        Feed(Compress(text));
    }
    // Well-formed XML of another root, compressed and plain.
    const std::string other = "<?xml version=\"1.0\"?><presets P0=\"0.9\"/>";
    Feed(Compress(other));
    Feed(Bytes(other.begin(), other.end()));
    ExpectUnchanged("zlib around random text");
}

TEST_F(StateFuzz, InflatingPastTheLimit) {
    // A small limit on both, then the default limit with a stream of a little over 64 MiB.
    vst2->stateLimit = vst3->stateLimit = 1 << 20;
    std::string big = "<settings P0=\"0.9\" Pad=\"" + std::string(size_t(2) << 20, 'x') + "\"/>";
    Feed(Compress(big));
    vst2->stateLimit = vst3->stateLimit = ZPluginState::DefaultLimit;
    big = "<settings P0=\"0.9\" Pad=\"" + std::string(size_t(ZPluginState::DefaultLimit) + 16, ' ') + "\"/>";
    Feed(Compress(big, 1));
    ExpectUnchanged("past the limit");
}

// A few tens of kilobytes of zlib data inflating, within the limit, to millions of elements or
// of attributes of one element (once a quadratic insert of each attribute): refused as read.
TEST_F(StateFuzz, MillionsOfElementsOrAttributes) {
    for (const std::string piece : {"<a/>", " a=\"\""}) {
        SCOPED_TRACE(piece);
        std::string text = piece[0] == '<' ? "<settings P0=\"0.9\">" : "<settings P0=\"0.9\"";
        while (text.size() + piece.size() < size_t(ZPluginState::DefaultLimit) - 16)
            text += piece;
        text += piece[0] == '<' ? "</settings>" : "/>";
        const Bytes packed = Compress(text);
        EXPECT_LT(packed.size(), 200000u);
        Feed(packed);
    }
    ExpectUnchanged("millions of elements or attributes");
}

TEST_F(StateFuzz, DeepNesting) {
    std::string deep = "<settings P0=\"0.9\">";
    for (int i = 0; i < 20000; ++i)
        deep += "<a>";
    Feed(Compress(deep));
    Feed(Bytes(deep.begin(), deep.end()));
    ExpectUnchanged("deep nesting");
}

TEST_F(StateFuzz, AValidStateStillLoadsAfterwards) {
    Feed(Bytes(300, 0xFF));
    vst2Plugin->parameters->values[0] = vst3Plugin->parameters->values[0] = 0.9;
    Feed(valid);
    ExpectUnchanged("valid state");
}

} // namespace
