// A window's state file: "{name}.winstate" in the state folder, root "ControlState".
//
// Unfinished: the markup loader adds the complete state keys (collapsed, caption buttons, the
// sub-controls with "savesubcontrolstate") and the list and tree states; here a window keeps its
// position and size.

#include <algorithm>
#include <mutex>

#include "core/ZException.h"
#include "core/module/ZModule.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZXmlDocument.h"

namespace {

std::mutex FolderLock;
ZString StateFolder;

} // namespace

void ZSetWindowStateFolder(const ZString& folder) {
    std::lock_guard<std::mutex> guard(FolderLock);
    StateFolder = folder;
}

ZString ZGetWindowStateFolder() {
    {
        std::lock_guard<std::mutex> guard(FolderLock);
        if (!StateFolder.IsEmpty()) return StateFolder;
    }
    return ZModuleInstance ? ZModuleInstance->GetDataPath() : ZString();
}

ZString ZControl::GetStateFileName() const {
    return name + ZString(".winstate");
}

namespace {

ZString StatePath(const ZControl& control) {
    ZString folder = ZGetWindowStateFolder();
    if (folder.IsEmpty()) return ZString();
    return folder + ZString("/") + control.GetStateFileName();
}

int32_t ReadInt(ZXmlItem& item, const char* key, int32_t fallback) {
    const ZString text = item.GetAttribute(ZString(key), ZString());
    if (text.IsEmpty()) return fallback;
    return int32_t(ZString::ToInt64(text, 10));
}

} // namespace

bool ZControl::SaveState(ZXmlItem& item) {
    bool written = false;
    if (!isWindow) return false;
    if (saveWindowPos) {
        item.SetAttribute(ZString("windowposx"), posX);
        item.SetAttribute(ZString("windowposy"), posY);
        written = true;
    }
    if (saveWindowSize) {
        item.SetAttribute(ZString("windowsizex"), sizeX);
        item.SetAttribute(ZString("windowsizey"), sizeY);
        written = true;
    }
    return written;
}

void ZControl::LoadState(ZXmlItem& item) {
    if (!isWindow) return;
    ZWindowSystemMSWindows* ws =
        ZWindows::GetLiveRoot() ? ZWindows::GetLiveRoot()->GetWindowSystem() : nullptr;
    if (saveWindowPos && item.HasAttribute(ZString("windowposx"))) {
        posX = ReadInt(item, "windowposx", posX);
        posY = ReadInt(item, "windowposy", posY);
        if (ws && hasSystemWindow) ws->SetPosition(this, {posX, posY});
        positionRestored_ = true;
    }
    if (saveWindowSize && item.HasAttribute(ZString("windowsizex"))) {
        sizeX = std::max(minSizeX, ReadInt(item, "windowsizex", sizeX));
        sizeY = std::max(minSizeY, ReadInt(item, "windowsizey", sizeY));
        if (ws && hasSystemWindow) ws->SetSize(this, {sizeX, sizeY});
    }
}

void ZControl::SaveStateToFile() {
    const ZString path = StatePath(*this);
    if (path.IsEmpty()) return;
    try {
        ZXmlDocument document(ZString("ControlState"));
        SaveState(document.GetRoot());
        // The replacement takes the old file's place only once it is complete.
        document.GetRoot().SaveToFile(path, false, ZString("utf-8"));
    } catch (const ZException&) {
    }
}

void ZControl::LoadStateFromFile() {
    const ZString path = StatePath(*this);
    if (path.IsEmpty()) return;
    try {
        ZXmlDocument document;
        document.GetRoot().LoadFromFile(path);
        LoadState(document.GetRoot());
    } catch (const ZException&) {
    }
}
