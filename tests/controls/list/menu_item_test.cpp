// Menu item rows: the text beside a picture cell as wide as the style's widest standard icon,
// the picture found as image 0, and the separator.

#include "controls/ZBorrowedDrawer.h"
#include "controls/list/ZMenuItem.h"
#include "graphics/ZBitmap.h"
#include "gui/stml/ZSTML.h"
#include "tests/controls/list/ListKit.h"

namespace {

using MenuItems = ListTest;
using MenuList = ZListBoxT<ZList<ZMenuItem, 2>>;

ZPoint NaturalSize(ZControl& control, const ZContentRef& content) {
    ZBorrowedDrawer drawer(&control);
    return content.Get()->Measure(content, drawer.Get());
}

TEST_F(MenuItems, TheRowShowsTheTextBesideThePictureCell) {
    ZBitmap picture;
    picture.SetSize(12, 12);
    ZMenuItem item(ZString("Open"), &picture, 7);
    EXPECT_EQ(item.flags, 0x24);
    EXPECT_EQ(item.commandId, 7);
    EXPECT_EQ(item.subMenu, nullptr);
    EXPECT_EQ(item.onChosen.GetHandlerCount(), 0);
    const ZContentData* data = item.content.Get();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->stml, nullptr);
    EXPECT_TRUE(data->flags & ZContentData::IsSTML);
    EXPECT_TRUE(data->flags & ZContentData::OwnBorders);
    EXPECT_EQ(data->borderX, 0);
    EXPECT_EQ(data->borderY, 0);
    const ZSTMLImageEntry* image = data->stml->FindImage(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->value, intptr_t(&picture));

    // Without a bitmap the cell stays, as wide as the widest standard icon (20 here).
    MenuList menu(nullptr, ZString("menu"));
    ZMenuItem bare(ZString("Open"), nullptr, 7);
    EXPECT_EQ(bare.content.Get()->stml->FindImage(0), nullptr);
    const ZPoint withPicture = NaturalSize(menu, item.content);
    const ZPoint without = NaturalSize(menu, bare.content);
    EXPECT_EQ(without.x, withPicture.x);
    ZMenuItem longer(ZString("Open..."), nullptr, 7);
    EXPECT_EQ(NaturalSize(menu, longer.content).x, without.x + 3 * 6) << "the text cell grows with the text";
    style.metrics[19] = 30;
    EXPECT_EQ(NaturalSize(menu, bare.content).x, without.x + 10) << "the cell follows the metric";
}

TEST_F(MenuItems, TheSeparatorIsADisabledLine) {
    MenuList menu(nullptr, ZString("menu"));
    menu.AddItem(new ZMenuItem(ZString("First"), nullptr, 1));
    menu.AddItem(ZMenuItem::CreateSeparator());
    menu.AddItem(new ZMenuItem(ZString("Second"), nullptr, 2));
    ZMenuItem* line = menu.GetItem(1);
    EXPECT_EQ(line->flags & ZItemEnabled, 0);
    EXPECT_EQ(line->commandId, 0);
    ASSERT_NE(line->content.Get()->stml, nullptr);
    EXPECT_EQ(line->content.Get()->alignment, 1);
    // Skipping disabled items, the current item never rests on the separator.
    menu.options |= MenuList::SkipDisabled;
    menu.currentItem = 1;
    menu.Actualise();
    EXPECT_EQ(menu.currentItem, 2);
    // A press on it is ignored.
    Lay(menu, 110, 100);
    menu.SetSelected(0, false);
    const ZRect r = menu.GetItemRect(1);
    ZSystemEvent press = Mouse(ZSystemEvent::LeftButtonDown, 30, (r.top + r.bottom) / 2);
    menu.DispatchEvent(press);
    EXPECT_EQ(menu.currentItem, 0);
}

} // namespace
