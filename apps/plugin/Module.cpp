/*
 * Prepares the plug-in's module: construction stores the display name through a function pointer,
 * and initialization surrounds the base class's own with the help settings.
 */
#include "apps/plugin/Module.h"

#include "core/ZException.h"
#include "core/ZFile.h"

Module::Module() : displayNameOperation(&Module::GetDisplayName) {
    displayNameOperation(*this);
}

int32_t Module::GetDisplayName(Module& module) {
    module.displayName = ZString("Orvanel Vandrel");
    return 0;
}

void Module::Initialize() {
    // Both settings are made before the base class initializes.
    SetDocumentationFolder("DocEffects");
    ZControlDefaultFlag = 1;
    ZWindowsModule::Initialize();
    try {
        // A failure here does not stop the module from starting.
        ZString folder = ZFile::ResolveRelativePath(GetGlobalDataPath(), GetDocumentationFolder());
        for (const char* file : DocumentationInsertFiles)
            ZDocumentationInserts.Add(ZFile::ResolveRelativePath(folder, file));
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException("Module::Initialize");
    }
}

ZModule* ZCreatePluginModule() {
    return new Module;
}
