#pragma once
// The standard popup menu (markup "menu") over menu items, its item rows, and the markup menu
// bar (markup "menubar") whose entries open such menus.
//
// The menu item record lives with the list items; the rows with a standard icon and the title
// row are made here, and the menu keeps the submenus its items own.

#include <vector>

#include "controls/list/ZMenuItem.h"
#include "controls/menu/ZMenuBarT.h"
#include "controls/menu/ZMenuT.h"
#include "core/ZList.h"

class ZMenu : public ZMenuT<ZList<ZMenuItem, 2>> {
public:
    ZMenu(ZControl* owner, const ZString& name) : ZMenuT(owner, name) {}
    ~ZMenu() override;

    // The list-box attributes, then one item per "item" child ("text", "icon", "id"); nested
    // "item" children give the item a submenu of its own, at any depth.
    void LoadFromXml(ZXmlItem& item) override;
    // Appends a disabled item that shows a horizontal line.
    void AddSeparator();
    // Appends the item; its submenu is deleted with this menu when owned.
    void AddItemWithSubmenu(ZMenuItem* item, ZMenu* submenu, bool owned);
    const std::vector<ZMenu*>& GetOwnedSubmenus() const { return ownedSubmenus_; }

private:
    std::vector<ZMenu*> ownedSubmenus_;
};

// The row of a text beside a standard icon (-1: an empty picture cell).
ZMenuItem* ZCreateMenuItem(const ZString& text, int32_t icon, int32_t value);
// The row of a bold title with its description below it, beside a standard icon.
ZMenuItem* ZCreateMenuItem(const ZString& title, const ZString& description, int32_t icon, int32_t value);
// The standard icon of a name without regard to case; 0 ("left") for a name not in the table.
int32_t ZStdIconFromName(const ZString& name);

class ZMenuBar : public ZMenuBarT<ZMenu> {
public:
    using ZMenuBarT::ZMenuBarT;
    // The common attributes, then one entry per "item": its content attributes, and a menu read
    // from its nested "item" children by the menu's rules.
    void LoadFromXml(ZXmlItem& item) override;
};
