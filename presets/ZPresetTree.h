#pragma once
// A folder node of a preset manager's tree: one "Directory" element of the presets file as the
// folder tree of a preset window shows it.
//
// The folder tree of a preset window is a ZTreeControlT over these nodes: the root stands for
// the presets in no folder and shows as "Default" in italics, every other node its folder name.
//
// The nodes never own their items; a node owns its children, so deleting a node deletes its
// subtree.

#include <cstdint>

#include "core/ZList.h"
#include "core/ZString.h"
#include "gui/ZContentRef.h"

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

    // Makes the node stand for the element and appends one child per "Directory" sub-element
    // (any letter case), recursively, in document order, each named after its required "Name".
    // Existing children stay. A folder without "Name" throws "Could not find required attribute
    // (Name)."; its node is already linked (without a name), and those before it stay.
    void Build(ZXmlItem& element);
    // Appends a new child of that name, linked after the last one, one level deeper.
    PresetTree* AddChild(const ZString& childName);
    // Unlinks the child from its siblings and deletes it with its subtree.
    void RemoveChild(PresetTree* child);
    // Deletes every child.
    void ClearChildren();
    // The node standing for the element, searched in pre-order from this node; null when none.
    PresetTree* FindNode(const ZXmlItem* element);
    // The name, which the tree's saved state keeps.
    ZString GetText() const { return name; }

    // What the tree control reads.
    uint8_t& Flags() { return state; }
    int32_t GetChildCount() const { return children.GetCount(); }
    PresetTree* GetChild(int32_t index) const { return children[index]; }
    PresetTree* GetNextSibling() const { return next; }
    PresetTree* GetPreviousSibling() const { return previous; }
    int32_t GetDepth() const { return depth; }
    ZString GetName() const { return name; }
    // Made anew for every row: the name, or the translated "Default" in italics for the root.
    ZContentRef GetContent() const;

    uint8_t state = 0x34;
    PresetTree* parent = nullptr;
    PresetTree* next = nullptr;
    PresetTree* previous = nullptr;
    int32_t depth = 0;
    ZList<PresetTree> children; // owned
    ZString name;
    ZXmlItem* item = nullptr; // the "Directory" element shown; not owned
};
