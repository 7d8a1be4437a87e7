// The markup registry and the trees it builds from real markup text.

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ZButton.h"
#include "gui/layout/ZLayout.h"
#include "gui/layout/ZLayoutGrid.h"
#include "tests/gui/markup/MarkupKit.h"
#include "values/ZValue.h"
#include "values/ZValueUnits.h"

namespace {

using Loader = ZControl::ZXmlLoader;

class Named : public Loader::Creator {
public:
    Named(const char* tag, int32_t id) : Creator(tag), id(id) {}
    void Create(ZControl*, ZXmlItem&, bool) override {}
    int32_t id;
};

std::unique_ptr<MarkupRoot> Load(const std::string& text) {
    InstallTags();
    auto root = std::make_unique<MarkupRoot>();
    root->LoadFromXml(*Parse(text));
    return root;
}

TEST(MarkupRegistry, HoldsEveryTagAndValueTypeOnce) {
    InstallTags();
    const Loader& loader = Loader::Instance();
    EXPECT_TRUE(loader.IsRegistered());
    std::vector<std::string> tags = {
        "grid",      "top",        "left",          "right",        "bottom",      "corner",
        "vertical",  "horizontal", "overlay",       "occupyborder", "control",     "panel",
        "container", "button",     "checkbox",      "tabset",       "progressbar", "scrollbar",
        "knob",      "splitter",   "directorytree", "filelistbox"};
    // Value controls
    tags.insert(tags.end(), {"tracker", "rotator", "switcher"});
    // List boxes and trees
    tags.insert(tags.end(), {"listbox", "treecontrol"});
    // Edits and menus
    tags.insert(tags.end(), {"edit", "multilineedit", "comboedit", "menu", "menubar"});
    // Content controls and buttons
    tags.insert(tags.end(), {"static", "multilinestatic", "repeaterbutton", "zoomer"});
    // Colour controls and editors
    tags.insert(tags.end(), {"colorselectbutton", "coloreditor", "grapheditor", "vector2deditor"});
    // File selection
    tags.insert(tags.end(), {"fileselector"});
    tags.insert(tags.end(), {"signalgeneratoreditor"});
    for (const std::string& tag : tags)
        EXPECT_NE(Loader::FindCreator(ZString(tag.c_str())), nullptr) << tag;
    // Every creator sits in the bucket of its hash, sorted, and is found again by its name.
    int32_t tagCount = 0;
    for (int32_t b = 0; b < Loader::TagBuckets; ++b) {
        const ZList<Loader::Creator>& bucket = loader.GetBucket(b);
        for (int32_t i = 0; i < bucket.GetCount(); ++i) {
            EXPECT_EQ(Loader::TagBucketOf(bucket[i]->name), b);
            if (i > 0) {
                EXPECT_LE(ZString::CompareNoCase(bucket[i - 1]->name, bucket[i]->name), 0);
            }
        }
        tagCount += bucket.GetCount();
    }
    EXPECT_EQ(tagCount, loader.GetCreatorCount());
    EXPECT_EQ(loader.GetCreatorCount(), int32_t(tags.size()));
    int32_t valueCount = 0;
    for (int32_t b = 0; b < Loader::ValueBuckets; ++b)
        valueCount += loader.GetValueBucket(b).GetCount();
    EXPECT_EQ(valueCount, 30);
    EXPECT_EQ(loader.GetValueCreatorCount(), 30);
    EXPECT_EQ(Loader::FindCreator(ZString("nosuchtag")), nullptr);
    EXPECT_EQ(Loader::FindCreator(ZString("")), nullptr);
}

// Names of one bucket: the search finds each of them in buckets of 1 to 6 names, probing the
// lower middle first, misses every name between them, and an equal name goes in front.
TEST(MarkupRegistry, BucketSearchProbesTheLowerMiddle) {
    std::map<int32_t, std::vector<std::string>> byBucket;
    for (int32_t i = 0; i < 2000; ++i) {
        std::string name = "n" + std::to_string(i);
        byBucket[Loader::TagBucketOf(ZString(name.c_str()))].push_back(name);
    }
    std::vector<std::string> names;
    for (auto& [bucket, list] : byBucket)
        if (list.size() >= 12) {
            names = list;
            break;
        }
    ASSERT_GE(names.size(), 12u);
    std::sort(names.begin(), names.end());
    const int32_t bucket = Loader::TagBucketOf(ZString(names[0].c_str()));
    for (int32_t size = 1; size <= 6; ++size) {
        Loader loader;
        // Every other name goes in (in reverse), the ones between are the misses.
        for (int32_t i = size - 1; i >= 0; --i)
            loader.Add(new Named(names[2 * i + 1].c_str(), i));
        const ZList<Loader::Creator>& list = loader.GetBucket(bucket);
        ASSERT_EQ(list.GetCount(), size);
        int32_t probe = -2;
        EXPECT_GE(Loader::Search(list, ZString(names[1].c_str()), &probe), 0);
        EXPECT_EQ(probe, size % 2 == 0 ? size / 2 - 1 : size / 2) << size;
        for (int32_t i = 0; i < size; ++i) {
            EXPECT_EQ(Loader::Search(list, ZString(names[2 * i + 1].c_str())), i) << size;
            EXPECT_EQ(loader.FindTag(ZString(names[2 * i].c_str())), nullptr) << size;
        }
        EXPECT_EQ(loader.FindTag(ZString(names[2 * size].c_str())), nullptr);
        EXPECT_EQ(loader.GetCreatorCount(), size);
    }
    Loader loader;
    loader.Add(new Named("same", 1));
    loader.Add(new Named("SAME", 2));
    const ZList<Loader::Creator>& list = loader.GetBucket(Loader::TagBucketOf(ZString("same")));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(static_cast<Named*>(list[0])->id, 2);
    Loader empty;
    int32_t probe = 0;
    EXPECT_EQ(Loader::Search(empty.GetBucket(0), ZString("x"), &probe), -1);
    EXPECT_EQ(probe, -1);
}

TEST(MarkupRegistry, NamesMatchWithoutRegardToCase) {
    for (const char* tag : {"grid", "Grid", "GRID"}) {
        auto root = Load(std::string("<root><") + tag + "/></root>");
        ASSERT_EQ(root->GetLayouts().size(), 1u) << tag;
        EXPECT_NE(dynamic_cast<ZLayoutGrid*>(root->GetLayouts()[0]), nullptr) << tag;
    }
    std::set<std::string> classes;
    for (const char* type : {"int", "int32", "Int32"}) {
        std::unique_ptr<ZValue> value(Loader::CreateValue(*Parse(std::string("<v type=\"") + type + "\"/>")));
        ASSERT_NE(value, nullptr) << type;
        classes.insert(typeid(*value).name());
    }
    EXPECT_EQ(classes.size(), 1u);
    EXPECT_EQ(Loader::CreateValue(*Parse("<v type=\"nosuchtype\"/>")), nullptr);
}

TEST(MarkupRegistry, ValueItems) {
    InstallTags();
    std::unique_ptr<ZValue> percent(Loader::CreateValue(*Parse("<value type=\"percents\"/>")));
    auto* p = dynamic_cast<ZValuePercents*>(percent.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetMinimum(), 0.0);
    EXPECT_EQ(p->GetMaximum(), 1.0);
    std::unique_ptr<ZValue> stated(Loader::CreateValue(*Parse("<value type=\"percents\" max=\"0.5\"/>")));
    EXPECT_EQ(dynamic_cast<ZValuePercents*>(stated.get())->GetMaximum(), 0.5);
    EXPECT_EQ(FailureOf([] { Loader::CreateValue(*Parse("<value min=\"1\"/>")); }),
              "Could not find required attribute (type).");
}

TEST(MarkupLoader, ChildrenJoinTheLayoutTheyStandIn) {
    // A control item directly inside a control item joins no layout.
    auto direct = Load("<root><panel id=\"p\"><button id=\"b\"/></panel></root>");
    ASSERT_EQ(direct->GetChildren().size(), 1u);
    ZControl* panel = direct->Child(0);
    ASSERT_EQ(panel->GetChildren().size(), 1u);
    EXPECT_EQ(Ascii(panel->GetChildren()[0]->GetName()), "b");
    EXPECT_EQ(panel->GetChildren()[0]->owningLayout, nullptr);
    EXPECT_FALSE(panel->GetChildren()[0]->layoutMember);

    // A button after a "horizontal" inside a "vertical" joins the horizontal layout.
    auto nested =
        Load("<root><vertical><control id=\"a\"/><horizontal/><button id=\"b\"/></vertical></root>");
    ASSERT_EQ(nested->GetLayouts().size(), 2u);
    EXPECT_EQ(nested->Child(0)->owningLayout, nested->GetLayouts()[0]);
    EXPECT_EQ(nested->Child(1)->owningLayout, nested->GetLayouts()[1]);
    EXPECT_NE(dynamic_cast<ZButton*>(nested->Child(1)), nullptr);

    // Two layout items: two layouts, each with its own children.
    auto two = Load("<root><top><control/><control/></top><left><control/></left></root>");
    ASSERT_EQ(two->GetLayouts().size(), 2u);
    EXPECT_EQ(two->GetLayouts()[0]->GetItems().size(), 2u);
    EXPECT_EQ(two->GetLayouts()[1]->GetItems().size(), 1u);
    EXPECT_EQ(two->GetLayouts()[1]->GetItems()[0], two->Child(2));

    // A button in a grid under a panel is placed by the grid; "panel" is framed, "container" not.
    auto grid = Load("<root><panel><grid><button/></grid></panel><container/></root>");
    ZControl* framed = grid->Child(0);
    EXPECT_EQ(framed->controlType, ZControl::TypePanel);
    EXPECT_EQ(grid->Child(1)->controlType, ZControl::TypeEmpty);
    EXPECT_FALSE(framed->groupsHelp);
    EXPECT_TRUE(grid->Child(1)->groupsHelp);
    ASSERT_EQ(framed->GetLayouts().size(), 1u);
    ASSERT_EQ(framed->GetChildren().size(), 1u);
    EXPECT_EQ(framed->GetChildren()[0]->owningLayout, framed->GetLayouts()[0]);
    EXPECT_NE(dynamic_cast<ZLayoutGrid*>(framed->GetLayouts()[0]), nullptr);
}

TEST(MarkupLoader, ClientLayoutAndUnknownTags) {
    // The overlay control joins no layout, even inside a layout item.
    auto overlay =
        Load("<root><vertical><control id=\"a\"/><control id=\"c\" clientlayout=\"1\"/></vertical></root>");
    ZControl* client = overlay->Child(1);
    EXPECT_EQ(overlay->GetOverlayControl(), client);
    EXPECT_EQ(client->owningLayout, nullptr);
    EXPECT_EQ(overlay->GetLayouts()[0]->GetItems().size(), 1u);

    // An unknown tag is skipped with everything inside it; the root item's name is never looked up.
    auto unknown = Load("<grid><mystery><button/><grid/></mystery><control id=\"kept\"/></grid>");
    ASSERT_EQ(unknown->GetChildren().size(), 1u);
    EXPECT_EQ(Ascii(unknown->Child(0)->GetName()), "kept");
    EXPECT_TRUE(unknown->GetLayouts().empty());
}

TEST(MarkupLoader, AFailureKeepsWhatWasBuiltAndStopsTheRest) {
    InstallTags();
    auto root = std::make_unique<MarkupRoot>();
    auto item = Parse("<root><vertical><control id=\"a\"/><control id=\"b\" layoutplacement=\"x\">"
                      "<control id=\"inner\"/></control><control id=\"c\"/></vertical></root>");
    EXPECT_EQ(FailureOf([&] { root->LoadFromXml(*item); }), "Invalid ZAlignment identifier to parse (x).");
    // "a" joined the layout; "b" stays a child outside it, without children; "c" was never made.
    ASSERT_EQ(root->GetChildren().size(), 2u);
    EXPECT_EQ(root->Child(0)->owningLayout, root->GetLayouts()[0]);
    EXPECT_EQ(Ascii(root->Child(1)->GetName()), "b");
    EXPECT_TRUE(root->Child(1)->GetChildren().empty());
    EXPECT_EQ(root->Child(1)->owningLayout, nullptr);
}

} // namespace
