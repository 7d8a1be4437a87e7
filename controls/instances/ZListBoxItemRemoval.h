#pragma once
// Removing a list-box row given by its item: the first position holding exactly this item is
// removed (the item deleted when the list owns it) and the list laid out again; an item that is
// not in the list changes nothing and lays nothing out.
//
// Unfinished: a member of the list-box template once its owner takes it in.

#include "controls/ZListBoxT.h"

template <class List>
void ZRemoveListBoxItem(ZListBoxT<List>& list, const typename ZListBoxT<List>::Item* item) {
    int32_t index = -1;
    {
        ZWindowLock lock(&list, true);
        if (!list.items) return;
        for (int32_t i = 0; i < list.items->GetCount() && index < 0; ++i)
            if ((*list.items)[i] == item) index = i;
    }
    if (index >= 0) list.RemoveItem(index);
}
