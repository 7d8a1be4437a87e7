/*
 * Reads integers and texts from markup attributes, and writes the help descriptions of list boxes
 * and trees. The integer readers share one rule: a missing attribute leaves the caller's value as
 * it was, and the reader with a default is built on that. A description starts from the base
 * control's, then gets a translated name and one translated sub-item per usage line.
 */
#include "controls/list/ZListBoxSupport.h"

#include "core/ZTranslate.h"
#include "gui/ZControl.h"
#include "io/ZXmlItem.h"

bool ZReadItemInt(const ZXmlItem& item, const char* name, int32_t& value) {
    const ZString key(name);
    if (!const_cast<ZXmlItem&>(item).HasAttribute(key)) return false;
    // Parsing in 64 bits keeps larger figures intact until the cut: 3000000000 becomes 2147483647
    // instead of wrapping to -1294967296.
    const int64_t read = ZString::ToInt64(item.GetAttribute(key, ZString()), 10);
    // Out-of-range figures are cut to the 32-bit range before the callers' own limits.
    value = read < INT32_MIN ? INT32_MIN : read > INT32_MAX ? INT32_MAX : int32_t(read);
    return true;
}

int32_t ZItemInt(const ZXmlItem& item, const char* name, int32_t defaultValue) {
    int32_t value = defaultValue;
    ZReadItemInt(item, name, value);
    return value;
}

ZString ZItemText(const ZXmlItem& item, const char* name) {
    return item.GetAttribute(ZString(name), ZString());
}

namespace {

// ZDescribeListBox picks these by index: 1 needs a movable list, 6 and 7 need multiselection, 0
// and 2 to 5 are always added. Inserting or reordering a line means changing those indexes too.
const char* const ListLines[] = {
    "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
    "checked/unchecked.",
    "<control>Left mouse button drag</control> changes the order of items by moving selected item(s).",
    "<control>Mouse-wheel</control> scrolls the view.",
    "<control>Arrow keys</control>, <control>page-up</control> and <control>page-down</control> move the "
    "selection.",
    "<control>Space</control> checks or unchecks selected item(s).",
    "<control>Home</control> key selects the first item, <control>End</control> selects the last one.",
    "<control>Click with Ctrl</control> switches items selection state.",
    "<control>Click with Shift</control> selects all items from the clicked one to the selected one.",
};

// Walked as a whole without indexes, so a line added here appears in the help at its place.
const char* const TreeLines[] = {
    "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
    "checked/unchecked.",
    "<control>Mouse-wheel</control>, <control>up</control> and <control>down</control> arrow keys, "
    "<control>page-up</control> and <control>page-down</control> move the selection.",
    "<control>Enter</control> opens/closes selected item.",
    "<control>Space</control> checks or unchecks selected item.",
    "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.",
};

void AddLine(ZXmlItem& item, const char* line) {
    item.AddSubItem(ZString("controlitem"))->SetText(ZTranslate(ZString(line)));
}

} // namespace

void ZDescribeListBox(ZControl& control, ZXmlItem& item, bool multiselect, bool movable) {
    // The qualified call runs the base version whatever class the control has, so a control's own
    // description can call this function without recursing.
    control.ZControl::DescribeControl(item);
    item.SetAttribute(ZString("controlname"),
                      ZTranslate(ZString(multiselect ? "Multi-selection listbox" : "Listbox")));
    AddLine(item, ListLines[0]);
    if (movable) AddLine(item, ListLines[1]);
    for (int i = 2; i <= 5; ++i)
        AddLine(item, ListLines[i]);
    if (multiselect) {
        AddLine(item, ListLines[6]);
        AddLine(item, ListLines[7]);
    }
}

void ZDescribeTree(ZControl& control, ZXmlItem& item) {
    control.ZControl::DescribeControl(item);
    item.SetAttribute(ZString("controlname"), ZTranslate(ZString("Tree-control")));
    for (const char* line : TreeLines)
        AddLine(item, line);
}
