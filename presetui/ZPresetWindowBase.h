#pragma once
// The preset window of a preset manager: the presets file's folders as a tree (the root "Default"
// stands for the presets in no folder), the presets of the selected folder as a list, and the
// commands under both: "Add", "Rename", "Delete", "Export" and "Import" for folders, "Load",
// "Add", "Replace" and "Delete" for presets.
//
// The window holds the presets file's shared document (ZPresetDocument) while it is open; every
// command changes the document and the tree together and writes the whole file at once. When
// another writer saves the same document (the preset menu's "Add", the batch), the window
// rebuilds its tree and list from it. Commands report a ZException in an error box and leave the
// tree and the list pointing only at elements the document still holds.
//
// Behaviour lives here once for every managed kind; ZPresetManagerT<T>::PresetWindow is this
// window for T's manager.
//
// Unfinished: the window's look and the rest of its behaviour (its markup, the online exchange
// command, the preview rows' sizes, the double-click on a row) come with the preset windows.

#include <cstdint>
#include <memory>

#include "controls/ZButton.h"
#include "controls/ZTreeControlT.h"
#include "controls/list/ZListBox.h"
#include "gui/ZWindow.h"
#include "presets/ZPresetDocument.h"
#include "presets/ZPresetManagerBase.h"
#include "presets/ZPresetTree.h"

class ZPresetWindowBase : public ZWindow {
public:
    // The controls only; Open reads the presets file.
    ZPresetWindowBase(ZControl* owner, const ZString& windowName, const ZString& windowCaption,
                      ZPresetManagerBase& presets);
    ~ZPresetWindowBase() override;

    // Takes the presets file's document (ZPresetManagerBase::OpenWindowDocument: compressed,
    // exchanged when due), builds the folder tree with the root selected and fills the list.
    // Throws when the file cannot be read.
    void Open(ZControl* parent);

    // The tree gets a new root built from the element (the previous root and its folders are
    // freed); the root is selected.
    void ShowFolders(ZXmlItem& document);
    // Selects the folder and scrolls it into view; a null folder does nothing.
    void SelectFolder(PresetTree* folder);
    // Refills the list from the selected folder (the root when none is selected), keeps the
    // list's row position and enables the commands that have something to act on.
    void Actualise() override;
    // The manager's current preset index: the preset's position among all presets of the
    // document in preset order, -1 when it is not there.
    void UpdateCurrentPresetIndex(ZXmlItem* preset);
    // Compresses the plain presets and writes the document to the presets file.
    void SavePresetsFile();

    // The commands.
    void OnAddFolder();
    void OnRenameFolder();
    void OnDeleteFolder();
    void OnLoadPreset();
    void OnAddPreset();
    void OnReplacePreset();
    void OnDeletePreset();
    void OnExportFolder();
    void OnImportFolder();

    PresetTree* GetSelectedFolder() const { return folders ? folders->selected : nullptr; }
    // The preset element of the list's selected row, or null.
    ZXmlItem* GetSelectedPreset() const;
    ZXmlItem* GetDocumentRoot() const { return document ? &document->GetRoot() : nullptr; }

    ZPresetManagerBase& manager;
    std::shared_ptr<ZPresetDocument> document;
    ZTreeControlT<PresetTree>* folders = nullptr;
    ZListBox* list = nullptr;
    ZButton* addFolderButton = nullptr;
    ZButton* renameFolderButton = nullptr;
    ZButton* deleteFolderButton = nullptr;
    ZButton* exportButton = nullptr;
    ZButton* importButton = nullptr;
    ZButton* loadButton = nullptr;
    ZButton* addPresetButton = nullptr;
    ZButton* replaceButton = nullptr;
    ZButton* deletePresetButton = nullptr;

private:
    // Rebuilds the tree below the root from the document, selects the root and refills the list.
    void RebuildFolders();
    // After the document changed under the window: the tree and the list are made anew.
    void OnDocumentChanged(ZOnNotifyParams*);
    // Runs a command; a ZException is shown in an error box over the window.
    template <class F>
    void Guarded(F command);
    void ShowError(const ZString& message);

    void OnAddFolderClick(ZOnClickParams*) { OnAddFolder(); }
    void OnRenameFolderClick(ZOnClickParams*) { OnRenameFolder(); }
    void OnDeleteFolderClick(ZOnClickParams*) { OnDeleteFolder(); }
    void OnExportClick(ZOnClickParams*) { OnExportFolder(); }
    void OnImportClick(ZOnClickParams*) { OnImportFolder(); }
    void OnLoadClick(ZOnClickParams*) { OnLoadPreset(); }
    void OnAddPresetClick(ZOnClickParams*) { OnAddPreset(); }
    void OnReplaceClick(ZOnClickParams*) { OnReplacePreset(); }
    void OnDeletePresetClick(ZOnClickParams*) { OnDeletePreset(); }
    void OnListEnter(ZOnNotifyParams*) { OnLoadPreset(); }
    void OnFolderSelected(ZOnNotifyParams*) { Actualise(); }

    bool saving_ = false; // the window's own save: its change notice needs no rebuild
};

// Checks a presets document that is to enter a library: every "Directory" has a "Name", folders
// nest at most ZPresetManagerBase::MaxReceivedLevels deep, and every compressed preset's body
// decodes within ZPresetManagerBase::MaxDataBytes. Throws the first fault.
void ZValidatePresetsDocument(const ZXmlItem& root);
