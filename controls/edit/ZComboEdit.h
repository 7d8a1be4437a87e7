#pragma once
// The combo edit: an edit with a small "Menu" button at its right end; the button, or Up and
// Down, open a pop-up of proposals, and picking one puts its text into the edit.

#include <vector>

#include "controls/edit/ZEdit.h"
#include "controls/list/ZMenuItem.h"
#include "controls/menu/ZMenuT.h"
#include "core/ZList.h"

class ZComboEdit : public ZEdit {
public:
    // A proposal: its text, shown as one line.
    class MenuItem : public ZMenuItem {
    public:
        explicit MenuItem(const ZString& itemText)
            : ZMenuItem(ZContentRef(itemText, 24), 0), text(itemText) {}
        ZString text;
    };
    using Menu = ZMenuT<ZList<MenuItem, 2>>;

    ZComboEdit(ZControl* parent, const ZString& name, const ZString& text);
    ~ZComboEdit() override;

    // Replaces the proposals; the number of them.
    int32_t SetItems(const std::vector<ZString>& texts);
    // Opens the proposals non-modally at the pointer.
    void ShowMenu(ZOnClickParams* params = nullptr);
    // The menu closed: a chosen proposal becomes the text (through SetText, posting nothing).
    void OnMenuItem(ZOnNotifyParams* params = nullptr);
    Menu& GetMenu() { return menu_; }
    ZButton* GetMenuButton() const { return menuButton_; }

    // The edit's attributes, then the "item" elements of "items", each with its required "text".
    void LoadFromXml(ZXmlItem& item) override;
    void DescribeControl(ZXmlItem& item) override;
    // Up and Down open the menu; everything else is the edit's.
    int32_t OnEvent(ZSystemEvent& event) override;

private:
    void AddMenuButton();

    Menu menu_;
    ZButton* menuButton_ = nullptr;
};
