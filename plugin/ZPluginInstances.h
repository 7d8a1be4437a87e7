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
