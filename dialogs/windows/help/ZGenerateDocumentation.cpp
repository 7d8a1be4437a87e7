#include "dialogs/windows/help/ZGenerateDocumentation.h"

#include <mutex>
#include <string>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/module/ZModule.h"
#include "dialogs/ZFileDialog.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "io/ZStdFileStream.h"

namespace {

std::mutex FolderLock;
ZString DocumentationFolder;

ZString ModuleName() {
    return ZModuleInstance ? ZModuleInstance->GetProductName() : ZString();
}

} // namespace

bool ZGenerateDocumentation(ZControl* control, const ZString& pagePath) {
    if (!control) return false;
    bool created = false;
    try {
        ZStdFileStream page(pagePath, ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
        created = true;
        page.WriteLine(ZString("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"));
        page.WriteLine(ZString("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><html "
                               "xmlns=\"http://www.w3.org/1999/xhtml\">"));
        page.WriteLine(ZString("<head>"));
        page.WriteLine(ZString("<title>") + ModuleName() + ZString("</title>"));
        page.WriteLine(ZModuleInstance ? ZModuleInstance->LoadDocumentation(ZString("DTAGS")) : ZString());
        page.WriteLine(ZString("<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\" />"));
        page.WriteLine(ZString("</head>"));
        page.WriteLine(ZString("<body>"));
        page.WriteString(ZString("</body>"));
        page.Close();
    } catch (const ZException& error) {
        ZErrorBox(ZContentRef(error.GetMessage(), 24), control, ZString());
    }
    return created;
}

ZString ZDocumentationName(const ZString& controlName) {
    ZString name = controlName;
    name.ReplaceNoCase(ZString("Orvanel "), ZString());
    // The window-state file rule: ordinary names stay as they are, nothing leaves the folder.
    const ZBuffer bytes = ZControl::MakeStateFileName(name).ToUTF8();
    const std::string safe(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
    return ZString::Copy8Bit(safe.substr(0, safe.size() - std::string(".winstate").size()).c_str());
}

void ZExportDocumentation(ZControl* described) {
    if (!described) return;
    try {
        const ZString name = ZDocumentationName(described->GetName());
        ZString folder =
            ZFile::ResolveRelativePath(ZModule::GetDataPath(ModuleName()), ZString("Documentations"));
        folder = ZFile::ResolveRelativePath(folder, name);
        ZFile::CreatePath(folder);
        const ZString file = ZFile::ResolveRelativePath(folder, name + ZString("_documentation.htm"));
        // A page that was never created is not opened.
        if (ZGenerateDocumentation(described, file)) ZFile::Execute(file);
    } catch (const ZException& error) {
        ZErrorBox(ZContentRef(error.GetMessage(), 24), described, ZString());
    }
}

void ZSetDocumentationFolder(const ZString& folder) {
    std::lock_guard<std::mutex> hold(FolderLock);
    DocumentationFolder = folder;
}

ZString ZGetDocumentationFolder() {
    {
        std::lock_guard<std::mutex> hold(FolderLock);
        if (!DocumentationFolder.IsEmpty()) return DocumentationFolder;
    }
    try {
        return ZFile::GetSystemFolder(4);
    } catch (const ZException&) {
        return ZString();
    }
}

void ZGenerateDocumentationToChosenFile(ZControl* window) {
    if (!window) return;
    ZFileDialog dialog(window, ZString("generatedocumentation"), ZFileDialog::Save,
                       ZString("Generate documentation"), {{ZString("HTM files"), ZString("htm")}});
    dialog.SetPath(ZGetDocumentationFolder(), false);
    if (dialog.ShowModal(window) == ZControl::ModalOk)
        ZGenerateDocumentation(window, dialog.GetSelectedPath());
}
