// The text-fit check over STML rows: a menu row's title and description are STML runs drawn glyph
// by glyph, and the check measures each run against the box its document gives it, so a row its
// control cuts is noted with its text and a row with room passes.

#include <string>
#include <vector>

#include "controls/ZStatic.h"
#include "controls/list/ZMenuItem.h"
#include "controls/menu/ZMenu.h"
#include "tests/controls/list/ListKit.h"
#include "tests/controls/list/ListWindowScene.h"
#include "tests/gui/HeadlessWindowPicture.h"

namespace {

using MenuRowFit = ListTest;
using MenuList = ZListBoxT<ZList<ZMenuItem, 2>>;

// The notes the check made while the window was drawn at that size.
template <class Fill>
std::vector<std::string> CutsAt(ZWindowSystemMSWindows* ws, ZStyle& style, int32_t width, int32_t height,
                                Fill&& fill) {
    textfit::Take();
    FrameWindow window(nullptr, ZString("Rows"), ZString("Rows"));
    window.SetStyle(&style);
    window.SetCaptionType(0);
    fill(window, width, height);
    ZBitmap shown;
    EXPECT_TRUE(PaintAndReadWindow(ws, window, width, height, shown));
    EXPECT_GT(textfit::Seen(), 0) << "nothing was drawn";
    std::vector<std::string> cuts = textfit::Take();
    window.HideWindow();
    return cuts;
}

bool Names(const std::vector<std::string>& cuts, const std::string& text) {
    for (const std::string& c : cuts)
        if (c.find("\"" + text + "\"") != std::string::npos) return true;
    return false;
}

TEST_F(MenuRowFit, AMenuRowCutByItsListIsNotedAndOneWithRoomPasses) {
    auto rows = [](ZControl& window, int32_t width, int32_t height) {
        auto* list = new MenuList(&window, ZString("list"));
        list->options |= MenuList::OwnsItems;
        list->SetItemHeight(0);
        list->AddItem(
            ZCreateMenuItem(ZString("Randomize (only enabled)"), ZString("Random settings"), 38, 3));
        list->AddItem(ZCreateMenuItem(ZString("Presets"), 22, 0));
        ListWindowScene::Put(*list, 0, 0, width, height);
    };
    // 6 pixels a character: the title's 24 characters want 144 and more beside the picture cell.
    const std::vector<std::string> wide = CutsAt(ws, style, 400, 80, rows);
    EXPECT_TRUE(wide.empty()) << wide.front();
    const std::vector<std::string> narrow = CutsAt(ws, style, 90, 80, rows);
    EXPECT_TRUE(Names(narrow, "Randomize (only enabled)")) << (narrow.empty() ? "no note" : narrow.front());
    EXPECT_FALSE(Names(narrow, "Presets"));
}

// A static's document reaches below the rectangle it is drawn in: its second line is cut at the
// bottom, and a third line the paragraph has no room for is noted as not laid out.
TEST_F(MenuRowFit, AnSTMLTextCutAtTheBottomIsNoted) {
    struct Case {
        int32_t height;
        bool cut;
    };
    for (const Case c : {Case{40, false}, Case{12, true}}) {
        SCOPED_TRACE(c.height);
        const std::vector<std::string> cuts =
            CutsAt(ws, style, 200, c.height, [](ZControl& window, int32_t width, int32_t height) {
                auto* label = new ZStatic(&window, ZString("label"));
                ZContentRef content;
                content.Detach().SetSTML(ZString("<p>First line</p><p>Second line</p>"));
                label->SetContentQuiet(content);
                ListWindowScene::Put(*label, 0, 0, width, height);
            });
        EXPECT_EQ(Names(cuts, "Second line"), c.cut) << (cuts.empty() ? "no note" : cuts.front());
        EXPECT_FALSE(Names(cuts, "First line"));
    }
}

} // namespace
