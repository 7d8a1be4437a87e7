/*
 * Runs the audio plugin inside the test's own process, through either its VST3 factory or its VST2
 * entry point, and opens its editor without a host application. SetUpPluginProcess prepares the
 * process first, with a temporary home, the styles, the resources and the module factory. The
 * constructor then brings one instance up and may stop half way, so a test asks Ready before using
 * it. The destructor undoes the steps in reverse.
 */
#include "tests/support/InProcessPlugin.h"

#include <stdlib.h>

#include "apps/plugin/Module.h"
#include "apps/plugin/ZBuiltinResources.h"
#include "apps/plugin/entries/ZPluginEntries.h"
#include "apps/plugin/entries/ZPluginStyle.h"
#include "apps/plugin/entries/ZPluginUserInterface.h"
#include "core/module/ZModule.h"
#include "core/module/ZStyleResources.h"
#include "gui/ZWindows.h"
#include "plugin/ZAudioPluginVST3Adapter.h"
#include "plugin/ZAudioPluginVSTAdapter.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/host/EditorStyles.h"
#include "tests/support/TempPattern.h"

namespace inprocess {

// Cuts each character to one char, so only text that fits in single bytes comes through unchanged.
std::string Text(const ZString& s) {
    std::string r;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        r.push_back(char(s[i]));
    return r;
}

// The least a VST2 host can answer: a version, a yes to resizing the window, and 0 to every other
// request.
intptr_t PlainHost2(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : opcode == audioMasterSizeWindow ? 1 : 0;
}

bool SetUpPluginProcess(const char* prefix) {
    unsetenv("DISPLAY");
    std::string folder = TempPattern((std::string(prefix) + "-XXXXXX").c_str());
    // mkdtemp replaces the X's in the string itself, so the lines below use the real folder name.
    if (!mkdtemp(folder.data())) return false;
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
    if (!InstallEditorStyles(folder)) return false;
    ZRegisterGlobalResourceBlob(ZBuiltinResourceBlock, ZBuiltinResourceBlockSize);
    ZSetModuleFactory(ZCreatePluginModule);
    ZInstallPluginStyleHook();
    ZInstallPluginUserInterface();
    return true;
}

// A fixed number of passes, not a loop until nothing is left, so events that keep posting others
// cannot hold a test here.
void RunGuiEvents() {
    for (int i = 0; i < 4; ++i)
        ZGlobalEventProcessor.ExecuteEvents();
}

InProcessPlugin::InProcessPlugin(const Options& o) : options(o), block3(o.frames) {
    if (options.vst3) {
        v3 = std::make_unique<host3::PluginInstance>(&GetPluginFactory);
        if (!v3->Ready()) return;
        v3->Start(44100, options.frames);
        if (auto* adapter = dynamic_cast<ZAudioPluginVST3Adapter*>(v3->component))
            plugin = adapter->GetPlugin();
    } else {
        effect = ZVst2PluginMain(PlainHost2);
        if (!effect) return;
        effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0);
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        effect->dispatcher(effect, effSetBlockSize, 0, options.frames, nullptr, 0);
        // The sample rate and block size are set before the plugin is switched on; processing
        // starts last.
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
        if (options.startProcessing) effect->dispatcher(effect, effStartProcess, 0, 0, nullptr, 0);
        // The object pointer is untyped and holds an AudioEffect, so it has to be cast to that
        // base before going down to the adapter.
        auto* adapter = static_cast<Vst2::ZAudioPluginVSTAdapter*>(static_cast<AudioEffect*>(effect->object));
        plugin = adapter->GetPlugin();
        for (int c = 0; c < 2; ++c) {
            in2[c].assign(size_t(options.frames), 0.25f);
            out2[c].assign(size_t(options.frames), 0.0f);
        }
    }
    shell = dynamic_cast<ZOrvanelAudioEffectPlugin*>(plugin);
    if (!shell) return;
    shell->SetDefaultEditorSize(600, 580);
    if (!shell->CreateEditor()) return;
    shell->PrepareEditorForHost();
    // The editor is open on this thread: it is the GUI thread.
    shell->SetEditorOpen(true);
}

InProcessPlugin::~InProcessPlugin() {
    // The editor goes first, while the plugin that owns it still exists.
    if (shell) {
        shell->SetEditorOpen(false);
        shell->DestroyEditor();
    }
    v3.reset();
    if (effect) {
        if (options.startProcessing) effect->dispatcher(effect, effStopProcess, 0, 0, nullptr, 0);
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
    }
}

bool InProcessPlugin::Ready() const {
    return shell && shell->GetEditor();
}

void InProcessPlugin::ProcessVst2() {
    float* ins[2] = {in2[0].data(), in2[1].data()};
    float* outs[2] = {out2[0].data(), out2[1].data()};
    effect->processReplacing(effect, ins, outs, options.frames);
}

} // namespace inprocess
