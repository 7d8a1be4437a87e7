/*
 * Captures a window through the live root's window system and writes the picture as a numbered
 * PNG. The target folder is looked up in three steps: the one set at run time, the configured one,
 * then a default below the data folder. The capture comes before the folder lookup, so a window
 * that cannot be captured leaves no folder or file behind. A ZException from any of these steps
 * ends in the same error box.
 */
#include "dialogs/windows/help/ZSaveWindowSnapshot.h"

#include <mutex>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/module/ZModule.h"
#include "dialogs/ZMessageBoxes.h"
#include "dialogs/windows/help/ZHelpFolders.h"
#include "graphics/ZBitmap.h"
#include "gui/ZContentRef.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZStdFileStream.h"

namespace {

std::mutex FolderLock;
ZString Folder;

ZString ProductName() {
    return ZModuleInstance ? ZModuleInstance->GetProductName() : ZString();
}

void SetPointer(int32_t cursor) {
    if (ZWindows* root = ZWindows::GetLiveRoot()) {
        root->SetCursorOverride(cursor);
        root->RefreshCursor();
    }
}

} // namespace

void ZSetSnapshotFolder(const ZString& folder) {
    std::lock_guard<std::mutex> hold(FolderLock);
    Folder = folder;
}

namespace {

// The folder, and whether it is the default one in the data folder.
ZString SnapshotFolder(bool& isDefault) {
    isDefault = false;
    {
        // Held just long enough to test and copy Folder; it is released before the configuration
        // file is read.
        std::lock_guard<std::mutex> hold(FolderLock);
        if (!Folder.IsEmpty()) return Folder;
    }
    const ZString configured = ZReadHelpFolderSetting("SnapshotFolder");
    if (!configured.IsEmpty()) return configured;
    isDefault = true;
    return ZFile::ResolveRelativePath(ZModule::GetDataPath(ProductName()), ZString("Snapshots"));
}

} // namespace

ZString ZGetSnapshotFolder() {
    bool isDefault;
    return SnapshotFolder(isDefault);
}

void ZSaveWindowSnapshot(ZControl* window) {
    if (!window) return;
    SetPointer(1);
    try {
        ZWindows* root = ZWindows::GetLiveRoot();
        // Thrown inside the try so that a missing root is reported like a failed capture.
        if (!root || !root->GetWindowSystem())
            throw ZException(ZString(), ZString("No window system to capture the window."), 0);
        ZBitmap picture;
        if (!root->GetWindowSystem()->CaptureWindowImage(window, picture))
            throw ZException(ZString(), ZString("The window could not be captured."), 0);
        ZString base = ProductName();
        base.ReplaceNoCase(ZString("Orvanel "), ZString());
        bool isDefault;
        const ZString folder = SnapshotFolder(isDefault);
        // The default folder is ours to make on the first snapshot; a chosen one must exist.
        if (isDefault) ZFile::CreatePath(folder);
        ZString path;
        for (int32_t n = 0; n < 100; ++n) {
            // The zero keeps the number at two digits: 7 gives "07", 12 stays "12".
            path = folder + ZString("/") + base + (n < 10 ? ZString("0") : ZString()) +
                   ZString::FromInt64(n) + ZString(".png");
            if (!ZFile::Exists(path)) break;
        }
        ZStdFileStream file(path, ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
        picture.SaveToPng(file);
        file.Close();
    } catch (const ZException& error) {
        // Lifted before the box opens, so the user does not answer it under the busy pointer.
        SetPointer(-1);
        ZErrorBox(ZContentRef(error.GetMessage(), 24), window, ZString());
        return;
    }
    SetPointer(-1);
}
