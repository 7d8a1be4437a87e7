#pragma once
// What the loader and the hosts call before an adapter exists: the exported entries and the
// creation of one plug-in instance for each host interface.

#include <cstdint>

#include "core/module/ZModule.h"
#include "platform/vst2/ZVst2Interface.h"
#include "platform/vst3/ZVst3Interface.h"
#include "plugin/ZPlugin.h"

class ZAudioPlugin;
namespace Vst2 {
class ZAudioPluginVSTAdapter;
}

#define ZPLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// What the VST 2.4 entry VSTPluginMain (also exported as "main", by the library itself) does: null
// when the host reports no VST version, else the effect record of a new instance, or null.
AEffect* ZVst2PluginMain(audioMasterCallback audioMaster);
// The VST 3 entry: the one factory of the process, with one more reference for the caller.
ZPLUGIN_EXPORT Vst3::IPluginFactory* GetPluginFactory();
ZPLUGIN_EXPORT bool InitDll();
ZPLUGIN_EXPORT bool ExitDll();
// The VST 3 module entries of Linux hosts.
ZPLUGIN_EXPORT bool ModuleEntry(void* sharedLibraryHandle);
ZPLUGIN_EXPORT bool ModuleExit();
// The effect interface function: a null handle makes a new effect; message 7 answers the handle.
ZPLUGIN_EXPORT intptr_t TorvaneAudioEffectPluginInterface(intptr_t effectHandle, int32_t message,
                                                          ZServiceParams* params);

// A new VST 2.4 adapter over a new plug-in, or null.
Vst2::ZAudioPluginVSTAdapter* ZCreateVst2Plugin(audioMasterCallback audioMaster);
// A new VST 3 adapter over a new plug-in as the FUnknown of its audio processor, or null.
Vst3::FUnknown* ZCreateVst3Instance(void* context);
// A new, initialised plug-in, or null when it cannot be made (nothing is left behind).
ZAudioPlugin* ZCreateOrvanelPlugin();

// The interface function the plug-ins are created on (tests put a failing one here).
extern ZEffectInterfaceFunction ZOrvanelEffectInterface;
// Set by the library's attach when it failed: every entry then answers null.
extern bool ZPluginAttachFailed;
