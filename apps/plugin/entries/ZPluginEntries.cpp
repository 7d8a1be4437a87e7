/*
 * Lets hosts into the plug-in, through a main function for VST 2.4 and a class factory for VST 3,
 * and passes the shell's messages on to the effect. Both host roads ensure that the module exists,
 * build the same plug-in object and wrap it in the adapter of their format, holding the instance
 * lock meanwhile. The plug-in object receives the effect's message function when it is
 * initialized. The creating functions catch exceptions and answer with null, so a host sees a
 * failed creation as a missing object.
 */
#include "apps/plugin/entries/ZPluginEntries.h"

#include <cstring>
#include <new>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"
#include "platform/vst3/CPluginFactory.h"
#include "plugin/ZAudioPluginVST3Adapter.h"
#include "plugin/ZAudioPluginVSTAdapter.h"
#include "plugin/ZPluginInstances.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"

ZEffectInterfaceFunction ZOrvanelEffectInterface = TorvaneAudioEffectPluginInterface;
// While this is set, the VST 2.4 main function, the factory getter and the effect's message
// function return null or 0 before doing anything else.
bool ZPluginAttachFailed = false;

namespace {

const char* const MakerURL = "http://www.orvanel.example";
const char* const MakerEmail = "mailto:info@orvanel.example";

Vst3::CPluginFactory* Factory = nullptr;

ZLock& FactoryLock() {
    // Allocated once and never deleted, so the lock remains usable while static objects are being
    // destroyed.
    static ZLock* const lock = new ZLock;
    return *lock;
}

// 'Orva' 'nelp' 'ZAef' 'ZAef' in the byte order hosts know this class by.
constexpr char ClassID[16] = {'a', 'v', 'r', 'O', 'e', 'n', 'p', 'l', 'Z', 'A', 'e', 'f', 'Z', 'A', 'e', 'f'};

Vst3::FUnknown* CreateVst3(void* context) {
    return ZCreateVst3Instance(context);
}

} // namespace

ZAudioPlugin* ZCreateOrvanelPlugin() {
    // The nothrow form gives null only when memory runs out. An exception from the constructor
    // passes this function's try block and is caught by the two callers.
    auto* plugin = new (std::nothrow) ZOrvanelAudioEffectPlugin;
    if (!plugin) return nullptr;
    try {
        plugin->Initialize("Vandrel", "Orvanel", ZOrvanelEffectInterface, 600, 580);
        plugin->presetManager.name = "Vandrel";
        plugin->presetManager.SetOwner(plugin);
        plugin->presetManager.window = nullptr;
        return plugin;
    } catch (const ZException& e) {
        // An instance without its effect never reaches a host.
        ZDebugReport(e.GetMessage());
    } catch (...) {
        ZReportSystemException("ZCreateOrvanelPlugin");
    }
    // Reached only after a caught exception: the partly initialized object is deleted and the
    // caller gets null.
    delete plugin;
    return nullptr;
}

Vst2::ZAudioPluginVSTAdapter* ZCreateVst2Plugin(audioMasterCallback audioMaster) {
    try {
        // The module, the instance and its count come as one step: a last instance closing on
        // another thread meanwhile would otherwise take the module the new one is built on.
        ZSynchronizerGuard guard(&ZPluginInstanceLock(), -1);
        ZEnsurePluginModule();
        ZAudioPlugin* plugin = ZCreateOrvanelPlugin();
        if (!plugin) {
            ZDebugReport("Error creating Vst plugin object.");
            return nullptr;
        }
        return new Vst2::ZAudioPluginVSTAdapter(audioMaster, plugin);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("VST Plugin main");
    }
    return nullptr;
}

Vst3::FUnknown* ZCreateVst3Instance(void*) {
    try {
        // As for VST 2.4; the count follows at the first initialize, which brings the module
        // back should the last counted instance have taken it in between.
        ZSynchronizerGuard guard(&ZPluginInstanceLock(), -1);
        ZEnsurePluginModule();
        ZAudioPlugin* plugin = ZCreateOrvanelPlugin();
        if (!plugin) return nullptr;
        auto* adapter = new ZAudioPluginVST3Adapter(plugin);
        // Each VST 3 interface has FUnknown as a base, so the cast settles that the host receives
        // the one belonging to IAudioProcessor.
        return static_cast<Vst3::IAudioProcessor*>(adapter);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("VST3 Plugin main");
    }
    return nullptr;
}

AEffect* ZVst2PluginMain(audioMasterCallback audioMaster) {
    if (ZPluginAttachFailed || !audioMaster) return nullptr;
    // The host is asked for its version before anything is built; an answer of 0 ends the attempt
    // with nothing to undo.
    if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    Vst2::ZAudioPluginVSTAdapter* adapter = ZCreateVst2Plugin(audioMaster);
    return adapter ? adapter->getAeffect() : nullptr;
}

Vst3::IPluginFactory* GetPluginFactory() {
    if (ZPluginAttachFailed) return nullptr;
    try {
        ZSynchronizerGuard guard(&FactoryLock(), -1);
        // One factory is shared: later calls add a reference and return the same object, so each
        // caller has its own reference to release. The lock keeps two first calls from building
        // two factories.
        if (Factory) {
            Factory->addRef();
            return Factory;
        }
        Vst3::PFactoryInfo info;
        Vst3::ZVst3CopyText(info.vendor, "Orvanel", sizeof(info.vendor));
        Vst3::ZVst3CopyText(info.url, MakerURL, sizeof(info.url));
        Vst3::ZVst3CopyText(info.email, MakerEmail, sizeof(info.email));
        info.flags = Vst3::PFactoryInfo::kUnicode;
        auto* factory = new Vst3::CPluginFactory(info);

        Vst3::PClassInfo2 audio{};
        std::memcpy(audio.cid, ClassID, sizeof(ClassID));
        audio.cardinality = Vst3::PClassInfo::kManyInstances;
        Vst3::ZVst3CopyText(audio.category, Vst3::kVstAudioEffectClass, sizeof(audio.category));
        Vst3::ZVst3CopyText(audio.name, "Vandrel", sizeof(audio.name));
        audio.classFlags = 0;
        Vst3::ZVst3CopyText(audio.subCategories, "Fx|Filter", sizeof(audio.subCategories));
        Vst3::ZVst3CopyText(audio.vendor, "", sizeof(audio.vendor));
        Vst3::ZVst3CopyText(audio.version, "7.08", sizeof(audio.version));
        Vst3::ZVst3CopyText(audio.sdkVersion, "VST 3.5.2", sizeof(audio.sdkVersion));
        factory->registerClass(audio, CreateVst3, nullptr);
        factory->SetGlobalPlace(&Factory);
        // Published only after its class is registered. If an earlier step throws, Factory stays
        // null and the next call starts again.
        Factory = factory;
        return Factory;
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("GetPluginFactory");
    }
    return nullptr;
}

// Only reports success. ExitDll is an alias of this function, so anything added here would run
// under that name too.
bool InitDll() {
    return true;
}

// One function under two names.
extern "C" bool ExitDll() __attribute__((alias("InitDll")));

bool ModuleEntry(void*) {
    return true;
}

bool ModuleExit() {
    return true;
}

intptr_t TorvaneAudioEffectPluginInterface(intptr_t effectHandle, int32_t message, ZServiceParams* params) {
    if (ZPluginAttachFailed) return 0;
    try {
        // A handle of 0 asks for a new effect, and message 7 then returns its address as the
        // handle for later calls. Because the handle is read back as a ZPlugin pointer, that base
        // must stay at the very start of TorvaneAudioEffectPlugin.
        if (!effectHandle) effectHandle = reinterpret_cast<intptr_t>(new TorvaneAudioEffectPlugin);
        if (message == 7) return effectHandle;
        return reinterpret_cast<ZPlugin*>(effectHandle)->HandleMessage(message, params);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("TorvaneAudioEffectPluginInterface");
    }
    return 0;
}
