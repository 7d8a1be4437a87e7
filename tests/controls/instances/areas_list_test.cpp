// The areas editor's list over a real areas graph: names, ticks as the areas' own bits, and
// dragging rows reordering the graph's areas.

#include <gtest/gtest.h>

#include "analyzer/graphs/ZAreasListBox.h"
#include "io/ZXmlItem.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

class AreasList : public ControlWindowTest {};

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
    EXPECT_EQ(list->FindItemByText(ZString("voice")), 2);
    EXPECT_EQ(uint8_t(list->GetItem(0)->flags) & ZItemCheckMask, 1);
    list->ToggleCheck(1, false);
    EXPECT_EQ(bass->GetFlags() & 3, 1u) << "ticking switches the area";

    const ZRect first = list->GetItemRect(0);
    const ZRect last = list->GetItemRect(2);
    ASSERT_LE(first.left, first.right);
    const ZRect place = list->GetWindowRect();
    const int32_t x = place.left + (first.left + first.right) / 2;
    Mouse(ZSystemEvent::LeftButtonDown, x, place.top + (first.top + first.bottom) / 2);
    Mouse(ZSystemEvent::MouseMove, x, place.top + (last.top + last.bottom) / 2);
    Mouse(ZSystemEvent::LeftButtonUp, x, place.top + (last.top + last.bottom) / 2);
    ASSERT_EQ(graph.items.items.GetCount(), 3);
    EXPECT_EQ(graph.items.items[0], bass);
    EXPECT_EQ(graph.items.items[1], voice);
    EXPECT_EQ(graph.items.items[2], kick);
    EXPECT_EQ(kick->GetFlags() & 3, 1u) << "the Enabled bits travel with their area";
    EXPECT_EQ(uint8_t(list->GetItem(2)->flags) & ZItemCheckMask, 1);
}

} // namespace
