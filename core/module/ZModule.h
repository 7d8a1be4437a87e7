#pragma once
// The module object: the one object per process that knows the file the deliverable was loaded
// from and its product name, owns the module's resources, offers named services to a host
// program that loaded it, keeps the argument list and the console stream, and finds the per-user
// data folders.
//
// Framework libraries talk to each other through a small protocol: a library exports
// ZLibraryDLLInitialize, which takes the caller's memory functions, global lock and the library's
// path and returns the library's module object; the caller then calls that module's services by
// name (ZLibrary::CallService).

#include <cstdint>

#include "core/ZMemory.h"
#include "core/ZObject.h"
#include "core/ZString.h"
#include "core/ZStringList.h"
#include "core/module/ZStyleResources.h"
#include "io/ZConsoleStream.h"

class ZLibrary;
class ZModule;
class ZStream;
class ZSynchronizer;

// Four pairs {kind, pointer}, all zero unless filled; what each pair means belongs to the service.
struct ZServicePair {
    int32_t kind = 0;
    intptr_t pointer = 0;
};
struct ZServiceParams {
    ZServicePair pairs[4];
};

typedef int32_t (*ZServiceFunction)(ZModule* module, ZServiceParams& params);

// A function of the host with its user data.
class ZLock;

struct ZHostCallback {
    intptr_t (*function)(intptr_t userData, int32_t message, void* pointer) = nullptr;
    intptr_t userData = 0;

    // The function's result (pointer-sized), or -1 when no function is set.
    intptr_t Call(int32_t message, void* pointer) const {
        return function ? function(userData, message, pointer) : -1;
    }
};

// The record handed to a library's ZLibraryDLLInitialize.
struct ZLibraryInitData {
    ZMemoryFunctionTable* memoryFunctions = nullptr; // the caller's table of five memory functions
    ZSynchronizer* globalLock = nullptr;             // the caller's global lock
    ZString path;                                    // the path under which the caller loaded the library
};

class ZModule : public ZObject {
public:
    static constexpr int32_t MaxServices = 64;

    // Empty texts, resources and service table, documentation folder "Doc"; opens FreeType.
    ZModule();
    // Ends FreeType (emptying the system font list) and the translation dictionary. Never throws.
    ~ZModule() override;
    ZModule(const ZModule&) = delete;
    ZModule& operator=(const ZModule&) = delete;

    // Hands a library loaded by this module the memory functions, the global lock and its path
    // through the library's ZLibraryDLLInitialize, and keeps the module object it returns.
    virtual void DLLLoaded(ZLibrary& library);
    // Module file path from the instance handle, the built-in resources, the product name, and a
    // resource file beside the module when no built-in block was loaded. Never throws.
    virtual void Initialize();
    // Program modules put their work here; 0.
    virtual int32_t Run();
    // Nothing in the base.
    virtual void RegisterAllPlugins(const ZString& path);

    // The folder of the product under the maker folder of the user's application data, created
    // when missing. A folder that cannot be created is still returned as computed; the empty
    // text when the system has no application-data folder.
    static ZString GetDataPath(const ZString& name);
    ZString GetDataPath() const { return GetDataPath(productName_); }
    // The maker's shared folder "Data", created when missing.
    static ZString GetGlobalDataPath();
    // The help text "<name>.txt" of the documentation folder under the global data path; empty
    // when the file is missing or cannot be read.
    ZString LoadDocumentation(const ZString& name) const;

    // "ZRegisterAllPlugins" (ASCII, any case) reaches RegisterAllPlugins with the first pair's
    // UTF-16 text (null: empty) and gives 0; otherwise the first service of that name (ASCII, any
    // case) is called; -1 when there is none.
    int32_t CallService(const char* name, ZServiceParams& params);
    // Appends a service; throws "Too many module services." when the table is full.
    void AddService(const char* name, ZServiceFunction function);
    int32_t GetServiceCount() const { return serviceCount_; }

    ZStyleResources& GetResources() { return resources_; }
    // The module's resource with the id, rewound (see ZStyleResources::GetResource).
    ZResource& GetResource(const ZString& id) { return resources_.GetResource(id); }
    // Reads a container from the stream into the module's resources, copying it.
    void ReadResourceBlock(ZStream& stream) { resources_.ReadResourceBlock(stream); }

    const ZString& GetModuleFilePath() const { return moduleFilePath_; }
    void SetModuleFilePath(const ZString& path) { moduleFilePath_ = path; }
    const ZString& GetProductName() const { return productName_; }
    void SetProductName(const ZString& name) { productName_ = name; }
    const ZString& GetDocumentationFolder() const { return documentationFolder_; }
    void SetDocumentationFolder(const ZString& folder) { documentationFolder_ = folder; }
    ZStringList& GetArguments() { return arguments_; }
    ZConsoleStream& GetConsole() { return console_; }
    void* GetInstanceHandle() const { return instanceHandle_; }
    void SetInstanceHandle(void* handle) { instanceHandle_ = handle; }

private:
    struct Service {
        ZString name;
        ZServiceFunction function = nullptr;
    };

    ZString moduleFilePath_;
    ZString productName_;
    ZStyleResources resources_;
    Service services_[MaxServices];
    int32_t serviceCount_ = 0;
    ZStringList arguments_;
    ZConsoleStream console_;
    ZString documentationFolder_;
    void* instanceHandle_ = nullptr;
};

// The one module object of the process; null until created.
extern ZModule* ZModuleInstance;

// The extra documentation files the documentation generator reads.
extern ZStringList ZDocumentationInserts;

// Makes the deliverable's module object; installed by the deliverable (the plug-in's Module).
// Without a factory the module is a plain ZWindowsModule.
typedef ZModule* (*ZModuleFactory)();
void ZSetModuleFactory(ZModuleFactory factory);

// Creates the module object, stores it in ZModuleInstance and gives it the instance handle the
// library entry remembered (null: the program's own). Never throws.
void ZCreateModuleInstance();
// The lock under which the module object is created, counted and destroyed (re-entrant, never
// destroyed itself: instances may still come and go while the process runs its exit functions).
ZLock& ZModuleInstanceLock();
// True once a host program built on the framework took the module through ZLibraryDLLInitialize:
// it then holds the module, which only the library's detach deletes.
bool ZModuleHeldByHostProgram();
// Called by every plug-in instantiation: under the module lock, when no module exists yet,
// creates it, loads the built-in resources and initialises it.
void ZEnsureModuleInstance();
// Deletes the module object, when there is one, and clears ZModuleInstance. Never throws.
void ZDestroyModuleInstance();

// The library protocol's export: copies the caller's memory functions, installs its global lock
// and, when no module object exists yet, creates one with the given path and initialises it.
// Returns the module object, or null on failure.
extern "C" __attribute__((visibility("default"))) ZModule* ZLibraryDLLInitialize(ZLibraryInitData* data);
