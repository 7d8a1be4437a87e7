// The built plug-in as a host loads it: a state whose analyzer settings lie outside their ranges
// loads, processes a second of a 1 kHz sine and is saved back with every value inside its range
// and the rest of the analyzer's settings unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/host/HostLibrary.h"
#include "tests/host/StateCheck.h"
#include "tests/host/Vst2HostKit.h"

namespace {

using namespace host2;
using Bytes = std::vector<uint8_t>;

AEffect* NewEffect() {
    static void* library = hostlib::Open(VANDREL_PLUGIN_PATH);
    if (!library) ADD_FAILURE() << dlerror();
    auto main = hostlib::Find<AEffect* (*)(audioMasterCallback)>(library, "VSTPluginMain");
    AEffect* e = main ? main(Callback) : nullptr;
    if (e) Start(e, 48000, 512);
    return e;
}

// The start tag of the last element of that name (the effect's own; the stored presets come first).
std::string StartTag(const std::string& xml, const std::string& name) {
    const size_t p = xml.rfind("<" + name + " ");
    if (p == std::string::npos) return {};
    return xml.substr(p, xml.find('>', p) - p);
}

std::map<std::string, std::string> Attributes(const std::string& tag) {
    std::map<std::string, std::string> result;
    for (size_t p = tag.find(' '); p != std::string::npos && p < tag.size();) {
        const size_t eq = tag.find("=\"", p);
        if (eq == std::string::npos) break;
        const size_t end = tag.find('"', eq + 2);
        result[tag.substr(p + 1, eq - p - 1)] = tag.substr(eq + 2, end - eq - 2);
        p = tag.find(' ', end);
    }
    return result;
}

TEST(HostAnalyzerState, OutOfRangeAnalyzerSettingsComeBackInsideTheirRanges) {
    AEffect* e = NewEffect();
    ASSERT_NE(e, nullptr);
    std::string xml = hoststate::Inflate(Chunk(e));
    const std::string fresh = StartTag(xml, "Analyzer");
    ASSERT_FALSE(fresh.empty()) << xml;
    const std::string hostile =
        "<Analyzer Alpha=\"1e999\" AnalyzerChannelMode=\"Left and right\" AverageLength=\"1e9\" Decay=\"2\" "
        "Deharmonize=\"-4\" Enabled=\"1\" EnableWhenHidden=\"1\" FFTSize=\"8192\" Gain=\"-99\" Overlap=\"0\" "
        "Pre=\"1\" "
        "ResolutiondB=\"5\" Slope=\"50\" UseSideChain=\"1\" ViewType=\"7\" WindowType=\"Kaiser\"";
    xml.replace(xml.rfind(fresh), fresh.size(), hostile);
    ASSERT_EQ(Call(e, effSetChunk, 1, intptr_t(xml.size()), xml.data()), 1);

    // One second of the sine in blocks of 512, both channels.
    const int32_t ins = std::max(e->numInputs, 1), outs = std::max(e->numOutputs, 1);
    std::vector<std::vector<float>> in(size_t(ins), std::vector<float>(512)),
        out(size_t(outs), std::vector<float>(512));
    std::vector<float*> ip, op;
    for (auto& c : in)
        ip.push_back(c.data());
    for (auto& c : out)
        op.push_back(c.data());
    bool finite = true;
    for (int32_t n = 0; n < 48000; n += 512) {
        for (auto& c : in)
            for (int32_t i = 0; i < 512; ++i)
                c[size_t(i)] = float(0.5 * std::sin(2 * M_PI * 1000 * (n + i) / 48000.0));
        e->processReplacing(e, ip.data(), op.data(), 512);
        for (auto& c : out)
            for (float v : c)
                finite = finite && std::isfinite(v);
    }
    EXPECT_TRUE(finite);

    auto a = Attributes(StartTag(hoststate::Inflate(Chunk(e)), "Analyzer"));
    EXPECT_EQ(a.count("Alpha"), 0u); // not finite: the default, which is not written
    EXPECT_EQ(a["AverageLength"], "1");
    EXPECT_EQ(a["Decay"], "1");
    EXPECT_EQ(a.count("Deharmonize"), 0u); // limited to 0, the default
    EXPECT_EQ(a["Gain"], "-48");
    EXPECT_EQ(a["Overlap"], "1");
    EXPECT_EQ(a["ResolutiondB"], "-30");
    EXPECT_EQ(a["Slope"], "9");
    EXPECT_EQ(a["ViewType"], "2");
    // The rest as loaded.
    EXPECT_EQ(a["AnalyzerChannelMode"], "Left and right");
    EXPECT_EQ(a["Enabled"], "1");
    EXPECT_EQ(a["Pre"], "1");
    EXPECT_EQ(a["UseSideChain"], "1");
    EXPECT_EQ(a["FFTSize"], "8192");
    EXPECT_EQ(a["WindowType"], "Kaiser");
    Stop(e);
}

} // namespace
