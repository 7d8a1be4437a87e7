/*
 * Keeps track of one window root for the process, remembers which module made it and passes its
 * address on to loaded libraries. Initialize registers the three services; DLLLoaded then calls a
 * library's configuration service with the root's address, and ConfigurationService stores what it
 * receives in ZGlobalWindows. The root is made and deleted through Hooks, so EnsureWindows does
 * nothing until a create hook is set.
 */
#include "core/module/ZWindowsModule.h"

#include "core/ZException.h"
#include "core/module/ZLibrary.h"

std::atomic<ZWindows*> ZGlobalWindows{nullptr};
uint8_t ZControlDefaultFlag = 0;

namespace {

ZWindowsHooks Hooks;
// The root this process's module created (null when it did not create the current one).
ZWindows* CreatedRoot = nullptr;

ZString TextOfPointer(intptr_t pointer) {
    return pointer ? ZString(reinterpret_cast<const char16_t*>(pointer)) : ZString();
}

int32_t ConfigurationService(ZModule*, ZServiceParams& params) {
    // CreatedRoot stays as it is, so a root received from elsewhere fails the comparison in
    // DestroyWindows and is not deleted here.
    ZGlobalWindows = reinterpret_cast<ZWindows*>(params.pairs[0].pointer);
    return 0;
}

int32_t CreateStyleService(ZModule* module, ZServiceParams& params) {
    return static_cast<ZWindowsModule*>(module)->CreateStyle(TextOfPointer(params.pairs[0].pointer));
}

int32_t RegisterStyleService(ZModule* module, ZServiceParams& params) {
    static_cast<ZWindowsModule*>(module)->RegisterStyle(params.pairs[0].pointer != 0);
    return 0;
}

} // namespace

void ZSetWindowsHooks(const ZWindowsHooks& hooks) {
    Hooks = hooks;
}

ZWindowsModule::ZWindowsModule() = default;

ZWindowsModule::~ZWindowsModule() {
    // An exception leaving a destructor would end the process, so it stops here.
    try {
        DestroyWindows();
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZWindowsModule::~ZWindowsModule");
    }
}

void ZWindowsModule::DestroyWindows() {
    // CreatedRoot is shared by the modules of this process, hence the flag as well; the comparison
    // fails once ConfigurationService has put another root in place.
    if (createdWindows_ && ZGlobalWindows && ZGlobalWindows == CreatedRoot) {
        // Cleared before the hook runs, so a nested call returns at once. The global pointer stays
        // set until the hook is done.
        createdWindows_ = 0;
        ZWindows* windows = ZGlobalWindows;
        if (Hooks.destroy) Hooks.destroy(windows);
        ZGlobalWindows = nullptr;
        CreatedRoot = nullptr;
    }
}

void ZWindowsModule::DLLLoaded(ZLibrary& library) {
    try {
        ZModule::DLLLoaded(library);
        if (ZGlobalWindows) {
            ZServiceParams params;
            params.pairs[0] = {1, reinterpret_cast<intptr_t>(ZGlobalWindows.load())};
            for (int i = 1; i < 4; ++i)
                params.pairs[i] = {1, 0};
            library.CallService("ZWindowsConfiguration", params);
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZWindowsModule::DLLLoaded");
    }
}

void ZWindowsModule::Initialize() {
    // Outside the try: a failure of the base reaches the caller, while a failing AddService is
    // swallowed and leaves the services added before it.
    ZModule::Initialize();
    try {
        AddService("ZWindowsConfiguration", ConfigurationService);
        AddService("ZWindowsCreateStyle", CreateStyleService);
        AddService("ZWindowsRegisterStyle", RegisterStyleService);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZWindowsModule::Initialize");
    }
}

int32_t ZWindowsModule::CreateStyle(const ZString&) {
    return 0;
}

void ZWindowsModule::RegisterStyle(bool) {}

void ZWindowsModule::EnsureWindows(ZStyle* style, ZWindowSystemMSWindows* windowSystem) {
    if (ZGlobalWindows || !Hooks.create) return;
    ZWindows* windows = Hooks.create(this, style, windowSystem);
    // A failed creation changes no state, so a later call can try again.
    if (!windows) return;
    ZGlobalWindows = windows;
    CreatedRoot = windows;
    createdWindows_ = 1;
}
