// The areas editor's list over a real areas graph: names, ticks as the areas' own bits, and
// dragging rows reordering the graph's areas.

#include <gtest/gtest.h>

#include "analyzer/graphs/ZAreasListBox.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

// Checks a list box whose rows are the frequency areas of a graph themselves, not copies. A row's
// tick is the low two flag bits of its area, and a drag moves the area within the graph's own
// collection. The first test drives the list with the mouse in a window; the second goes through
// the editor and a saved state. Because the list borrows the areas, it has to be destroyed before
// the graph, and both tests keep to that order.
class AreasList : public ControlWindowTest {};

// Appends a new area to the graph, which keeps the pointer. Only the low two bits are replaced: a
// new area has 0x27, so enabled 0 gives 0x24 and enabled 1 gives 0x25.
ZFrequencyAreasGraph::Item* Area(ZFrequencyAreasGraph& graph, const char* name, uint32_t enabled) {
    auto* area = new ZFrequencyAreasGraph::Item();
    area->name = ZString(name);
    area->SetFlags((area->GetFlags() & ~3u) | enabled);
    graph.items.items.Add(area);
    return area;
}

TEST_F(AreasList, DraggingReordersTheGraphsAreas) {
    ZFrequencyAreasGraph graph;
    ZFrequencyAreasGraph::Item* kick = Area(graph, "Kick", 1);
    ZFrequencyAreasGraph::Item* bass = Area(graph, "Bass", 0);
    ZFrequencyAreasGraph::Item* voice = Area(graph, "Voice", 0);
    auto* list = new ZAreasListBox(window, graph);
    Put(*list, 0, 0, 200, 120);
    Lay();
    EXPECT_EQ(Ascii(list->caption), "Areas");
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(Ascii(list->GetItem(1)->GetContent(list, 0).GetText()), "Bass");
    // The search ignores case: the area is named "Voice".
    EXPECT_EQ(list->FindItemByText(ZString("voice")), 2);
    EXPECT_EQ(uint8_t(list->GetItem(0)->flags) & ZItemCheckMask, 1);
    list->ToggleCheck(1, false);
    EXPECT_EQ(bass->GetFlags() & 3, 1u) << "ticking switches the area";

    // Both rectangles are taken before the drag, while Kick is still row 0 and Voice row 2.
    const ZRect first = list->GetItemRect(0);
    const ZRect last = list->GetItemRect(2);
    ASSERT_LE(first.left, first.right);
    // Item rectangles are relative to the list, so its window position is added to get the mouse
    // coordinates.
    const ZRect place = list->GetWindowRect();
    const int32_t x = place.left + (first.left + first.right) / 2;
    Mouse(ZSystemEvent::LeftButtonDown, x, place.top + (first.top + first.bottom) / 2);
    // Pressed in the middle of row 0 and released in the middle of row 2, Kick goes to the end:
    // Kick, Bass, Voice becomes Bass, Voice, Kick.
    Mouse(ZSystemEvent::MouseMove, x, place.top + (last.top + last.bottom) / 2);
    Mouse(ZSystemEvent::LeftButtonUp, x, place.top + (last.top + last.bottom) / 2);
    ASSERT_EQ(graph.items.items.GetCount(), 3);
    EXPECT_EQ(graph.items.items[0], bass);
    EXPECT_EQ(graph.items.items[1], voice);
    EXPECT_EQ(graph.items.items[2], kick);
    EXPECT_EQ(kick->GetFlags() & 3, 1u) << "the Enabled bits travel with their area";
    EXPECT_EQ(uint8_t(list->GetItem(2)->flags) & ZItemCheckMask, 1);
    delete list; // the list never outlives the graph whose areas it shows
}

TEST_F(AreasList, TheEditorsListShowsTheGraphsOwnAreasAndLeavesThemToTheGraph) {
    ZFrequencyAreasGraph graph;
    ZFrequencyAreasGraph::Item* kick = Area(graph, "Kick", 1);
    ZFrequencyAreasGraph::Item* bass = Area(graph, "Bass", 0);
    EXPECT_EQ(ZFrequencyAreasGraph::Item().GetFlags(), 0x27u) << "a new area: enabled, check box";
    ZXmlItem saved;
    {
        ZFrequencyAreasGraph::Editor editor(nullptr, ZString("TorvaneAreasEditor"), graph);
        ZAreasListBox& list = *editor.list;
        EXPECT_EQ(list.items, &graph.items.items) << "the graph's own list, borrowed";
        EXPECT_EQ(list.GetItem(0), kick);
        // The state to be saved is the reverse of the start: Bass current and ticked, Kick
        // unticked.
        list.SetSelected(1, false);
        list.SetCheckState(1, 1, false);
        list.SetCheckState(0, 0, false);
        EXPECT_EQ(bass->GetFlags() & 3, 1u);
        EXPECT_EQ(kick->GetFlags() & 3, 0u);
        ASSERT_TRUE(list.SaveState(saved));
        EXPECT_EQ(Ascii(saved.GetAttribute(ZString("selected"), ZString())), "Bass");
        // A new area shows after a re-layout; a state loaded over it finds the rows by name.
        Area(graph, "Voice", 0);
        list.Actualise();
        EXPECT_EQ(list.GetItemCount(), 3);
        // Moves everything away from the saved state, with Voice current, Bass unticked and Kick
        // ticked, so that the checks after LoadState cannot pass unless it changes all three.
        list.SetSelected(2, false);
        bass->SetFlags(bass->GetFlags() & ~3u);
        kick->SetFlags(kick->GetFlags() | 1u);
        list.LoadState(saved);
        EXPECT_EQ(list.currentItem, 1);
        EXPECT_EQ(bass->GetFlags() & 3, 1u);
        EXPECT_EQ(kick->GetFlags() & 3, 0u) << "loading clears the ticks it does not name";
    }
    // The window is gone; the areas stay the graph's.
    ASSERT_EQ(graph.items.items.GetCount(), 3);
    EXPECT_EQ(Ascii(graph.items.items[0]->name), "Kick");
}

} // namespace
