// The engine bound to its effect: host function codes, the settings step, the global parameter
// descriptions and their texts, the parameter ramp and the engine's block processing.

#include <gtest/gtest.h>

#include "tests/equalizer/EngineTestText.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "equalizer/engine/TorvaneProcessorPlugin.h"
#include "equalizer/engine/ZPercentDisplay.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPlugin.h"

namespace {

// One recorded host call: the function code, the first value passed with it, and how many sections
// the stage held when it arrived. The last field lets a test prove order, because the count
// changes only once the list is rebuilt.
struct Call {
    int32_t code;
    intptr_t first;
    int32_t sectionsAtCall;
};

// Stands in for the host. The engine hands its user value back as a plain integer, which is cast
// to the recorder again, so the recorder must outlive the calls. The engine pointer must be set
// before the function is installed, since each call reads the active section count through it.
struct Recorder {
    TorvaneProcessorPlugin* engine = nullptr;
    std::vector<Call> calls;
    static intptr_t Function(intptr_t user, int32_t code, void* pointer) {
        auto* r = reinterpret_cast<Recorder*>(user);
        auto* params = static_cast<ZServiceParams*>(pointer);
        // A call without a parameter block is stored with -1, which keeps it apart from band index
        // 0.
        r->calls.push_back({code, params ? params->pairs[0].pointer : -1, r->engine->stage.activeSections});
        return 0;
    }
};

// The effect's four descriptions with the effect's indices: dry/wet 0, gain 1, saturation 2,
// parallel mode 3.
struct Fixture {
    std::unique_ptr<TorvaneProcessorPlugin> e = std::make_unique<TorvaneProcessorPlugin>();
    ZPluginParameterInfo parameters[4];
    ZPluginSpecialParameterInfo group;
    Fixture() {
        // The index arguments run gain, dry/wet, saturation, mode, which is not the order of the
        // array: gain sits at 1 and dry/wet at 0. Binding must come before DefineParameters, which
        // fills in the bound descriptions.
        e->SetParameters(parameters, 1, 0, 2, 3);
        e->DefineParameters(group, ZString());
    }
    ZPluginParameterInfo& dryWet() { return parameters[0]; }
    ZPluginParameterInfo& gain() { return parameters[1]; }
    ZPluginParameterInfo& saturation() { return parameters[2]; }
    ZPluginParameterInfo& mode() { return parameters[3]; }
};

// Repeatable noise from a linear congruential generator whose 32-bit state wraps on overflow. Bits
// 16 to 30 give 0 to 32767, which is shifted and scaled to the range from -1 to just under 1. Seed
// 3, for example, becomes 3173050, whose upper bits are 48, so the first sample is (48 - 16384) /
// 16384, about -0.997.
std::vector<float> Noise(int n, uint32_t seed) {
    std::vector<float> v(n);
    for (float& x : v) {
        seed = seed * 214013 + 2531011;
        x = float(int((seed >> 16) & 0x7fff) - 16384) / 16384.0f;
    }
    return v;
}

} // namespace

TEST(ProcessorPlugin, HostFunctionHearsUpdatesBeforeTheRebuildAndBandChanges) {
    Fixture f;
    Recorder r;
    r.engine = f.e.get();
    f.e->host.function = &Recorder::Function;
    f.e->host.userData = reinterpret_cast<intptr_t>(&r);
    f.e->ApplySettings(f.e->MakeSettings(48000));
    // ApplySettings reports exactly once, so the later index 1 can only belong to OnBandChanged.
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].code, 1);
    EXPECT_EQ(r.calls[0].sectionsAtCall, 0); // called before the list was built
    EXPECT_EQ(f.e->stage.activeSections, 1); // band 3
    // A band change is reported with code 3 and carries the band index as its first value.
    f.e->OnBandChanged(4);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[1].code, 3);
    EXPECT_EQ(r.calls[1].first, 4);
    // Without a host function nothing is called and the update still runs.
    f.e->host.function = nullptr;
    // The flag is written directly into the band, so Update has to follow to rebuild the list.
    // Band 0 joins band 3 and the count goes from 1 to 2.
    f.e->GetBand(0).enabled = 1;
    f.e->Update();
    EXPECT_EQ(f.e->stage.activeSections, 2);
}

TEST(ProcessorPlugin, SettingsComeFromTheBoundParameters) {
    Fixture f;
    // 0.25 has an exact float form, so the narrowing from the double parameter to wetFactor can be
    // compared with equality.
    f.dryWet().v.real.value = 0.25;
    f.mode().v.choice.value = 2;
    f.e->ApplySettings(f.e->MakeSettings(44100));
    EXPECT_EQ(f.e->sampleRate, 44100);
    EXPECT_EQ(f.e->wetFactor, 0.25f);
    EXPECT_EQ(f.e->stage.parallelMode, 2);
    // Unbound slots give the neutral settings.
    TorvaneProcessorPlugin bare;
    // SetParameters was never called on this engine, so MakeSettings has no description to read
    // and must supply wet 1 and mode 0 itself.
    const TorvaneBase::Settings s = bare.MakeSettings(48000);
    EXPECT_EQ(s.wet, 1);
    EXPECT_EQ(s.parallelMode, 0);
}

TEST(ProcessorPlugin, DefinesTheFourGlobalParameters) {
    Fixture f;
    struct Case {
        const char* name;
        const char* key;
        double minimum, maximum, defaultValue;
        // Only the lowest byte of the flags is compared in full; from the third byte a single bit
        // is tested.
        uint32_t firstFlagByte;
        bool thirdByteBit2;
        const char* format;
        bool percent;
    };
    // Dry/wet and saturation run from 0 to 1 and are shown through the percent callback. Gain is
    // held in dB and is shown through its format text instead, so it has no percent callback.
    const Case cases[] = {{"Dry/wet", "depth", 0, 1, 1, 0x63, false, "", true},
                          {"Gain", "gain", -24, 24, 0, 0x01, true, "{+0.2} dB", false},
                          {"Soft saturation", "SoftSaturation", 0, 1, 0, 0x61, false, "", true}};
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        const ZPluginParameterInfo& p = f.parameters[i];
        EXPECT_EQ(p.kind, ZPluginParameterInfo::KindReal) << c.name;
        EXPECT_EQ(Utf8(p.name), c.name);
        EXPECT_EQ(Utf8(p.key), c.key);
        EXPECT_EQ(p.v.real.minimum, c.minimum);
        EXPECT_EQ(p.v.real.maximum, c.maximum);
        EXPECT_EQ(p.v.real.defaultValue, c.defaultValue);
        EXPECT_EQ(p.v.real.value, c.defaultValue);
        EXPECT_EQ(p.flags & 0xff, c.firstFlagByte) << c.name;
        // The shift binds tighter than the mask, so this tests bit 17 of the flags (0x20000),
        // which is set for Gain alone among the three.
        EXPECT_EQ((p.flags >> 16 & 2) != 0, c.thirdByteBit2) << c.name;
        EXPECT_EQ(Utf8(p.format), c.format);
        EXPECT_EQ(p.callback == &ZPercentDisplay, c.percent);
    }
    EXPECT_FALSE(f.gain().HasFlag(ZPluginParameterInfo::FlagRandomizable));
    // Randomising every description the plug-in base way leaves Gain where it is.
    for (int i = 0; i < 20; ++i)
        for (ZPluginParameterInfo& p : f.parameters)
            ZPluginParameterInfo::Randomize(p, false, 1);
    EXPECT_EQ(f.gain().v.real.value, 0);
    // Saturation must have moved, which shows that the loop really randomised and that Gain stayed
    // at 0 because of its missing flag.
    EXPECT_NE(f.saturation().v.real.value, 0);
    f.saturation().v.real.value = 0;
    f.dryWet().v.real.value = 1;
    f.mode().v.choice.value = 0;
    EXPECT_EQ(f.mode().kind, ZPluginParameterInfo::KindChoice);
    EXPECT_EQ(Utf8(f.mode().name), "Parallel mode");
    EXPECT_EQ(Utf8(f.mode().key), "mode");
    EXPECT_EQ(f.mode().v.choice.count, 3);
    EXPECT_EQ(f.mode().v.choice.value, 0);
    EXPECT_EQ(Utf8(f.mode().GetChoiceName(0)), "Serial");
    EXPECT_EQ(Utf8(f.mode().GetChoiceName(1)), "Parallel");
    EXPECT_EQ(Utf8(f.mode().GetChoiceName(2)), "Parallel (not compensated)");

    EXPECT_EQ(Utf8(f.dryWet().help),
              "<name>Dry/wet</name> defines ratio between dry and wet signals. 100% means fully processed, "
              "0% means no processing at all. In normal mode only peak and shelf filters are affected "
              "correctly, other filters are left at 100% unless the ratio is set to 0%, in which case the "
              "equalizer is bypassed.");
    EXPECT_EQ(Utf8(f.gain().help), "<name>Gain</name> defines output gain applied after the equalization.");
    EXPECT_EQ(Utf8(f.saturation().help),
              "<name>Soft saturation</name> defines amount of saturation simulating analog equalizers.");
    EXPECT_EQ(Utf8(f.mode().help),
              "<name>Parallel mode</name> defines if the bands are processed serially and "
              "parallely, which may provide interesting phasing effects.");

    EXPECT_EQ(f.group.kind, ZPluginSpecialParameterInfo::ReadyMadeAdapter);
    EXPECT_EQ(Utf8(f.group.name), "Bands");
    EXPECT_EQ(f.e->saturator.evenHarmonicWeight, 0.8);

    // The prefix follows the identifier; an absent index leaves its description alone.
    TorvaneProcessorPlugin other;
    ZPluginParameterInfo two[2];
    // Here -1 leaves gain and mode unbound, while dry/wet goes to index 1 and saturation to index
    // 0. The keys checked below therefore also prove the order of the index arguments.
    other.SetParameters(two, -1, 1, 0, -1);
    other.DefineParameters(f.group, "2");
    EXPECT_EQ(Utf8(two[1].key), "depth2");
    EXPECT_EQ(Utf8(two[0].key), "SoftSaturation2");
}

// The callback works both ways. Without typed text it writes the value as a percentage; with typed
// text it parses that, stores the result in the parameter and leaves the output text empty.
TEST(ProcessorPlugin, PercentDisplayFormatsAndParses) {
    Fixture f;
    ZPluginParameterInfo& p = f.dryWet();
    ZString text;
    ZPercentDisplay(text, p, ZString());
    EXPECT_EQ(Utf8(text), "100.0%");
    struct Case {
        const char* typed;
        double value;
    };
    // Typed numbers are divided by 100 and limited to the parameter's range, so 150 becomes 1.5
    // and then 1. Text without a number reads as 0, but 1e999, which overflows a double, leaves
    // the old value in place.
    const Case cases[] = {{"50", 0.5}, {"12.5 %", 0.125}, {"150", 1}, {"-3", 0}, {"1e999", 0.7}, {"abc", 0}};
    for (const Case& c : cases) {
        // Starting from 0.7 each time separates an untouched value from one that was limited to 0
        // or 1.
        p.v.real.value = 0.7;
        ZPercentDisplay(text, p, c.typed);
        EXPECT_DOUBLE_EQ(p.v.real.value, c.value) << c.typed;
        // The text still held "100.0%" before the first case, so the call itself must have cleared
        // it.
        EXPECT_TRUE(text.IsEmpty());
    }
    p.v.real.value = 0.005;
    ZPercentDisplay(text, p, ZString());
    // Small values get a second decimal: 0.5 percent is shown as 0.50%, while 100 percent has one
    // decimal.
    EXPECT_EQ(Utf8(text), "0.50%");
}

namespace {
// A plug-in whose text functions come back to the linked text that asked them.
class EchoPlugin : public ZAudioPlugin {
public:
    // Set after construction, because the linked text needs the plug-in's address first.
    ZLinkedParameterText* linked = nullptr;
    int32_t lastIndex = -1;
    // Calls back into the linked text that is asking. The inner Format has to notice the re-entry
    // and format the number itself; if it asked the plug-in again, the two would recurse without
    // end.
    ZString GetParameterValueNameFrom01(int32_t g, double value) override {
        lastIndex = g;
        return ZString("[") + linked->Format(value) + ZString("]");
    }
    double ParseParameterValueName(int32_t g, const ZString& text) override {
        lastIndex = g;
        // The offset marks a result that went through the plug-in. The inner call parses "40" as
        // 0.4, so the outer one must return 1000.4.
        return linked->Parse(text) + 1000;
    }
};
} // namespace

TEST(ProcessorPlugin, LinkedTextsAskThePluginAndFallBackOnReentry) {
    EchoPlugin plugin;
    ZLinkedParameterText linked(&plugin, 7);
    plugin.linked = &linked;
    const ZString shown = linked.Format(0.25);
    EXPECT_EQ(plugin.lastIndex, 7);
    // Exactly one pair of brackets shows that the plug-in was asked once and that the nested call
    // used the plain number text.
    EXPECT_EQ(Utf8(shown), "[" + Utf8(ZString::FromDouble(0.25)) + "]");
    EXPECT_DOUBLE_EQ(linked.Parse("40"), 1000.4);
    // After the calls the counters are back at rest: the plug-in is asked again.
    plugin.lastIndex = -1;
    linked.Format(0.5);
    EXPECT_EQ(plugin.lastIndex, 7);
}

TEST(ProcessorPlugin, RampReportsAMoveOnceThenNone) {
    ZPluginParameterInfo p;
    p.SetFloat("Gain", "gain", "", -24, 24, 0);
    // Both outputs start at -1, so the zeros below prove that GetRamp writes them even when it
    // reports no move.
    double start = -1, step = -1;
    EXPECT_FALSE(p.GetRamp(64, start, step));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(step, 0);
    p.v.real.value = 6;
    EXPECT_TRUE(p.GetRamp(64, start, step));
    EXPECT_EQ(start, 0);
    // The step is the distance from the last reached value divided by the block length: (6 - 0) /
    // 64 = 0.09375 per sample. The target then becomes the new reset value, which is why the next
    // call reports no move.
    EXPECT_EQ(step, 6.0 / 64);
    EXPECT_EQ(p.v.real.reset, 6);
    EXPECT_FALSE(p.GetRamp(64, start, step));
    EXPECT_EQ(start, 6);
    EXPECT_EQ(step, 0);
    // An empty block moves nothing and divides by nothing.
    p.v.real.value = -6;
    // With no samples the pending change must not be marked as done: reset stays at 6, so the
    // following block can still ramp to -6.
    EXPECT_FALSE(p.GetRamp(0, start, step));
    EXPECT_TRUE(std::isfinite(step));
    EXPECT_EQ(start, 6);
    // ... and the next block still ramps the change.
    EXPECT_TRUE(p.GetRamp(4, start, step));
    EXPECT_EQ(start, 6);
    // (-6 - 6) / 4 = -3 per sample.
    EXPECT_EQ(step, -3);
}

TEST(ProcessorPlugin, BlockRunsCascadesThenGainThenSaturation) {
    Fixture f;
    f.dryWet().v.real.value = 0; // no band section; the graph cascades are off by default
    f.e->ApplySettings(f.e->MakeSettings(48000));
    ASSERT_EQ(f.e->stage.activeSections, 0);
    const int n = 64;
    const std::vector<float> in = Noise(n, 3);

    // Nothing to do: the output is an exact copy, on every channel the engine holds and beyond.
    std::vector<std::vector<float>> out(9, std::vector<float>(n, 0.0f));
    std::vector<const float*> ins(9, in.data());
    std::vector<float*> outs;
    for (auto& o : out)
        outs.push_back(o.data());
    f.e->ProcessChannels(ins.data(), outs.data(), 9, n);
    for (auto& o : out)
        EXPECT_EQ(std::memcmp(o.data(), in.data(), n * sizeof(float)), 0);

    // Gain moved: a ramp from the old to the new factor; the next block the constant factor.
    f.gain().v.real.value = 6;
    // 6 dB is a factor of about 1.9953.
    const double to = std::pow(10.0, 6.0 / 20);
    f.e->ProcessChannels(ins.data(), outs.data(), 1, n);
    // The ramp is linear in the factor, not in dB, and starts at the old value. Sample 0 keeps
    // factor 1 and sample 63 has about 1.9797; the full factor is first reached in the next block.
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(out[0][i], in[i] * (1 + i * (to - 1) / n), 1e-5) << i;
    f.e->ProcessChannels(ins.data(), outs.data(), 1, n);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(out[0][i], in[i] * to, 1e-5) << i;

    // Saturation after the gain.
    f.gain().v.real.value = 0;
    f.e->ProcessChannels(ins.data(), outs.data(), 1, n); // ramps back
    f.saturation().v.real.value = 0.5;
    std::vector<float> half(n, 0.5f);
    const float* hp[] = {half.data()};
    float* op[] = {out[0].data()};
    // The gain ramp ended in the previous block, so the constant 0.5 reaches the saturator
    // unscaled.
    f.e->ProcessChannels(hp, op, 1, n);
    const double y = std::sin(M_PI / 4);
    // The shape gives 0.70711 and the even term adds 0.03431, together 0.74142. Half of that plus
    // half of the dry 0.5 is about 0.62071.
    EXPECT_NEAR(out[0][0], (y + 0.8 * (y - 0.5) * (y - 0.5)) * 0.5 + 0.25, 1e-6);
    EXPECT_EQ(f.e->saturator.wetWeight, 0.5);
    EXPECT_EQ(f.e->saturator.dryWeight, 0.5);
}

TEST(ProcessorPlugin, FreeingChannelStatesRestartsBandSectionsOnly) {
    Fixture f;
    f.e->highPassLine.position = 2;
    f.e->ApplySettings(f.e->MakeSettings(48000));
    const int n = 256;
    std::vector<float> x = Noise(n, 9), out(n);
    const float* ins[] = {x.data()};
    float* outs[] = {out.data()};
    f.e->ProcessChannels(ins, outs, 1, n);
    // The reference is read again after the states are freed, so freeing has to clear this state
    // in place and not release its storage.
    TorvaneChannelState& s = f.e->GetChannelState(0);
    // Shows that the block left something in the delay line; without this the zero check below
    // could pass on a state that was never used.
    EXPECT_NE(s.sections[0].delayLine[0] + s.sections[0].delayLine[2], 0.0);
    f.e->FreeChannelStates(2);
    for (double d : s.sections[0].delayLine)
        EXPECT_EQ(d, 0.0);
}

// Band values from a document beyond every range: the load limits them, the list stays inside
// the table and white noise comes out finite and bounded, also at a rate where 20 kHz lies above
// half the rate.
TEST(ProcessorPlugin, HostileDocumentGivesABoundedEngine) {
    ZXmlItem doc;
    ZXmlItem* graph = doc.GetOrAddSubItem("Graph");
    const char* types[6] = {"LowPass", "HighPass", "Peak", "LowShelf", "HighShelf", "Notch"};
    for (int i = 0; i < 6; ++i) {
        ZXmlItem* p = graph->AddSubItem("point");
        p->SetAttribute("x", "9");
        p->SetAttribute("y", "1e300");
        p->SetAttribute("q", "-50");
        p->SetAttribute("type", types[i]);
        // Order and the harmonic settings multiply the sections a band asks for, which is what
        // puts pressure on the table's capacity.
        p->SetAttribute("Order", "40");
        p->SetAttribute("Harmonics.Depth", "2");
        p->SetAttribute("Harmonics.MaxCount", "1000");
        p->SetAttribute("Harmonics.Semitones", "-1e999");
    }
    // Positions are base-10 logarithms of the frequency. This corner lies above half of both rates
    // used below, 16000 and 11025 Hz.
    doc.SetAttribute("LowPassF", "4.28"); // 19 kHz
    for (double rate : {32000.0, 22050.0}) {
        Fixture f;
        // Loading comes before ApplySettings, which builds the section list from the loaded bands.
        f.e->Store(ZStoreArchive(ZStoreArchive::Load, &doc));
        f.e->ApplySettings(f.e->MakeSettings(rate));
        EXPECT_LE(f.e->stage.activeSections, TorvaneSectionCapacity);
        // More sections than the six bands proves that orders or harmonics were expanded, so the
        // capacity check above is not met by a nearly empty list.
        EXPECT_GT(f.e->stage.activeSections, 6);
        for (int i = 0; i < f.e->stage.activeSections; ++i) {
            const auto& s = f.e->stage.sections[i];
            // Together these two bounds are the stability triangle of a second-order section whose
            // feedback terms are added: both poles lie inside the unit circle. With c2 = -0.9, for
            // example, c1 must stay within 1.9 of zero.
            EXPECT_LT(std::fabs(s.c2), 1) << i;
            EXPECT_LT(std::fabs(s.c1), 1 - s.c2) << i;
        }
        std::vector<float> x = Noise(1 << 15, 5);
        const float* ins[] = {x.data()};
        // Input and output are the same buffer, so this also covers processing in place.
        float* outs[] = {x.data()};
        f.e->ProcessChannels(ins, outs, 1, int(x.size()));
        for (float v : x)
            ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 1e6) << rate;
    }
}
