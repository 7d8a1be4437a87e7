/*
 * Lets the user choose components and records the choice in the definition's own entries. The
 * constructor gathers the entries into list rows and then shows either the list or one check box
 * per row; later methods tell the two apart by whether boxes_ is empty. Entering forward sets the
 * ticks from the chosen setup type, and leaving with Next writes them back as "enabled". The rows
 * live in the list in both cases, and box i belongs to row i.
 */
#include "installer/wizard/ZComponentSetupPage.h"

#include "controls/ZCheckBox.h"
#include "core/ZStringList.h"
#include "core/ZTranslate.h"
#include "gui/layout/ZLayout.h"
#include "installer/ZLargeResourceLibrary.h"
#include "installer/ZSetupDefinition.h"
#include "installer/wizard/ZSetupWindow.h"
#include "installer/wizard/ZStaticHeader.h"

namespace {

bool NameIs(const ZXmlItem& item, const char* name) {
    return ZString::CompareNoCase(item.GetName(), ZString(name)) == 0;
}

} // namespace

ZComponentSetupPage::ZComponentSetupPage(ZSetupWindow* window, const ZString& name)
    : ZSetupPage(window, name) {
    header_ =
        new ZStaticHeader(this, ZString("header"),
                          ZTranslate(ZString("Select components you want to install, then click Next.")));
    (new ZLayoutTop(this))->AddControl(header_);
    list_ = new ZComponentListBox(this, ZString("componentpanel"));
    list_->SetOption(ZComponentListBox::ItemChecks, true);
    list_->itemHeight = 0;
    list_->CreateItemList();
    ZLargeResourceLibrary& definition = window->GetDefinition();
    // Each "files" item is entered before the "copy" items inside it, so when they share a name,
    // the row takes its description from the "files" item.
    for (int32_t i = 0; i < definition.GetSubItemCount(); ++i) {
        ZXmlItem* files = definition.GetSubItemAt(i);
        if (!NameIs(*files, "files")) continue;
        AddComponentEntry(files);
        for (int32_t j = 0; j < files->GetSubItemCount(); ++j)
            if (NameIs(*files->GetSubItemAt(j), "copy")) AddComponentEntry(files->GetSubItemAt(j));
    }
    // AddComponentEntry puts rows straight into the item list, so the layout is brought up to date
    // once here.
    list_->Actualise();
    auto* column = new ZLayoutVertical(this);
    const int32_t count = list_->GetItemCount();
    if (count > MaxCheckBoxes) {
        column->AddControl(list_);
        return;
    }
    // The list is hidden but not dropped, because it still holds the rows and their entries.
    list_->SetVisible(false);
    for (int32_t i = 0; i < count; ++i) {
        ZContentRef content = list_->GetItem(i)->GetContent(list_, 0);
        content.Detach().alignment = 1; // "left,center"
        auto* box = new ZCheckBox(this, ZString("CheckBox") + ZString::FromInt64(i), content);
        box->SetCheckState(ZCheckBoxOn);
        box->plasticAdaptSize = true;
        box->minClientSizeX = 400;
        box->minClientSizeY = 0;
        box->layoutRatioY = 100;
        box->autoDetectMinimalSize = false;
        column->AddControl(box);
        // Boxes are added in row order; IsTicked and ApplyConfiguration use the row number as the
        // index here.
        boxes_.push_back(box);
    }
}

void ZComponentSetupPage::AddComponentEntry(ZXmlItem* entry) {
    // Tested before "windows", so a required entry is enabled even if its "windows" value is 0.
    if (ZSetupNumber(*entry, ZString("required"), ZString("0")) != 0) {
        entry->SetAttribute(ZString("enabled"), "1");
        return;
    }
    if (ZSetupNumber(*entry, ZString("windows"), ZString("1")) == 0) {
        entry->SetAttribute(ZString("enabled"), "0");
        return;
    }
    // An entry without a name of its own takes its parent's, so an unnamed "copy" joins the row of
    // the "files" item around it.
    const ZString componentName =
        entry->HasAttribute(ZString("name"))
            ? entry->GetAttribute(ZString("name"), ZString())
            : (entry->GetParent() ? entry->GetParent()->GetRequiredAttribute(ZString("name"))
                                  : entry->GetRequiredAttribute(ZString("name")));
    ZComponentListBoxItem* row = nullptr;
    // Case is ignored: "Docs" and "docs" share one row, shown with the spelling that came first.
    for (int32_t i = 0; i < list_->GetItemCount() && !row; ++i)
        if (ZString::CompareNoCase(list_->GetItem(i)->name, componentName) == 0) row = list_->GetItem(i);
    if (row)
        row->entries.Add(entry);
    else
        // Laid out once all entries are in (ZListBoxT::AddItem lays the list out at every item).
        list_->items->Add(new ZComponentListBoxItem(entry, componentName));
    entry->SetAttribute(ZString("enabled"), "1");
}

void ZComponentSetupPage::ApplyConfiguration() {
    const ZString& configuration = GetSetupWindow()->configuration;
    for (int32_t i = 0; i < list_->GetItemCount(); ++i) {
        // The first entry decides for the whole row; "configurations" on later entries of the same
        // name is not read.
        ZXmlItem* first = list_->GetItem(i)->entries[0];
        bool ticked = false;
        // Without the attribute the component belongs to every setup type. With "full,custom" it
        // is ticked for "custom" at the second part.
        if (!first->HasAttribute(ZString("configurations"))) {
            ticked = true;
        } else {
            ZStringList parts;
            first->GetAttribute(ZString("configurations"), ZString()).Split(u',', parts);
            for (int32_t p = 0; p < parts.GetCount() && !ticked; ++p)
                ticked = !parts[p].IsEmpty() && ZString::CompareNoCase(parts[p], configuration) == 0;
        }
        if (!boxes_.empty())
            boxes_[size_t(i)]->SetCheckState(ticked ? ZCheckBoxOn : ZCheckBoxOff);
        else
            list_->SetCheckState(i, ticked ? 1 : 0, false);
    }
}

bool ZComponentSetupPage::IsTicked(int32_t index) {
    if (!boxes_.empty()) return boxes_[size_t(index)]->GetCheckState() == ZCheckBoxOn;
    return (list_->GetItem(index)->flags & ZItemCheckMask) == 1;
}

bool ZComponentSetupPage::OnEnter(int32_t direction) {
    // Only the way forward resets the ticks, so coming back to the page keeps what the user chose.
    if (direction == 0) ApplyConfiguration();
    return GetSetupWindow()->setupValue == 0;
}

// Gives all entries of a row the same state. Required entries and those ruled out by "windows" are
// in no row, so the values set by AddComponentEntry stay.
bool ZComponentSetupPage::OnNext() {
    for (int32_t i = 0; i < list_->GetItemCount(); ++i) {
        const int32_t state = IsTicked(i) ? 1 : 0;
        ZComponentListBoxItem* row = list_->GetItem(i);
        for (int32_t e = 0; e < row->entries.GetCount(); ++e)
            row->entries[e]->SetAttribute(ZString("enabled"), state);
    }
    return true;
}
