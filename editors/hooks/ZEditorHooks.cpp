#include "editors/hooks/ZEditorHooks.h"

#include "core/ZEvent.h"
#include "dialogs/ZMessageBoxes.h"
#include "editors/multi/ZMultiParameterEditor.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZMultiParameterUIHooks.h"

namespace {

// Closed windows are deleted from the deferred queue, never inside their own close handler.
class EditorWindows : public ZEventTarget {
public:
    EditorWindows() { dispose.AddHandler(this, &EditorWindows::OnDispose); }

    void OnClose(ZOnNotifyParams* params) {
        auto* window =
            dynamic_cast<ZMultiParameterEditor*>(static_cast<ZControl*>(params ? params->sender : nullptr));
        if (!window || !window->shell) return;
        const int32_t k = window->number;
        if (window->shell->multiParameterEditors[k] != window) return;
        window->shell->OnMultiParameterEditorClosed(k, window);
        Dispose(*window);
    }

    // Deleted from the queue, or once the handler running a loop of its own has returned.
    static void Dispose(ZMultiParameterEditor& window) {
        if (window.IsBusy()) {
            window.whenIdle = &Post;
            return;
        }
        Post(window);
    }

    ZEvent<ZOnItemParams<ZControl*>> dispose;

private:
    static void Post(ZMultiParameterEditor& window);
    void OnDispose(ZOnItemParams<ZControl*>* params) { delete params->item; }
};

EditorWindows& Windows() {
    static EditorWindows windows;
    return windows;
}

void EditorWindows::Post(ZMultiParameterEditor& window) {
    ZOnItemParams<ZControl*> p;
    p.item = &window;
    Windows().dispose.Post(&ZGlobalEventProcessor, p);
}

void OpenMultiParameterEditor(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) {
    if (k < 0 || k >= ZAudioEffectPluginToAudioPluginAdapter::MultiParameterCount) return;
    auto* previous = static_cast<ZMultiParameterEditor*>(shell.multiParameterEditors[k]);
    shell.multiParameterEditors[k] = nullptr;
    if (previous && previous->IsBusy()) {
        // Its handler still runs: it goes from the screen now and is deleted after that handler.
        previous->Close();
        EditorWindows::Dispose(*previous);
    } else {
        delete previous;
    }
    auto* window = new ZMultiParameterEditor(k, &shell.multiParameters[k], &shell);
    window->GetSystemData().Set(0, 1, k);
    shell.multiParameterEditors[k] = window;
    window->onClose.AddHandler(&Windows(), &EditorWindows::OnClose);
    // Shown over the plug-in's editor while there is one: the editor's end (the host closing it,
    // or deleting the effect) closes the window while the shell is still there.
    window->Show(shell.GetEditor());
}

void BankIndicators(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) {
    ZMultiParameterEditor* window = ZFindMultiParameterEditor(shell, k);
    if (!window) return;
    // The shell tells the open windows after every change it makes, a load among them: a window
    // whose target records were made anew must not keep pointing at the old ones.
    if (window->TargetsReplaced())
        window->ShowAgain();
    else
        window->UpdateBankIndicators();
}

void RefreshEditor(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) {
    if (ZMultiParameterEditor* window = ZFindMultiParameterEditor(shell, k)) {
        window->RefreshTargets();
        window->UpdateMode();
    }
}

int32_t SelectParameter(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t start) {
    return shell.SelectParameter(nullptr, start);
}

void ErrorBox(ZAudioEffectPluginToAudioPluginAdapter&, const ZString& message) {
    ZErrorBox(ZContentRef(message, 24));
}

} // namespace

ZMultiParameterEditor* ZFindMultiParameterEditor(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) {
    if (k < 0 || k >= ZAudioEffectPluginToAudioPluginAdapter::MultiParameterCount) return nullptr;
    return static_cast<ZMultiParameterEditor*>(shell.multiParameterEditors[k]);
}

void ZInstallEditorHooks() {
    ZMultiParameterUIHooks& hooks = ZGetMultiParameterUIHooks();
    hooks.openMultiParameterEditor = &OpenMultiParameterEditor;
    hooks.multiParameterBankIndicators = &BankIndicators;
    hooks.refreshMultiParameterEditor = &RefreshEditor;
    hooks.selectParameter = &SelectParameter;
    hooks.errorBox = &ErrorBox;
}
