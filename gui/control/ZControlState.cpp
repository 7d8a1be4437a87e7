// A window's state file: "{name}.winstate" in the state folder, root "ControlState", holding the
// window's own keys and, below it, the saved sub-controls' items named after them.
// The list, tree and value controls add their own keys in their SaveState and LoadState.

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/module/ZModule.h"
#include "gui/ZControl.h"
#include "gui/ZWindows.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZStyle.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "io/ZStdFileStream.h"
#include "io/ZXmlDocument.h"

namespace {

std::mutex FolderLock;
ZString StateFolder;

constexpr int32_t Absent = 2147483647;

int32_t ReadInt(ZXmlItem& item, const char* key, int32_t fallback) {
    const ZString name(key);
    if (!item.HasAttribute(name)) return fallback;
    return int32_t(ZString::ToInt64(item.GetAttribute(name, ZString()), 10));
}

// Whether the name can head an element of the state file that reads back as that name: not
// empty, no blank or control character, none of < > " / ! =, and no leading "?" (which would
// open a declaration).
bool IsElementName(const ZString& name) {
    const int32_t length = name.GetLength();
    if (length == 0 || name[0] == u'?') return false;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = name[i];
        if (c <= 32 || c == u'<' || c == u'>' || c == u'"' || c == u'/' || c == u'!' || c == u'=')
            return false;
    }
    return true;
}

ZWindowSystemMSWindows* BackEndOf() {
    ZWindows* root = ZWindows::GetLiveRoot();
    return root ? root->GetWindowSystem() : nullptr;
}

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

// The name comes from markup: escaping every byte that could form a path step ("..", "/", "\")
// keeps the file inside the state folder; ordinary names stay as they are.
ZString ZControl::MakeStateFileName(const ZString& windowName) {
    const ZBuffer bytes = windowName.ToUTF8();
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    for (int32_t i = 0; i < bytes.GetSize(); ++i) {
        const uint8_t b = bytes.GetData()[i];
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                           b == '_' || b == '-';
        if (plain) {
            text += char(b);
        } else {
            text += '%';
            text += hex[b >> 4];
            text += hex[b & 15];
        }
    }
    text += ".winstate";
    return ZString::Copy8Bit(text.c_str());
}

ZString ZControl::GetStateFileName() const {
    return MakeStateFileName(name);
}

ZString ZControl::GetStateFilePath() const {
    const ZString folder = ZGetWindowStateFolder();
    if (folder.IsEmpty()) return ZString();
    return folder + ZString("/") + GetStateFileName();
}

bool ZControl::SaveState(ZXmlItem& item) {
    ZWindowLock lock(this, false);
    bool written = false;
    if (collapsable) {
        item.SetAttribute(ZString("collapsed"), int32_t(collapsed ? 1 : 0));
        written = true;
    }
    // Kept beside the rest without counting as state of their own; a button without a name has
    // no key to write.
    for (ZCaptionButton* button : GetCaptionButtonList())
        if (button->HasFlag(ZCaptionButton::Checkable) && !button->name.IsEmpty())
            item.SetAttribute(button->name, int32_t(button->IsChecked() ? 1 : 0));
    if (isWindow) {
        if (saveWindowPos) {
            item.SetAttribute(ZString("windowposx"), posX);
            item.SetAttribute(ZString("windowposy"), posY);
            written = true;
        }
        if (saveWindowSize) {
            // A maximised window keeps the size keys of an earlier save for its restored size.
            if (hasSystemWindow && IsMaximized()) {
                item.SetAttribute(ZString("maximized"), int32_t(1));
            } else {
                item.RemoveAttribute(ZString("maximized"));
                item.SetAttribute(ZString("windowsizex"), sizeX);
                item.SetAttribute(ZString("windowsizey"), sizeY);
            }
        }
    }
    if (saveSubControlState) {
        // Children that share a name share an item: a child that writes nothing removes the item
        // only when no earlier child of this save wrote into it. A child whose name (a markup
        // id) cannot be an element name stays out: written, it would leave a file that no
        // window reads again.
        std::vector<ZXmlItem*> kept;
        for (ZControl* child : GetChildren()) {
            if (!child->enableSaveState || !IsElementName(child->GetName())) continue;
            ZXmlItem* sub = item.GetOrAddSubItem(child->GetName());
            if (child->SaveState(*sub)) {
                written = true;
                kept.push_back(sub);
            } else if (std::find(kept.begin(), kept.end(), sub) == kept.end()) {
                sub->Delete();
            }
        }
    }
    return written;
}

void ZControl::LoadState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    if (collapsable) SetCollapsed(ReadInt(item, "collapsed", 0) != 0);
    if (isWindow && (saveWindowPos || saveWindowSize)) {
        ZWindowSystemMSWindows* ws = hasSystemWindow ? BackEndOf() : nullptr;
        if (ReadInt(item, "maximized", 0) != 0) {
            if (ws) Maximize();
            positionRestored_ = true;
        } else if (ReadInt(item, "windowposx", Absent) != Absent) {
            const int32_t x = ReadInt(item, "windowposx", posX);
            const int32_t y = ReadInt(item, "windowposy", posY);
            // An ignored rectangle leaves the window as it stood before the detection.
            const ZPoint before{sizeX, sizeY};
            if (!minimalSizesDetected) DetectMinimalSizes();
            const int32_t width = ReadInt(item, "windowsizex", before.x);
            const int32_t height = ReadInt(item, "windowsizey", before.y);
            ZRect area{0, 0, -1, -1};
            const ZPoint corner{x, y};
            if (ws)
                ws->GetWorkArea(area, &corner);
            else
                GetWorkArea(area, nullptr);
            const int32_t w = area.right - area.left + 1;
            const int32_t h = area.bottom - area.top + 1;
            const bool far = x < -w || y < -h || int64_t(x) + width - 1 >= 2 * int64_t(w) ||
                             int64_t(y) + height - 1 >= 2 * int64_t(h);
            if (w > 0 && h > 0 && !far) {
                ZRect r{x, y, x + width - 1, y + height - 1};
                auto shift = [](int32_t& low, int32_t& high, int32_t by) {
                    low += by;
                    high += by;
                };
                if (r.right > area.right) shift(r.left, r.right, area.right - r.right);
                if (r.left < area.left) shift(r.left, r.right, area.left - r.left);
                if (r.bottom > area.bottom) shift(r.top, r.bottom, area.bottom - r.bottom);
                if (r.top < area.top) shift(r.top, r.bottom, area.top - r.top);
                if (r.left < 0) shift(r.left, r.right, -r.left);
                if (r.top < 0) shift(r.top, r.bottom, -r.top);
                posX = r.left;
                posY = r.top;
                sizeX = std::min(r.right - r.left + 1, w);
                sizeY = std::min(r.bottom - r.top + 1, h);
                if (ws) {
                    ZPoint size{sizeX, sizeY};
                    if (collapsed) {
                        ZPoint folded{0, 0};
                        if (GetStyle()) GetStyle()->GetCollapsedSize(this, folded.x, folded.y);
                        if (folded.x) size.x = folded.x;
                        if (folded.y) size.y = folded.y;
                    }
                    ws->SetPosition(this, {posX, posY});
                    ws->SetSize(this, size);
                }
                positionRestored_ = true;
            } else {
                sizeX = before.x;
                sizeY = before.y;
            }
        }
    }
    if (saveSubControlState) {
        for (ZCaptionButton* button : GetCaptionButtonList())
            if (!button->name.IsEmpty()) button->LoadState(item);
        for (ZControl* child : GetChildren()) {
            if (!child->enableSaveState) continue;
            if (ZXmlItem* sub = item.FindSubItem(child->GetName())) child->LoadState(*sub);
        }
    }
}

void ZControl::SaveStateToFile() {
    const ZString path = GetStateFilePath();
    if (path.IsEmpty() || stateFileUnreadable) return;
    try {
        ZWindowLock lock(this, false);
        ZXmlDocument document(ZString("ControlState"));
        SaveState(document.GetRoot());
        // The replacement takes the old file's place only once it is complete.
        document.GetRoot().SaveToFile(path, false, ZString("utf-8"));
    } catch (const ZException&) {
    }
}

void ZControl::LoadStateFromFile() {
    const ZString path = GetStateFilePath();
    if (path.IsEmpty() || !(ZFile::Exists(path) || ZFile::DirectoryExists(path))) return;
    ZWindowLock lock(this, true);
    ZXmlDocument document;
    bool readable = false;
    try {
        ZStdFileStream file(path, ZStdFileStream::OpenRead);
        readable = document.GetRoot().LoadFromStream(file) &&
                   ZString::Compare(document.GetRoot().GetName(), ZString("ControlState")) == 0;
    } catch (const ZException&) {
    }
    if (!readable) {
        // Left as it is for the user: this window will not write over it.
        stateFileUnreadable = true;
        ZDebugReport(ZString("The window state file could not be read: ") + path);
        return;
    }
    try {
        LoadState(document.GetRoot());
    } catch (const ZException&) {
    }
}
