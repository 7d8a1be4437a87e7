#include "apps/plugin/entries/ZPluginStyle.h"

#include <memory>

#include "core/ZException.h"
#include "core/module/ZWindowsModule.h"
#include "shell/effect/ZMakerUIHooks.h"
#include "styles/ZTexturedStyle.h"

void ZCreatePluginWindows(ZOrvanelAudioEffectPlugin&, ZXmlItem& styleConfiguration) {
    if (ZGlobalWindows.load(std::memory_order_acquire)) return;
    auto* module = dynamic_cast<ZWindowsModule*>(ZModuleInstance);
    if (!module) ZThrow(ZString("The plug-in has no window-system module."));
    auto style = std::make_unique<ZTexturedStyle>();
    style->SelectStyle(styleConfiguration);
    // The root takes the selected style as its own default style and loads it.
    ZSetNextDefaultStyle(style.release());
    try {
        module->EnsureWindows(nullptr, nullptr);
    } catch (...) {
        ZSetNextDefaultStyle(nullptr);
        throw;
    }
    // A style no root took (no root could be made) goes.
    ZSetNextDefaultStyle(nullptr);
    if (!ZGlobalWindows.load(std::memory_order_acquire))
        ZThrow(ZString("The window-system root was not created."));
}

void ZInstallPluginStyleHook() {
    ZGetMakerUIHooks().createWindows = &ZCreatePluginWindows;
}

namespace {

// The plug-in library links this file whole: its editor gets the style from the start.
struct ZInstallStyleHookAtLoad {
    ZInstallStyleHookAtLoad() { ZInstallPluginStyleHook(); }
} installStyleHookAtLoad;

} // namespace
