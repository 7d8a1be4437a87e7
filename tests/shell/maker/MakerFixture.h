#pragma once
// The product's class around a test effect with a real "Gain" description, in a fresh data
// folder that a test may fill before the instance starts; the product's files and a state made
// with a given gain.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/shell/effect/StateFixture.h"

namespace makertest {

namespace fs = std::filesystem;

inline fs::path DataHome() {
    return fs::path(getenv("XDG_DATA_HOME"));
}
// The maker's folder and the product's data folder.
inline fs::path MakerFolder() {
    return DataHome() / "Orvanel";
}
inline fs::path ProductFolder() {
    return MakerFolder() / "Vandrel";
}

// An owned copy of the path as a framework text.
inline ZString Path(const fs::path& path) {
    const std::u16string units = path.u16string();
    return ZString(units.c_str());
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}
inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Maker {
    // prepare runs in the fresh data folder before the instance is made and initialised.
    explicit Maker(const std::function<void()>& prepare = {}) {
        shelltest::UseFreshDataFolder();
        if (prepare) prepare();
        shelltest::EffectSetup setup;
        setup.outputGain = true;
        shelltest::NextEffect = setup;
        plugin = std::make_unique<ZOrvanelAudioEffectPlugin>();
        plugin->Initialize("Vandrel", "Orvanel", &shelltest::TestInterface, 600, 580);
        effect = static_cast<shelltest::TestEffect*>(plugin->effect);
        plugin->SetSampleRate(44100);
        plugin->hostInputChannelsPerBus = plugin->hostOutputChannelsPerBus = plugin->hostChannelsPerBus = 2;
        plugin->InitProcessing();
    }
    double Gain() const { return effect->description.parameters[0].v.real.value; }
    void SetGain(double g) { effect->description.parameters[0].v.real.value = g; }
    void Save(ZXmlItem& root) {
        root.SetName("settings");
        ZStoreArchive archive(ZStoreArchive::Save, &root);
        plugin->Store(archive);
    }
    void Load(ZXmlItem& root) {
        ZStoreArchive archive(ZStoreArchive::Load, &root);
        plugin->Store(archive);
    }

    std::unique_ptr<ZOrvanelAudioEffectPlugin> plugin;
    shelltest::TestEffect* effect = nullptr;
};

} // namespace makertest
