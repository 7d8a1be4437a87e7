/*
 * Turns the flat list of parameter identifiers into a folder tree and looks items up in it. Build
 * walks the host indices once, with Folder::Child finding or making each folder on the way down,
 * and two recursive helpers do the work of Find and GetItemCount. ZSelectParameter builds a fresh
 * tree for each call, hands it to the window hook and checks the answer against the parameter
 * count.
 */
#include "shell/effect/ZParameterSelector.h"

#include "plugin/ZAudioPlugin.h"

namespace {

const ZString Separator(" - ");

} // namespace

ZParameterSelectorTree::Folder& ZParameterSelectorTree::Folder::Child(const ZString& folderName) {
    for (Folder& f : folders)
        if (ZString::CompareNoCase(f.name, folderName) == 0) return f;
    folders.push_back(Folder{folderName, {}, {}});
    // The reference points into the vector, so adding a sibling folder later may invalidate it.
    // Build only goes down from it and starts again at root for the next parameter.
    return folders.back();
}

void ZParameterSelectorTree::Build(ZAudioPlugin& plugin, int32_t start) {
    root = Folder{ZString("Global"), {}, {}};
    preselected = -1;
    const int32_t count = plugin.GetParameterCount();
    for (int32_t g = 0; g < count; ++g) {
        const ZString id = plugin.GetParameterID(g);
        Folder* folder = &root;
        int32_t from = 0;
        for (;;) {
            // "A - B - C" gives folder A, folder B inside it and item C. An identifier without a
            // separator becomes an item directly under root.
            const int32_t at = id.Find(Separator, from);
            if (at < 0) break;
            folder = &folder->Child(id.Mid(from, at - from));
            from = at + Separator.GetLength();
        }
        folder->items.push_back(Item{id.Mid(from), g});
    }
    if (start >= 0 && start < count) preselected = start;
}

namespace {

const ZParameterSelectorTree::Item* FindIn(const ZParameterSelectorTree::Folder& folder, int32_t index,
                                           std::vector<ZString>* path) {
    for (const ZParameterSelectorTree::Item& item : folder.items)
        if (item.index == index) return &item;
    for (const ZParameterSelectorTree::Folder& f : folder.folders) {
        if (path) path->push_back(f.name);
        if (const ZParameterSelectorTree::Item* item = FindIn(f, index, path)) return item;
        // Undone only when the subtree misses, so a hit leaves the folder names from below root
        // down to the item, and a failed search leaves the path empty.
        if (path) path->pop_back();
    }
    return nullptr;
}

int32_t CountIn(const ZParameterSelectorTree::Folder& folder) {
    int32_t n = int32_t(folder.items.size());
    for (const ZParameterSelectorTree::Folder& f : folder.folders)
        n += CountIn(f);
    return n;
}

} // namespace

const ZParameterSelectorTree::Item* ZParameterSelectorTree::Find(int32_t index,
                                                                 std::vector<ZString>* path) const {
    if (path) path->clear();
    return FindIn(root, index, path);
}

int32_t ZParameterSelectorTree::GetItemCount() const {
    return CountIn(root);
}

ZShellUIHooks& ZGetShellUIHooks() {
    static ZShellUIHooks hooks;
    return hooks;
}

int32_t ZSelectParameter(ZAudioPlugin& plugin, ZControl* owner, int32_t startIndex) {
    auto window = ZGetShellUIHooks().parameterSelector;
    if (!window) return -1;
    ZParameterSelectorTree tree;
    tree.Build(plugin, startIndex);
    const int32_t chosen = window(owner, tree);
    return chosen >= 0 && chosen < plugin.GetParameterCount() ? chosen : -1;
}
