#pragma once
// The preset window of a preset manager: its folder tree over the "Directory" elements of the
// presets document, the root standing for the presets in no folder ("Default").
//
// Unfinished: the preset list, the commands and the rest of the window come with the preset
// windows; this is the part that builds and selects the folder tree.

#include "controls/ZTreeControlT.h"
#include "gui/ZWindow.h"
#include "presets/ZPresetManagerT.h"
#include "presets/ZPresetTree.h"

class ZXmlItem;

template <class T>
class ZPresetManagerT<T>::PresetWindow : public ZWindow {
public:
    PresetWindow(ZControl* owner, const ZString& name, const ZString& caption, ZPresetManagerT<T>& presets)
        : ZWindow(owner, name, caption), manager(presets) {
        folders = new ZTreeControlT<PresetTree>(this, ZString("Folders"));
    }

    // The tree gets a new root built from the document (the previous root and its folders
    // are freed); the root is selected.
    void ShowFolders(ZXmlItem& document) {
        auto* root = new PresetTree;
        root->Build(document);
        folders->SetRoot(root);
        folders->SetSelectedItem(root, false);
    }
    // Selects the folder and scrolls it into view; a null folder does nothing.
    void SelectFolder(PresetTree* folder) {
        if (!folder) return;
        folders->SetSelectedItem(folder, false);
        folders->EnsureVisible(folder);
    }

    ZPresetManagerT<T>& manager;
    ZTreeControlT<PresetTree>* folders = nullptr;
};
