// The editing controls' help records as data: which zoom lines a graph editor writes for its zoom
// flags, the vector editor's record, and the order of the band graph's lines.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/widgets/ZEditingHelpTexts.h"
#include "editors/widgets/ZVector2DEditor.h"
#include "io/ZXmlItem.h"
#include "tests/gui/stml/StmlDump.h"

namespace {

// Compares the help records that the describing functions write into a ZXmlItem with the expected
// literal texts. Attributes carry the control's name and description, and sub-items carry the hint
// lines in display order. Each test fills a fresh item and reads it back through Items and Attr,
// so the order in which the help functions are called on one item decides the order of the lines.
// A sub-item with a name other than "controlitem" fails the test, but its text is still collected.
std::vector<std::string> Items(ZXmlItem& item) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        ZXmlItem* sub = item.GetSubItemAt(i);
        EXPECT_EQ(StmlUtf8(sub->GetName()), "controlitem");
        lines.push_back(StmlUtf8(sub->GetText()));
    }
    return lines;
}

std::string Attr(ZXmlItem& item, const char* name) {
    return StmlUtf8(item.GetAttribute(ZString(name), ZString()));
}

TEST(EditingHelpTexts, GraphEditorZoomLinesFollowItsZoomFlags) {
    const std::string zoomers =
        "<control>Zoomers</control> below and on the right control zoom and position of the view.";
    struct Case {
        uint32_t flags;
        // Either flag alone gives just the zoomers line. Only both together (1 | 2 = 3) add the
        // three further lines, among them the mouse wheel and Alt+Ctrl drag hints.
        size_t lines;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 4}};
    for (const Case& c : cases) {
        ZXmlItem item;
        ZDescribeGraphEditor(item, c.flags);
        EXPECT_EQ(Attr(item, "controlname"), "Graph editor");
        EXPECT_EQ(Attr(item, "control"), "Graph editor will show and edit one or more graphs.");
        const std::vector<std::string> lines = Items(item);
        // This must be an ASSERT, because the checks below index lines[0], lines[1] and lines[3].
        ASSERT_EQ(lines.size(), c.lines) << c.flags;
        if (c.lines) EXPECT_EQ(lines[0], zoomers);
        if (c.lines == 4) {
            // rfind with start position 0 can match only at the beginning, so a result of 0 means
            // "starts with" and the rest of the line is left free.
            EXPECT_EQ(lines[1].rfind("<control>Mouse wheel</control> zooms in or out.", 0), 0u);
            EXPECT_EQ(lines[3], "<control>Drag using the left mouse button while holding Alt and "
                                "Ctrl</control> to scroll the "
                                "view. This is not possible when zoomed all the way out.");
        }
    }
    // The graphs' lines follow the editor's.
    ZXmlItem item;
    // Flags 0 add no line of the editor's own, so all six lines counted below come from the
    // envelope graph and its first one is at index 0.
    ZDescribeGraphEditor(item, 0);
    ZAddEnvelopeGraphHelpItems(item);
    const std::vector<std::string> lines = Items(item);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind("<control>Left mouse button</control> can be used to select points.", 0), 0u);
    EXPECT_EQ(lines[1].rfind(
                  "<control>Left mouse button double click</control> can be used to create a new point.", 0),
              0u);
    EXPECT_EQ(lines[5], "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all "
                        "selected points.");
}

TEST(EditingHelpTexts, BandGraphListsThePullPointLinesBeforeItsRightButtonLine) {
    ZXmlItem band, points;
    ZAddBandGraphHelpItems(band);
    ZAddPullPointGraphHelpItems(points);
    // The expected list starts from the pull point function's own output, so the band graph must
    // repeat those three lines unchanged and then add its own.
    std::vector<std::string> want = Items(points);
    ASSERT_EQ(want.size(), 3u);
    EXPECT_EQ(want[1], "<control>Left mouse button double-click</control> enables or disables the point.");
    want.push_back("<control>Right mouse button</control> can be used to change filter type of a band.");
    EXPECT_EQ(Items(band), want);
}

TEST(EditingHelpTexts, VectorEditorWritesItsOwnHelpThenItsRecord) {
    ZVector2DEditor editor(nullptr, ZString("v"));
    editor.help = ZString("Direction of the light.");
    ZXmlItem item;
    editor.DescribeControl(item);
    EXPECT_EQ(Attr(item, "info"), "Direction of the light.");
    EXPECT_EQ(Attr(item, "controlname"), "Vector editor");
    EXPECT_EQ(Attr(item, "control"), "Vector editor is a simple control used to specify a 2D vector.");
    EXPECT_EQ(Items(item),
              (std::vector<std::string>{
                  "<control>Click/drag using left mouse button</control> to set the vector direction."}));
    ZXmlItem generator;
    ZDescribeSignalGeneratorEditor(generator);
    EXPECT_EQ(Attr(generator, "control")
                  .rfind("Signal-generator is an incredible way to select a custom shape.", 0),
              0u);
    // The generator's record consists of attributes alone, with no hint lines.
    EXPECT_TRUE(Items(generator).empty());
}

} // namespace
