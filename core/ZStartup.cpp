/*
 * Ties the library's life to the process: attaching records the module's base address and
 * registers the detach, which later raises the unloading flag and runs the stored handler. The
 * handle and handler are atomics, stored with release and loaded with acquire, so other threads
 * can read them without a lock. Both ends turn exceptions into a message box.
 */
#include "core/ZStartup.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "core/ZBuffer.h"
#include "core/ZCPUFeatures.h"
#include "core/ZEncoding.h"
#include "core/ZException.h"
#include "core/ZMessageBox.h"
#include "core/ZThread.h"

namespace {

std::atomic<void*> InstanceHandle{nullptr};
std::atomic<void (*)()> DetachHandler{nullptr};

const char* const FatalText = "Fatal exception occured. Please contact the developer.";

ZString FromSystemText(const std::string& text) {
    return ZEncoding::UTF8Codec::Instance.Decode(ZBuffer::Borrowed(text.data(), int32_t(text.size())));
}

void DetachAtExit() {
    ZLibraryDetach();
}

} // namespace

void* ZGetLibraryInstanceHandle() {
    return InstanceHandle.load(std::memory_order_acquire);
}

void ZSetLibraryInstanceHandle(void* handle) {
    InstanceHandle.store(handle, std::memory_order_release);
}

ZString ZGetModuleFileName(const void* handle) {
    std::string path;
    Dl_info info;
    // A null handle, or a module without a name, falls through to the running program's path; an
    // address in no loaded module gives an empty string.
    if (handle && dladdr(handle, &info) && info.dli_fname && *info.dli_fname) {
        path = info.dli_fname;
        // A library opened by a relative name reports that name: make it absolute.
        char resolved[PATH_MAX];
        if (path[0] != '/' && realpath(path.c_str(), resolved)) path = resolved;
    } else {
        // The program itself (the system reports no name for it).
        if (handle && !dladdr(handle, &info)) return ZString();
        char buffer[PATH_MAX];
        // readlink adds no terminating zero, so the path is built from the returned length.
        ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (n <= 0) return ZString();
        path.assign(buffer, size_t(n));
    }
    return FromSystemText(path);
}

void ZSetLibraryDetachHandler(void (*handler)()) {
    DetachHandler.store(handler, std::memory_order_release);
}

bool ZLibraryAttach(const void* address) {
    try {
        ZCPUFeatures::Detect();
        Dl_info info;
        void* handle = nullptr;
        if (address && dladdr(address, &info)) handle = info.dli_fbase;
        // The base address lies inside the module, so ZGetModuleFileName can look it up again;
        // null is stored when the lookup fails.
        ZSetLibraryInstanceHandle(handle);
        // Registered after every static object of the library was built, so it runs before
        // their destructors.
        if (std::atexit(DetachAtExit) != 0) ZThrow("Could not register the library's detach.");
        return true;
    } catch (...) {
        ZMessageBox(ZString(FatalText));
        return false;
    }
}

void ZLibraryDetach() {
    // An exception leaving an exit handler would terminate the process, so it stops here.
    try {
        // Set before the handler runs, so code the handler calls already sees the unloading state.
        ZLibraryUnloading.store(1, std::memory_order_release);
        if (void (*handler)() = DetachHandler.load(std::memory_order_acquire)) handler();
    } catch (...) {
        ZMessageBox(ZString(FatalText));
    }
}
