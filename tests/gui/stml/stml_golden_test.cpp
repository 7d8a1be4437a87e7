// STML pages drawn with DejaVu through the software drawer, compared with reviewed PNGs.
// VANDREL_UPDATE_GOLDEN=1 writes the PNGs anew (look at them before committing).

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "graphics/ZBitmap.h"
#include "gui/stml/ZSTML.h"
#include "tests/gui/stml/StmlTestDrawer.h"

namespace {

// Each test hands a piece of markup and a page size to one helper, which draws the page in memory
// and compares it pixel by pixel with a stored PNG of the same name. The path starts at the source
// tree, so an update writes into the tree itself and the working directory does not matter.
std::string GoldenPath(const std::string& name) {
    return std::string(VANDREL_SOURCE_DIR) + "/tests/gui/stml/golden/" + name + ".png";
}

void ExpectGolden(const char* name, const std::string& markup, int width, int height, int iconKey = -1) {
    SKIP_UNLESS_GOLDEN_FREETYPE();
    ZBitmap page;
    page.SetSize(width, height, false);
    page.ResetClipRect();
    page.Fill(ZColor(0xFFFFFFFFu));
    // False selects the DejaVu fonts instead of the fixed-pitch one.
    StmlTestDrawer drawer(&page, false);
    ZSTML document;
    // Puts icon 29 of the test drawer into the document's image table under this key, where an img
    // tag finds it by its number. A negative key leaves the table empty.
    if (iconKey >= 0) document.SetImage(iconKey, 1, 29);
    document.SetText(ZString(markup.c_str()));
    // The right and bottom edges are inclusive: a width of 260 draws from 4 to 255 and leaves 4
    // pixels free on both sides.
    document.DrawInRect(drawer, 4, 4, width - 5, height - 5, false, -1, ZColor());
    std::string path = GoldenPath(name);
    // Only a value starting with 1 counts. The file is read back below, so an update run also
    // checks that the PNG keeps the pixels exactly.
    if (const char* update = std::getenv("VANDREL_UPDATE_GOLDEN"); update && *update == '1')
        page.SavePNGFile(ZString(path.c_str()));
    ZBitmap golden;
    golden.LoadPNGFile(ZString(path.c_str()));
    // The sizes must agree before the loop, which reads the stored picture by the page's width and
    // height.
    ASSERT_EQ(golden.GetWidth(), width) << name;
    ASSERT_EQ(golden.GetHeight(), height) << name;
    // Counts the pixels instead of failing on each one, so a changed page gives one message. There
    // is no tolerance: one pixel off by one step fails.
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += golden.GetRow(y)[x].GetValue() != page.GetRow(y)[x].GetValue();
    EXPECT_EQ(differing, 0) << name;
}

// Put in front of the page's markup, so that name, shortcut and value can be used as tags there.
const char* const HelpTagSets =
    "<tagset name=name><b><cred></tagset><tagset name=shortcut><p><cgreen></tagset>"
    "<tagset name=value><i></tagset>";

TEST(StmlGolden, HelpPageWithTagSets) {
    ExpectGolden(
        "help_page",
        std::string(HelpTagSets) +
            "<l2>Gain</l2><p>The <name>Gain</name> knob sets the output level from <value>-24 dB</value> "
            "to <value>+24 dB</value>.<shortcut>Ctrl+G</shortcut><p><ci>Double-click</ci> resets it."
            "<hline><p><s>Small print at the end.</s>",
        260, 150);
}

// The last argument is the key that the img tag's number=0 refers to.
TEST(StmlGolden, MenuItemRow) {
    ExpectGolden(
        "menu_item",
        "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
        "padding=3><img number=0 align=center valign=center></td><td valign=center>Save preset "
        "as...</td></tr>",
        200, 30, 0);
}

TEST(StmlGolden, List) {
    ExpectGolden(
        "list",
        "<p>Three bands:<li size=1>Low shelf below 200 Hz</li><li>Two bell filters in the middle, each with "
        "its own width</li><li size=3>High cut</li>",
        200, 130);
}

TEST(StmlGolden, JustifiedParagraph) {
    ExpectGolden("justified",
                 "<justify>Every band filters the signal on its own and the bands are summed afterwards, so "
                 "that a band which is switched off leaves the sound as it was.&#10;A line feed ends a line "
                 "that stays left.",
                 220, 125);
}

// Both bordered rows repeat the 30% width because each row shares out its columns by itself. The
// indicator gives no min or max and so uses the default range 0 to 1.
TEST(StmlGolden, BorderedTable) {
    ExpectGolden(
        "table",
        "<tr border=1 cellspaces=0><td border=1 width=30%><b>Band</b><td border=1 fill=E0E8FF><b>Range</b>"
        "</tr><tr border=1 cellspaces=0><td border=1 width=30%>1<td border=1>20 Hz to 20 kHz, "
        "<cblue>any type</cblue></tr><tr><td><indicator value=0.7 middle=0.5 width=100% height=12 "
        "color=40A040 bordercolor=303030></tr>",
        220, 90);
}

} // namespace
