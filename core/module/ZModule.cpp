/*
 * Creates, initialises and destroys the process's module object and answers service calls made by
 * name. Plug-in instantiations enter through ZEnsureModuleInstance and a host program through
 * ZLibraryDLLInitialize; both take the module lock and create the object only while
 * ZModuleInstance is null. Creation stores the pointer and registers the detach handler, then
 * Initialize fills in the path, resources and product name. In the other direction, DLLLoaded
 * hands this process's memory functions and lock to a library it has loaded.
 */
#include "core/module/ZModule.h"

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZGlobalLock.h"
#include "core/ZLock.h"
#include "core/ZStartup.h"
#include "core/ZStaticInit.h"
#include "core/ZTranslate.h"
#include "core/module/ZFreeTypeHandle.h"
#include "core/module/ZLibrary.h"
#include "core/module/ZWindowsModule.h"
#include "io/ZStdFileStream.h"

ZModule* ZModuleInstance = nullptr;

ZStringList ZDocumentationInserts ZSTARTUP_ROW(ZStartupRow::DocumentationInserts);

namespace {

ZModuleFactory Factory = nullptr;

char AsciiLower(char16_t ch) {
    return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : char(ch);
}

// Service names compare as ASCII without regard to case.
bool SameServiceName(const char* name, const ZString& other) {
    int32_t length = other.GetLength();
    // Both texts advance together and must end together: "Run" against "RunAll" fails inside the
    // loop at i = 3, "RunAll" against "Run" at the final test.
    for (int32_t i = 0; i < length; ++i, ++name) {
        if (!*name) return false;
        if (AsciiLower(char16_t(uint8_t(*name))) != AsciiLower(other[i])) return false;
    }
    return *name == 0;
}

ZString TextOfPointer(intptr_t pointer) {
    return pointer ? ZString(reinterpret_cast<const char16_t*>(pointer)) : ZString();
}

} // namespace

// ---- ZModule -------------------------------------------------------------------------------

ZModule::ZModule() : documentationFolder_("Doc") {
    // COM has no counterpart here: nothing to initialise for the thread.
    if (!ZIsFreeTypeInitialized()) ZInitFreeType();
}

ZModule::~ZModule() {
    try {
        ZDoneFreeType();
        if (ZTranslationDictionary* dictionary = ZGetTranslationDictionary()) {
            // Unset before the delete, so the global never points to a deleted dictionary.
            ZSetTranslationDictionary(nullptr);
            delete dictionary;
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZModule::ZModule");
    }
}

void ZModule::DLLLoaded(ZLibrary& library) {
    try {
        typedef ZModule* (*InitializeFunction)(ZLibraryInitData*);
        auto initialize = reinterpret_cast<InitializeFunction>(library.GetFunction("ZLibraryDLLInitialize"));
        // A library without this export keeps its handle but gains no module object, so
        // ZLibrary::CallService on it throws.
        if (!initialize) return;
        ZLibraryInitData data;
        data.memoryFunctions = &ZMemoryFunctions;
        data.globalLock = ZGlobalLock::Get();
        data.path = library.GetPath();
        library.SetModule(initialize(&data));
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZModule::DLLLoaded");
    }
}

void ZModule::Initialize() {
    try {
        ZString file = ZGetModuleFileName(instanceHandle_);
        // An empty file name leaves the path as it was, for example the one ZLibraryDLLInitialize
        // took from the host's record.
        if (!file.IsEmpty()) moduleFilePath_ = ZFile::CombinePath(file);
        // Fills the resources of ZModuleInstance, not of this object as such, so the pointer must
        // be stored before Initialize runs. The index test below relies on this load having been
        // tried.
        ZLoadGlobalResources();
        if (productName_.IsEmpty()) productName_ = ZFile::GetBaseName(moduleFilePath_);
        // Without a built-in block a resource file beside the module may hold the resources.
        if (resources_.IsIndexEmpty() && !moduleFilePath_.IsEmpty()) {
            ZString path = ZFile::ReplaceExtension(moduleFilePath_, "zrf");
            // A ZException from a bad file is swallowed below; path and product name are already
            // set by then.
            if (ZFile::Exists(path)) resources_.LoadFromFile(path);
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZModule::Initialize");
    }
}

int32_t ZModule::Run() {
    return 0;
}

void ZModule::RegisterAllPlugins(const ZString&) {}

ZString ZModule::GetDataPath(const ZString& name) {
    ZString path;
    try {
        // Assigned before CreatePath can throw, so the computed path survives the handlers.
        path = ZFile::CombinePath(ZFile::ResolveRelativePath(ZFile::GetSystemFolder(1), name));
        ZFile::CreatePath(path);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZModule::GetDataPath");
    }
    return path;
}

ZString ZModule::GetGlobalDataPath() {
    ZString path;
    try {
        path = ZFile::ResolveRelativePath(ZFile::GetSystemFolder(1), "Data");
        ZFile::CreatePath(path);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZModule::GetGlobalDataPath");
    }
    return path;
}

ZString ZModule::LoadDocumentation(const ZString& name) const {
    try {
        // With the default folder, the name "Gain" leads to Doc/Gain.txt below the data folder.
        // Even this const lookup may create the data folder, since GetGlobalDataPath does.
        ZString folder = ZFile::ResolveRelativePath(GetGlobalDataPath(), documentationFolder_);
        ZString path = ZFile::ResolveRelativePath(folder, name + ".txt");
        if (!ZFile::Exists(path)) return ZString();
        ZStdFileStream file(path, ZStdFileStream::OpenRead);
        ZString text = file.ReadAllText(true);
        file.Close();
        return text;
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZModule::LoadDocumentation");
    }
    return ZString();
}

int32_t ZModule::CallService(const char* name, ZServiceParams& params) {
    if (!name) return -1;
    // Tested ahead of the table, so a service added under this name is never reached.
    if (SameServiceName(name, "ZRegisterAllPlugins")) {
        RegisterAllPlugins(TextOfPointer(params.pairs[0].pointer));
        return 0;
    }
    // The first match wins, so a later duplicate stays unreachable. A service that itself returns
    // -1 looks the same to the caller as a missing one.
    for (int32_t i = 0; i < serviceCount_; ++i)
        if (SameServiceName(name, services_[i].name)) return services_[i].function(this, params);
    return -1;
}

void ZModule::AddService(const char* name, ZServiceFunction function) {
    // With 64 slots the last index is 63; once all are filled, the next call throws and leaves the
    // table unchanged.
    if (serviceCount_ >= MaxServices) ZThrow(ZTranslate("Too many module services."));
    services_[serviceCount_].name = ZString::Copy8Bit(name);
    services_[serviceCount_].function = function;
    // Counted last, so a throw while copying the name leaves no half-filled service visible to
    // CallService.
    ++serviceCount_;
}

// ---- the module instance -------------------------------------------------------------------

void ZSetModuleFactory(ZModuleFactory factory) {
    Factory = factory;
}

// Does not look for an existing module: callers must have found ZModuleInstance null, as the two
// below do under the lock.
void ZCreateModuleInstance() {
    try {
        ZModule* module = Factory ? Factory() : new ZWindowsModule;
        ZModuleInstance = module;
        module->SetInstanceHandle(ZGetLibraryInstanceHandle());
        ZSetLibraryDetachHandler(ZDestroyModuleInstance);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZCreateModuleInstance");
    }
}

namespace {
bool HeldByHostProgram = false;
}

ZLock& ZModuleInstanceLock() {
    static ZLock* const lock = new ZLock;
    return *lock;
}

bool ZModuleHeldByHostProgram() {
    ZSynchronizerGuard guard(&ZModuleInstanceLock(), -1);
    return HeldByHostProgram;
}

void ZEnsureModuleInstance() {
    ZSynchronizerGuard guard(&ZModuleInstanceLock(), -1);
    if (ZModuleInstance) return;
    ZCreateModuleInstance();
    // Initialize loads the same block again; the container is cleared at the start of each load,
    // so no resource appears twice.
    ZLoadGlobalResources();
    if (ZModuleInstance) ZModuleInstance->Initialize();
}

void ZDestroyModuleInstance() {
    try {
        if (ZModuleInstance) {
            delete ZModuleInstance;
            // Cleared only after the destructor has finished, so code running inside it still sees
            // the old pointer.
            ZModuleInstance = nullptr;
        }
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZCreateModuleInstance");
    }
}

extern "C" ZModule* ZLibraryDLLInitialize(ZLibraryInitData* data) {
    try {
        if (!data) return nullptr;
        ZSynchronizerGuard guard(&ZModuleInstanceLock(), -1);
        // Set before the module is created and not reset here, so it stays true even when this
        // call returns null.
        HeldByHostProgram = true;
        // The host's memory functions and lock go in before the module is created, so that its
        // construction already runs with them.
        if (data->memoryFunctions) ZSetMemoryFunctions(*data->memoryFunctions);
        ZGlobalLock::SetHostLock(data->globalLock);
        if (!ZModuleInstance) {
            ZCreateModuleInstance();
            if (ZModuleInstance) {
                // Set before Initialize, which replaces it only when the instance handle yields a
                // file name. A module that already exists keeps its own path.
                ZModuleInstance->SetModuleFilePath(data->path);
                ZModuleInstance->Initialize();
            }
        }
        return ZModuleInstance;
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("ZLibraryDLLInitialize");
    }
    return nullptr;
}
