// Loaded trees live in their loading item's arena: what is taken from them, changed in them,
// copied out of them or loaded again into them must stay sound after that memory is gone.

#include <future>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/ZRandomState.h"
#include "io/ZXmlItem.h"
#include "io/ZXmlParser.h"
#include "xml_test_util.h"

using xmltest::Dump;
using xmltest::LoadText;
using xmltest::Utf8;
using xmltest::WriteText;

namespace {

const char* const Document = "<bank name=\"Main\" version=\"3\">\n"
                             "  <preset name=\"Warm &amp; wide\" index=\"0\">first text\n"
                             "    <band gain=\"1.5\" type=\"bell\"/>\n"
                             "    <band gain=\"-2\" type=\"shelf\"/>\n"
                             "  </preset>\n"
                             "  <preset name=\"Bright\" index=\"1\"><band gain=\"4\"/></preset>\n"
                             "</bank>\n";

std::string Loaded(const std::string& xml) {
    ZXmlItem item;
    LoadText(item, xml);
    return Dump(item);
}

} // namespace

TEST(XmlArena, TextsTakenFromALoadedTreeOutliveIt) {
    ZString name, text, value;
    ZXmlItem* copyHolder = new ZXmlItem;
    {
        auto tree = std::make_unique<ZXmlItem>();
        LoadText(*tree, Document);
        ZXmlItem* preset = tree->FindSubItem("preset");
        ASSERT_NE(preset, nullptr);
        name = preset->Name();
        text = preset->GetText();
        value = preset->GetAttribute("name", "");
        // A copy of a loaded subtree into another document.
        copyHolder->SetName("holder");
        copyHolder->AddSubItem("slot")->CopyFrom(*preset);
        // Destroyed through Delete, as a root deletes itself.
        tree.release()->Delete();
    }
    EXPECT_EQ(Utf8(name), "preset");
    EXPECT_EQ(Utf8(text), "first text");
    EXPECT_EQ(Utf8(value), "Warm & wide");
    EXPECT_EQ(Dump(*copyHolder), "holder[]\n"
                                 "  preset[first text] index=0 name=Warm & wide\n"
                                 "    band[] gain=1.5 type=bell\n"
                                 "    band[] gain=-2 type=shelf\n");
    delete copyHolder;
}

TEST(XmlArena, ChangesToALoadedTreeAreItsOwn) {
    ZXmlItem tree;
    LoadText(tree, Document);
    ZXmlItem* first = tree.FindSubItem("preset");
    ZXmlItem* band = first->FindSubItem("band");
    // Attributes changed, added past the loaded list's room, removed down to a smaller list.
    band->SetAttribute("gain", "9");
    band->SetAttribute("q", "0.7");
    band->SetAttribute("freq", "1000");
    band->SetAttribute("mode", "a");
    band->RemoveAttribute("type");
    band->RemoveAttribute("mode");
    band->RemoveAttribute("q");
    // Names and texts replaced, appended to, sub-items added beyond the loaded list and deleted.
    first->SetName(first->Name() + "-edited");
    first->SetText(first->Text() + " more");
    for (int i = 0; i < 5; ++i)
        first->AddSubItem("extra")->SetAttribute("n", int32_t(i));
    first->GetSubItemAt(1)->Delete();
    tree.RemoveSubItems("preset");
    tree.SetAttribute("name", tree.GetAttribute("name", "") + "!");
    EXPECT_EQ(Dump(tree), "bank[] name=Main! version=3\n"
                          "  preset-edited[first text more] index=0 name=Warm & wide\n"
                          "    band[] freq=1000 gain=9\n"
                          "    extra[] n=0\n"
                          "    extra[] n=1\n"
                          "    extra[] n=2\n"
                          "    extra[] n=3\n"
                          "    extra[] n=4\n");
    EXPECT_NE(
        WriteText(tree, true).find("<preset-edited index=\"0\" name=\"Warm &amp; wide\">first text more"),
        std::string::npos);
}

TEST(XmlArena, LoadingAgainIntoOneItemAndIntoItsSubItems) {
    ZXmlItem tree;
    LoadText(tree, Document);
    const ZString firstName = tree.GetSubItemAt(0)->GetAttribute("name", "");
    const std::string fresh = Loaded("<other a=\"1\"><x>y</x></other>");

    // The second load replaces the first one's content entirely, and again after a failure.
    LoadText(tree, "<other a=\"1\"><x>y</x></other>");
    EXPECT_EQ(Dump(tree), fresh);
    EXPECT_THROW(LoadText(tree, "<broken a=\"1\"><x></y></broken>"), ZException);
    LoadText(tree, "<other a=\"1\"><x>y</x></other>");
    EXPECT_EQ(Dump(tree), fresh);
    EXPECT_EQ(Utf8(firstName), "Warm & wide");

    // A loaded sub-item loads a document of its own below it, and is then deleted before or
    // after its tree.
    LoadText(tree, Document);
    ZXmlItem* preset = tree.GetSubItemAt(1);
    LoadText(*preset, "<inner k=\"v\"><leaf/></inner>");
    EXPECT_EQ(Dump(tree), "bank[] name=Main version=3\n"
                          "  preset[first text] index=0 name=Warm & wide\n"
                          "    band[] gain=1.5 type=bell\n"
                          "    band[] gain=-2 type=shelf\n"
                          "  inner[] k=v\n"
                          "    leaf[]\n");
    ZXmlItem* nested = tree.GetSubItemAt(0)->GetSubItemAt(0);
    LoadText(*nested, "<n/>");
    tree.GetSubItemAt(1)->Delete();
    EXPECT_EQ(Utf8(tree.GetSubItemAt(0)->GetSubItemAt(0)->Name()), "n");
}

TEST(XmlArena, MixingAndCopyingBetweenLoadedTrees) {
    ZRandomState::Set(1234);
    auto source = std::make_unique<ZXmlItem>();
    LoadText(*source, Document);
    ZXmlItem mixed;
    LoadText(mixed, "<bank name=\"Other\"><preset name=\"Dark\"><band gain=\"0\"/></preset></bank>");
    mixed.MixRandomly(*source, true);
    ZXmlItem copy;
    copy.CopyFrom(*source);
    const std::string before = Dump(mixed) + Dump(copy);
    source.reset();
    EXPECT_EQ(Dump(mixed) + Dump(copy), before);
    // A loaded item copied into a new item of its own tree takes its name and content.
    ZXmlItem* first = mixed.GetSubItemAt(0);
    const std::string firstDump = Dump(*first);
    ZXmlItem* again = mixed.AddSubItem("again");
    again->CopyFrom(*first);
    EXPECT_EQ(Dump(*again), firstDump);
}

TEST(XmlArena, TextsMovedOrSwappedOutOfALoadedTreeOutliveIt) {
    // The attribute lists hand out their attributes for writing: a text moved or swapped out of
    // one, here or into another thread's keeping, is the receiver's own.
    ZString moved, assigned, swapped = "mine";
    std::string fromThread;
    std::promise<void> treeGone;
    std::thread reader;
    {
        auto tree = std::make_unique<ZXmlItem>();
        LoadText(*tree, Document);
        ZAttribute* name = tree->GetAttributes()[0];
        ZAttribute* version = tree->GetAttributes()[1];
        const ZAttributeList& band = tree->GetSubItemAt(0)->GetSubItemAt(0)->GetAttributes();
        ZString local(std::move(name->value));
        moved = std::move(local);
        assigned = std::move(version->value);
        std::swap(swapped, band[0]->value);
        EXPECT_EQ(Utf8(band[0]->value), "mine");
        reader = std::thread([text = std::move(band[1]->value), gone = treeGone.get_future(), &fromThread] {
            gone.wait();
            fromThread = Utf8(text);
        });
        tree.reset();
    }
    treeGone.set_value();
    reader.join();
    EXPECT_EQ(Utf8(moved), "Main");
    EXPECT_EQ(Utf8(assigned), "3");
    EXPECT_EQ(Utf8(swapped), "1.5");
    EXPECT_EQ(fromThread, "bell");
}

namespace {

struct Counted : ZObject {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

ZXmlItem* DeepBand(ZXmlItem& tree) {
    return tree.GetSubItemAt(0)->GetSubItemAt(1);
}

} // namespace

TEST(XmlArena, ChangedLoadedItemsGiveBackWhatTheyWereGiven) {
    // A loaded tree lets go of its items with the arena while none was changed; each change
    // below gives one of them (or the tree's root) memory or an object of its own, which the
    // tree must still free when destroyed, cleared or loaded again. What is owned is counted;
    // the texts and lists show under the address sanitizer's leak check.
    using Change = void (*)(ZXmlItem&);
    const Change changes[] = {
        [](ZXmlItem& t) { DeepBand(t)->SetName(ZString("re") + "named"); },
        [](ZXmlItem& t) { DeepBand(t)->SetText(ZString("own ") + "text"); },
        [](ZXmlItem& t) { DeepBand(t)->SetAttribute("gain", ZString("-") + "3"); },
        [](ZXmlItem& t) { DeepBand(t)->SetAttribute("added", int32_t(7)); },
        [](ZXmlItem& t) { DeepBand(t)->RemoveAttribute("gain"); },
        [](ZXmlItem& t) {
            DeepBand(t)->AddSubItem("child")->SetAttachedObject(new Counted, ZXmlItem::AttachedOwned);
        },
        [](ZXmlItem& t) { DeepBand(t)->SetAttachedObject(new Counted, ZXmlItem::AttachedOwned); },
        [](ZXmlItem& t) { DeepBand(t)->Delete(); },
        [](ZXmlItem& t) { t.GetSubItemAt(0)->RemoveSubItems("band"); },
        [](ZXmlItem& t) { DeepBand(t)->CopyFrom(*t.GetSubItemAt(1)); },
        [](ZXmlItem& t) {
            ZRandomState::Set(77);
            ZXmlItem other;
            LoadText(other, Document);
            t.GetSubItemAt(0)->MixRandomly(*other.GetSubItemAt(1), true);
        },
        [](ZXmlItem& t) { DeepBand(t)->SetTextFromData("abc", 3, true); },
        [](ZXmlItem& t) {
            LoadText(*DeepBand(t), "<inner k=\"v\">one<leaf/>two</inner>");
            DeepBand(t)->GetSubItemAt(0)->SetAttachedObject(new Counted, ZXmlItem::AttachedOwned);
        },
        [](ZXmlItem& t) { t.AddSubItem("extra")->SetAttachedObject(new Counted, ZXmlItem::AttachedOwned); },
        [](ZXmlItem& t) { t.SetAttachedObject(new Counted, ZXmlItem::AttachedOwned); },
        // A text split by a child is joined while loading: the item owns the joined text.
        [](ZXmlItem& t) { LoadText(t, "<a><b>one<c/>two</b><d>three</d></a>"); },
    };
    enum Ending { Destroyed, Cleared, LoadedAgain };
    for (const Change& change : changes) {
        for (Ending ending : {Destroyed, Cleared, LoadedAgain}) {
            auto tree = std::make_unique<ZXmlItem>();
            LoadText(*tree, Document);
            change(*tree);
            if (ending == Cleared) tree->ClearContent();
            if (ending == LoadedAgain) LoadText(*tree, Document);
            if (ending != Destroyed) EXPECT_EQ(Counted::alive, tree->GetAttachedObject() ? 1 : 0);
            tree.reset();
            EXPECT_EQ(Counted::alive, 0) << &change - changes << " " << ending;
            Counted::alive = 0;
        }
    }
}

TEST(XmlArena, TwoThreadsLoadTheirOwnDocumentsAtOnce) {
    // Each load has its own arena and name table; names, entities, a codec switch and texts
    // joined around a child are all per document, whichever thread loads it.
    const std::string documents[] = {
        Document,
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r a=\"\xE9&lt;\">caf\xE9<s/>au lait</r>",
        "<state>\n  <param name=\"gain\" value=\"0.5\"/>\n  <param name=\"gain\" "
        "value=\"\xC3\xA9\xF0\x9F\x8E\xB5\"/>\n"
        "  <abcdefghijklmnopq x=\"1\"/><abcdefghijklmnopr x=\"2\"/>\n</state>",
    };
    std::string expected[3];
    for (int i = 0; i < 3; ++i)
        expected[i] = Loaded(documents[i]);
    auto loadMany = [&](int first) {
        std::string wrong;
        ZXmlItem item;
        for (int round = 0; round < 300 && wrong.empty(); ++round) {
            const int which = (first + round) % 3;
            LoadText(item, documents[which]);
            item.GetSubItemAt(0)->SetAttribute("t", int32_t(round)); // a change now and then
            if (round % 2)
                LoadText(item, documents[which]);
            else
                item.GetSubItemAt(0)->RemoveAttribute("t");
            if (Dump(item) != expected[which]) wrong = Dump(item);
        }
        return wrong;
    };
    std::future<std::string> other = std::async(std::launch::async, loadMany, 1);
    const std::string here = loadMany(0);
    EXPECT_EQ(here, "");
    EXPECT_EQ(other.get(), "");
}

TEST(XmlArena, AnElementTooDeepGivesBackItsAttributes) {
    // The attributes read for an element are the arena's: refused for its depth, they are let
    // go of with the rest, and the item loads again as before.
    auto nested = [](int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i)
            xml += "<a k=\"" + std::to_string(i) + "\" v=\"x&amp;y\">";
        for (int i = 0; i < depth; ++i)
            xml += "</a>";
        return xml;
    };
    ZXmlItem item;
    EXPECT_EQ(xmltest::ThrownMessage([&] { LoadText(item, nested(ZLibraryInternals::ZXmlMaxDepth)); }), "");
    EXPECT_EQ(xmltest::ThrownMessage([&] { LoadText(item, nested(ZLibraryInternals::ZXmlMaxDepth + 1)); }),
              "Invalid file contents. XML elements are nested too deeply.");
    LoadText(item, Document);
    EXPECT_EQ(Dump(item), Loaded(Document));
}
