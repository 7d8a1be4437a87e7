// The XML item tree: attributes, sub-items, caches, links, copies, mixing and walks.

#include <gtest/gtest.h>

#include "core/ZRandomState.h"
#include "io/ZXmlItem.h"
#include "xml_test_util.h"

using xmltest::Dump;
using xmltest::ThrownMessage;
using xmltest::Utf8;

namespace {

// Every sub-item list must be linked in order with consistent parents and depths.
void ExpectLinked(const ZXmlItem& item) {
    // Called on the root this checks the whole tree, since it descends into each sub-item. The
    // EXPECT macros let it go on after a mismatch, so one broken link does not hide the next.
    int32_t count = item.GetSubItemCount();
    for (int32_t i = 0; i < count; ++i) {
        const ZXmlItem* sub = item.GetSubItemAt(i);
        EXPECT_EQ(sub->GetParent(), &item);
        EXPECT_EQ(sub->GetDepth(), item.GetDepth() + 1);
        // The first sub-item must have no previous one and the last no next one; a stale pointer
        // left by a removal shows up here.
        EXPECT_EQ(sub->GetPrevious(), i > 0 ? item.GetSubItemAt(i - 1) : nullptr);
        EXPECT_EQ(sub->GetNext(), i + 1 < count ? item.GetSubItemAt(i + 1) : nullptr);
        ExpectLinked(*sub);
    }
}

// Covers direct sub-items only and puts a comma after each name, so sub-items x and z give "x,z,".
std::string Names(const ZXmlItem& item) {
    std::string names;
    for (const ZXmlItem* sub : item.GetSubItems())
        names += Utf8(sub->Name()) + ",";
    return names;
}

// Reports its own lifetime through a flag outside the object, so a test can ask whether it was
// deleted without touching freed memory. The flag must outlive the object, because the destructor
// writes to it.
class Tracked : public ZObject {
public:
    explicit Tracked(bool* alive) : alive_(alive) { *alive_ = true; }
    ~Tracked() override { *alive_ = false; }

private:
    bool* alive_;
};

} // namespace

TEST(XmlTree, AttributesKeepSpellingAndSortedOrder) {
    ZXmlItem item;
    item.SetName("root");
    item.SetAttribute("Gain", int32_t(1));
    // The name matches the existing attribute despite its case, so the value becomes 2 while the
    // spelling of the first call stays.
    item.SetAttribute("GAIN", int32_t(2));
    ASSERT_EQ(item.GetAttributeCount(), 1);
    EXPECT_EQ(Utf8(item.GetAttributes()[0]->name), "Gain");
    EXPECT_EQ(Utf8(item.GetAttribute("gain", "")), "2");

    ZXmlItem sorted;
    sorted.SetName("s");
    sorted.SetAttribute("b", "1");
    sorted.SetAttribute("C", "2");
    sorted.SetAttribute("a", "3");
    // The order ignores case: comparing plain character codes would put C before a and b, and the
    // list would read C, a, b.
    EXPECT_EQ(Dump(sorted), "s[] a=3 b=1 C=2\n");
    // Lookups are binary searches over that order, whatever the letter case.
    for (const char* name : {"A", "B", "c"})
        EXPECT_TRUE(sorted.HasAttribute(name)) << name;
    EXPECT_FALSE(sorted.HasAttribute("d"));
    sorted.RemoveAttribute("B");
    // Removing a name that is not there changes nothing and throws nothing.
    sorted.RemoveAttribute("missing");
    EXPECT_EQ(Dump(sorted), "s[] a=3 C=2\n");
}

TEST(XmlTree, NumberForms) {
    ZXmlItem item;
    item.SetAttribute("f", 0.5f);
    item.SetAttribute("d", 0.5);
    item.SetAttribute("i", int32_t(-7));
    item.SetAttribute("l", int64_t(-9000000000LL));
    item.SetAttribute("u", uint64_t(18446744073709551615ULL));
    item.SetAttribute("r", 1.0 / 3.0);
    // A float is written with six fixed decimals, while the same value as a double loses its
    // trailing zeros.
    EXPECT_EQ(Utf8(item.GetAttribute("f", "")), "0.500000");
    EXPECT_EQ(Utf8(item.GetAttribute("d", "")), "0.5");
    EXPECT_EQ(Utf8(item.GetAttribute("i", "")), "-7");
    EXPECT_EQ(Utf8(item.GetAttribute("l", "")), "-9000000000");
    // The largest 64-bit unsigned value; a detour through a signed type would turn it into -1.
    EXPECT_EQ(Utf8(item.GetAttribute("u", "")), "18446744073709551615");
    // Twelve digits are kept, so a double such as one third does not come back exactly from its
    // text.
    EXPECT_EQ(Utf8(item.GetAttribute("r", "")), "0.333333333333");
}

TEST(XmlTree, CachesAndRequiredLookups) {
    ZXmlItem item;
    item.SetName("root");
    item.SetAttribute("a", "1");
    const std::string noAttribute =
        "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.";
    // Setting an attribute does not fill the cache: GetAttribute without a name returns what the
    // last HasAttribute found, and no lookup has happened yet.
    EXPECT_EQ(ThrownMessage([&] { item.GetAttribute(); }), noAttribute);
    ASSERT_TRUE(item.HasAttribute("A"));
    EXPECT_EQ(Utf8(item.GetAttribute()), "1");
    // A failed lookup empties the cache again.
    EXPECT_FALSE(item.HasAttribute("b"));
    EXPECT_EQ(ThrownMessage([&] { item.GetAttribute(); }), noAttribute);
    // Removing the cached attribute empties the cache too.
    ASSERT_TRUE(item.HasAttribute("a"));
    item.RemoveAttribute("a");
    EXPECT_EQ(ThrownMessage([&] { item.GetAttribute(); }), noAttribute);

    // Starting at -1 proves that the 0 checked below was really taken from the exception.
    int32_t code = -1;
    EXPECT_EQ(ThrownMessage([&] { item.GetRequiredAttribute("gain"); }, &code),
              "Could not find required attribute (gain).");
    EXPECT_EQ(code, 0);
    // With a default given, a missing attribute is no error, unlike the required lookup above.
    EXPECT_EQ(Utf8(item.GetAttribute("gain", "dflt")), "dflt");

    const std::string noSubItem =
        "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.";
    ZXmlItem* child = item.GetOrAddSubItem("child");
    ASSERT_TRUE(item.HasSubItem("CHILD"));
    EXPECT_EQ(item.GetSubItem(), child);
    EXPECT_FALSE(item.HasSubItem("other"));
    EXPECT_EQ(ThrownMessage([&] { item.GetSubItem(); }), noSubItem);
    ASSERT_TRUE(item.HasSubItem("child"));
    // This deletes the cached sub-item, so the cache has to be emptied with it; otherwise
    // GetSubItem would return a pointer to freed memory. The variable child is dangling from here
    // on as well.
    item.RemoveSubItems("Child");
    EXPECT_EQ(ThrownMessage([&] { item.GetSubItem(); }), noSubItem);
    EXPECT_EQ(ThrownMessage([&] { item.GetRequiredSubItem("band"); }, &code),
              "Could not find required subitem (band).");
    EXPECT_EQ(code, 0);
}

TEST(XmlTree, SubItemsStayLinked) {
    ZXmlItem root;
    root.SetName("root");
    ZXmlItem* x = root.GetOrAddSubItem("x");
    ZXmlItem* y = root.GetOrAddSubItem("y");
    ZXmlItem* added = root.GetOrAddSubItem("new");
    // A name that differs only in case finds the existing item, so no fourth sub-item is added.
    EXPECT_EQ(root.GetOrAddSubItem("X"), x);
    EXPECT_EQ(added->GetDepth(), 1);
    EXPECT_EQ(added->GetPrevious(), y);
    EXPECT_EQ(y->GetNext(), added);
    ExpectLinked(root);

    // RemoveSubItems keeps the order and links of the others; Delete unlinks one item.
    root.AddSubItem("y");
    root.AddSubItem("z");
    EXPECT_EQ(Names(root), "x,y,new,y,z,");
    // Both items named y go, the one in the middle and the later one, so links are mended in two
    // places. The pointer y must not be used after this.
    root.RemoveSubItems("Y");
    EXPECT_EQ(Names(root), "x,new,z,");
    ExpectLinked(root);
    // The item removes itself from its parent's list and is gone afterwards, so added is dangling
    // from here on.
    added->Delete();
    EXPECT_EQ(Names(root), "x,z,");
    ExpectLinked(root);
    EXPECT_EQ(root.FindSubItem("new"), nullptr);
}

TEST(XmlTree, FindSubItemByAttributeIgnoresCaseAndSetsCaches) {
    ZXmlItem root;
    root.SetName("root");
    ZXmlItem* first = root.AddSubItem("preset");
    first->SetAttribute("name", "Other");
    // Without the attribute this item cannot match, and the search has to pass over it instead of
    // stopping.
    ZXmlItem* noName = root.AddSubItem("preset");
    ZXmlItem* wanted = root.AddSubItem("PRESET");
    wanted->SetAttribute("NAME", "Warm Lead");
    // Has the right attribute and value under another element name, so it must not be found.
    root.AddSubItem("folder")->SetAttribute("name", "warm lead");

    EXPECT_EQ(root.FindSubItemByAttribute("preset", "name", "warm LEAD"), wanted);
    // No value matches here, so the search runs through all three presets. That leaves each of
    // them with a fresh lookup result for the checks below, including wanted, where the earlier
    // search ended.
    EXPECT_EQ(root.FindSubItemByAttribute("preset", "name", "none"), nullptr);
    // Each examined sub-item keeps the result of its own lookup in its cache.
    EXPECT_EQ(Utf8(first->GetAttribute()), "Other");
    EXPECT_NE(ThrownMessage([&] { noName->GetAttribute(); }), "");
    EXPECT_EQ(Utf8(wanted->GetAttribute()), "Warm Lead");
}

TEST(XmlTree, Iterators) {
    ZXmlItem root;
    root.SetName("root");
    for (const char* name : {"resource", "xresource", "Band", "resourceEq", "res", "band"})
        root.AddSubItem(name);

    ZXmlItemPrefixIterator prefix(&root, "resource");
    std::string seen;
    while (ZXmlItem* item = prefix.Next())
        seen += Utf8(item->Name()) + ",";
    // The prefix must stand at the start of the name: xresource contains it further on, and res is
    // shorter than the prefix, so both are skipped.
    EXPECT_EQ(seen, "resource,resourceEq,");
    EXPECT_EQ(prefix.Next(), nullptr);

    ZXmlItemIterator bands(&root, "BAND");
    // GetItem returns what the last Next found, so calling it before the first Next is an error.
    EXPECT_EQ(ThrownMessage([&] { bands.GetItem(); }), "XML item iterator has not been initialized.");
    ASSERT_NE(bands.Next(), nullptr);
    EXPECT_EQ(Utf8(bands.GetItem()->Name()), "Band");
    ASSERT_NE(bands.Next(), nullptr);
    EXPECT_EQ(Utf8(bands.GetItem()->Name()), "band");
    EXPECT_EQ(bands.Next(), nullptr);
    // Calling Next again after the end is allowed and keeps returning null; it does not start over
    // at the first match.
    EXPECT_EQ(bands.Next(), nullptr);
    EXPECT_NE(ThrownMessage([&] { bands.GetItem(); }), "");
}

TEST(XmlTree, WalkerInDocumentOrderAndDeleteCurrent) {
    auto build = [](ZXmlItem& root) {
        root.SetName("root");
        root.AddSubItem("a")->AddSubItem("b");
        root.AddSubItem("c")->SetAttribute("k", "v");
        root.AddSubItem("d");
    };
    {
        ZXmlItem root;
        build(root);
        ZXmlItemWalker walker;
        walker.Begin(&root);
        // Begin already stands on the root, so it is read with GetItem; the first Next moves on to
        // a.
        std::string seen = Utf8(walker.GetItem()->Name());
        while (ZXmlItem* item = walker.Next())
            seen += "," + Utf8(item->Name());
        EXPECT_EQ(seen, "root,a,b,c,d");
        // Once Next has returned null there is no current item left, and GetItem throws as if the
        // walk had not begun.
        EXPECT_EQ(ThrownMessage([&] { walker.GetItem(); }), "XML item iterator has not been initialized.");
    }
    // Deleting an item with sub-items, one with attributes only, a last leaf and a nested leaf.
    struct Case {
        const char* doomed;
        // Names in the order Next returned them. The root is missing because Begin already stands
        // on it, and b is missing in the first case because it is deleted together with its parent
        // a.
        const char* seen;
        const char* left;
    } cases[] = {
        {"a", "a,c,d,", "root[]\n  c[] k=v\n  d[]\n"},
        {"c", "a,b,c,d,", "root[]\n  a[]\n    b[]\n  d[]\n"},
        {"d", "a,b,c,d,", "root[]\n  a[]\n    b[]\n  c[] k=v\n"},
        {"b", "a,b,c,d,", "root[]\n  a[]\n  c[] k=v\n  d[]\n"},
    };
    for (const Case& c : cases) {
        ZXmlItem root;
        build(root);
        ZXmlItemWalker walker;
        walker.Begin(&root);
        std::string seen;
        while (ZXmlItem* item = walker.Next()) {
            // The name is copied first, because DeleteCurrent destroys the item that it would be
            // read from.
            std::string name = Utf8(item->Name());
            seen += name + ",";
            // Deleting during the walk must not lose the place: after a the walk goes on with c,
            // and after the nested b it climbs back up and also reaches c. The last leaf d leaves
            // nothing to visit, so the next call ends the loop.
            if (name == c.doomed) walker.DeleteCurrent();
        }
        EXPECT_EQ(seen, c.seen) << c.doomed;
        EXPECT_EQ(Dump(root), c.left) << c.doomed;
        ExpectLinked(root);
    }
    ZXmlItemWalker walker;
    ZXmlItem root;
    walker.Begin(&root);
    // A walk that has just begun at the root has no three levels to go back up, so this must be
    // refused.
    EXPECT_EQ(ThrownMessage([&] { walker.Pop(3); }), "Index out of range.");
}

TEST(XmlTree, CopyFromIsDeepAndKeepsPlace) {
    ZXmlItem source;
    source.SetName("src");
    source.SetText("text");
    source.SetAttribute("a", "1");
    ZXmlItem* inner = source.AddSubItem("inner");
    inner->SetAttribute("b", "2");
    inner->AddSubItem("leaf")->SetText("deep");
    source.AddSubItem("second");

    ZXmlItem root;
    root.SetName("root");
    ZXmlItem* target = root.AddSubItem("target");
    // This sub-item and the attribute below belong to the old content, which the copy has to
    // replace, not merge with.
    target->AddSubItem("old");
    target->SetAttribute("gone", "1");
    bool alive = false;
    target->SetAttachedObject(new Tracked(&alive), ZXmlItem::AttachedOwned);
    target->CopyFrom(source);

    // The name, text, attributes and sub-items come from the source, while the two leading spaces
    // show that target keeps its own depth of 1. Depths of the copied sub-items follow from that,
    // not from their depth in the source.
    EXPECT_EQ(Dump(*target), "  src[text] a=1\n    inner[] b=2\n      leaf[deep]\n    second[]\n");
    EXPECT_EQ(target->GetParent(), &root);
    EXPECT_TRUE(alive); // the attached object is neither copied nor released
    ExpectLinked(root);
    // The copy shares nothing with its source.
    inner->SetAttribute("b", "changed");
    EXPECT_EQ(Utf8(target->FindSubItem("inner")->GetAttribute("b", "")), "2");
    // Copying an item onto itself must leave it whole; clearing the target before reading the
    // source would lose both sub-items.
    target->CopyFrom(*target);
    EXPECT_EQ(target->GetSubItemCount(), 2);

    // The copy also took over the name, so target is now found as src.
    root.RemoveSubItems("src");
    EXPECT_FALSE(alive); // kind 2: deleted with its item
}

TEST(XmlTree, AttachedObjectOfKindZeroOutlivesItem) {
    bool alive = false;
    // Lives on the stack and is declared before the item, so the item must neither delete it nor
    // outlive it.
    Tracked object(&alive);
    {
        ZXmlItem item;
        item.SetAttachedObject(&object, ZXmlItem::AttachedNone);
    }
    EXPECT_TRUE(alive);
}

namespace {

// Sets up each kind of pairing: a and b exist on both sides, b with different case, c only in own,
// d and e only in other. The nested items s, bb, z and dd show whether a result was merged, taken
// whole or copied without its sub-items.
void BuildMixFixture(ZXmlItem& own, ZXmlItem& other) {
    own.SetName("root");
    own.SetText("t0");
    ZXmlItem* a = own.AddSubItem("a");
    a->SetText("a1");
    a->SetAttribute("x", "1");
    a->AddSubItem("s");
    own.AddSubItem("b")->SetText("b1");
    own.AddSubItem("c");

    other.SetName("root");
    other.SetText("T");
    other.SetAttribute("p", "1");
    other.SetAttribute("q", "2");
    ZXmlItem* b = other.AddSubItem("B");
    b->SetText("B2");
    b->SetAttribute("y", "2");
    b->AddSubItem("bb");
    ZXmlItem* a2 = other.AddSubItem("a");
    a2->SetText("A2");
    a2->AddSubItem("z")->SetText("Z");
    ZXmlItem* d = other.AddSubItem("d");
    d->SetText("D");
    d->AddSubItem("dd");
    other.AddSubItem("e")->SetText("E");
}

} // namespace

TEST(XmlTree, MixRandomlyIsFixedForAFixedState) {
    // Expected trees and final states from an independent model of the mixing steps.
    struct Case {
        uint32_t seed;
        // With recursion a matched pair can be combined: for seed 0, a keeps its s and also gains
        // z. Without it, one side wins whole: for seed 4, a comes from other with z and has
        // neither x nor s.
        bool recursive;
        const char* tree;
        uint32_t state;
    } cases[] = {
        {0, true, "root[t0] p=1\n  a[a1] x=1\n    s[]\n    z[Z]\n  b[B2] y=2\n    bb[]\n  c[]\n", 0xedc4fe0c},
        {0, false, "root[t0] p=1 q=2\n  a[a1] x=1\n    s[]\n  b[b1]\n  c[]\n  d[D]\n  e[E]\n", 0x20ad96a9},
        {1, true, "root[T]\n  a[a1] x=1\n    s[]\n  B[B2] y=2\n    bb[]\n  c[]\n", 0x69521988},
        {4, false, "root[T] q=2\n  a[A2]\n    z[Z]\n  b[b1]\n  c[]\n  e[E]\n", 0x514f647d},
    };
    for (const Case& c : cases) {
        ZXmlItem own, other;
        BuildMixFixture(own, other);
        // The random state is global, so it is set right before the mixing; any draw in between
        // would change the expected trees.
        ZRandomState::Set(c.seed);
        own.MixRandomly(other, c.recursive);
        EXPECT_EQ(Dump(own), c.tree) << c.seed << " " << c.recursive;
        // The final state also depends on how many numbers were drawn, so it catches an added or
        // dropped draw even where the tree happens to come out the same.
        EXPECT_EQ(ZRandomState::Get(), c.state) << c.seed << " " << c.recursive;
        // Matched sub-items are consumed from other; unmatched ones were copied shallowly.
        EXPECT_EQ(Dump(other), "root[T] p=1 q=2\n  d[D]\n    dd[]\n  e[E]\n");
        ExpectLinked(own);
        ExpectLinked(other);
    }
}
