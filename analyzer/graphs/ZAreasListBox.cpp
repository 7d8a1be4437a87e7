#include "analyzer/graphs/ZAreasListBox.h"

#include "core/ZTranslate.h"

ZAreasListBox::ZAreasListBox(ZControl* parent, ZFrequencyAreasGraph& graph)
    : ZListBoxT(parent, ZString("ListBox")), graph_(graph) {
    SetOption(ItemChecks, true);
    SetOption(ItemMovable, true);
    minClientSizeX = 200;
    caption = ZTranslate("Areas");
    onItemsDragged.AddHandler(this, &ZAreasListBox::OnDragged);
    Rebuild();
}

void ZAreasListBox::Rebuild() {
    {
        ZWindowLock lock(this, true);
        CreateItemList();
        items->Clear();
        graph_.items.lock.Lock();
        for (ZFrequencyAreasGraph::Item* area : graph_.items.items)
            items->Add(new ZAreasListItem(area));
        graph_.items.lock.Unlock();
    }
    Actualise();
}

void ZAreasListBox::OnDragged(ZOnNotifyParams*) {
    ZWindowLock lock(this, true);
    if (!items) return;
    graph_.items.lock.Lock();
    ZList<ZFrequencyAreasGraph::Item>& areas = graph_.items.items;
    for (int32_t i = 0; i < items->GetCount() && i < areas.GetCount(); ++i)
        for (int32_t j = i; j < areas.GetCount(); ++j)
            if (areas[j] == (*items)[i]->flags.area) {
                if (j != i) areas.Move(j, i);
                break;
            }
    graph_.items.lock.Unlock();
}
