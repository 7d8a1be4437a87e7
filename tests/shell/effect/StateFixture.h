#pragma once
// Shells for the whole-state tests: the shell or the maker's class around a test effect with one
// real "Gain" description, helpers to read its value, to wait for the deferred state work, and to
// compare stored documents by their names and values.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "tests/shell/effect/ShellFixture.h"

namespace statetest {

inline std::string Text(const ZString& s) {
    const ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

// A shell of type P around a test effect with a "Gain" description, prepared for stereo blocks.
template <class P>
struct Rig {
    explicit Rig(int32_t channelsPerBus = 2) {
        shelltest::UseFreshDataFolder();
        shelltest::EffectSetup setup;
        setup.outputGain = true;
        shelltest::NextEffect = setup;
        plugin.Initialize("Vandrel", "Orvanel", &shelltest::TestInterface, 600, 580);
        effect = static_cast<shelltest::TestEffect*>(plugin.effect);
        plugin.SetSampleRate(44100);
        plugin.hostInputChannelsPerBus = plugin.hostOutputChannelsPerBus = plugin.hostChannelsPerBus =
            channelsPerBus;
        plugin.InitProcessing();
        for (int c = 0; c < 2; ++c) {
            in[c].assign(64, 0.25f);
            out[c].assign(64, 0.0f);
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }

    double Gain() const { return effect->description.parameters[0].v.real.value; }
    void SetGain(double g) { effect->description.parameters[0].v.real.value = g; }

    // One 64-sample block; true when the effect saw it (the output is not silent).
    bool Block() {
        for (int c = 0; c < 2; ++c)
            in[c].assign(64, 0.25f);
        plugin.ProcessBlock(inputs, outputs, 64, true);
        return out[0][10] != 0.0f;
    }

    void Save(ZXmlItem& root) {
        root.SetName("settings");
        ZStoreArchive archive(ZStoreArchive::Save, &root);
        plugin.Store(archive);
    }
    void Load(ZXmlItem& root) {
        ZStoreArchive archive(ZStoreArchive::Load, &root);
        plugin.Store(archive);
    }

    P plugin;
    shelltest::TestEffect* effect = nullptr;
    std::vector<float> in[2], out[2];
    float* inputs[128] = {};
    float* outputs[128] = {};
};

// Waits until the deferred work has completed more than `before` performances; false after a
// generous minute (a loaded machine may hold the worker up for seconds).
inline bool WaitForDeferred(ZShellDeferredWork& work, int64_t before) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (work.GetCompletedCount() <= before || work.GetPendingKinds() != 0) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Every attribute and sub-item of a document as "path@name" -> value (sub-items by name and
// position among their namesakes), so that documents compare by names and values.
inline void Flatten(const ZXmlItem& item, const std::string& path, std::map<std::string, std::string>& out) {
    const ZAttributeList& attributes = item.GetAttributes();
    for (int32_t i = 0; i < attributes.GetCount(); ++i)
        out[path + "@" + Text(attributes[i]->name)] = Text(attributes[i]->value);
    std::map<std::string, int> seen;
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        const ZXmlItem* sub = item.GetSubItemAt(i);
        const std::string name = Text(sub->Name());
        const std::string p = path + "/" + name + "#" + std::to_string(seen[name]++);
        out[p] = Text(sub->Text());
        Flatten(*sub, p, out);
    }
}

inline std::map<std::string, std::string> Flat(const ZXmlItem& item) {
    std::map<std::string, std::string> out;
    Flatten(item, "", out);
    return out;
}

} // namespace statetest
