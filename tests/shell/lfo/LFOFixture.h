#pragma once
// A modulator owned by a small plug-in with plain parameters, and the window hook that tests
// answer in place of the editor.

#include <cmath>
#include <string>
#include <vector>

#include "shell/effect/ZLFO.h"
#include "tests/shell/targets/TargetTestPlugin.h"

namespace lfotest {

using targettest::Parse;
using targettest::TestParameter;
using targettest::TestPlugin;
using targettest::Written;

// Answers the commands' questions as the test sets them.
struct TestHooks : ZModulatorUIHooks {
    int32_t SelectParameter(ZAudioPlugin&, int32_t start) override {
        starts.push_back(start);
        return selection;
    }
    bool PromptPresetName(ZXmlItem& item, int32_t) override {
        if (!acceptName) return false;
        item.SetAttribute(ZString("name"), ZString("Mine"));
        return true;
    }
    bool IsShiftDown() override { return shift; }
    void RefreshModulatorEditor(ZLFO&) override { ++refreshes; }
    void UpdateModulatorButtons(ZAudioPlugin&) override { ++buttonUpdates; }

    int32_t selection = -1;
    std::vector<int32_t> starts;
    bool acceptName = true;
    bool shift = false;
    int32_t refreshes = 0;
    int32_t buttonUpdates = 0;
};

// Installs the hooks for the life of a test.
struct HookScope {
    explicit HookScope(TestHooks& h) { ZModulatorUI = &h; }
    ~HookScope() { ZModulatorUI = nullptr; }
};

// A plug-in with parameters "A" .. "F" (values 0.1 .. 0.6) and a modulator owned by it, prepared
// at the given rate.
struct Rig {
    explicit Rig(double rate = 44100, bool prepare = true) {
        const char* names[] = {"A", "B", "C", "D", "E", "F"};
        for (int i = 0; i < 6; ++i)
            plugin.AddParameter(names[i], 0.1 * (i + 1));
        lfo.owner = &plugin;
        if (prepare) lfo.SetSampleRate(rate);
    }
    // Binds row r (added when needed) to parameter index p.
    ZLFO::Row& Target(int32_t r, int32_t p) {
        while (lfo.rows.GetCount() <= r) {
            auto* row = new ZLFO::Row;
            lfo.Add(row);
        }
        ZLFO::Row& row = *lfo.rows[r];
        row.Bind(p, plugin);
        row.parameterEnabled = true;
        return row;
    }
    // n samples of silence (or the given channel buffers) through the modulator.
    void Run(int32_t n, float** inputs = nullptr, int32_t channels = 2, ZTimeInfo time = ZTimeInfo()) {
        static float zeros[4096] = {};
        float* none[16] = {zeros, zeros, zeros, zeros, zeros, zeros, zeros, zeros,
                           zeros, zeros, zeros, zeros, zeros, zeros, zeros, zeros};
        lfo.Process(time, inputs ? inputs : none, n, channels);
    }

    TestPlugin plugin;
    ZLFO lfo;
};

} // namespace lfotest
