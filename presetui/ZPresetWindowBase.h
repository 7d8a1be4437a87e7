#pragma once
// The preset window of a preset manager ("{name}presets", caption "Presets"): a splitter with the
// presets file's folders as a tree ("tree", its root standing for the presets in no folder) beside
// the presets of the selected folder as a list ("listbox"), the commands under both ("add",
// "rename", "delete", "export" and "import" under the tree; "load", "add", "replace" and "delete"
// under the list, none a tab stop) and the close bar. Load runs from its button, a double click
// and Enter in the list.
//
// The window holds the presets file's shared document (ZPresetDocument) while it is open; every
// command changes the document and the tree together and writes the whole file at once. When
// another writer saves the same document (the preset menu's "Add", the batch), the window
// rebuilds its tree and list from it. Commands report a ZException in an error box and leave the
// tree and the list pointing only at elements the document still holds.
//
// Behaviour lives here once for every managed kind; ZPresetManagerT<T>::PresetWindow is this
// window for T's manager. The kinds with a window here: the modulator, the modulator set, the
// whole plug-in, the analyzer's prefilter, the areas editor, the gradient and colour editors, the
// signal generator, the style colours, the step sequences, the envelope shapes and the MIDI
// settings' controller sets.
//
// The window's saved state holds the tree's and the list's ("{name}presets.winstate"); the
// first state load after opening ends with the manager's current preset shown and selected.

#include <cstdint>
#include <memory>

#include "controls/ZButton.h"
#include "controls/ZButtonBars.h"
#include "controls/ZSplitter.h"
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
    // The manager's window over the parent, named after the manager, not yet reading the file.
    ZPresetWindowBase(ZControl* parent, ZPresetManagerBase& presets);
    ~ZPresetWindowBase() override;

    // Takes the presets file's document (ZPresetManagerBase::OpenWindowDocument: compressed,
    // exchanged when due), builds the folder tree with the root selected and fills the list; the
    // manager's current preset, when the index names one, is selected and kept for the first
    // state load. Throws when the file cannot be read.
    void Open(ZControl* parent);

    // The tree gets a new root built from the element (the previous root and its folders are
    // freed); the root is selected.
    void ShowFolders(ZXmlItem& document);
    // Selects the folder and scrolls it into view; a null folder does nothing.
    void SelectFolder(PresetTree* folder);
    // Refills the list from the selected folder (the root when none is selected): one row per
    // preset the kind lists, in document order, in columns as wide as the widest row + 10; keeps
    // the row position (the first row when it is gone) and enables the commands that have
    // something to act on.
    void Actualise() override;
    // Every placement refills the list.
    void Place() override;
    // The tree's saved folder first, then the list's saved row over the refilled list; then the
    // preset kept at opening is selected once.
    void LoadState(ZXmlItem& item) override;
    // Selects the preset's folder (scrolled into view) and its row; a preset directly in the
    // root selects the root.
    void SelectPreset(ZXmlItem* preset);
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
    ZSplitter* splitter = nullptr;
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
    ZCloseBar closeBar;
    ZXmlItem* pendingPreset = nullptr; // selected again after the first state load
    bool presetLoaded = false;         // a preset was loaded since the window opened

private:
    void Build();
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
    void OnListDoubleClick(ZOnClickParams*) { OnLoadPreset(); }
    void OnFolderSelected(ZOnNotifyParams*) { Actualise(); }

    bool saving_ = false; // the window's own save: its change notice needs no rebuild
};

// The row of a preset in the preset window and the preset menu (the manager's FillPresetContent):
// a kind that draws its presets is given a compressed preset expanded, so its picture shows what
// the preset holds.
bool ZFillPresetRow(ZPresetManagerBase& manager, ZXmlItem& preset, ZContentRef& content, ZControl* control);

// Checks a presets document that is to enter a library: every "Directory" has a "Name", folders
// nest at most ZPresetManagerBase::MaxReceivedLevels deep, and every compressed preset's body
// decodes within ZPresetManagerBase::MaxDataBytes. Throws the first fault.
void ZValidatePresetsDocument(const ZXmlItem& root);
