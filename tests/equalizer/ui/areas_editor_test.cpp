// The frequency areas editor over a real areas graph: adding, deleting (also without areas or a
// selection), the properties panel following the selection, and one change per global edit.

#include <memory>

#include <gtest/gtest.h>

#include "analyzer/graphs/ZAreasListBox.h"
#include "controls/ZCheckBox.h"
#include "controls/ZTracker.h"
#include "controls/edit/ZEdit.h"
#include "gui/control/ZPanel.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlWindowKit.h"
#include "values/ZValueNumber.h"

namespace {

// Depth first, the control itself before its children, so the first match in tree order wins.
// Without a match the result is null, which callers have to check before using it.
ZControl* Named(ZControl* control, const char* name) {
    if (Ascii(control->GetName()) == name) return control;
    for (ZControl* child : control->GetChildren())
        if (ZControl* found = Named(child, name)) return found;
    return nullptr;
}

// Each test builds its editor over this graph as a local object, so the editor is gone before the
// graph it refers to is destroyed.
class AreasEditor : public ControlWindowTest {
protected:
    using Editor = ZFrequencyAreasGraph::Editor;
    // The cast is unchecked: the tracker has to be bound to exactly this integer value type, as
    // the row and height trackers are.
    static int32_t ShownInt(ZTracker* tracker) {
        return static_cast<ZValueNumber<int32_t, int32_t, 1, 0>*>(tracker->GetValue())->GetValue();
    }
    ZFrequencyAreasGraph graph;
};

TEST_F(AreasEditor, EmptyGraphDisablesThePropertiesAndDeleteDoesNothing) {
    Editor editor(nullptr, ZString("TorvaneAreasEditor"), graph);
    EXPECT_EQ(Ascii(editor.GetCaption()), "Area settings");
    EXPECT_FALSE(editor.properties->enabled);
    // No area is bound here, so the trackers show fallback values, row 0 and height 1.
    EXPECT_EQ(ShownInt(editor.rowTracker), 0);
    EXPECT_EQ(ShownInt(editor.heightTracker), 1);
    EventCounter changes;
    changes.Watch(editor.onChange);
    editor.OnRemove(nullptr);
    // Runs the queued events first, so that a change posted by the removal would show up in the
    // count.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(graph.items.items.GetCount(), 0);
    EXPECT_EQ(changes.notifies, 0);
}

TEST_F(AreasEditor, AddSelectsTheNewAreaAndDeleteRemovesTheSelectedOne) {
    Editor editor(nullptr, ZString("TorvaneAreasEditor"), graph);
    EventCounter changes;
    changes.Watch(editor.onChange);
    editor.OnAdd(nullptr);
    editor.OnAdd(nullptr);
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_EQ(graph.items.items.GetCount(), 2);
    // Both adds were made before the queue ran and still count as two, so pending changes are not
    // merged.
    EXPECT_EQ(changes.notifies, 2);
    EXPECT_EQ(editor.GetSelectedIndex(), 1) << "the new (last) area is selected";
    ZFrequencyAreasGraph::Item* second = graph.items.items[1];
    EXPECT_EQ(Ascii(second->name), "Undefined");
    EXPECT_EQ(Argb(second->color), 0x64FF0000u) << "red with alpha 100";
    EXPECT_EQ(Ascii(editor.nameEdit->GetText()), "Undefined");
    int32_t start = -1, end = -1;
    editor.nameEdit->GetSelection(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 8) << "all nine characters (inclusive) are selected, ready to be overwritten";
    EXPECT_TRUE(editor.properties->enabled);

    // The row and height trackers edit the selected area's own fields.
    editor.rowTracker->GetValue()->Set01(1.0);
    // Set01 takes a position from 0 to 1 within the value's range; 1.0 is its top, which for the
    // row is 16. The height is a separate value and keeps its 1.
    EXPECT_EQ(second->row, 16);
    EXPECT_EQ(ShownInt(editor.heightTracker), 1);

    // Renaming reaches the selected area and the list.
    editor.nameEdit->SetText(ZString("Kick"));
    // The handler is called by hand, so the test does not depend on SetText raising it.
    editor.OnNameChange(nullptr);
    EXPECT_EQ(Ascii(second->name), "Kick");
    EXPECT_EQ(Ascii(editor.list->GetItem(1)->GetContent(editor.list, 0).GetText()), "Kick");

    editor.OnRemove(nullptr);
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_EQ(graph.items.items.GetCount(), 1);
    // Both areas started as "Undefined" and the second became "Kick", so the surviving name tells
    // which one was removed.
    EXPECT_EQ(Ascii(graph.items.items[0]->name), "Undefined");
    // Nothing is selected by hand in between: the list empties only if the first removal left the
    // remaining area selected.
    editor.OnRemove(nullptr);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(graph.items.items.GetCount(), 0);
    EXPECT_FALSE(editor.properties->enabled);
    EXPECT_EQ(ShownInt(editor.rowTracker), 0) << "back on the window's own row";
}

TEST_F(AreasEditor, RemoveWithAreasButNoValidSelectionDoesNothing) {
    // Added before the editor is built, so the editor starts with an area already in the list.
    graph.items.items.Add(new ZFrequencyAreasGraph::Item());
    Editor editor(nullptr, ZString("TorvaneAreasEditor"), graph);
    // Written straight into the list's field to get a state with an area but no selection.
    editor.list->currentItem = -1;
    EXPECT_EQ(editor.GetSelectedIndex(), -1);
    EXPECT_NO_THROW(editor.OnRemove(nullptr));
    EXPECT_EQ(graph.items.items.GetCount(), 1);
}

TEST_F(AreasEditor, EveryGlobalChangePostsOneChange) {
    Editor editor(nullptr, ZString("TorvaneAreasEditor"), graph);
    EventCounter changes;
    changes.Watch(editor.onChange);
    auto* rowHeight = static_cast<ZTracker*>(Named(&editor, "RowHeight"));
    // The cast passes a null result through unchanged, so a renamed control stops the test here
    // and not in the call below.
    ASSERT_NE(rowHeight, nullptr);
    rowHeight->Set01(1.0);
    ZGlobalEventProcessor.ExecuteEvents();
    // Position 1.0 is the top of the row height's range, 64.
    EXPECT_EQ(graph.rowHeight, 64);
    EXPECT_EQ(changes.notifies, 1);
    auto* opacity = static_cast<ZTracker*>(Named(&editor, "Opacity"));
    ASSERT_NE(opacity, nullptr);
    opacity->Set01(0.25);
    ZGlobalEventProcessor.ExecuteEvents();
    // The opacity position maps one to one onto alpha.
    EXPECT_DOUBLE_EQ(graph.alpha, 0.25);
    EXPECT_EQ(changes.notifies, 2);
    // The starting value is read and not assumed; the check is that the box flips it. The two
    // boxes further down are expected to end at 1, so they rely on starting at 0.
    const uint8_t before = graph.maximizeRows;
    editor.maximizeBox->Toggle(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_NE(graph.maximizeRows, before);
    EXPECT_EQ(changes.notifies, 3);
    editor.fromTopBox->Toggle(0, 0);
    editor.invertBox->Toggle(0, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(graph.fromTop, 1);
    EXPECT_EQ(graph.invertRows, 1);
    // Two toggles before a single run of the queue add two changes: 3 + 2 = 5.
    EXPECT_EQ(changes.notifies, 5);
}

TEST_F(AreasEditor, PresetHooksStoreAndLoadTheWholeOverlay) {
    graph.items.items.Add(new ZFrequencyAreasGraph::Item());
    graph.items.items[0]->name = ZString("Bass");
    graph.rowHeight = 30;
    Editor editor(nullptr, ZString("TorvaneAreasEditor"), graph);
    ZXmlItem preset;
    ASSERT_TRUE(editor.SavePreset(preset, 0, nullptr, true));
    // The extra area and the other row height make the graph differ from the preset, so the load
    // has to drop an area and restore 30 to pass.
    editor.OnAdd(nullptr);
    graph.rowHeight = 20;
    EventCounter changes;
    changes.Watch(editor.onChange);
    ASSERT_TRUE(editor.LoadPreset(preset, nullptr));
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_EQ(graph.items.items.GetCount(), 1);
    EXPECT_EQ(Ascii(graph.items.items[0]->name), "Bass");
    EXPECT_EQ(graph.rowHeight, 30);
    EXPECT_EQ(Ascii(editor.nameEdit->GetText()), "Bass");
    // Replacing the areas and the row height together counts as one change, not one for each
    // value.
    EXPECT_EQ(changes.notifies, 1);
}

// A state load from the host replaces the areas while the editor shows one of them: the area the
// controls are bound to lives on until the editor took the loaded ones, which it then shows.
TEST_F(AreasEditor, ALoadFromOutsideKeepsTheShownAreaAliveAndTheEditorFollows) {
    // Held by pointer so that the editor can be destroyed before the test ends and the graph
    // checked afterwards.
    auto editor = std::make_unique<Editor>(nullptr, ZString("TorvaneAreasEditor"), graph);
    editor->OnAdd(nullptr);
    ZGlobalEventProcessor.ExecuteEvents();
    ASSERT_EQ(editor->GetSelectedIndex(), 0);
    // The address of a value inside the area serves as its identity; it is compared further down,
    // not read through.
    ZValue* bound = editor->minTracker->GetValue();
    ASSERT_EQ(bound, &graph.items.items[0]->minimum);

    ZXmlItem state;
    ZXmlItem* item = state.AddSubItem(ZString("Item"));
    item->SetAttribute(ZString("Name"), ZString("Bass"));
    item->SetAttribute(ZString("Row"), int32_t(3));
    state.SetAttribute(ZString("RowHeight"), int32_t(30));
    // Store works in the direction its archive names; with Load it replaces the graph's contents
    // from the XML.
    graph.Store(ZStoreArchive(ZStoreArchive::Load, &state));
    ASSERT_EQ(graph.items.items.GetCount(), 1);
    // The loaded area is a new object at another address. The old one has to be alive still for
    // this to be dependable, as a freed address could be handed out again.
    ASSERT_NE(bound, &graph.items.items[0]->minimum);
    bool kept = false;
    for (ZFrequencyAreasGraph::Item* old : graph.retired)
        kept = kept || bound == &old->minimum;
    EXPECT_TRUE(kept) << "the area the open editor is bound to was deleted";

    // The editor moves to the loaded area while the events run, so the retired list is checked
    // before this line and the controls after it.
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(editor->minTracker->GetValue(), &graph.items.items[0]->minimum);
    EXPECT_EQ(Ascii(editor->nameEdit->GetText()), "Bass");
    EXPECT_EQ(ShownInt(editor->rowTracker), 3);
    EXPECT_EQ(Ascii(editor->list->GetItem(0)->GetContent(editor->list, 0).GetText()), "Bass");
    editor.reset();
    EXPECT_EQ(graph.retired.GetCount(), 0) << "the replaced areas go with the last editor";
}

} // namespace
