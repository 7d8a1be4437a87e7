#pragma once
// The library entry: what runs when a deliverable built on the framework is loaded into a process
// (attach) and when it is taken out again (detach).
//
// Attach runs after every static initialiser of the start-up table (core/ZStaticInit.h) and the
// plug-in SDK's identifiers: it detects the processor's vector features, remembers the library's
// instance handle (the base address that dladdr reports for the entry) and registers the detach
// for the end of the process. Because the detach is registered after all the table's objects
// were built, it runs before their exit-time destructors: it sets ZLibraryUnloading (thread
// objects then stop without waiting) and destroys the module object.
//
// A deliverable places the entry with ZLIBRARY_ENTRY() in exactly one of its source files.

#include "core/ZStaticInit.h"
#include "core/ZString.h"

// The deliverable's instance handle remembered by the attach; null until then, which stands for
// the process's own program.
void* ZGetLibraryInstanceHandle();
void ZSetLibraryInstanceHandle(void* handle);

// The file of the loaded object that holds the handle (its absolute path when it can be found);
// for a null handle the process's program. Empty when the system cannot tell.
ZString ZGetModuleFileName(const void* handle);

// The step the detach takes after setting ZLibraryUnloading: destroying the module object. The
// module code installs it when it creates the module; null does nothing.
void ZSetLibraryDetachHandler(void (*handler)());

// The attach: ZCPUFeatures::Detect, the instance handle of the object that holds address, then
// the detach registered with atexit. Anything thrown shows the system message box "Fatal
// exception occured. Please contact the developer." and gives false.
bool ZLibraryAttach(const void* address);
// The detach: ZLibraryUnloading = 1, then the detach handler. Errors end in the same message box.
void ZLibraryDetach();

#define ZLIBRARY_ENTRY()                                                                                     \
    __attribute__((constructor(ZSTARTUP_ATTACH_PRIORITY))) static void ZLibraryEntryAttach() {               \
        ZLibraryAttach(reinterpret_cast<const void*>(&ZLibraryEntryAttach));                                 \
    }
