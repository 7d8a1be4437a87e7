#include "analyzer/graphs/ZAreasListBox.h"

#include "core/ZTranslate.h"
#include "gui/layout/ZLayout.h"

ZAreasListBox::ZAreasListBox(ZControl* parent, ZFrequencyAreasGraph& graph)
    : ZListBoxT(parent, ZString("ListBox")), graph_(graph) {
    SetOption(OwnsItems, false);
    items = &graph.items.items;
    SetOption(ItemChecks, true);
    SetOption(ItemMovable, true);
    minClientSizeX = 200;
    caption = ZTranslate("Areas");
    Actualise();
}

int32_t ZAreasListBox::OnEvent(ZSystemEvent& event) {
    graph_.items.lock.Lock();
    try {
        const int32_t result = ZListBoxT::OnEvent(event);
        graph_.items.lock.Unlock();
        return result;
    } catch (...) {
        graph_.items.lock.Unlock();
        throw;
    }
}

ZAreasGraphT<ZValueFrequencyLog>::Editor::Editor(ZControl* owner, const ZString& name, ZAreasGraphT& areas)
    : ZWindow(owner, name, ZTranslate("Areas")), graph(areas) {
    auto* layout = new ZLayoutBottom(this);
    list = new ZAreasListBox(this, graph);
    layout->AddControl(list);
    list->onSelectionChanged.AddHandler(this, &Editor::OnListSelectionChanged);
}
