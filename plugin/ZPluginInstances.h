#pragma once
// The life of the module object of the plug-in library: the instance counts of the two host
// interfaces and the destruction of the module when the last instance goes.
//
// Counts and destruction run under one lock, the same that the instance roads hold around their
// ZEnsureModuleInstance, so hosts that create and destroy instances on several threads at once
// neither make two modules nor destroy one another road is still using. A module that a host
// program took through ZLibraryDLLInitialize (it installed its global lock) is never destroyed
// by the counts: that host holds it until the library is detached.

#include <cstdint>

#include "core/ZLock.h"

enum class ZPluginInstanceKind : uint8_t { Vst2, Vst3 };

class ZAudioPlugin;

// The lock of the instance roads (re-entrant).
ZLock& ZPluginInstanceLock();
// ZEnsureModuleInstance under the instance lock.
void ZEnsurePluginModule();
// Counts one instance in (an adapter's constructor for VST 2.4, the first good initialize for VST 3).
void ZCountPluginInstance(ZPluginInstanceKind kind);
// Counts one instance out; when neither count stays above 0, destroys the module (unless a host
// program holds it).
void ZUncountPluginInstance(ZPluginInstanceKind kind);
int32_t ZGetPluginInstanceCount(ZPluginInstanceKind kind);

// The end of an adapter's instance: the host is gone for the plug-in at once; the plug-in is
// deleted (a failure reported under where) and a counted instance counted out once no nested loop
// runs. The host may delete the instance from a message that a loop of the plug-in's own
// dispatched (a modal selector, a progress window): the handler around that loop still uses the
// plug-in, and the instance stays counted until then (the last one takes the module and its
// windows).
void ZReleasePluginInstance(ZAudioPlugin* plugin, ZPluginInstanceKind kind, bool counted, const char* where);
