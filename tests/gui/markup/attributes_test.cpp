// The attributes every control reads from its markup item, in their order.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui/markup/MarkupKit.h"

namespace {

struct Row {
    const char* attributes; // as written in the item
    std::function<bool(ZControl& c, ZControl& parent)> applied;
};

// The 33 attributes in reading order, each with a value that changes the control and the check
// that it did.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"id=\"named\"", [](ZControl& c, ZControl&) { return Ascii(c.GetName()) == "named"; }},
        {"visible=\"0\"", [](ZControl& c, ZControl&) { return !c.visible; }},
        {"controltype=\"Button\"", [](ZControl& c, ZControl&) { return c.controlType == 6; }},
        {"enabled=\"0\"", [](ZControl& c, ZControl&) { return !c.enabled; }},
        {"tabstop=\"0\"", [](ZControl& c, ZControl&) { return !c.tabStop; }},
        {"font=\"BOLD\"", [](ZControl& c, ZControl&) { return c.fontIndex == 1; }},
        {"posx=\"5\" posy=\"-6\"", [](ZControl& c, ZControl&) { return c.posX == 5 && c.posY == -6; }},
        {"sizex=\"70\" sizey=\"80\"", [](ZControl& c, ZControl&) { return c.sizeX == 70 && c.sizeY == 80; }},
        {"minclientsizex=\"7\" minclientsizey=\"8\"",
         [](ZControl& c, ZControl&) { return c.minClientSizeX == 7 && c.minClientSizeY == 8; }},
        {"autodetectminimalsize=\"1\"", [](ZControl& c, ZControl&) { return c.autoDetectMinimalSize; }},
        {"overlaycontrol=\"1\"", [](ZControl& c, ZControl&) { return c.overlay; }},
        // On by default: the attribute's effect is to turn it off.
        {"adaptsize=\"0\"", [](ZControl& c, ZControl&) { return !c.adaptSize; }},
        {"plastic=\"1\"", [](ZControl& c, ZControl&) { return c.plastic; }},
        {"plasticadaptsize=\"1\"", [](ZControl& c, ZControl&) { return c.plasticAdaptSize; }},
        {"collapsable=\"1\"", [](ZControl& c, ZControl&) { return c.collapsable; }},
        {"collapsed=\"1\"", [](ZControl& c, ZControl&) { return c.collapsed; }},
        {"layoutratiox=\"7\" layoutratioy=\"0\"",
         [](ZControl& c, ZControl&) { return c.layoutRatioX == 7 && c.layoutRatioY == 0; }},
        {"layoutborderx=\"3\" layoutbordery=\"4\"",
         [](ZControl& c, ZControl&) { return c.layoutBorderX == 3 && c.layoutBorderY == 4; }},
        {"clientlayout=\"2\"",
         [](ZControl& c, ZControl& parent) { return parent.GetOverlayControl() == &c; }},
        {"layoutplacement=\"right,bottom\"",
         [](ZControl& c, ZControl&) {
             return c.placement == (ZControl::PlaceRight | ZControl::PlaceBottom);
         }},
        {"layoutsaveratio=\"1\"", [](ZControl& c, ZControl&) { return c.layoutSaveRatio; }},
        {"caption=\"Title\"",
         [](ZControl& c, ZControl&) { return Ascii(c.caption) == "Title" && c.captionType == 2; }},
        {"captiontype=\"large\"", [](ZControl& c, ZControl&) { return c.captionType == 3; }},
        // "0" leaves the buttons as the constructor made them (all four by default).
        {"showhelp=\"0\"",
         [](ZControl& c, ZControl&) {
             return c.captionButtons == ZControl(nullptr, ZString()).captionButtons;
         }},
        {"help=\"&lt;b&gt;Help&lt;/b&gt;\"",
         [](ZControl& c, ZControl&) { return Ascii(c.GetHelp()) == "<b>Help</b>"; }},
        {"useparenthelp=\"1\"", [](ZControl& c, ZControl&) { return c.useParentHelp; }},
        {"closeonescape=\"0\"", [](ZControl& c, ZControl&) { return !c.closeOnEscape; }},
        {"movetoscreencenter=\"1\"", [](ZControl& c, ZControl&) { return c.moveToScreenCenter; }},
        {"autosavestate=\"1\"", [](ZControl& c, ZControl&) { return c.autoSaveState; }},
        {"savewindowpos=\"1\"", [](ZControl& c, ZControl&) { return c.saveWindowPos; }},
        {"savewindowsize=\"1\"", [](ZControl& c, ZControl&) { return c.saveWindowSize; }},
        {"enablesavestate=\"1\"", [](ZControl& c, ZControl&) { return c.enableSaveState; }},
        {"savesubcontrolstate=\"1\"", [](ZControl& c, ZControl&) { return c.saveSubControlState; }},
    };
    return rows;
}

// A child "control" with the attributes, loaded under a fresh root.
std::unique_ptr<MarkupRoot> LoadChild(const std::string& attributes) {
    InstallTags();
    auto root = std::make_unique<MarkupRoot>();
    root->LoadFromXml(*Parse("<root showhelp=\"0\"><control " + attributes + "/></root>"));
    return root;
}

TEST(MarkupAttributes, EachAttributeAloneHasItsEffect) {
    ASSERT_EQ(Rows().size(), 33u);
    for (const Row& row : Rows()) {
        auto root = LoadChild(row.attributes);
        ASSERT_EQ(root->GetChildren().size(), 1u) << row.attributes;
        EXPECT_TRUE(row.applied(*root->Child(0), *root)) << row.attributes;
        // A control without the attribute keeps its default.
        auto plain = LoadChild("");
        if (std::string(row.attributes).rfind("showhelp", 0) != 0) {
            EXPECT_FALSE(row.applied(*plain->Child(0), *plain)) << row.attributes;
        }
    }
}

// With a bad "layoutplacement" (row 20) every attribute before it is applied, none after it, and
// no child is created.
TEST(MarkupAttributes, ABadPlacementStopsAfterTheAttributesBeforeIt) {
    std::string all;
    for (const Row& row : Rows())
        all +=
            std::string(std::string(row.attributes).rfind("layoutplacement", 0) == 0
                            ? "layoutplacement=\"x\""
                            : (std::string(row.attributes).rfind("showhelp", 0) == 0 ? "" : row.attributes)) +
            " ";
    InstallTags();
    MarkupRoot root;
    auto item = Parse("<root><control " + all + "><control/><grid/></control></root>");
    EXPECT_EQ(FailureOf([&] { root.LoadFromXml(*item); }), "Invalid ZAlignment identifier to parse (x).");
    ASSERT_EQ(root.GetChildren().size(), 1u);
    ZControl& c = *root.Child(0);
    for (size_t i = 0; i < Rows().size(); ++i) {
        if (i == 19 || i == 23) continue; // the placement itself, "showhelp" left out
        EXPECT_EQ(Rows()[i].applied(c, root), i < 19) << Rows()[i].attributes;
    }
    EXPECT_EQ(c.captionButtons, ZControl(nullptr, ZString()).captionButtons) << "showhelp never read";
    EXPECT_TRUE(c.GetChildren().empty());
    EXPECT_TRUE(c.GetLayouts().empty());
}

TEST(MarkupAttributes, Defaults) {
    // Without "showhelp" the help button is added to the buttons there are; "0" leaves them.
    auto help = LoadChild("");
    EXPECT_EQ(help->Child(0)->captionButtons & ZControl::HelpButton, ZControl::HelpButton);
    InstallTags();
    MarkupRoot window;
    window.captionButtons = ZControl::CloseButton;
    window.LoadFromXml(*Parse("<root/>"));
    EXPECT_EQ(window.captionButtons, ZControl::CloseButton | ZControl::HelpButton);
    MarkupRoot kept;
    kept.captionButtons = ZControl::CloseButton;
    kept.LoadFromXml(*Parse("<root showhelp=\"0\"/>"));
    EXPECT_EQ(kept.captionButtons, ZControl::CloseButton);

    // "caption" without "captiontype" is a normal caption, even where the constructor chose large.
    MarkupRoot large;
    large.captionType = 3;
    large.LoadFromXml(*Parse("<root caption=\"T\"/>"));
    EXPECT_EQ(large.captionType, 2);

    // No "id" keeps the name there was; unknown names give 0; "collapsed" needs no "collapsable".
    MarkupRoot named;
    named.fontIndex = 3;
    named.controlType = 5;
    named.LoadFromXml(*Parse("<root font=\"nosuchfont\" controltype=\"\" collapsed=\"1\"/>"));
    EXPECT_EQ(Ascii(named.GetName()), "root");
    EXPECT_EQ(named.fontIndex, 0);
    EXPECT_EQ(named.controlType, 0);
    EXPECT_TRUE(named.collapsed);
    EXPECT_FALSE(named.collapsable);

    // Numbers read as far as their leading digits go; negative layout ratios count as 0.
    auto numbers = LoadChild("posx=\"12abc\" sizex=\"\" layoutratiox=\"-50\" layoutratioy=\"-1\"");
    ZControl& n = *numbers->Child(0);
    EXPECT_EQ(n.posX, 12);
    EXPECT_EQ(n.sizeX, 0);
    EXPECT_EQ(n.layoutRatioX, 0);
    EXPECT_EQ(n.layoutRatioY, 0);
}

TEST(MarkupAttributes, ALaterClientLayoutReplacesTheFirst) {
    InstallTags();
    MarkupRoot root;
    root.LoadFromXml(
        *Parse("<root><control id=\"a\" clientlayout=\"1\"/><control id=\"b\" clientlayout=\"1\"/>"
               "<control id=\"c\" clientlayout=\"0\"/></root>"));
    ASSERT_EQ(root.GetChildren().size(), 3u);
    EXPECT_EQ(root.GetOverlayControl(), root.Child(1));
    // Both keep the laid-out mark, as the overlay control's setter leaves it.
    EXPECT_TRUE(root.Child(0)->layoutMember);
    EXPECT_TRUE(root.Child(1)->layoutMember);
    EXPECT_FALSE(root.Child(2)->layoutMember);
}

} // namespace
