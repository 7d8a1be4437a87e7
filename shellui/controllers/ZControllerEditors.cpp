#include "shellui/controllers/ZControllerEditors.h"

#include <atomic>
#include <map>

#include "core/ZEvent.h"
#include "core/ZEventTarget.h"
#include "gui/ZGlobalWindows.h"
#include "shell/effect/ZMultiParameterUIHooks.h"
#include "shell/effect/ZParameterSelector.h"
#include "shellui/controllers/ZControllerEditor.h"

namespace {

// The open windows by their shell (GUI thread only).
std::map<const ZAudioPlugin*, ZControllerEditor*>& Open() {
    static std::map<const ZAudioPlugin*, ZControllerEditor*> windows;
    return windows;
}

// Windows closed by the user: no longer the shell's, deleted at the shell's next opening or
// when the shell goes (never inside their own close).
std::multimap<const ZAudioPlugin*, ZControllerEditor*>& Closed() {
    static std::multimap<const ZAudioPlugin*, ZControllerEditor*> windows;
    return windows;
}

// The shells whose window is open, readable by any thread: a refresh asked for a shell without a
// window posts nothing, and one asked while another is pending for the same window joins it.
struct OpenSlot {
    std::atomic<const ZAudioPlugin*> shell{nullptr};
    std::atomic<bool> pending{false};
};
constexpr int32_t OpenSlotCount = 32;
OpenSlot OpenSlots[OpenSlotCount];
std::atomic<int32_t> Untracked{0}; // open windows beyond the slots: refreshed without joining

// GUI thread: keeps the slots in step with Open().
void Track(const ZAudioPlugin* shell, bool open) {
    if (open) {
        for (OpenSlot& s : OpenSlots)
            if (!s.shell.load()) {
                s.pending = false;
                s.shell = shell;
                return;
            }
        ++Untracked;
        return;
    }
    for (OpenSlot& s : OpenSlots)
        if (s.shell.load() == shell) {
            s.shell = nullptr;
            return;
        }
    if (Untracked.load() > 0) --Untracked;
}

void DeleteClosed(const ZAudioPlugin& shell) {
    auto [first, last] = Closed().equal_range(&shell);
    for (auto it = first; it != last; ++it)
        delete it->second;
    Closed().erase(first, last);
}

// Forgets a window when it closes.
struct CloseWatch : ZEventTarget {
    void OnClose(ZOnNotifyParams* params) {
        for (auto it = Open().begin(); it != Open().end(); ++it)
            if (static_cast<ZObject*>(it->second) == params->sender) {
                Closed().emplace(it->first, it->second);
                Track(it->first, false);
                Open().erase(it);
                return;
            }
    }
};

CloseWatch& Watch() {
    static CloseWatch watch;
    return watch;
}

void ShowFromHook(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t row) {
    ZShowControllerEditor(shell, row, true);
}

// A host change of a controller parameter is applied by whichever thread holds the processing
// lock, the audio thread too: the window is refreshed later on the GUI thread, found again by its
// shell (a window or shell gone meanwhile is simply not found).
struct RefreshPoster : ZEventTarget {
    ZEvent<ZOnItemParams<const ZAudioPlugin*>> event;
    RefreshPoster() { event.AddHandler(this, &RefreshPoster::OnRefresh); }
    void OnRefresh(ZOnItemParams<const ZAudioPlugin*>* params) {
        // Changes from now on ask again.
        for (OpenSlot& s : OpenSlots)
            if (s.shell.load() == params->item) s.pending = false;
        if (ZControllerEditor* window = ZFindControllerEditor(*params->item)) {
            window->controllers->Invalidate();
            window->noteControllers->Invalidate();
            window->Actualise();
            window->Invalidate();
        }
    }
};

RefreshPoster& Poster() {
    static RefreshPoster poster;
    return poster;
}

void Refresh(ZAudioPlugin& plugin) {
    if (!ZGlobalWindows) return;
    bool open = false;
    for (OpenSlot& s : OpenSlots)
        if (s.shell.load() == &plugin) {
            if (s.pending.exchange(true)) return; // a refresh is on its way
            open = true;
            break;
        }
    if (!open && Untracked.load() == 0) return;
    ZOnItemParams<const ZAudioPlugin*> params;
    params.item = &plugin;
    Poster().event.Post(&ZGlobalEventProcessor, params);
}

} // namespace

ZControllerEditor* ZShowControllerEditor(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t row,
                                         bool learn) {
    ZCloseControllerEditor(shell);
    auto* window = new ZControllerEditor(nullptr, shell, row);
    if (learn && row >= 0 && row < ZControllerEditor::Rows) window->controllerLearn[row] = true;
    Open()[&shell] = window;
    Track(&shell, true);
    window->onClose.AddHandler(&Watch(), &CloseWatch::OnClose);
    window->Show(nullptr);
    return window;
}

ZControllerEditor* ZFindControllerEditor(const ZAudioPlugin& shell) {
    auto it = Open().find(&shell);
    return it == Open().end() ? nullptr : it->second;
}

void ZCloseControllerEditor(const ZAudioPlugin& shell) {
    DeleteClosed(shell);
    auto it = Open().find(&shell);
    if (it == Open().end()) return;
    ZControllerEditor* window = it->second;
    Track(&shell, false);
    Open().erase(it);
    delete window;
}

void ZInstallControllerEditorHooks() {
    ZGetMultiParameterUIHooks().showControllerEditor = &ShowFromHook;
    Poster();
    ZGetShellUIHooks().refreshControllerEditor = &Refresh;
    ZGetShellUIHooks().closeControllerEditor = &ZCloseControllerEditor;
}
