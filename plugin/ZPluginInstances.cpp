#include "plugin/ZPluginInstances.h"

#include "core/ZException.h"
#include "core/ZGlobalLock.h"
#include "core/module/ZModule.h"
#include "gui/win32/ZNestedLoops.h"
#include "plugin/ZAudioPlugin.h"

namespace {

int32_t Vst2Count = 0;
int32_t Vst3Count = 0;

int32_t& CountOf(ZPluginInstanceKind kind) {
    return kind == ZPluginInstanceKind::Vst2 ? Vst2Count : Vst3Count;
}

} // namespace

ZLock& ZPluginInstanceLock() {
    // Counts and the module's creation and destruction share the module's own lock.
    return ZModuleInstanceLock();
}

void ZEnsurePluginModule() {
    ZSynchronizerGuard guard(&ZPluginInstanceLock(), -1);
    ZEnsureModuleInstance();
}

void ZCountPluginInstance(ZPluginInstanceKind kind) {
    ZSynchronizerGuard guard(&ZPluginInstanceLock(), -1);
    ++CountOf(kind);
}

void ZUncountPluginInstance(ZPluginInstanceKind kind) {
    ZSynchronizerGuard guard(&ZPluginInstanceLock(), -1);
    --CountOf(kind);
    if (Vst2Count > 0 || Vst3Count > 0) return;
    // A host program that took the module through ZLibraryDLLInitialize holds it: only the
    // library's detach deletes it then.
    if (!ZModuleHeldByHostProgram()) ZDestroyModuleInstance();
}

int32_t ZGetPluginInstanceCount(ZPluginInstanceKind kind) {
    ZSynchronizerGuard guard(&ZPluginInstanceLock(), -1);
    return CountOf(kind);
}

void ZReleasePluginInstance(ZAudioPlugin* plugin, ZPluginInstanceKind kind, bool counted, const char* where) {
    if (plugin) plugin->SetHostAdapter(nullptr);
    ZWhenNestedLoopsEnd([plugin, kind, counted, where] {
        try {
            delete plugin;
        } catch (const ZException&) {
        } catch (...) {
            ZReportSystemException(where);
        }
        if (counted) ZUncountPluginInstance(kind);
    });
}
