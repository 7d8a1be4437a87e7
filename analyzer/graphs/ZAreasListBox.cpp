/*
 * Lets the user edit a graph's frequency areas in place: the list borrows the graph's own list,
 * and the property controls are bound straight to the fields of the selected area. Selecting,
 * adding, removing or loading ends in Editor::Actualise, which finds the selected index and has
 * ShowItem rebind the controls. Because those controls hold pointers into an area, they are
 * unbound before that area is removed or replaced. Access to the areas shares the graph's lock
 * with painting, and edits are reported through PostChange once the guard has been left.
 */
#include "analyzer/graphs/ZAreasListBox.h"

#include "controls/ZCheckBox.h"
#include "controls/ZColorSelectButton.h"
#include "controls/ZTracker.h"
#include "controls/edit/ZEdit.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZTranslate.h"
#include "gui/control/ZCaptionButton.h"
#include "gui/control/ZPanel.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "presets/ZPresetDocument.h"
#include "presets/ZPresetManagerBase.h"
#include "values/ZValueUnits.h"

ZAreasListBox::ZAreasListBox(ZControl* parent, ZFrequencyAreasGraph& graph)
    : ZListBoxT(parent, ZString("ListBox")), graph_(graph) {
    // The areas belong to the graph, which goes on drawing them after the window is closed, so the
    // list box must not treat them as its own.
    SetOption(OwnsItems, false);
    items = &graph.items.items;
    SetOption(ItemChecks, true);
    SetOption(ItemMovable, true);
    minClientSizeX = 200;
    caption = ZTranslate("Areas");
    Actualise();
}

// The lock is held for the whole of the base handling, so any handler that runs synchronously
// inside it also runs under the lock.
int32_t ZAreasListBox::OnEvent(ZSystemEvent& event) {
    graph_.items.lock.Lock();
    try {
        const int32_t result = ZListBoxT::OnEvent(event);
        graph_.items.lock.Unlock();
        return result;
    } catch (...) {
        // Without this release an exception from a handler would leave the lock held, and painting
        // would wait on it for good.
        graph_.items.lock.Unlock();
        throw;
    }
}

namespace {

using Editor = ZAreasGraphT<ZValueFrequencyLog>::Editor;

// A panel with a caption and a two-column grid for labelled rows.
ZPanel* AddPanel(ZControl* parent, const char* name, const char* caption) {
    auto* panel = new ZPanel(parent, ZString(name), true);
    panel->SetCaption(ZTranslate(ZString(caption)), 1);
    (new ZLayoutTop(parent))->AddControl(panel);
    new ZLayoutGrid(panel, 2, 0);
    return panel;
}

// The flag is passed by value, so the box is not tied to the graph's byte: OnFlagChanged has to
// copy ticks back, and ShowFlags has to refresh the box after a load. The label is empty because
// the title stands on the box itself.
ZCheckBox* AddFlagBox(ZControl* panel, const char* name, const char* title, const char* info, uint8_t flag) {
    auto* box =
        new ZCheckBoxWithInfo(panel, ZString(name), ZTranslate(ZString(title)), ZTranslate(ZString(info)),
                              ZBoundValue<ZCheckBoxState>(flag ? ZCheckBoxState(1) : ZCheckBoxState(0)));
    panel->AddLabeledControl(ZString(), box);
    return box;
}

// The areas presets were kept under the manager name "ZAreasGraph" before. A file of that name
// is merged into the current one (presets whose names are there already are skipped) and then
// removed; a file that cannot be read or merged stays for the next opening.
void TakeFormerPresets(ZPresetManagerBase& presets) {
    const ZString former =
        ZFile::ResolveRelativePath(ZFile::GetSystemFolder(1), ZString("ZAreasGraphpresets.xml"));
    if (!ZFile::Exists(former)) return;
    try {
        ZXmlItem source;
        source.LoadFromFile(former);
        // A document without a root name gives nothing to merge, and its file is left where it is.
        if (source.Name().IsEmpty()) return;
        ZPresetFile target(presets.GetPresetsFileName(), presets.GetRootName());
        // The target is saved before the old file is deleted, so a ZException from saving skips
        // the deletion and keeps the presets. When every name was there already, the merge yields
        // 0: nothing is saved, but the old file still goes.
        if (ZMergePresetItems(target.GetRoot(), source, 0) > 0) target.Save(false);
        ZFile::Delete(former);
    } catch (const ZException&) {
    }
}

} // namespace

Editor::Editor(ZControl* owner, const ZString& name, ZAreasGraphT& areas)
    : ZWindow(owner, name, ZTranslate("Area settings")), graph(areas) {
    presets.name = ZString("TorvaneAreasEditor");
    presets.SetOwner(this);
    TakeFormerPresets(presets);
    presets.changeEvent.AddHandler(this, &Editor::OnPartChanged);
    {
        ZSynchronizerGuard guard(&graph.items.lock);
        // Counted before any control is bound to an area, so that a load from now on keeps the
        // areas it replaces in the retired list instead of freeing them under this window.
        ++graph.editorCount;
    }
    graph.onLoaded.AddHandler(this, &Editor::OnGraphLoaded);

    ZPanel* globals = AddPanel(this, "Globals", "Global settings");
    auto* rowHeight = new ZTracker(globals, ZString("RowHeight"),
                                   new IntValue(ZBoundValue<int32_t>(&graph.rowHeight), 2, 64), true);
    globals->AddLabeledControl(ZTranslate("Row height"), rowHeight);
    auto* opacity = new ZTracker(globals, ZString("Opacity"),
                                 new ZValuePercents(ZBoundValue<double>(&graph.alpha), 0, 1), true);
    globals->AddLabeledControl(ZTranslate("Opacity"), opacity);
    maximizeBox = AddFlagBox(globals, "MaximizeRows", "Maximize rows",
                             "Makes the rows covert the entire area if possible.", graph.maximizeRows);
    fromTopBox =
        AddFlagBox(globals, "FromTop", "Start on the top",
                   "Makes the first row at the top of the editor as opposed to bottom.", graph.fromTop);
    invertBox =
        AddFlagBox(globals, "InvertRows", "Invert rows",
                   "Inverts the row order making the bottom one appear at the top.", graph.invertRows);
    // The two trackers write into the graph through their bound values and need only the change
    // posted. The boxes hold copies, so they go through OnFlagChanged.
    for (ZControl* control : {static_cast<ZControl*>(rowHeight), static_cast<ZControl*>(opacity)})
        control->onChange.AddHandler(this, &Editor::OnPartChanged);
    for (ZCheckBox* box : {maximizeBox, fromTopBox, invertBox})
        box->onChange.AddHandler(this, &Editor::OnFlagChanged);

    list = new ZAreasListBox(this, graph);
    (new ZLayoutTop(this))->AddControl(list);
    list->onSelectionChanged.AddHandler(this, &Editor::OnListSelectionChanged);
    list->onChange.AddHandler(this, &Editor::OnPartChanged);
    addButton = new ZCaptionButton(ZTranslate("<name><img icon=plus> button</name> adds a new area."),
                                   ZContentRef(ZContentIcon{12}, 0));
    addButton->name = ZString("Add");
    addButton->onClick.AddHandler(this, &Editor::OnAdd);
    list->AddCaptionButton(addButton);
    deleteButton =
        new ZCaptionButton(ZTranslate("<name><img icon=minus> button</name> deletes selected area."),
                           ZContentRef(ZContentIcon{13}, 0));
    deleteButton->name = ZString("Delete");
    deleteButton->onClick.AddHandler(this, &Editor::OnRemove);
    list->AddCaptionButton(deleteButton);

    properties = AddPanel(this, "Properties", "Area properties");
    nameEdit = new ZEdit(properties, ZString("Name"), ZString(), false);
    properties->AddLabeledControl(ZTranslate("Name"), nameEdit);
    nameEdit->onChange.AddHandler(this, &Editor::OnNameChange);
    colorButton = new ZColorSelectButton(properties, ZString("Color"));
    properties->AddLabeledControl(ZTranslate("Color"), colorButton);
    minTracker = new ZTracker(properties, ZString("Min"));
    properties->AddLabeledControl(ZTranslate("Min"), minTracker);
    maxTracker = new ZTracker(properties, ZString("Max"));
    properties->AddLabeledControl(ZTranslate("Max"), maxTracker);
    // These stand in while no area is selected. The window keeps them and deletes them in its
    // destructor, which is why the trackers receive them with false. A height starts at 1 because
    // an area covers at least one row.
    rowValue_ = new IntValue(ZBoundValue<int32_t>(&ownRow_), 0, 16);
    heightValue_ = new IntValue(ZBoundValue<int32_t>(&ownHeight_), 1, 16);
    rowTracker = new ZTracker(properties, ZString("Row"), rowValue_, false);
    properties->AddLabeledControl(ZTranslate("Row"), rowTracker);
    heightTracker = new ZTracker(properties, ZString("Height"), heightValue_, false);
    properties->AddLabeledControl(ZTranslate("Height"), heightTracker);
    // The name field is left out because it has its own handler, which must copy the text into the
    // area first.
    for (ZControl* control : {static_cast<ZControl*>(colorButton), static_cast<ZControl*>(minTracker),
                              static_cast<ZControl*>(maxTracker), static_cast<ZControl*>(rowTracker),
                              static_cast<ZControl*>(heightTracker)})
        control->onChange.AddHandler(this, &Editor::OnPartChanged);
    // This comes last because ShowItem uses all the property controls, which are null until
    // created above.
    Actualise();
}

Editor::~Editor() {
    // The trackers may still show the own values: unbind them before the values go.
    if (rowTracker) rowTracker->SetValue(nullptr, false);
    if (heightTracker) heightTracker->SetValue(nullptr, false);
    delete rowValue_;
    delete heightValue_;
    // Nothing of this window points at an area any more: the areas a load replaced while it was
    // open can go once no other editor is open.
    if (minTracker) minTracker->SetValue(nullptr, false);
    if (maxTracker) maxTracker->SetValue(nullptr, false);
    if (colorButton) colorButton->BindColor(ZBoundValue<ZColor>());
    ZSynchronizerGuard guard(&graph.items.lock);
    // With two editors open, closing the first takes the count from 2 to 1 and keeps the retired
    // areas, since the other window may still point at them; closing the second reaches 0 and
    // clears them.
    if (--graph.editorCount <= 0) {
        graph.editorCount = 0;
        graph.retired.Clear();
    }
}

// The check boxes hold copies and are set again from the flags, while Actualise moves the property
// bindings from the replaced areas to the loaded ones.
void Editor::OnGraphLoaded(ZOnNotifyParams*) {
    ShowFlags();
    Actualise();
    Refresh();
}

// An index beyond the list also gives -1: if the list still has row 2 as current when only two
// areas are left, nothing counts as selected. Callers hold the graph's lock, so the index stays
// valid while they use it.
int32_t Editor::GetSelectedIndex() {
    const int32_t count = graph.items.items.GetCount();
    if (count == 0) return -1;
    const int32_t current = list->currentItem;
    return current >= 0 && current < count ? current : -1;
}

// The name is copied into its field, but color, limits, row and height are bound by address, so
// edits reach the area directly. The area must therefore outlive the binding; call this with null
// before removing it.
void Editor::ShowItem(Item* item) {
    if (item) {
        nameEdit->SetText(item->name);
        colorButton->BindColor(ZBoundValue<ZColor>(&item->color));
        minTracker->SetValue(&item->minimum, false);
        maxTracker->SetValue(&item->maximum, false);
        // Each selection gets new value objects, handed over with true, unlike the window's own
        // pair below, which the destructor deletes.
        rowTracker->SetValue(new IntValue(ZBoundValue<int32_t>(&item->row), 0, 16), true);
        heightTracker->SetValue(new IntValue(ZBoundValue<int32_t>(&item->height), 1, 16), true);
    } else {
        nameEdit->SetText(ZString());
        colorButton->BindColor(ZBoundValue<ZColor>());
        minTracker->SetValue(nullptr, false);
        maxTracker->SetValue(nullptr, false);
        rowTracker->SetValue(rowValue_, false);
        heightTracker->SetValue(heightValue_, false);
    }
    rowTracker->Refresh();
    heightTracker->Refresh();
    properties->SetEnabled(item != nullptr);
}

void Editor::ShowFlags() {
    maximizeBox->SetCheckState(graph.maximizeRows ? ZCheckBoxState(1) : ZCheckBoxState(0));
    fromTopBox->SetCheckState(graph.fromTop ? ZCheckBoxState(1) : ZCheckBoxState(0));
    invertBox->SetCheckState(graph.invertRows ? ZCheckBoxState(1) : ZCheckBoxState(0));
}

// The list is brought up to date first, so that the selected index is checked against the areas as
// they are now. Lookup and binding share one guard, so no load can replace the area in between.
void Editor::Actualise() {
    {
        ZSynchronizerGuard guard(&graph.items.lock);
        list->Actualise();
        const int32_t index = GetSelectedIndex();
        ShowItem(index >= 0 ? graph.items.items[index] : nullptr);
    }
    ZWindow::Actualise();
}

// All three flags are read back whichever box changed. Only state 1 counts as set; any other state
// stores 0.
void Editor::OnFlagChanged(ZOnNotifyParams*) {
    {
        ZSynchronizerGuard guard(&graph.items.lock);
        graph.maximizeRows = maximizeBox->GetCheckState() == 1 ? 1 : 0;
        graph.fromTop = fromTopBox->GetCheckState() == 1 ? 1 : 0;
        graph.invertRows = invertBox->GetCheckState() == 1 ? 1 : 0;
    }
    PostChange();
}

void Editor::OnNameChange(ZOnNotifyParams*) {
    {
        ZSynchronizerGuard guard(&graph.items.lock);
        const int32_t index = GetSelectedIndex();
        if (index < 0) return;
        graph.items.items[index]->name = nameEdit->GetText();
        // Only the list is refreshed, as its row shows the name. The window's own Actualise would
        // set the text of the field again while the user is typing in it.
        list->Actualise();
    }
    PostChange();
}

void Editor::OnAdd(ZOnItemParams<ZCaptionButton*>*) {
    {
        ZSynchronizerGuard guard(&graph.items.lock);
        ShowItem(nullptr);
        graph.items.items.Add(new Item());
    }
    list->Actualise();
    // The list has to know the new row before it can be selected. With three areas before, the new
    // one is at index 3, and the Actualise below then binds the controls to it.
    list->SetSelected(graph.items.items.GetCount() - 1, false);
    Actualise();
    PostChange();
    nameEdit->SetFocus();
    // The whole name is selected so that typing replaces it at once.
    nameEdit->SetSelection(0, nameEdit->GetText().GetLength());
}

// Without a selected area (or without areas) nothing happens.
void Editor::OnRemove(ZOnItemParams<ZCaptionButton*>*) {
    {
        ZSynchronizerGuard guard(&graph.items.lock);
        const int32_t index = GetSelectedIndex();
        if (index < 0) return;
        // The controls still point into this area, so they are unbound before it leaves the list.
        ShowItem(nullptr);
        graph.items.items.RemoveAt(index);
    }
    Actualise();
    PostChange();
}

// The prompt comes first: if no preset is added, the graph is not written into the item and false
// is returned.
bool Editor::SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt) {
    if (!presets.AddPresetWithPrompt(item, count, parent, noPrompt)) return false;
    graph.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    return true;
}

bool Editor::LoadPreset(ZXmlItem& item, ZControl*) {
    {
        ZSynchronizerGuard guard(&graph.items.lock);
        // Unbinds the controls from the areas that the load is about to replace. The guard ends
        // before Store, which takes the graph's lock itself.
        ShowItem(nullptr);
    }
    graph.Store(ZStoreArchive(ZStoreArchive::Load, &item));
    ShowFlags();
    Actualise();
    Refresh();
    PostChange();
    return true;
}
