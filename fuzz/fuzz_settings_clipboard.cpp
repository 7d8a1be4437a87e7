// The plug-in's settings on the clipboard ("ZAudioPluginSettings"), pasted into one product
// instance as its paste command does: the same limit as a host's state, a whole document, the
// settings' own limits; what it loads must save again.

#include <cstdlib>
#include <string>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "fuzz/FuzzInput.h"
#include "io/ZXmlItem.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"

namespace {

// One instance for the run, with data and configuration folders of its own.
ZOrvanelAudioEffectPlugin& Plugin() {
    static ZOrvanelAudioEffectPlugin* plugin = [] {
        const std::string folder = fuzz::TempFolder("fuzz-settings");
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        setenv("HOME", folder.c_str(), 1);
        auto* made = dynamic_cast<ZOrvanelAudioEffectPlugin*>(ZCreateOrvanelPlugin());
        if (!made) std::abort();
        return made;
    }();
    return *plugin;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZOrvanelAudioEffectPlugin& plugin = Plugin();
    fuzz::OnClipboard("ZAudioPluginSettings", data, size);
    plugin.PasteSettingsFromClipboard();
    fuzz::Quietly([&] {
        ZXmlItem saved;
        saved.SetName("ZAudioPluginSettings");
        plugin.StoreSettings(saved, true);
    });
    return 0;
}
