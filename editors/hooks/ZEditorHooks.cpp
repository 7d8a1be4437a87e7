#include "editors/hooks/ZEditorHooks.h"

#include "controls/ZButton.h"
#include "controls/instances/ZStringListBoxWithTree.h"
#include "core/ZEvent.h"
#include "dialogs/ZEditTextBox.h"
#include "dialogs/ZMessageBoxes.h"
#include "editors/modulator/ZModulatorButtons.h"
#include "editors/modulator/ZModulatorEditor.h"
#include "editors/modulator/ZModulatorEditorKit.h"
#include "editors/multi/ZMultiParameterEditor.h"
#include "plugin/ZAudioPluginEditor.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"
#include "shell/effect/ZMultiParameterUIHooks.h"
#include "shell/effect/ZParameterSelector.h"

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

void CloseMultiParameterEditor(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) {
    if (k < 0 || k >= ZAudioEffectPluginToAudioPluginAdapter::MultiParameterCount) return;
    auto* window = static_cast<ZMultiParameterEditor*>(shell.multiParameterEditors[k]);
    if (!window) return;
    // Forgotten first, so that its own close handler leaves it to us.
    shell.OnMultiParameterEditorClosed(k, window);
    window->Close();
    EditorWindows::Dispose(*window);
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

void ActualiseEditor(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) {
    if (ZMultiParameterEditor* window = ZFindMultiParameterEditor(shell, k)) window->Actualise();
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

// Modulators

// The shell and the index of a modulator it holds; null when the modulator is not a shell's.
ZAudioEffectPluginToAudioPluginAdapter* ShellOf(ZLFO& modulator, int32_t& k) {
    auto* shell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(modulator.owner);
    if (!shell) return nullptr;
    for (k = 0; k < ZAudioEffectPluginToAudioPluginAdapter::ModulatorCount; ++k)
        if (&shell->modulators[k] == &modulator) return shell;
    return nullptr;
}

// A closed modulator editor stays, hidden, in its shell's slot; the shell forgets its references.
class ModulatorWindows : public ZEventTarget {
public:
    void OnClose(ZOnNotifyParams* params) {
        auto* window =
            dynamic_cast<ZModulatorEditor*>(static_cast<ZControl*>(params ? params->sender : nullptr));
        if (!window || !window->shell) return;
        const int32_t k = int32_t(window->GetSystemData().Lookup(0));
        if (k < 0 || k >= ZAudioEffectPluginToAudioPluginAdapter::ModulatorCount) return;
        ZGlobalLocker lock;
        if (window->shell->modulatorEditors[k] != window) return;
        window->shell->OnModulatorEditorClosed(k);
    }
};

ModulatorWindows& ModulatorWindowList() {
    static ModulatorWindows windows;
    return windows;
}

class ModulatorHooks : public ZModulatorUIHooks {
public:
    bool PromptPresetName(ZXmlItem& item, int32_t count) override {
        ZString name = ZString("Preset ") + ZString::FromInt64(count + 1);
        if (!ZEditTextBox(ZContentRef(ZTranslate("Specify preset name"), 24), name, true, nullptr))
            return false;
        item.SetAttribute(ZString("name"), name);
        return true;
    }
    bool IsShiftDown() override { return (ZControl::GetMouseKeysState() & ZControl::Shift) != 0; }
    // Asked for by the host parameters too, on whatever thread changed them: the window refreshes
    // on the GUI thread.
    // The window is looked up and its refresh posted under the global lock, under which the GUI
    // thread also replaces and forgets windows: a window found here is not deleted meanwhile.
    void RefreshModulatorEditor(ZLFO& modulator) override {
        ZGlobalLocker lock;
        if (ZModulatorEditor* window = FindModulatorEditor(modulator)) window->RequestRefresh();
    }
    void RefreshModulatorEditorNow(ZLFO& modulator) override {
        if (ZModulatorEditor* window = FindModulatorEditor(modulator)) window->OnModulatorChanged();
    }
    void UpdateModulatorButtons(ZAudioPlugin& plugin) override {
        auto* shell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(&plugin);
        if (!shell) return;
        // Off the GUI thread (a host's load under the plug-in's locks) this runs there later.
        if (shell->PostGuiRefresh(ZAudioEffectPluginToAudioPluginAdapter::GuiRefreshModulators)) return;
        // The enable boxes show the switches again.
        for (int32_t k = 0; k < ZAudioEffectPluginToAudioPluginAdapter::ModulatorCount; ++k)
            if (ZControl* button = shell->modulatorButtons[k])
                for (ZControl* c : button->GetChildren())
                    if (dynamic_cast<ZCheckBox*>(c)) c->Actualise();
        // The shell tells after every load: an open window whose target rows the load made anew
        // must not keep editing (or drawing) the old ones.
        for (int32_t k = 0; k < ZAudioEffectPluginToAudioPluginAdapter::ModulatorCount; ++k)
            if (auto* window = static_cast<ZModulatorEditor*>(shell->modulatorEditors[k]))
                if (window->TargetsReplaced()) window->OnModulatorChanged();
    }
    void OpenModulatorEditor(ZAudioPlugin& plugin, int32_t k) override {
        auto* shell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(&plugin);
        if (!shell || k < 0 || k >= ZAudioEffectPluginToAudioPluginAdapter::ModulatorCount) return;
        ZLFO& m = shell->modulators[k];
        try {
            auto* window = new ZModulatorEditor(k, &m, shell);
            window->GetSystemData().Set(0, 1, k);
            m.shapeEditor = window->generatorEditor;
            m.adsrEditor = window->adsrEditor;
            // One window per modulator: the one opened before goes, once no other thread can
            // find it any more.
            ZControl* previous = nullptr;
            {
                ZGlobalLocker lock;
                shell->modulatorEditors[k] = window;
                previous = shell->modulatorEditorWindows[k];
                shell->modulatorEditorWindows[k] = window;
            }
            delete previous;
            window->onClose.AddHandler(&ModulatorWindowList(), &ModulatorWindows::OnClose);
            window->ShowWindow();
        } catch (const ZException&) {
        } catch (...) {
            ZReportSystemException(ZString("LFOEditor"));
        }
    }

    static ZModulatorEditor* FindModulatorEditor(ZLFO& modulator) {
        int32_t k = 0;
        ZAudioEffectPluginToAudioPluginAdapter* shell = ShellOf(modulator, k);
        return shell ? static_cast<ZModulatorEditor*>(shell->modulatorEditors[k]) : nullptr;
    }
};

// The parameter selector window: the tree's folders and items, the preselected one current.
void AddFolder(ZStringListBoxWithTreeWindow& dialog, const ZParameterSelectorTree::Folder& folder,
               std::vector<ZString>& path) {
    for (const ZParameterSelectorTree::Item& item : folder.items) {
        ZStringList parts;
        for (const ZString& p : path)
            parts.Add(p);
        parts.Add(item.name);
        dialog.AddItem(parts, item.index);
    }
    for (const ZParameterSelectorTree::Folder& child : folder.folders) {
        path.push_back(child.name);
        AddFolder(dialog, child, path);
        path.pop_back();
    }
}

int32_t ShowParameterSelector(ZControl* owner, const ZParameterSelectorTree& tree) {
    ZStringListBoxWithTreeWindow dialog(ZString(ZShellUIHooks::SelectorWindowName),
                                        ZTranslate(ZShellUIHooks::SelectorCaption), ZTranslate("Global"));
    std::vector<ZString> path;
    AddFolder(dialog, tree.root, path);
    if (tree.preselected >= 0) dialog.SelectItem(tree.preselected);
    if (dialog.ShowModal(owner ? owner : ZControl::KeepOwner) != ZControl::ModalOk) return -1;
    return dialog.GetSelectedValue();
}

void ModulatorButton(ZAudioPlugin& plugin, int32_t k, const ZString& caption, int32_t font) {
    auto* shell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(&plugin);
    if (!shell || k < 0 || k >= ZAudioEffectPluginToAudioPluginAdapter::ModulatorCount) return;
    auto* button = dynamic_cast<ZButton*>(shell->modulatorButtons[k]);
    if (!button) return;
    ZContentRef content(caption, 24);
    content.Detach().alignment = 1;
    content.Detach().font = font;
    button->SetContent(content);
}

// A linked control's changes send its adapter's values through the shell.
constexpr uint32_t LinkShellTag = ZAutomationLinkTag + 1;

class LinkedControls : public ZEventTarget {
public:
    void OnChange(ZOnNotifyParams* params) {
        auto* control = static_cast<ZControl*>(params ? params->sender : nullptr);
        if (!control) return;
        auto* shell = reinterpret_cast<ZAudioEffectPluginToAudioPluginAdapter*>(
            control->GetSystemData().Lookup(LinkShellTag));
        auto* adapter = reinterpret_cast<ZAudioPlugin::AutomationAdapter*>(
            control->GetSystemData().Lookup(ZAutomationLinkTag));
        if (shell) shell->SendLinkedAutomation(control, adapter);
    }
};

LinkedControls& Links() {
    static LinkedControls links;
    return links;
}

void LinkClick(ZAudioPlugin& plugin, ZControl* control, ZAudioPlugin::AutomationAdapter* adapter) {
    auto* shell = dynamic_cast<ZAudioEffectPluginToAudioPluginAdapter*>(&plugin);
    if (!shell || !control) return;
    ZTagTable<16>& tags = control->GetSystemData();
    // Linked once: a second link replaces the adapter.
    const bool linked = tags.Lookup(LinkShellTag) != 0;
    tags.Set(ZAutomationLinkTag, 0, reinterpret_cast<intptr_t>(adapter));
    tags.Set(LinkShellTag, 0, reinterpret_cast<intptr_t>(shell));
    if (!linked) control->onChange.AddHandler(&Links(), &LinkedControls::OnChange);
}

// The host index a control's own slot names: the tag an editor sets on a control that shows one
// host parameter; -1 without it.
constexpr uint32_t BoundParameterTag = ZAutomationLinkTag + 2;

int32_t BoundParameter(ZControl* control) {
    if (!control) return -1;
    const ZTagTable<16>& tags = control->GetSystemData();
    return tags.Lookup(BoundParameterTag) ? int32_t(tags.Lookup(BoundParameterTag)) - 1 : -1;
}

} // namespace

ZMultiParameterEditor* ZFindMultiParameterEditor(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) {
    if (k < 0 || k >= ZAudioEffectPluginToAudioPluginAdapter::MultiParameterCount) return nullptr;
    return static_cast<ZMultiParameterEditor*>(shell.multiParameterEditors[k]);
}

void ZInstallEditorHooks() {
    ZMultiParameterUIHooks& hooks = ZGetMultiParameterUIHooks();
    hooks.openMultiParameterEditor = &OpenMultiParameterEditor;
    hooks.closeMultiParameterEditor = &CloseMultiParameterEditor;
    hooks.multiParameterBankIndicators = &BankIndicators;
    hooks.refreshMultiParameterEditor = &RefreshEditor;
    hooks.actualiseMultiParameterEditor = &ActualiseEditor;
    hooks.selectParameter = &SelectParameter;
    hooks.errorBox = &ErrorBox;

    // Modulators
    static ModulatorHooks modulatorHooks;
    ZModulatorUI = &modulatorHooks;
    ZShellUIHooks& shellHooks = ZGetShellUIHooks();
    shellHooks.parameterSelector = &ShowParameterSelector;
    shellHooks.modulatorButton = &ModulatorButton;
    shellHooks.linkClick = &LinkClick;
    shellHooks.boundParameter = &BoundParameter;
}

ZModulatorEditor* ZFindModulatorEditor(ZAudioEffectPluginToAudioPluginAdapter& shell, int32_t k) {
    if (k < 0 || k >= ZAudioEffectPluginToAudioPluginAdapter::ModulatorCount) return nullptr;
    return static_cast<ZModulatorEditor*>(shell.modulatorEditors[k]);
}
