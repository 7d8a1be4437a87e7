#include "dialogs/windows/help/ZGenerateDocumentation.h"

#include <mutex>
#include <string>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZStream.h"
#include "core/module/ZModule.h"
#include "dialogs/ZFileDialog.h"
#include "dialogs/ZMessageBoxes.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "io/ZStdFileStream.h"

namespace {

std::mutex FolderLock;
ZString DocumentationFolder;

ZString IncludeFolder;

// The page is 8-bit: characters up to 255 are written as their byte, those above as a numeric
// reference, so every name and translated text reaches the page intact.
void WriteText(ZStream& page, const ZString& text, bool lineEnd) {
    std::string bytes;
    bytes.reserve(size_t(text.GetLength()) + 1);
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        uint32_t ch = text[i];
        if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.GetLength() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            ch = 0x10000 + ((ch - 0xD800) << 10) + (uint32_t(text[++i]) - 0xDC00);
        if (ch < 256)
            bytes += char(ch);
        else
            bytes += "&#" + std::to_string(ch) + ";";
    }
    if (lineEnd) bytes += '\n';
    page.Write(bytes.data(), int32_t(bytes.size()));
}

void WriteLine(ZStream& page, const ZString& text) {
    WriteText(page, text, true);
}

ZString Documentation(const char* name) {
    return ZModuleInstance ? ZModuleInstance->LoadDocumentation(ZString(name)) : ZString();
}

const char* const ImagesMark = ".vandrel-documentation";

// The "images" folder beside the page: one this generator made (it holds the mark) is emptied; a
// folder of the user's of that name is kept as it is, and new pictures are added beside its files.
void PrepareImagesFolder(const ZString& folder) {
    const ZString mark = ZFile::ResolveRelativePath(folder, ZString(ImagesMark));
    const bool marked = ZFile::DirectoryExists(folder) && ZFile::Exists(mark);
    try {
        if (marked) ZFile::DeleteTree(folder, true);
    } catch (const ZException&) {
    }
    try {
        const bool made = !ZFile::DirectoryExists(folder);
        ZFile::CreatePath(folder);
        if (made || marked) {
            ZStdFileStream marker(mark, ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
            marker.Close();
        }
    } catch (const ZException&) {
    }
}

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
        PrepareImagesFolder(ZFile::ResolveRelativePath(ZFile::ExtractDirectory(pagePath), ZString("images")));
        WriteLine(page, ZString("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"));
        WriteLine(page, ZString("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><html "
                                "xmlns=\"http://www.w3.org/1999/xhtml\">"));
        WriteLine(page, ZString("<head>"));
        WriteLine(page, ZString("<title>") + ModuleName() + ZString("</title>"));
        WriteLine(page, Documentation("DTAGS"));
        WriteLine(page, ZString("<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\" />"));
        WriteLine(page, ZString("</head>"));
        WriteLine(page, ZString("<body>"));
        const ZString includes = ZGetDocumentationIncludeFolder();
        ZAppendFileIfExists(ZFile::ResolveRelativePath(includes, ZString("GENDOC_INTRO.txt")), page);
        WriteLine(page, Documentation("DBEGIN"));
        // Unfinished: "DBEGINMAIN" for the plug-in's editor window, and the sections of the
        // controls with their pictures, come with the rest of the generator.
        for (int32_t i = 0; i < ZDocumentationInserts.GetCount(); ++i)
            ZAppendFileIfExists(ZDocumentationInserts[i], page);
        for (int32_t n = 1; n <= 9; ++n)
            ZAppendFileIfExists(ZFile::ResolveRelativePath(
                                    includes, ZString("GENDOC_") + ZString::FromInt64(n) + ZString(".txt")),
                                page);
        WriteLine(page, Documentation("DEND"));
        ZAppendFileIfExists(ZFile::ResolveRelativePath(includes, ZString("GENDOC_OUTRO.txt")), page);
        WriteText(page, ZString("</body>"), false);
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

void ZSetDocumentationIncludeFolder(const ZString& folder) {
    std::lock_guard<std::mutex> hold(FolderLock);
    IncludeFolder = folder;
}

ZString ZGetDocumentationIncludeFolder() {
    {
        std::lock_guard<std::mutex> hold(FolderLock);
        if (!IncludeFolder.IsEmpty()) return IncludeFolder;
    }
    return ZFile::ResolveRelativePath(ZModule::GetDataPath(ModuleName()), ZString("DocumentationIncludes"));
}

void ZAppendFileIfExists(const ZString& path, ZStream& target) {
    if (!ZFile::Exists(path)) return;
    ZStdFileStream source(path, ZStdFileStream::OpenRead);
    ZCopyStream(source, target);
}
