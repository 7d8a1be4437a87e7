#pragma once
// A folder node of a preset manager's tree: one "Directory" element of the presets file as the
// folder tree of a preset window shows it.
//
// Unfinished: the node as far as its creation; the folder tree that shows, opens and fills the
// nodes, and the new-folder command that links a new one under the selected node, come with the
// preset windows.

#include <cstdint>

#include "core/ZList.h"
#include "core/ZString.h"

class ZXmlItem;

class PresetTree {
public:
    enum State : uint8_t {
        Open = 0x10, // the node shows its children
    };

    // A new, unlinked node: open (state 0x34), at depth 0, without children, name or item.
    PresetTree() = default;
    PresetTree(const PresetTree&) = delete;
    PresetTree& operator=(const PresetTree&) = delete;

    uint8_t state = 0x34;
    PresetTree* parent = nullptr;
    PresetTree* next = nullptr;
    PresetTree* previous = nullptr;
    int32_t depth = 0;
    ZList<PresetTree> children; // owned
    ZString name;
    ZXmlItem* item = nullptr; // the "Directory" element shown; not owned
};
