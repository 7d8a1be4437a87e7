/*
 * Builds popup menus and menu bar entries from nested "item" elements, and makes the icon rows the
 * menus show. Loading recurses: an element with "item" children gets a menu of its own, filled by
 * the popup loader before it is attached to its entry. A popup menu records the submenus it must
 * delete, because its items only point at them; a bar entry deletes its own menu instead.
 */
#include "controls/menu/ZMenu.h"

#include "core/ZFormat.h"
#include "gui/stml/ZSTML.h"
#include "io/ZXmlItem.h"
#include "values/names/ZStyleNameLists.h"

namespace {

const char* const IconRow =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
    "padding=3>{0}</td><td valign=center>{1}</td></tr>";
const char* const TitleRow =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
    "padding=3>{0}</td><td valign=center autosize=1><p><b>{1}</b><p>{2}</td></tr>";

// An index outside the table, such as -1, gives an empty string; the cell itself stays in the row,
// so the text keeps its column.
ZString IconCell(int32_t icon) {
    constexpr int32_t count = int32_t(sizeof ZStdIconNameList / sizeof ZStdIconNameList[0]);
    if (icon < 0 || icon >= count) return ZString();
    return ZFormat("<img icon={0} align=center valign=center>")
        .Arg(ZString(ZStdIconNameList[icon]))
        .ToString();
}

ZMenuItem* RowItem(const ZString& markup, int32_t value) {
    auto* document = new ZSTML;
    try {
        document->SetText(markup);
    } catch (...) {
        delete document;
        throw;
    }
    auto* item = new ZMenuItem(ZContentRef(document), value);
    ZContentData& data = item->content.Detach();
    data.flags |= ZContentData::OwnBorders;
    data.SetBorder(0, 0);
    return item;
}

bool HasItems(const ZXmlItem& item) {
    for (ZXmlItem* sub : item.GetSubItems())
        if (ZString::CompareNoCase(sub->Name(), ZString("item")) == 0) return true;
    return false;
}

} // namespace

ZMenuItem* ZCreateMenuItem(const ZString& text, int32_t icon, int32_t value) {
    return RowItem(ZFormat(IconRow).Arg(IconCell(icon)).Arg(text).ToString(), value);
}

ZMenuItem* ZCreateMenuItem(const ZString& title, const ZString& description, int32_t icon, int32_t value) {
    return RowItem(ZFormat(TitleRow).Arg(IconCell(icon)).Arg(title).Arg(description).ToString(), value);
}

int32_t ZStdIconFromName(const ZString& name) {
    constexpr int32_t count = int32_t(sizeof ZStdIconNameList / sizeof ZStdIconNameList[0]);
    for (int32_t i = 0; i < count; ++i)
        if (ZString::CompareNoCase(name, ZString(ZStdIconNameList[i])) == 0) return i;
    return 0;
}

ZMenu::~ZMenu() {
    // The items go with the list; their submenus that this menu owns go here.
    for (ZMenu* submenu : ownedSubmenus_)
        delete submenu;
    ownedSubmenus_.clear();
}

void ZMenu::AddSeparator() {
    AddItem(ZMenuItem::CreateSeparator());
}

// The item must not be null, and an owned submenu may be handed over only once, as the destructor
// deletes each recorded pointer.
void ZMenu::AddItemWithSubmenu(ZMenuItem* item, ZMenu* submenu, bool owned) {
    item->subMenu = submenu;
    if (submenu && owned) ownedSubmenus_.push_back(submenu);
    AddItem(item);
}

void ZMenu::LoadFromXml(ZXmlItem& item) {
    ZMenuT::LoadFromXml(item);
    for (ZXmlItem* sub : item.GetSubItems()) {
        if (ZString::CompareNoCase(sub->Name(), ZString("item")) != 0) continue;
        const ZString text = sub->GetAttribute(ZString("text"), ZString());
        const ZString iconKey("icon");
        // A missing attribute gives -1 and an empty picture cell; a name not in the table gives 0,
        // which shows the table's first icon.
        const int32_t icon =
            sub->HasAttribute(iconKey) ? ZStdIconFromName(sub->GetAttribute(iconKey, ZString())) : -1;
        const int32_t id = int32_t(ZString::ToInt64(sub->GetAttribute(ZString("id"), ZString("0")), 10));
        ZMenuItem* entry = ZCreateMenuItem(text, icon, id);
        ZMenu* submenu = nullptr;
        if (HasItems(*sub)) {
            submenu = new ZMenu(nullptr, ZString());
            // Neither the submenu nor the entry has been added to this menu yet, so a failed
            // nested load must delete both.
            try {
                submenu->LoadFromXml(*sub);
            } catch (...) {
                delete submenu;
                delete entry;
                throw;
            }
        }
        // Passing true is harmless for an item without a submenu, since a null one is not
        // recorded.
        AddItemWithSubmenu(entry, submenu, true);
    }
}

void ZMenuBar::LoadFromXml(ZXmlItem& item) {
    ZControl::LoadFromXml(item);
    for (ZXmlItem* sub : item.GetSubItems()) {
        if (ZString::CompareNoCase(sub->Name(), ZString("item")) != 0) continue;
        ZMenu* menu = nullptr;
        if (HasItems(*sub)) {
            menu = new ZMenu(nullptr, ZString());
            try {
                menu->LoadFromXml(*sub);
            } catch (...) {
                delete menu;
                throw;
            }
        }
        ZContentRef content;
        // No entry holds the menu yet, so it is deleted if reading the content fails.
        try {
            content.LoadFromXml(*sub);
        } catch (...) {
            delete menu;
            throw;
        }
        // The first true makes the entry delete its menu, the second enables it; with a null menu
        // the entry is a plain command that posts the bar's event when pressed.
        AddItem(new Item(content, menu, true, true));
    }
}
