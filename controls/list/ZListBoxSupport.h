#pragma once
// What every list box and tree shares outside its template: reading markup and state numbers,
// the type descriptions of the help window and the item flag bits.

#include <cstdint>

#include "core/ZString.h"

class ZControl;
class ZXmlItem;

// The flags byte of list, tree and menu items.
enum ZItemFlags : uint8_t {
    ZItemCheckMask = 3, // 0 off, 1 on, 2 grayed
    ZItemEnabled = 4,
    ZItemSelected = 8,
    ZItemOpen = 16, // tree items: the children are shown
    ZItemHasCheckBox = 32,
};

// The integer of a present attribute (decimal); false, and the value left alone, when missing.
bool ZReadItemInt(const ZXmlItem& item, const char* name, int32_t& value);
// The integer of an attribute, or the default when missing.
int32_t ZItemInt(const ZXmlItem& item, const char* name, int32_t defaultValue);
// The text of an attribute, "" when missing.
ZString ZItemText(const ZXmlItem& item, const char* name);

// The list box's description: "controlname" and its usage lines, after the base description.
void ZDescribeListBox(ZControl& control, ZXmlItem& item, bool multiselect, bool movable);
// The tree's description.
void ZDescribeTree(ZControl& control, ZXmlItem& item);
