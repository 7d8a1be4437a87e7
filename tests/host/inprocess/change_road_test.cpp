// The parameter ramps read only what a writer marked as changed. A recorded sequence of writes
// from every kind of writer (host automation, the editor, a modulator, a multiparameter, a MIDI
// controller, a state load, a preset, the shape of a modulator) played into two instances of the
// product plug-in, one reading every interpolated parameter every block (the polling road), must
// give the same output bits block for block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "core/ZFile.h"
#include "core/module/ZModule.h"
#include "equalizer/engine/TorvaneBandAdapter.h"
#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPlugin.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "tests/support/TempPattern.h"

namespace {

using Shell = ZAudioEffectPluginToAudioPluginAdapter;

// A product plug-in driven straight through its shell, without a host format in between. When the
// created plug-in is not the expected shell, the pointer stays null and nothing is set up, so a
// test must check it before the first call.
class Instance {
public:
    explicit Instance(bool polling) : plugin_(ZCreateOrvanelPlugin()) {
        shell = dynamic_cast<Shell*>(plugin_.get());
        if (!shell) return;
        // The road is chosen before processing is initialised, so no block has run on the other
        // one.
        shell->parameterPolling = polling;
        shell->SetSampleRate(44100);
        shell->InitProcessing();
    }
    // One block of two channels; the output is appended.
    void Block(const std::vector<float>& left, const std::vector<float>& right, std::vector<float>& out) {
        // The left channel sets the block's length, so the right one must hold at least as many
        // samples.
        const int32_t n = int32_t(left.size());
        // The inputs are copied because the block takes writable pointers, while the caller feeds
        // the same vectors to a second instance.
        std::vector<float> l(left), r(right), ol(static_cast<size_t>(n)), orr(static_cast<size_t>(n));
        float* ins[ZAudioPlugin::SlotCount] = {};
        float* outs[ZAudioPlugin::SlotCount] = {};
        ins[0] = l.data();
        ins[1] = r.data();
        outs[0] = ol.data();
        outs[1] = orr.data();
        shell->ProcessBlock(ins, outs, n, true);
        // The channels are appended one after the other, not interleaved: after one block of 700
        // samples, 0 to 699 are left and 700 to 1399 right. The pass-through check below relies on
        // this.
        out.insert(out.end(), ol.begin(), ol.end());
        out.insert(out.end(), orr.begin(), orr.end());
    }
    // The cast is to a reference, so an effect of another kind throws std::bad_cast instead of
    // giving a null engine.
    TorvaneBase& Engine() { return dynamic_cast<TorvaneAudioEffectPlugin&>(*shell->effect).engine; }

    // Points into the object that plugin_ owns and is valid as long as this instance.
    Shell* shell = nullptr;

private:
    std::unique_ptr<ZAudioPlugin> plugin_;
};

// One entry of the recorded sequence. The function runs once for each of the two instances, so it
// must write the same values both times and keep nothing from the first run.
struct Step {
    const char* writer;
    std::function<void(Instance&)> write;
};

// Gives each test an empty data folder of its own, set before the test body creates a plug-in.
class ChangeRoad : public testing::Test {
protected:
    void SetUp() override {
        std::string folderPattern = TempPattern("vandrel-changes-XXXXXX");
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer; the
        // finished name is copied to root_ afterwards.
        char* folder = folderPattern.data();
        ASSERT_NE(mkdtemp(folder), nullptr);
        root_ = folder;
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
    }
    void TearDown() override {
        // The test's instances are gone by now; the module goes next, and the folder last.
        ZDestroyModuleInstance();
        ZFile::DeleteTree(ZString(root_.c_str()), false);
    }
    std::string root_;
};

int32_t Index(Shell& s, const char* id) {
    return s.FindParameterByID(ZString(id));
}

TEST_F(ChangeRoad, EveryWriterGivesThePollingRoadsBits) {
    Instance polled(true), marked(false);
    ASSERT_NE(polled.shell, nullptr);
    ASSERT_NE(marked.shell, nullptr);

    // A state with bands 2 to 5 on, to load in the middle of the run.
    ZXmlItem state;
    state.SetName(ZString("settings"));
    {
        // The instance lives in this scope alone; what outlasts it is the XML item. With b counted
        // from zero, band 3 (b = 2) gets its switch at parameter 18 and its gain, 0.45, at
        // parameter 20.
        Instance other(true);
        for (int b = 1; b <= 4; ++b) {
            other.shell->SetParameter(4 + 7 * b, 1.0, false);
            other.shell->SetParameter(6 + 7 * b, 0.25 + 0.1 * b, false);
        }
        ZStoreArchive save(ZStoreArchive::Save, &state);
        other.shell->Store(save);
    }

    // Host parameter numbers: seven per band, the first band starting at 4. Band 4 therefore
    // starts at 4 + 7 * 3 = 25, and its gain is 27. The automation adapter's own numbers are four
    // lower, so harmonics4 is written there as 26.
    const int32_t gain4 = 27, freq4 = 26, q4 = 28, gain3 = 20, harmonics4 = 30;
    // The order matters: a step starts from what the earlier ones left in both instances, such as
    // the modulator that stays on until its own step turns it off.
    const std::vector<Step> steps = {
        {"nothing", [](Instance&) {}},
        {"host automation", [&](Instance& i) { i.shell->SetParameter(gain4, 0.8, false); }},
        {"nothing after a ramp", [](Instance&) {}},
        {"host, two at once",
         [&](Instance& i) {
             i.shell->SetParameter(freq4, 0.3, false);
             i.shell->SetParameter(q4, 0.7, false);
         }},
        {"editor, through the parameter", [&](Instance& i) { i.shell->SetParameter(gain4, 0.35, true); }},
        {"editor, a band edit",
         [&](Instance& i) {
             // GetBand counts from zero, so this is band 4. The point is written directly, past
             // SetParameter, and the call after it is what announces the edit.
             i.Engine().GetBand(3).y = 9.5;
             i.Engine().OnBandEdited(3, 2);
         }},
        {"editor, a band point moved",
         [&](Instance& i) {
             i.Engine().GetBand(3).x = 3.1;
             i.Engine().OnBandPointChanged(3);
         }},
        {"adapter written directly",
         [&](Instance& i) { i.Engine().GetAutomationAdapter().SetValue(harmonics4 - 4, 0.7, false); }},
        {"a drift below the ramp threshold",
         [&](Instance& i) { i.shell->SetParameter(gain4, 0.350004, false); }},
        {"the drift adds up", [&](Instance& i) { i.shell->SetParameter(gain4, 0.350008, false); }},
        {"modulator on",
         [&](Instance& i) {
             Shell& s = *i.shell;
             ZLFO& m = s.modulators[0];
             // The modulator gets its target and rate first and is switched on last, so the first
             // block after the step already has gain3 bound to it.
             m.rows[0]->Bind(gain3, s);
             m.rows[0]->parameterEnabled = true;
             s.SetParameter(Index(s, "LFO 1 - Frequency"), 0.9, false);
             m.enableSwitch = 1;
             s.OnModulatorEnableSwitch(0);
         }},
        {"modulator running", [](Instance&) {}},
        {"modulator's shape, smoothness",
         [&](Instance& i) {
             i.shell->SetParameter(Index(*i.shell, "LFO 1 - Shape - Smoothness"), 0.6, false);
         }},
        {"modulator's shape",
         [&](Instance& i) { i.shell->SetParameter(Index(*i.shell, "LFO 1 - Shape - Shape"), 0.4, false); }},
        {"modulator off",
         [&](Instance& i) {
             i.shell->modulators[0].enableSwitch = 0;
             i.shell->OnModulatorEnableSwitch(0);
         }},
        {"multiparameter",
         [&](Instance& i) {
             Shell& s = *i.shell;
             ZMultiParameter& mp = s.multiParameters[0];
             // The host writes the multiparameter, but the value under test is freq4, which moves
             // through the bound row.
             mp.rows[0]->Bind(freq4, s);
             mp.rows[0]->parameterEnabled = true;
             s.SetParameter(Index(s, "MultiParameter 1"), 0.9, false);
         }},
        {"multiparameter again",
         [&](Instance& i) { i.shell->SetParameter(Index(*i.shell, "MultiParameter 1"), 0.2, false); }},
        {"MIDI controller",
         [&](Instance& i) {
             Shell& s = *i.shell;
             s.controllersEnabled = true;
             ZControllerEntry& c = s.controllers[0];
             c.SetEnabled(true);
             c.parameterIndex = q4;
             c.source = 7;
             c.channel = 0;
             // A control change on the first channel: controller 7, value 100. Status 0xB0 and the
             // number 7 match the channel 0 and source 7 set just above.
             const unsigned char bytes[4] = {0xB0, 7, 100, 0};
             s.ProcessMIDIEvent(0, bytes);
         }},
        {"MIDI controller again",
         [&](Instance& i) {
             const unsigned char bytes[4] = {0xB0, 7, 20, 0};
             i.shell->ProcessMIDIEvent(0, bytes);
         }},
        {"state load",
         [&](Instance& i) {
             // Each instance loads from a copy of its own, so whatever a load does to its item
             // cannot reach the other instance or the later preset step.
             ZXmlItem copy;
             copy.CopyFrom(state);
             ZStoreArchive load(ZStoreArchive::Load, &copy);
             i.shell->Store(load);
         }},
        {"host after the load", [&](Instance& i) { i.shell->SetParameter(gain3, 0.1, false); }},
        {"preset",
         [&](Instance& i) {
             // The same settings again, by the preset's path. The step before left gain3 at 0.1
             // while the stored value is 0.45, so there is a difference to bring back.
             ZXmlItem copy;
             copy.CopyFrom(state);
             i.shell->LoadPreset(copy, nullptr);
         }},
        {"nothing at the end", [](Instance&) {}},
    };

    // A block longer than the sub-block limit ramps; two blocks after every step.
    const int32_t n = 700;
    std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
    // A fixed seed, carried on from block to block, makes a failing block number repeatable.
    uint32_t seed = 12345;
    int32_t blocks = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.writer);
        // Both instances are written before either one processes, so the change falls on the same
        // block boundary in both.
        step.write(polled);
        step.write(marked);
        for (int k = 0; k < 2; ++k, ++blocks) {
            for (int32_t j = 0; j < n; ++j) {
                // The generator wraps modulo 2^32. Its upper 24 bits, less 2^23, over 2^24 give
                // noise from -0.5 to just below 0.5, and such integers fit a float exactly.
                seed = seed * 1664525u + 1013904223u;
                left[size_t(j)] = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 24);
                // The phase runs on across blocks: block 1 starts at sample 700, not at zero
                // again.
                right[size_t(j)] = std::sin(0.01f * float(blocks * n + j));
            }
            std::vector<float> a, b;
            polled.Block(left, right, a);
            marked.Block(left, right, b);
            // Checked first, because memcmp reads a.size() floats from both vectors.
            ASSERT_EQ(a.size(), b.size());
            // Bits are compared, not values: there is no tolerance, and even 0.0 against -0.0
            // would fail.
            ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "block " << blocks;
            bool anyDifferent = false;
            for (size_t j = 0; j < a.size() / 2; ++j)
                anyDifferent = anyDifferent || a[j] != left[j];
            // Equal outputs would prove little if both instances merely copied their input. Blocks
            // 0 to 2 are exempt: the two before any write and the first one after the host's gain
            // change.
            if (blocks > 2) EXPECT_TRUE(anyDifferent) << "the equalizer passes the input through";
        }
    }
    // The ramps really ran: both saw the same final band gain.
    EXPECT_EQ(polled.shell->GetParameter(gain3), marked.shell->GetParameter(gain3));
}

// Nothing written: a block reads no interpolated value of a marking adapter at all.
TEST_F(ChangeRoad, UnchangedParametersAreNotRead) {
    Instance marked(false);
    ASSERT_NE(marked.shell, nullptr);
    std::vector<float> left(700, 0.25f), right(700, -0.25f), out;
    marked.Block(left, right, out); // takes the values as they are
    marked.Block(left, right, out);
    // A copy, since the blocks that follow may change the shell's records.
    const std::vector<ZAudioPlugin::InterpolationRecord> before = marked.shell->GetInterpolationRecords();
    // A value changed behind the marks' back is not seen...
    marked.Engine().GetBand(3).y = 12;
    marked.Block(left, right, out);
    const auto& after = marked.shell->GetInterpolationRecords();
    ASSERT_EQ(before.size(), after.size());
    const int32_t gain4 = 27;
    // Host parameter 27 is the gain of the band written above. Its record must be exactly as
    // before, although the band's y is now 12.
    EXPECT_EQ(after[size_t(gain4)].current, before[size_t(gain4)].current);
    // ...and a marked one is, and ramps.
    marked.Engine().MarkBandChanged(3);
    marked.Block(left, right, out);
    // A gain from -24 to 24 maps to 0 to 1, so 12 becomes 36 / 48 = 0.75. The record must have
    // arrived there by the end of this one block.
    EXPECT_DOUBLE_EQ(marked.shell->GetInterpolationRecords()[size_t(gain4)].current, (12.0 + 24) / 48);
}

} // namespace
