/*
 * Streams the HTML page of a control's subtree into a file, and offers two ways to start that: an
 * export that picks its own path and opens the result, and a save dialog that only writes. Fixed
 * head lines, texts loaded from the module and hand-written include files surround the parts the
 * control writes for itself and its children. One bitmap, one images folder and one type
 * collection go down that walk, so capture and folder must be ready before it, and the type
 * chapter can come only after it. The two folder overrides are shared state under one mutex.
 */
#include "dialogs/windows/help/ZGenerateDocumentation.h"

#include <mutex>
#include <string>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZStream.h"
#include "core/ZTranslate.h"
#include "core/module/ZModule.h"
#include "dialogs/ZFileDialog.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/windows/help/ZControlDocumentation.h"
#include "dialogs/windows/help/ZHelpFolders.h"
#include "graphics/ZBitmap.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZStdFileStream.h"

namespace {

// Guards both overrides below. It is held only while a string is copied or assigned, not while the
// configuration file is read.
std::mutex FolderLock;
ZString DocumentationFolder;

ZString IncludeFolder;

void WriteLine(ZStream& page, const ZString& text) {
    ZWriteDocumentationText(page, text, true);
}

// The window's whole control tree painted once; every picture of the page is cut from it. Empty
// when there is no window system to paint it.
ZBitmap CaptureWindow(ZControl* control) {
    ZBitmap picture;
    ZWindows* root = ZWindows::GetLiveRoot();
    if (root && root->GetWindowSystem()) {
        // Counted before the attempt, so a failed capture counts too, while a run without a window
        // system does not.
        ZCountDocumentationCapture();
        // Releasing on failure gives callers a single failure form, the empty bitmap, whatever the
        // capture left in it.
        if (!root->GetWindowSystem()->CaptureWindowImage(control->GetWindow(), picture)) picture.Release();
    }
    return picture;
}

// Without a module instance the text is empty, and the page gets just a line feed in its place.
ZString Documentation(const char* name) {
    return ZModuleInstance ? ZModuleInstance->LoadDocumentation(ZString(name)) : ZString();
}

const char* const ControlTypesIntroduction =
    "<p>Here we will discuss the general properties of all application controls. As a most important "
    "rule you should note, that you can always use any question mark button or F1 key with mouse cursor "
    "at a specified control to get detailed information about what it does and how to use it. If the F1 "
    "key does not work, it is possible that some other application is using it, so please try holding "
    "Ctrl, Alt, Shift or any combination.</p>";

// The presence of this file is the only thing that permits deleting an images folder, so renaming
// it would leave folders from earlier runs unrecognized and no longer emptied.
const char* const ImagesMark = ".vandrel-documentation";

// The "images" folder beside the page: one this generator made (it holds the mark) is emptied; a
// folder of the user's of that name is kept as it is, and new pictures are added beside its files.
void PrepareImagesFolder(const ZString& folder) {
    const ZString mark = ZFile::ResolveRelativePath(folder, ZString(ImagesMark));
    // Asked before the deletion, which can take the mark away, and used again below to put it
    // back.
    const bool marked = ZFile::DirectoryExists(folder) && ZFile::Exists(mark);
    try {
        // A failed deletion is swallowed: old pictures may remain, but the page is still written.
        if (marked) ZFile::DeleteTree(folder, true);
    } catch (const ZException&) {
    }
    try {
        // Must be asked before CreatePath, after which the folder exists either way. A new folder
        // gets the mark, a marked one gets it again, and an unmarked existing one stays unmarked,
        // so the next run will not empty it either.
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
        // The stream replaces the page only when it is written whole: after a failure there is no
        // new page, nor a half one, and an earlier page stays as it was.
        ZStdFileStream page(pagePath, ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
        // For a page "docs/a.htm" this is "docs/images". The page stream is opened first, so if
        // that throws, the images folder is neither emptied nor created.
        const ZString images =
            ZFile::ResolveRelativePath(ZFile::ExtractDirectory(pagePath), ZString("images"));
        PrepareImagesFolder(images);
        const ZBitmap picture = CaptureWindow(control);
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
        if (control->pluginEditor) WriteLine(page, Documentation("DBEGINMAIN"));
        ZDocumentationTypes types;
        control->WriteDocumentation(page, picture, images, types);
        // Further files, in list order, between the controls' parts and the numbered includes.
        for (int32_t i = 0; i < ZDocumentationInserts.GetCount(); ++i)
            ZAppendFileIfExists(ZDocumentationInserts[i], page);
        // Gaps in the numbering are fine: with only GENDOC_2.txt and GENDOC_7.txt present, those
        // two are written in that order.
        for (int32_t n = 1; n <= 9; ++n)
            ZAppendFileIfExists(ZFile::ResolveRelativePath(
                                    includes, ZString("GENDOC_") + ZString::FromInt64(n) + ZString(".txt")),
                                page);
        // A top-level window's page ends with the control types it uses; an owned dialog's does not.
        if (!control->GetWindow()->GetOwnerWindow()) {
            for (int32_t i = 0; i < 4; ++i)
                WriteLine(page, ZString());
            WriteLine(page, ZString("<br /><h1>Control reference</h1><br />"));
            WriteLine(page, ZString());
            WriteLine(page, ZTranslate(ZString(ControlTypesIntroduction)));
            for (const ZString& block : types.InPageOrder()) {
                WriteLine(page, block);
                WriteLine(page, ZString());
                WriteLine(page, ZString());
            }
        }
        WriteLine(page, Documentation("DEND"));
        ZAppendFileIfExists(ZFile::ResolveRelativePath(includes, ZString("GENDOC_OUTRO.txt")), page);
        ZWriteDocumentationText(page, ZString("</body>"), false);
        page.Close();
        // Set only after Close has returned, so an exception while closing also reports false.
        created = true;
    } catch (const ZException& error) {
        ZErrorBox(ZContentRef(error.GetMessage(), 24), control, ZString());
    }
    return created;
}

ZString ZDocumentationName(const ZString& controlName) {
    ZString name = controlName;
    // The replaced text includes the trailing blank, so the rest of the name does not start with
    // one.
    name.ReplaceNoCase(ZString("Orvanel "), ZString());
    // The window-state file rule: ordinary names stay as they are, nothing leaves the folder.
    const ZBuffer bytes = ZControl::MakeStateFileName(name).ToUTF8();
    const std::string safe(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetSize()));
    // Takes nine bytes off the end: "Reverb.winstate" has 15, which leaves "Reverb". This holds
    // only while MakeStateFileName ends its names with that extension.
    return ZString::Copy8Bit(safe.substr(0, safe.size() - std::string(".winstate").size()).c_str());
}

void ZExportDocumentation(ZControl* described) {
    if (!described) return;
    try {
        const ZString name = ZDocumentationName(described->GetName());
        ZString folder =
            ZFile::ResolveRelativePath(ZModule::GetDataPath(ModuleName()), ZString("Documentations"));
        // A folder per name keeps the images folder, which is emptied on a repeated export, apart
        // from the pictures of other exported pages.
        folder = ZFile::ResolveRelativePath(folder, name);
        ZFile::CreatePath(folder);
        const ZString file = ZFile::ResolveRelativePath(folder, name + ZString("_documentation.htm"));
        // A page that was never created is not opened.
        if (ZGenerateDocumentation(described, file)) ZFile::Execute(file);
    } catch (const ZException& error) {
        // Reached when preparing the folder or opening the page fails; ZGenerateDocumentation
        // shows its own ZException errors and returns false, so no error appears twice.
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
        // The returned copy is made before the guard lets go, so a concurrent set cannot change it
        // halfway.
        if (!DocumentationFolder.IsEmpty()) return DocumentationFolder;
    }
    const ZString configured = ZReadHelpFolderSetting("DocumentationFolder");
    if (!configured.IsEmpty()) return configured;
    try {
        return ZFile::GetSystemFolder(4);
    } catch (const ZException&) {
        // The result may therefore be empty, and the save dialog is then given an empty path.
        return ZString();
    }
}

void ZGenerateDocumentationToChosenFile(ZControl* window) {
    if (!window) return;
    ZFileDialog dialog(window, ZString("generatedocumentation"), ZFileDialog::Save,
                       ZString("Generate documentation"), {{ZString("HTM files"), ZString("htm")}});
    dialog.SetPath(ZGetDocumentationFolder(), false);
    // Any other dialog result writes nothing. The return value is not needed, as a failure has
    // already been shown.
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
    const ZString configured = ZReadHelpFolderSetting("DocumentationIncludeFolder");
    if (!configured.IsEmpty()) return configured;
    // This folder need not exist, because ZAppendFileIfExists skips missing files.
    return ZFile::ResolveRelativePath(ZModule::GetDataPath(ModuleName()), ZString("DocumentationIncludes"));
}

void ZAppendFileIfExists(const ZString& path, ZStream& target) {
    if (!ZFile::Exists(path)) return;
    ZStdFileStream source(path, ZStdFileStream::OpenRead);
    // The bytes bypass ZWriteDocumentationText, so no numeric references are made and an include
    // file must already be in the page's encoding. A read error passes to the caller and ends the
    // page.
    ZCopyStream(source, target);
}
