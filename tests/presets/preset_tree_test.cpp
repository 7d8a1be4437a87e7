// The folder nodes of the preset trees.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZException.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "presets/ZPresetTree.h"
#include "values/ZEnumNames.h"

TEST(PresetTree, ANewNodeIsOpenUnlinkedAndEmpty) {
    PresetTree node;
    // The whole start value is compared, so a change to any state bit fails here, not just a
    // change to Open.
    EXPECT_EQ(node.state, 0x34);
    EXPECT_TRUE(node.state & PresetTree::Open);
    EXPECT_EQ(node.parent, nullptr);
    EXPECT_EQ(node.next, nullptr);
    EXPECT_EQ(node.previous, nullptr);
    EXPECT_EQ(node.depth, 0);
    EXPECT_EQ(node.children.GetCount(), 0);
    EXPECT_TRUE(node.name.IsEmpty());
    EXPECT_EQ(node.item, nullptr);
    // The children are the node's: a subtree goes with its root.
    node.children.Add(new PresetTree);
    // Nothing is asserted about the release. It happens when the node on the stack goes out of
    // scope, so a leak or a double delete would show only under a memory checker.
    node.children[0]->children.Add(new PresetTree);
}

namespace {

// Writing leaves the stream at its end, so it has to be rewound before the item can read from it.
void ParseXml(ZXmlItem& item, const std::string& xml) {
    ZMemoryStream stream;
    stream.Write(xml.data(), int32_t(xml.size()));
    stream.Seek(0, ZStream::FromStart);
    item.LoadFromStream(stream);
}

// The nodes below the node in pre-order as "level:name".
void Walk(const PresetTree& node, std::vector<std::string>& out) {
    // Each child is recorded before its own subtree, which gives the pre-order. The links are
    // checked on the way: the first child has no previous sibling and the last has no next one.
    for (int32_t i = 0; i < node.GetChildCount(); ++i) {
        const PresetTree* child = node.GetChild(i);
        // The buffer is kept in a local while the text is copied out by pointer and size, so no
        // terminator is needed.
        ZBuffer name = child->name.ToUTF8();
        out.push_back(std::to_string(child->GetDepth()) + ":" +
                      std::string(reinterpret_cast<const char*>(name.GetData()), size_t(name.GetSize())));
        EXPECT_EQ(child->parent, &node);
        EXPECT_EQ(child->GetPreviousSibling(), i > 0 ? node.GetChild(i - 1) : nullptr);
        EXPECT_EQ(child->GetNextSibling(), i + 1 < node.GetChildCount() ? node.GetChild(i + 1) : nullptr);
        EXPECT_EQ(ZString::Compare(child->item->GetAttribute(ZString("Name"), ZString()), child->name), 0);
        Walk(*child, out);
    }
}

} // namespace

TEST(PresetTree, BuildMapsEveryFolderElementInDocumentOrder) {
    struct Case {
        const char* xml;
        std::vector<std::string> nodes;
    };
    // Presets between folders get no node and do not disturb the order: A11 follows A1 and comes
    // before A2. Levels start at 1 below the root. The element name is matched without regard to
    // case, and other elements are skipped even if they have a Name.
    const Case cases[] = {
        {"<Vandrelpresets Name=\"Root\"><preset name=\"a\"/></Vandrelpresets>", {}},
        {"<R><Directory Name=\"A\"><preset name=\"p\"/><Directory Name=\"A1\"><Directory Name=\"A11\"/>"
         "</Directory><preset name=\"q\"/><Directory Name=\"A2\"/></Directory><preset name=\"r\"/>"
         "<Directory Name=\"B\"/></R>",
         {"1:A", "2:A1", "3:A11", "2:A2", "1:B"}},
        {"<R><directory Name=\"lower\"/><DIRECTORY Name=\"upper\"/><Other Name=\"no\"/></R>",
         {"1:lower", "1:upper"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // Declared before the tree because the nodes point into it; it is therefore destroyed
        // after them.
        ZXmlItem document;
        ParseXml(document, c.xml);
        PresetTree root;
        root.Build(document);
        EXPECT_EQ(root.item, &document);
        // The name stays empty even in the first case, where the root element has Name="Root".
        EXPECT_TRUE(root.name.IsEmpty());
        std::vector<std::string> nodes;
        Walk(root, nodes);
        EXPECT_EQ(nodes, c.nodes);
        // The root reads "Default" in italics whatever its element is called or named.
        const ZContentRef content = root.GetContent();
        EXPECT_EQ(ZString::Compare(content.GetText(), ZString("Default")), 0);
        EXPECT_EQ(content.GetFont(), ZStdFontItalic);
    }
}

TEST(PresetTree, FindNodeFindsFoldersOnly) {
    ZXmlItem document;
    ParseXml(document,
             "<R><Directory Name=\"A\"><preset name=\"p\"/><Directory Name=\"B\"/></Directory></R>");
    PresetTree root;
    root.Build(document);
    ZXmlItem* a = document.GetSubItemAt(0);
    EXPECT_EQ(root.FindNode(&document), &root);
    EXPECT_EQ(root.FindNode(a), root.GetChild(0));
    // The two indices differ on purpose. Folder B is the second element in A, after the preset,
    // but the first child node, because only folders are counted in the tree.
    EXPECT_EQ(root.FindNode(a->GetSubItemAt(1)), root.GetChild(0)->GetChild(0));
    EXPECT_EQ(root.FindNode(a->GetSubItemAt(0)), nullptr) << "a preset is no node";
    ZXmlItem other;
    EXPECT_EQ(root.FindNode(&other), nullptr);
    EXPECT_EQ(root.FindNode(nullptr), nullptr);
    // Removing a child unlinks it from its siblings.
    root.GetChild(0)->AddChild(ZString("C"));
    PresetTree* a0 = root.GetChild(0);
    // A has two children at this point. Once the first is gone, the remaining one must not still
    // point back to it.
    a0->RemoveChild(a0->GetChild(0));
    ASSERT_EQ(a0->GetChildCount(), 1);
    EXPECT_EQ(a0->GetChild(0)->GetPreviousSibling(), nullptr);
}

TEST(PresetTree, AFolderWithoutNameThrowsWithTheNodesBeforeItLinked) {
    ZXmlItem document;
    ParseXml(document, "<R><Directory Name=\"A\"/><Directory><Directory Name=\"never\"/></Directory>"
                       "<Directory Name=\"C\"/></R>");
    PresetTree root;
    try {
        root.Build(document);
        // Reached only if Build returns normally; it ends the test before the tree is inspected.
        FAIL() << "no exception";
    } catch (const ZException& e) {
        EXPECT_EQ(ZString::Compare(e.GetMessage(), ZString("Could not find required attribute (Name).")), 0);
    }
    // The failing folder is the second child: it is linked before its name is read, so it stays in
    // the tree with an empty name. Build stops there, so "C" gets no node.
    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(ZString::Compare(root.GetChild(0)->name, ZString("A")), 0);
    EXPECT_TRUE(root.GetChild(1)->name.IsEmpty());
    // The name is required before the subfolders are visited, so the folder "never" inside it is
    // not reached.
    EXPECT_EQ(root.GetChild(1)->GetChildCount(), 0);
    EXPECT_EQ(root.GetChild(0)->GetNextSibling(), root.GetChild(1));
}
