#include "plugin/ZEditorEmbedding.h"

#include <unistd.h>

#include <algorithm>

#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/ZGuiLock.h"
#include "gui/ZWindows.h"
#include "gui/win32/ZWindowSystemMSWindows.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowEmulation.h"
#include "plugin/ZAudioPluginEditor.h"

bool ZEnsureEditor(ZAudioPlugin& plugin, bool always) {
    ZGuiLockGuard gui;
    if (!always && plugin.editorPrepared) return plugin.GetEditor() != nullptr;
    if (plugin.CreateEditor()) plugin.PrepareEditorForHost();
    return plugin.editorPrepared && plugin.GetEditor() != nullptr;
}

bool ZReadEditorSize(ZAudioPlugin& plugin, int32_t& width, int32_t& height) {
    ZGuiLockGuard gui;
    ZControl* editor = plugin.GetEditor();
    if (!editor) return false;
    ZWindowLock lock(editor, false);
    if (editor->sizeX < 4) editor->RefreshWindow();
    width = editor->sizeX <= 4 ? 0 : editor->sizeX;
    height = editor->sizeY <= 4 ? 0 : editor->sizeY;
    return true;
}

void* ZResolveHostWindow(void* parent) {
    if (!parent) return nullptr;
    // A host on this process's own window system hands one of its windows.
    if (!Win32IsX11() && IsWindow(static_cast<HWND>(parent))) return parent;
    // Otherwise the parent is an X window id; the editor's X windows live on a connection of
    // their own, opened on the host's editor thread.
    if (!Win32IsX11() && !Win32SelectX11(nullptr)) return nullptr;
    return Win32WrapForeignWindow(reinterpret_cast<uintptr_t>(parent));
}

bool ZEmbedEditor(ZAudioPlugin& plugin, void* parent, bool hostMaps) {
    ZGuiLockGuard gui;
    ZControl* editor = plugin.GetEditor();
    if (!plugin.editorPrepared || !editor) return false;
    void* host = ZResolveHostWindow(parent);
    if (!host) return false;
    {
        ZWindowLock lock(editor, true);
        editor->EmbedInNativeWindow(host, hostMaps);
    }
    plugin.SetEditorOpen(true);
    editor->ShowWindow();
    return true;
}

void ZDetachEditor(ZAudioPlugin& plugin) {
    ZGuiLockGuard gui;
    if (!plugin.editorPrepared) return;
    plugin.SetEditorOpen(false);
    ZControl* editor = plugin.GetEditor();
    if (!editor) return;
    ZWindowLock lock(editor, true);
    editor->HideWindow();
    editor->EmbedInNativeWindow(nullptr, false);
}

void ZPumpEditorEvents() {
    ZGuiLockGuard gui;
    // The wake-up descriptor has done its work once the pass runs: reset it, so that a loop
    // polling it does not call again at once.
    uint64_t value = 0;
    (void)!read(Win32GetWakeDescriptor(), &value, sizeof(value));
    ZWindows* root = ZGlobalWindows.load(std::memory_order_acquire);
    if (root && root->GetWindowSystem())
        root->GetWindowSystem()->ProcessMessages(nullptr);
    else
        ZGlobalEventProcessor.ExecuteEvents();
}

int32_t ZVSTKeyToWindowsKey(int32_t vstKey) {
    switch (vstKey) {
    case 1:
        return 8; // back
    case 2:
        return 9; // tab
    case 4:
    case 19:
        return 13; // return, enter
    case 6:
        return 27; // escape
    case 7:
        return 32; // space
    case 8:
    case 16:
        return 34; // next, page down
    case 9:
        return 35; // end
    case 10:
        return 36; // home
    case 11:
        return 37; // left
    case 12:
        return 38; // up
    case 13:
        return 39; // right
    case 14:
        return 40; // down
    case 15:
        return 33; // page up
    case 18:
        return 42; // print
    case 21:
        return 45; // insert
    case 22:
        return 46; // delete
    case 23:
        return 47; // help
    default:
        return 0;
    }
}

int32_t ProcessVSTKeyDown(bool down, int32_t vstKey, int32_t character, ZControl* control) {
    ZGuiLockGuard gui;
    int32_t result = 0;
    try {
        if (!control) return 0;
        ZControl* window = control->GetWindow();
        // The host's own modifier arguments are not trusted: the state is read now.
        const uint8_t state = ZControl::GetMouseKeysState();
        const ZPoint at = window->GetCursorPosition();
        auto send = [&](int32_t type, int32_t key, int32_t ch) {
            ZSystemEvent e;
            e.type = type;
            e.x = at.x;
            e.y = at.y;
            e.state = state;
            e.key = key;
            e.character = char16_t(ch);
            if (window->DispatchEvent(e)) result = 1;
        };
        int32_t key = character == 0 ? ZVSTKeyToWindowsKey(vstKey) : vstKey;
        int32_t ch = character;
        if (key == 32) ch = 32;
        if (ch != 0) {
            if (state & ZControl::Shift) {
                if (ch >= 'a' && ch <= 'z')
                    ch -= 32;
                else if (ch >= '0' && ch <= '9')
                    ch = ")!@#$%^&*("[ch - '0'];
            }
            if (down) send(ZSystemEvent::Character, 0, ch);
            if (ch >= 'a' && ch <= 'z')
                key = ch - 32;
            else if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))
                key = ch;
            else if (key != 32) // space keeps its key; any other character has none
                return result;
        }
        if (key != 0) send(down ? ZSystemEvent::KeyDown : ZSystemEvent::KeyUp, key, 0);
    } catch (const ZException&) {
    } catch (...) {
        ZReportSystemException(ZString("ProcessVSTKeyDown"));
    }
    return result;
}
