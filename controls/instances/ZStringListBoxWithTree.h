#pragma once
// A panel for picking one text among many filed into folders: each text carries the caller's
// value and a path whose leading parts name nested folders. The folders show as a tree beside
// the texts of the selected folder, in a splitter; while no text has a folder one plain list
// shows them instead.
//
// ZStringListBoxWithTreeWindow is the same panel as a modal window with OK and Cancel; a double
// click on a text accepts it. OK stays disabled while the shown list has no current text.

#include <cstdint>

#include "controls/ZButtonBars.h"
#include "controls/ZSplitter.h"
#include "controls/list/ZListBox.h"
#include "controls/tree/ZTreeControl.h"
#include "core/ZList.h"
#include "core/ZStringHashTable.h"
#include "core/ZStringList.h"
#include "gui/control/ZPanel.h"

class ZStringListBoxWithTree : public ZPanel {
public:
    struct Entry {
        ZTreeControlItem* folder = nullptr; // not owned; the tree's root for a text without folder
        ZString text;
        int32_t value = 0;
    };

    ZStringListBoxWithTree(ZControl* parent, const ZString& name, const ZString& rootCaption);
    ~ZStringListBoxWithTree() override;

    // Files one text: the last part is the text (and is removed from parts), the others the
    // folders from the top, found without regard to case and made when missing. Shown from the
    // next Place or Actualise on. Nothing happens for an empty array.
    void AddItem(ZStringList& parts, int32_t value);
    // Shows the folder of the first entry with the value and makes its text current (the first
    // text equal to it, letter case aside). Throws "Unknown item to set." when no entry has the
    // value, nothing changed.
    void SelectItem(int32_t value);
    // The value of the entry behind the current item of the list shown; -1 without one.
    int32_t GetSelectedValue();
    // The entry behind the current item of the list shown, or null.
    const Entry* GetSelectedEntry();

    void Place() override;
    void Actualise() override;

    ZSplitter* splitter = nullptr;
    ZTreeControl* tree = nullptr;
    ZStringListBox* list = nullptr;       // "list", in the splitter
    ZStringListBox* singleList = nullptr; // "listsingle", while no folder exists
    ZList<ZStringListBoxItem, 2> shownItems;
    ZList<Entry, 2> entries;
    ZStringHashTable<32> folders; // folder path key ("a#b") to its tree item

protected:
    // Called after every rebuild of the shown texts.
    virtual void OnShownItemsChanged() {}

private:
    void OnTreeSelectionChanged(ZOnNotifyParams*) { Actualise(); }
    ZStringListBox* ShownList();
};

class ZStringListBoxWithTreeWindow : public ZStringListBoxWithTree {
public:
    ZStringListBoxWithTreeWindow(const ZString& name, const ZString& caption, const ZString& rootCaption);

    ZOkCancelBar bar;

protected:
    void OnShownItemsChanged() override;

private:
    void OnItemDoubleClicked(ZOnClickParams*);
    void OnListSelectionChanged(ZOnNotifyParams*) { OnShownItemsChanged(); }
};
