#include "apps/plugin/Module.h"

#include "core/ZException.h"
#include "core/ZFile.h"

void Module::Initialize() {
    SetDocumentationFolder("DocEffects");
    ZControlDefaultFlag = 1;
    ZWindowsModule::Initialize();
    try {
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
