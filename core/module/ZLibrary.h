#pragma once
// A framework library loaded by a module: its path, its handle and the module object its
// ZLibraryDLLInitialize returned.

#include "core/ZString.h"

class ZModule;
struct ZServiceParams;

class ZLibrary {
public:
    ZLibrary() = default;
    ZLibrary(const ZLibrary&) = delete;
    ZLibrary& operator=(const ZLibrary&) = delete;
    // Unloads.
    ~ZLibrary();

    // Loads the library file at path (after unloading any other); throws "Could not load
    // dynamic link library "{0}"." followed by the system's text when it cannot be loaded.
    void Load(const ZString& path);
    // Throws "Dynamic link library has not been loaded." (code 0) without a handle.
    void EnsureLoaded() const;
    // The export of that name; null when the library has none.
    void* GetFunction(const ZString& name) const;
    // The service of the library's module object; throws "The library does not support Orvanel
    // service access." (code 0) when the library gave no module object.
    int32_t CallService(const char* name, ZServiceParams& params) const;
    // Closes the library when loaded (handle and module cleared), then releases the path.
    void Unload();

    const ZString& GetPath() const { return path_; }
    void* GetHandle() const { return handle_; }
    ZModule* GetModule() const { return module_; }
    void SetModule(ZModule* module) { module_ = module; }

private:
    ZString path_;
    void* handle_ = nullptr;
    ZModule* module_ = nullptr;
};
