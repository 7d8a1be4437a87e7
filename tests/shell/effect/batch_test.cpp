// The "SetAGC" button and the batch over the whole-plug-in presets, through the shell: the real
// gain compensation measures an effect that halves its input while the injected wait plays audio,
// and every preset is written back with its output gain raised by 6 dB.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/ZArray.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZProgressWindow.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "presets/ZPresetDocument.h"
#include "tests/shell/effect/ShellFixture.h"

namespace {

using Shell = ZAudioEffectPluginToAudioPluginAdapter;

std::string Text(const ZString& s) {
    const ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

// A shell around an effect that halves its input and has an output gain of -24..24 dB.
struct AgcRig {
    // The order matters: the effect's setup is placed in NextEffect before Initialize,
    // shell.effect is read only afterwards, and the sample rate and channel counts are set before
    // InitProcessing. The buffer pointers are taken after the vectors have their final size of 512
    // samples, so they stay valid as long as nothing resizes them.
    AgcRig() {
        shelltest::UseFreshDataFolder();
        shelltest::EffectSetup setup;
        setup.kind = shelltest::Kind::Halve;
        setup.outputGain = true;
        shelltest::NextEffect = setup;
        shell.Initialize("Vandrel", "Orvanel", &shelltest::TestInterface, 600, 580);
        effect = static_cast<shelltest::TestEffect*>(shell.effect);
        shell.SetSampleRate(44100);
        shell.hostInputChannelsPerBus = shell.hostOutputChannelsPerBus = shell.hostChannelsPerBus = 2;
        shell.InitProcessing();
        for (int c = 0; c < 2; ++c) {
            in[c].assign(512, 0.0f);
            out[c].assign(512, 0.0f);
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
    // Reads the live value of parameter 0, the output gain in dB, straight from the effect's
    // description.
    double Gain() const { return effect->description.parameters[0].v.real.value; }

    // The host plays a 1 kHz tone through the plug-in.
    void Play(double seconds) {
        // Only whole blocks are played and the remainder is dropped. A wait of 100 ms is 4410 /
        // 512 = 8.6, so 8 blocks; a wait of 5000 ms gives 430. Anything shorter than one block
        // plays nothing.
        const int32_t blocks = int32_t(seconds * 44100.0 / 512.0);
        for (int32_t b = 0; b < blocks; ++b) {
            for (int c = 0; c < 2; ++c)
                for (int32_t i = 0; i < 512; ++i)
                    in[c][size_t(i)] =
                        float(0.25 * std::sin(2.0 * M_PI * 1000.0 * double(phase + i) / 44100.0));
            // The phase runs on across blocks and calls, so the tone has no jump where one wait
            // ends and the next begins.
            phase += 512;
            shell.ProcessBlock(inputs, outputs, 512, true);
        }
    }

    // The parent folder is created first, because opening the stream does not create it. The
    // stream is a temporary that closes at the end of its statement, so the whole text is in the
    // file on return.
    void WritePresets(const std::string& xml) {
        const std::string path = Text(shell.presetManager.GetPresetsFileName());
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << xml;
    }
    // Binary mode, as in WritePresets, lets a test compare the file byte for byte.
    std::string ReadBytes() {
        std::ifstream f(Text(shell.presetManager.GetPresetsFileName()), std::ios::binary);
        std::stringstream bytes;
        bytes << f.rdbuf();
        return bytes.str();
    }

    Shell shell;
    // Points at the shell's own effect, so it is usable only as long as the shell keeps that
    // effect.
    shelltest::TestEffect* effect = nullptr;
    int64_t phase = 0;
    std::vector<float> in[2], out[2];
    // Only the first two entries are set, matching the two channels of the rig; the others stay
    // null.
    float* inputs[128] = {};
    float* outputs[128] = {};
};

// The waits: recorded, and while the batch waits the host plays audio.
AgcRig* Playing = nullptr;
std::vector<int32_t> Waits;
// Counts waits from 1. The wait is logged before the comparison, so the size is at least 1 and the
// value -1 never matches.
int32_t CancelAtWait = -1;
// Takes the place of the shell's sleep: it returns once the audio has been processed, not after ms
// of real time. The cancel comes after the audio, so the cancelled wait has still delivered its
// full signal to the measurement.
void PlayWhileWaiting(int32_t ms) {
    Waits.push_back(ms);
    if (Playing) Playing->Play(double(ms) / 1000.0);
    if (int32_t(Waits.size()) == CancelAtWait) ZDialogScript::GetActiveProgressWindow()->Cancel();
}

// Holds (or lets go of) the modifiers and the left button of a key state, as the user would.
void HoldKeys(uint8_t keys, bool down) {
    // Pairs each modifier bit of the key state with the virtual key that produces it; the left
    // button is not a key and is sent separately as mouse button 0.
    const std::pair<uint8_t, int> modifiers[] = {
        {ZControl::Ctrl, VK_CONTROL}, {ZControl::Alt, VK_MENU}, {ZControl::Shift, VK_SHIFT}};
    for (const auto& [bit, key] : modifiers)
        if (keys & bit) Win32InputKey(key, down);
    if (keys & ZControl::LeftButton) Win32InputMouseButton(0, down);
}

class ShellBatch : public ::testing::Test {
protected:
    // The rig is a member, so it is already built here. The globals outlive each test and are
    // reset before use; AgcSteps and AgcAtWait are not among them and are handled by the tests
    // that use them.
    void SetUp() override {
        ZDialogScript::Reset();
        Waits.clear();
        CancelAtWait = -1;
        rig.shell.gainCorrectionSleep = &PlayWhileWaiting;
        Playing = &rig;
    }
    // Runs before the rig is destroyed, so events still queued are executed while the shell
    // exists. Playing is cleared first, so a wait from here on would play nothing.
    void TearDown() override {
        Playing = nullptr;
        ZSetMouseKeysStateHook(nullptr);
        ZDialogScript::Reset();
        ZGlobalEventProcessor.ExecuteEvents();
    }

    // The presets in order, each in plain form, with the file's root.
    std::vector<ZXmlItem> ReadPresets(ZXmlItem& root) {
        // The root belongs to the caller because the collected list points into it; the returned
        // items are separate, filled from those entries.
        ZLoadPresetsFile(rig.shell.presetManager.GetPresetsFileName(), root, "Vandrelpresets");
        ZArray<ZXmlItem*> list;
        ZCollectPresetItems(root, list);
        std::vector<ZXmlItem> plain(size_t(list.GetCount()));
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            EXPECT_EQ(Text(list[i]->GetAttribute("compressed", "")), "1") << i;
            ZPresetManagerBase::GetPresetContent(*list[i], plain[size_t(i)]);
        }
        return plain;
    }

    AgcRig rig;
};

// Expects a preset in plain form, as GetPresetContent leaves it, since the gain is read as an
// attribute.
double StoredGain(ZXmlItem& preset) {
    return ZString::ToDouble(preset.GetAttribute("parameterGain", "nan"));
}

constexpr double SixDecibels = 6.020599913279624; // 20 log10 2

} // namespace

// Goes through key combinations to show that two modifiers are not enough and that a held left
// button does not prevent the batch. The length of the waits tells the two paths apart: one wait
// of 5000 ms for the single preset, or forty of 100 ms.
TEST_F(ShellBatch, OnlyCtrlAltAndShiftTogetherRunTheBatch) {
    rig.WritePresets("<Vandrelpresets><preset name=\"A\" parameterGain=\"0\"/></Vandrelpresets>");
    // The button reads the keys from the window system of the editor's root.
    Win32ResetInput();
    ZWindows root(nullptr, nullptr, nullptr);
    const struct {
        uint8_t keys;
        bool batch;
    } clicks[] = {
        {0, false},
        {ZControl::Ctrl | ZControl::Shift, false},
        {ZControl::Ctrl | ZControl::Alt, false},
        {ZControl::Alt | ZControl::Shift, false},
        {ZControl::Ctrl | ZControl::Alt | ZControl::Shift, true},
        {ZControl::Ctrl | ZControl::Alt | ZControl::Shift | ZControl::LeftButton, true},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(int(click.keys));
        Waits.clear();
        // A batch leaves this flag on, so it is cleared before each click to keep the rows
        // independent.
        rig.shell.gainCompensationRequested = false;
        HoldKeys(click.keys, true);
        // Confirms that the simulated input really reaches the key state, otherwise a wrong path
        // could not be blamed on the button.
        ASSERT_EQ(ZControl::GetMouseKeysState(), click.keys);
        rig.shell.OnSetAGC(nullptr);
        HoldKeys(click.keys, false);
        if (click.batch) {
            EXPECT_EQ(Waits, std::vector<int32_t>{5000});
            EXPECT_TRUE(rig.shell.gainCompensationRequested);
        } else {
            // The ordinary Set: forty waits of 100 ms, then the switch goes off again.
            EXPECT_EQ(Waits, std::vector<int32_t>(40, 100));
            EXPECT_FALSE(rig.shell.gainCompensationRequested);
        }
    }
}

TEST_F(ShellBatch, OrdinarySetCorrectsTheCurrentSettings) {
    const double before = rig.Gain();
    rig.shell.ComputeOptimalOutputGain();
    // Compares the difference, so the test does not depend on the gain the effect starts with. The
    // tolerance allows for a measured result instead of an exact one.
    EXPECT_NEAR(rig.Gain() - before, SixDecibels, 0.05);
    EXPECT_FALSE(rig.shell.gainCompensationRequested);
    EXPECT_FALSE(rig.shell.gainCompensationRunning);
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());
}

// The directory sits between A and B in the file, yet the expected order is A, B, C: presets at
// the top level come before those in a directory. The different starting gains show that the
// correction is added to each preset's own value, for example -10 + 6.02 = -3.98 for A.
TEST_F(ShellBatch, EveryPresetIsMeasuredCorrectedAndWrittenBack) {
    rig.WritePresets("<Vandrelpresets><preset name=\"A\" parameterGain=\"-10\"/><Directory Name=\"F\">"
                     "<preset name=\"C\" ExchangeIndex=\"4\" parameterGain=\"5\"/></Directory>"
                     "<preset name=\"B\" parameterGain=\"0\"/></Vandrelpresets>");
    std::vector<int32_t> progress;
    ZDialogScript::SetProgressObserver([&](ZProgressWindow& w) { progress.push_back(w.GetProgress()); });
    // A preset window holding the file sees every save.
    auto document = ZPresetDocument::Open(rig.shell.presetManager.GetPresetsFileName(), "Vandrelpresets");
    struct Saves : ZEventTarget {
        void OnChange(ZOnNotifyParams*) { ++count; }
        int32_t count = 0;
    } saves;
    document->changeEvent.AddHandler(&saves, &Saves::OnChange);

    EXPECT_EQ(rig.shell.ProcessAllPresets(), 3);
    // Gives up this test's hold on the document while the handler object still exists; saves is
    // declared later and would otherwise be destroyed first.
    document.reset();
    EXPECT_EQ(saves.count, 3);
    EXPECT_EQ(progress, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Waits, (std::vector<int32_t>{5000, 5000, 5000}));
    EXPECT_EQ(rig.shell.gainCorrection.duration, 3.0);
    EXPECT_TRUE(rig.shell.gainCompensationRequested); // left on
    EXPECT_EQ(rig.shell.presetManager.currentPresetIndex, 2);
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());

    ZXmlItem root;
    std::vector<ZXmlItem> presets = ReadPresets(root);
    ASSERT_EQ(presets.size(), 3u);
    const struct {
        const char* name;
        const char* exchangeIndex;
        double gain;
    } expected[] = {{"A", "", -10.0 + SixDecibels}, {"B", "", SixDecibels}, {"C", "4", 5.0 + SixDecibels}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(presets[i].GetAttribute("name", "")), expected[i].name);
        EXPECT_EQ(Text(presets[i].GetAttribute("ExchangeIndex", "")), expected[i].exchangeIndex);
        EXPECT_NEAR(StoredGain(presets[i]), expected[i].gain, 0.05);
        EXPECT_NE(presets[i].FindSubItem("LFOs"), nullptr); // the whole plug-in
    }
    // The directory is still the second entry of the root, so writing back did not reorder the
    // file.
    EXPECT_EQ(Text(root.GetSubItemAt(1)->GetAttribute("Name", "")), "F");
    EXPECT_NEAR(rig.Gain(), 5.0 + SixDecibels, 0.05); // the last processed preset stays loaded
}

TEST_F(ShellBatch, CancelDuringPresetTwoWritesItAndStops) {
    rig.WritePresets("<Vandrelpresets><preset name=\"A\" parameterGain=\"0\"/><preset name=\"B\" "
                     "parameterGain=\"0\"/><preset name=\"C\" parameterGain=\"0\"/><preset name=\"D\" "
                     "parameterGain=\"-3\"/></Vandrelpresets>");
    // The third wait belongs to preset C, index 2 counted from zero. C is still corrected and
    // written, which is why the batch returns 3, while D keeps its -3 dB.
    CancelAtWait = 3;
    EXPECT_EQ(rig.shell.ProcessAllPresets(), 3);
    auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
    EXPECT_EQ(Text(shown[0].message), "Processing has been cancelled.");

    ZXmlItem root;
    ZLoadPresetsFile(rig.shell.presetManager.GetPresetsFileName(), root, "Vandrelpresets");
    ZXmlItem third, fourth;
    ZPresetManagerBase::GetPresetContent(*root.GetSubItemAt(2), third);
    ZPresetManagerBase::GetPresetContent(*root.GetSubItemAt(3), fourth);
    EXPECT_NEAR(StoredGain(third), SixDecibels, 0.05);
    EXPECT_EQ(StoredGain(fourth), -3.0);
    // A processed preset would be stored with the whole plug-in's settings, so a count of two
    // shows that D was not rewritten.
    EXPECT_EQ(fourth.GetAttributes().GetCount(), 2); // untouched: name and gain only
}

// Covers two failures that must leave the disk alone: a missing file is not created and raises no
// dialog, while a file that cannot be parsed keeps its exact bytes and raises one error box.
// Neither reaches a wait.
TEST_F(ShellBatch, EmptyOrUnreadableFileWritesNothing) {
    EXPECT_EQ(rig.shell.ProcessAllPresets(), 0);
    EXPECT_FALSE(std::filesystem::exists(Text(rig.shell.presetManager.GetPresetsFileName())));
    EXPECT_TRUE(Waits.empty());
    EXPECT_TRUE(ZDialogScript::TakeShown().empty());

    rig.WritePresets("<Vandrelpresets><preset name=");
    const std::string broken = rig.ReadBytes();
    EXPECT_EQ(rig.shell.ProcessAllPresets(), 0);
    EXPECT_EQ(rig.ReadBytes(), broken);
    EXPECT_TRUE(Waits.empty());
    auto shown = ZDialogScript::TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ZDialogScript::ErrorBox);
}

// What the ordinary "Set" looks like at each of its waits, and what a wait may do to it.
struct AgcStep {
    int32_t cursor = 0;
    bool requested = false, running = false;
    // Kept for comparing addresses only; the window is gone once the run ends, so it must not be
    // dereferenced later.
    ZProgressWindow* window = nullptr;
};
std::vector<AgcStep> AgcSteps;
std::function<void(int32_t)> AgcAtWait;
// Records the state after the audio but before AgcAtWait runs, so a step never shows the effects
// of its own second click or exception. A cursor of -2 means there was no live root. Playing must
// be set, because it is dereferenced here without a check.
void ObserveAgcWait(int32_t ms) {
    PlayWhileWaiting(ms);
    ZWindows* root = ZWindows::GetLiveRoot();
    AgcSteps.push_back({root ? root->GetCursorOverride() : -2, Playing->shell.gainCompensationRequested,
                        Playing->shell.gainCompensationRunning, ZDialogScript::GetActiveProgressWindow()});
    if (AgcAtWait) AgcAtWait(int32_t(AgcSteps.size()));
}

// Checks that the run cleans up the same way after a normal end, a second click and an exception.
// The second click at wait 20 leaves the count at 20, so neither the inner nor the outer call
// waits again, and the gain rises by 6 dB once, not twice. The exception at wait 5 leaves the gain
// unchanged and does not escape the call.
TEST_F(ShellBatch, OrdinarySetShowsItsWindowUnderTheWaitPointerAndCleansUp) {
    Win32ResetInput();
    ZWindows root(nullptr, nullptr, nullptr);
    const struct {
        const char* name;
        int32_t atWait; // what happens at this wait (0: nothing)
        bool secondClick, throws;
        size_t waits;
        double corrected; // dB added to the output gain
    } cases[] = {
        {"plain run", 0, false, false, 40, SixDecibels},
        {"second click at step 20", 20, true, false, 20, SixDecibels},
        {"a step throws", 5, false, true, 5, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh effect each time: a corrected one would measure no gain at all.
        AgcRig fresh;
        fresh.shell.gainCorrectionSleep = &ObserveAgcWait;
        Playing = &fresh;
        AgcSteps.clear();
        AgcAtWait = [&](int32_t wait) {
            if (wait != c.atWait) return;
            if (c.secondClick) {
                // Twenty waits of 8 blocks are only about 1.9 seconds of tone; this adds 258
                // blocks, about 3 seconds, before the run is answered.
                fresh.Play(3.0); // the compensation has settled by now
                fresh.shell.ComputeOptimalOutputGain();
            }
            if (c.throws) ZThrow(ZString("Broken step."));
        };
        root.SetCursorOverride(-1);
        const double before = fresh.Gain();
        fresh.shell.ComputeOptimalOutputGain();
        // Must stop the test on a mismatch, since front() below needs at least one recorded step.
        ASSERT_EQ(AgcSteps.size(), c.waits);
        ZProgressWindow* window = AgcSteps.front().window;
        for (const AgcStep& step : AgcSteps) {
            EXPECT_EQ(step.cursor, 1);
            EXPECT_TRUE(step.requested);
            EXPECT_TRUE(step.running);
            EXPECT_EQ(step.window, window);
        }
        EXPECT_NEAR(fresh.Gain() - before, c.corrected, 0.05) << "applied once";
        EXPECT_EQ(root.GetCursorOverride(), -1);
        EXPECT_FALSE(fresh.shell.gainCompensationRequested);
        EXPECT_FALSE(fresh.shell.gainCompensationRunning);
        EXPECT_FALSE(fresh.shell.agcRunAnswered);
        EXPECT_EQ(ZDialogScript::GetActiveProgressWindow(), nullptr) << "the window is gone";
    }
    // The callback refers to loop variables that no longer exist, and Playing still points at the
    // last fresh rig, so both are replaced before anything can use them.
    AgcAtWait = nullptr;
    Playing = &rig;
}

TEST_F(ShellBatch, OrdinarySetWindowRangeAndOwner) {
    rig.shell.gainCorrectionSleep = &ObserveAgcWait;
    AgcSteps.clear();
    auto* editor = new ZControl(nullptr, ZString("Editor"));
    rig.shell.agcWindowOwner = editor;
    struct Seen {
        double maximum = 0;
        // Starts as the opposite of the expected value, so the check also fails if the callback
        // never ran.
        bool cancel = true;
        std::string info, caption;
    } seen;
    AgcAtWait = [&](int32_t wait) {
        // The window exists only during the run, so its values are copied out at the first wait
        // and checked afterwards.
        if (wait != 1) return;
        ZProgressWindow* w = ZDialogScript::GetActiveProgressWindow();
        seen = {w->GetMaximum(), w->HasCancelButton(), Text(w->GetInfo()), Text(w->GetCaption())};
    };
    rig.shell.ComputeOptimalOutputGain();
    // The maximum equals the number of waits, one progress unit for each.
    EXPECT_EQ(seen.maximum, 40.0);
    EXPECT_FALSE(seen.cancel);
    EXPECT_EQ(seen.info, "Computing optimal output gain using AGC");
    EXPECT_EQ(seen.caption, "Wait please...");
    // An editor that was closed meanwhile is never touched.
    delete editor;
    AgcSteps.clear();
    rig.shell.ComputeOptimalOutputGain();
    EXPECT_EQ(AgcSteps.size(), 40u);
    rig.shell.agcWindowOwner = nullptr;
    AgcAtWait = nullptr;
}

// The button calls the measurement through the plug-in base: the shell's run answers there, and
// a plug-in without the shell's window applies the compensation's correction at once.
TEST_F(ShellBatch, TheMeasurementIsCalledThroughThePluginBase) {
    // Calling through a base reference shows that the shell's version is reached by virtual
    // dispatch; a non-virtual method would run the base's version and log no waits.
    ZAudioPlugin& plugin = rig.shell;
    plugin.ComputeOptimalOutputGain();
    EXPECT_EQ(Waits, std::vector<int32_t>(40, 100)) << "the shell's measuring run";

    // Overrides only the method that receives the correction, so ComputeOptimalOutputGain is the
    // base's own. Returning true reports the gain as applied.
    struct Bare : ZAudioPlugin {
        bool ApplyGainCorrection(const double& gain) override {
            applied.push_back(gain);
            return true;
        }
        std::vector<double> applied;
    } bare;
    Waits.clear();
    static_cast<ZAudioPlugin&>(bare).ComputeOptimalOutputGain();
    ASSERT_EQ(bare.applied.size(), 1u);
    // Exact equality is intended: the base hands over the compensation's current gain without
    // changing it.
    EXPECT_EQ(bare.applied[0], bare.gainCompensation.GetGain());
    EXPECT_TRUE(Waits.empty()) << "no measuring run, no window";
    EXPECT_FALSE(bare.gainCompensationRequested);
}
