#pragma once
// The components: one row per distinct component name of the definition's "files" and "copy"
// entries, pre-ticked for the chosen setup type. Up to eight components are shown as plain
// check boxes ("CheckBox0" ...), more in the list. Leaving the page writes each component's
// state into "enabled" of its entries.

#include <cstdint>
#include <vector>

#include "installer/wizard/ZComponentListBoxItem.h"
#include "installer/wizard/ZSetupPage.h"

class ZCheckBox;
class ZStaticHeader;
class ZXmlItem;

class ZComponentSetupPage : public ZSetupPage {
public:
    enum : int32_t { MaxCheckBoxes = 8 };

    ZComponentSetupPage(ZSetupWindow* window, const ZString& name);

    // Forward it pre-selects for the chosen type; skipped either way when the type has "setup" 0.
    bool OnEnter(int32_t direction) override;
    // Writes the states into the entries; always true.
    bool OnNext() override;

    void ApplyConfiguration();
    // Takes one "files" or "copy" entry: a required one is enabled and not offered, one not for
    // this system is disabled and not offered, any other joins the row of its name (or starts
    // one) and is enabled. The list is laid out again by its owner once the entries are in.
    void AddComponentEntry(ZXmlItem* entry);

    ZComponentListBox* GetList() const { return list_; }
    const std::vector<ZCheckBox*>& GetCheckBoxes() const { return boxes_; }
    // The ticked state of row i as the page shows it.
    bool IsTicked(int32_t index);

private:
    ZStaticHeader* header_ = nullptr;
    ZComponentListBox* list_ = nullptr;
    std::vector<ZCheckBox*> boxes_;
};
