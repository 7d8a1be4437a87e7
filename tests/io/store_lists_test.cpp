// The two list stores: a fixed list of elements that exist, and a list that grows with the
// document, with second saves into one item, cut and long documents and a failing load.

#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "core/ZList.h"
#include "io/ZStoreArchive.h"
#include "xml_test_util.h"

using xmltest::Dump;
using xmltest::LoadText;

namespace {

struct Element {
    int32_t value = 7;
    int32_t other = 1;
    static inline int32_t alive = 0;
    Element() { ++alive; }
    Element(const Element& e) : value(e.value), other(e.other) { ++alive; }
    ~Element() { --alive; }
    void Store(const ZStoreArchive& archive) {
        if (archive.IsSaving()) {
            archive.item->SetAttribute("v", value);
            return;
        }
        if (archive.item->HasAttribute("fail")) ZThrow("unreadable element");
        if (archive.item->HasAttribute("v")) value = int32_t(ZString::ToInt64(archive.GetAttribute()));
    }
};
using List = ZList<Element>;

List Values(std::initializer_list<int32_t> values) {
    List list;
    for (int32_t v : values) {
        list.Add(new Element);
        list[list.GetCount() - 1]->value = v;
    }
    return list;
}

std::string ValuesOf(const List& list) {
    std::string out;
    for (const Element* e : list)
        out += std::to_string(e->value) + (e->other == 1 ? "" : "*") + " ";
    return out;
}

} // namespace

// Saving replaces the item's sub-items, attributes stay; a second save writes the list once.
TEST(StoreLists, FixedListSavesOneItemPerElementInPlaceOfTheOldOnes) {
    ZXmlItem root;
    LoadText(root, "<Graph keep=\"1\"><point v=\"9\"/><other/></Graph>");
    List list = Values({1, 2, 3});
    const ZStoreArchive save(ZStoreArchive::Save, &root);
    save.StoreFixedList(list, ZString("point"));
    save.StoreFixedList(list, ZString("point"));
    EXPECT_EQ(Dump(root), "Graph[] keep=1\n  point[] v=1\n  point[] v=2\n  point[] v=3\n");
}

// Loading fills the elements in order from the items of the name (others skipped) and stops at
// whichever ends first; elements without an item keep their values.
TEST(StoreLists, FixedListLoadsAsManyElementsAsBothHave) {
    struct Case {
        const char* xml;
        const char* expected;
    };
    const Case cases[] = {
        {"<G><point v=\"4\"/><x v=\"0\"/><point v=\"5\"/></G>", "4 5 3 "},
        {"<G><point v=\"4\"/><point/><point v=\"6\"/><point v=\"8\"/></G>", "4 2 6 "},
        {"<G/>", "1 2 3 "},
    };
    for (const Case& c : cases) {
        ZXmlItem root;
        LoadText(root, c.xml);
        List list = Values({1, 2, 3});
        const Element* first = list[0];
        ZStoreArchive(ZStoreArchive::Load, &root).StoreFixedList(list, ZString("point"));
        EXPECT_EQ(ValuesOf(list), c.expected) << c.xml;
        EXPECT_EQ(list[0], first) << "the elements stay in place";
    }
}

// Saving keeps the item's other sub-items and replaces only the earlier list, so a second save
// into one item loads back as the list, not twice over.
TEST(StoreLists, ResizableListSavesInPlaceOfItsEarlierItemsOnly) {
    ZXmlItem root;
    LoadText(root, "<L><other a=\"1\"/><item v=\"9\"/></L>");
    List list = Values({1, 2});
    const ZStoreArchive save(ZStoreArchive::Save, &root);
    save.StoreList(list, ZString("item"), true);
    save.StoreList(list, ZString("item"), true);
    EXPECT_EQ(Dump(root), "L[]\n  other[] a=1\n  item[] v=1\n  item[] v=2\n");
    List loaded;
    ZStoreArchive(ZStoreArchive::Load, &root).StoreList(loaded, ZString("item"), true);
    EXPECT_EQ(ValuesOf(loaded), "1 2 ");
}

// Loading makes a new element with its defaults per item; the list is emptied first only when
// asked, and grows its storage to the next power of two.
TEST(StoreLists, ResizableListLoadsNewElementsWithTheirDefaults) {
    ZXmlItem root;
    LoadText(root, "<L><item v=\"4\"/><item/><x v=\"0\"/><item v=\"5\"/><item v=\"6\"/><item v=\"8\"/></L>");
    List list = Values({1, 2});
    list[0]->other = 0;
    ZStoreArchive(ZStoreArchive::Load, &root).StoreList(list, ZString("item"), false);
    EXPECT_EQ(ValuesOf(list), "1* 2 4 7 5 6 8 ");
    EXPECT_EQ(list.GetCapacity(), 8);
    ZStoreArchive(ZStoreArchive::Load, &root).StoreList(list, ZString("item"), true);
    EXPECT_EQ(ValuesOf(list), "4 7 5 6 8 ");

    ZXmlItem empty;
    LoadText(empty, "<L/>");
    ZStoreArchive(ZStoreArchive::Load, &empty).StoreList(list, ZString("item"), true);
    EXPECT_EQ(list.GetCount(), 0);
}

// An element that cannot be loaded ends the load with its exception and leaves the list as it
// was, nothing half-appended and nothing leaked.
TEST(StoreLists, AFailedLoadLeavesTheListAsItWas) {
    ZXmlItem root;
    LoadText(root, "<L><item v=\"4\"/><item v=\"5\"/><item fail=\"1\"/></L>");
    for (bool clearFirst : {false, true}) {
        List list = Values({1, 2});
        const int32_t before = Element::alive;
        EXPECT_THROW(ZStoreArchive(ZStoreArchive::Load, &root).StoreList(list, ZString("item"), clearFirst),
                     ZException);
        EXPECT_EQ(ValuesOf(list), "1 2 ") << clearFirst;
        EXPECT_EQ(Element::alive, before);
    }
}
