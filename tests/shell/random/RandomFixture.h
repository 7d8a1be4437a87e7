#pragma once
// A shell around a pass-through effect with four real parameters "A" to "D" (0..1), initialised
// through the real effect host with its data folder in a fresh temporary folder; a presets file
// written through the preset engine from real whole states; and helpers to see which locks another
// thread finds taken.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/ZBuffer.h"
#include "core/ZLock.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "plugin/ZPlugin.h"
#include "presets/ZPresetDocument.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

namespace randomtest {

inline std::string Utf8(const ZString& s) {
    const ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

// The compact XML text of an item.
inline std::string Xml(const ZXmlItem& item) {
    ZMemoryStream stream;
    item.WriteToStream(stream, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
}

class RandomEffect : public ZAudioEffectPlugin {
public:
    RandomEffect() {
        description.parameters.resize(4);
        const char* names[4] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i)
            description.parameters[i].SetFloat(names[i], names[i], "", 0, 1, 0.5);
    }
    double Value(int i) const { return description.parameters[i].v.real.value; }
    void SetValue(int i, double v) { description.parameters[i].v.real.value = v; }

    int32_t SetFormat(int32_t, double) override {
        ++formatCalls;
        return 0;
    }
    void RandomizePresetParameters() override {
        ++presetParameterCalls;
        if (probe) probe();
    }
    void RandomizeParameterGroups() override { ++groupCalls; }
    void Process(void*, float** inputs, float** outputs, int32_t count) override {
        for (int c = 0; c < 2; ++c)
            if (inputs[c] && outputs[c])
                for (int32_t i = 0; i < count; ++i)
                    outputs[c][i] = inputs[c][i];
    }

    int32_t formatCalls = 0;
    int32_t presetParameterCalls = 0;
    int32_t groupCalls = 0;
    std::function<void()> probe;
};

inline intptr_t RandomInterface(intptr_t handle, int32_t message, ZServiceParams* params) {
    if (handle == 0) {
        if (message != 0) return 0;
        return (new RandomEffect())->HandleMessage(0, params);
    }
    return reinterpret_cast<ZPlugin*>(handle)->HandleMessage(message, params);
}

// A shell that keeps what its preset load hook was given.
class RandomShell : public ZAudioEffectPluginToAudioPluginAdapter {
public:
    ~RandomShell() override { deferredWork.Shutdown(); }
    bool LoadPreset(ZXmlItem& item, ZControl* context) override {
        ++loads;
        loaded = Xml(item);
        marks = 0;
        for (int32_t i = 0; i < item.GetAttributeCount(); ++i)
            if (Utf8(item.GetAttributes()[i]->name).rfind("Mark", 0) == 0) ++marks;
        if (loadProbe) loadProbe();
        return ZAudioEffectPluginToAudioPluginAdapter::LoadPreset(item, context);
    }
    int32_t loads = 0;
    int32_t marks = 0; // "Mark..." attributes of the last loaded state
    std::string loaded;
    std::function<void()> loadProbe;
};

// Whether another thread finds the lock taken.
inline bool HeldElsewhere(ZLock& lock) {
    int32_t result = 0;
    std::thread t([&] {
        result = lock.Lock(0);
        if (result == 0) lock.Unlock();
    });
    t.join();
    return result != 0;
}

struct Rig {
    Rig() {
        static int serial = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("vandrel-random-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        shell.Initialize("Vandrel", "Orvanel", &RandomInterface, 600, 580);
        effect = static_cast<RandomEffect*>(shell.effect);
        shell.SetSampleRate(44100);
        shell.hostInputChannelsPerBus = shell.hostOutputChannelsPerBus = shell.hostChannelsPerBus = 2;
        shell.InitProcessing();
        for (int c = 0; c < 2; ++c) {
            in[c].assign(64, 0.25f);
            out[c].assign(64, 0.0f);
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
    }
    ~Rig() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    int32_t Index(const char* id) { return shell.FindParameterByID(ZString(id)); }

    // One 64-sample block; true when the effect ran (the output is not silent).
    bool Block() {
        for (int c = 0; c < 2; ++c) {
            in[c].assign(64, 0.25f);
            out[c].assign(64, 0.0f);
        }
        shell.ProcessBlock(inputs, outputs, 64, true);
        return out[0][10] != 0.0f;
    }

    // The whole state as text.
    std::string State() {
        ZXmlItem item;
        item.SetName(ZString("settings"));
        shell.StoreSettings(item, true);
        return Xml(item);
    }

    ZString PresetsPath() { return shell.presetManager.GetPresetsFileName(); }

    // Writes the plug-in's presets file through the preset engine: count whole states, preset i
    // with "A" = (i + 1) / 100 and an attribute "Mark<i>", inside a top-level folder of that name
    // (none for an empty name), compressed as the engine stores them.
    void WritePresets(const char* folderName, int32_t count) {
        ZPresetFile file(PresetsPath(), shell.presetManager.GetRootName());
        ZXmlItem& root = file.GetRoot();
        ZXmlItem* parent = &root;
        if (folderName && *folderName) {
            parent = root.AddSubItem(ZString("Directory"));
            parent->SetAttribute(ZString("Name"), folderName);
        }
        const double kept = effect->Value(0);
        for (int32_t i = 0; i < count; ++i) {
            effect->SetValue(0, PresetValue(i));
            ZXmlItem* preset = parent->AddSubItem(ZString("preset"));
            shell.StoreSettings(*preset, true);
            preset->SetAttribute(ZString("name"), ZString::FromInt64(i));
            preset->SetAttribute(ZString("Mark") + ZString::FromInt64(i), "1");
        }
        effect->SetValue(0, kept);
        file.Save(true);
    }
    static double PresetValue(int32_t i) { return double(i + 1) / 100.0; }

    std::filesystem::path folder;
    RandomShell shell;
    RandomEffect* effect = nullptr;
    std::vector<float> in[2], out[2];
    float* inputs[128] = {};
    float* outputs[128] = {};
};

// The shared generator's next state.
inline uint32_t StepFrom(uint32_t state) {
    return state * 214013u + 2531011u;
}

} // namespace randomtest
