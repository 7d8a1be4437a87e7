/*
 * Wraps dlopen, dlsym and dlclose around one handle. Load replaces whatever was open, lookups
 * demand a handle, and service calls also need the module object that ZModule::DLLLoaded stores
 * through SetModule after a load.
 */
#include "core/module/ZLibrary.h"

#include <dlfcn.h>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "core/module/ZModule.h"

ZLibrary::~ZLibrary() {
    Unload();
}

void ZLibrary::Load(const ZString& path) {
    Unload();
    ZBuffer name = path.ToUTF8(true);
    void* handle = dlopen(reinterpret_cast<const char*>(name.GetData()), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        ZString message =
            ZFormat(ZTranslate("Could not load dynamic link library \"{0}\".")).Arg(path).ToString();
        // Reading dlerror clears its message, so one call both tests and supplies it.
        if (const char* error = dlerror()) message += ZString(" ") + ZString::Copy8Bit(error);
        ZThrow(message);
    }
    // Stored only on success; after a failed load the object stays empty, because Unload already
    // ran.
    handle_ = handle;
    path_ = path;
}

void ZLibrary::EnsureLoaded() const {
    if (!handle_) ZThrow(ZTranslate("Dynamic link library has not been loaded."));
}

void* ZLibrary::GetFunction(const ZString& name) const {
    EnsureLoaded();
    ZBuffer text = name.ToAscii(true);
    return dlsym(handle_, reinterpret_cast<const char*>(text.GetData()));
}

int32_t ZLibrary::CallService(const char* name, ZServiceParams& params) const {
    EnsureLoaded();
    if (!module_) ZThrow(ZTranslate("The library does not support Orvanel service access."));
    return module_->CallService(name, params);
}

void ZLibrary::Unload() {
    if (handle_) {
        dlclose(handle_);
        handle_ = nullptr;
        module_ = nullptr;
    }
    path_.Clear();
}
