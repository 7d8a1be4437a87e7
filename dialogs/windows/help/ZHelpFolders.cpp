#include "dialogs/windows/help/ZHelpFolders.h"

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/module/ZModule.h"
#include "io/ZXmlItem.h"

ZString ZReadHelpFolderSetting(const char* key) {
    // The file of the plug-in's other global settings, in the module's data folder; it is only
    // read here, so the plug-in's change lock is not needed.
    const ZString folder = ZModuleInstance ? ZModuleInstance->GetDataPath() : ZModule::GetDataPath(ZString());
    const ZString path = ZFile::ResolveRelativePath(folder, ZString("GlobalConfiguration.xml"));
    try {
        if (!ZFile::Exists(path)) return ZString();
        ZXmlItem root;
        root.LoadFromFile(path);
        const ZString value = root.GetAttribute(ZString(key), ZString());
        // A relative folder lies beside the file, not wherever the host happens to run.
        if (value.IsEmpty() || value[0] == u'/') return value;
        return ZFile::ResolveRelativePath(folder, value);
    } catch (const ZException&) {
        return ZString();
    }
}
