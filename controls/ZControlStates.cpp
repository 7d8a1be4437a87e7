// The state keys of the standard controls: each writes its own keys beside those of the base
// (collapsed state, caption buttons, saved children) and reads the same keys back. A key that is
// missing, or a saved figure the control cannot take, leaves the control as it stands.

#include <cmath>

#include "controls/ZCheckBox.h"
#include "controls/ZScrollBar.h"
#include "controls/ZSelector.h"
#include "controls/ZZoomer.h"
#include "core/ZFormat.h"
#include "io/ZXmlItem.h"

namespace {

bool ReadInt(ZXmlItem& item, const char* key, int32_t& value) {
    const ZString name(key);
    if (!item.HasAttribute(name)) return false;
    value = int32_t(ZString::ToInt64(item.GetAttribute(name, ZString()), 10));
    return true;
}

bool ReadReal(ZXmlItem& item, const ZString& name, double& value) {
    if (!item.HasAttribute(name)) return false;
    const double read = ZString::ToDouble(item.GetAttribute(name, ZString()));
    if (!std::isfinite(read)) return false;
    value = read;
    return true;
}

// An index saved for more items than the control now has is not taken.
void ReadSelected(ZXmlItem& item, size_t count, int32_t& selected) {
    int32_t index = selected;
    if (ReadInt(item, "selected", index) && index >= 0 && size_t(index) < count) selected = index;
}

} // namespace

bool ZCheckBox::SaveState(ZXmlItem& item) {
    ZWindowLock lock(this, false);
    ZControl::SaveState(item);
    item.SetAttribute(ZString("check"), int32_t(GetCheckState()));
    return true;
}

// A box without the key takes its default state; a saved state outside 0..2 is brought into it.
void ZCheckBox::LoadState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    ZControl::LoadState(item);
    int32_t state = defaultState;
    ReadInt(item, "check", state);
    BindState(ZBoundValue<ZCheckBoxState>(ZCheckBoxState(state > 2 ? 2 : (state < 0 ? 0 : state))));
    Invalidate();
}

bool ZScrollBar::SaveState(ZXmlItem& item) {
    ZWindowLock lock(this, false);
    ZControl::SaveState(item);
    item.SetAttribute(ZString("mmin"), minimum_);
    item.SetAttribute(ZString("mmax"), maximum_);
    item.SetAttribute(ZString("pos"), position_);
    item.SetAttribute(ZString("pagesize"), page_);
    return true;
}

void ZScrollBar::LoadState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    ZControl::LoadState(item);
    int32_t minimum = minimum_, maximum = maximum_, position = position_, page = page_;
    bool any = ReadInt(item, "mmin", minimum);
    any |= ReadInt(item, "mmax", maximum);
    any |= ReadInt(item, "pos", position);
    any |= ReadInt(item, "pagesize", page);
    // SetRange keeps the page and the position inside the range.
    if (any) SetRange(minimum, maximum, position, page, false);
}

bool ZZoomer::SaveState(ZXmlItem& item) {
    ZWindowLock lock(this, false);
    ZControl::SaveState(item);
    item.SetAttribute(ZString("mmin"), minimum_);
    item.SetAttribute(ZString("mmax"), maximum_);
    item.SetAttribute(ZString("pos"), start_);
    item.SetAttribute(ZString("pagesize"), size_);
    return true;
}

void ZZoomer::LoadState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    ZControl::LoadState(item);
    double minimum = minimum_, maximum = maximum_, start = start_, size = size_;
    bool any = ReadReal(item, ZString("mmin"), minimum);
    any |= ReadReal(item, ZString("mmax"), maximum);
    any |= ReadReal(item, ZString("pos"), start);
    any |= ReadReal(item, ZString("pagesize"), size);
    // An empty or reversed range has no view to fit into.
    if (any && maximum > minimum) SetView(minimum, maximum, start, size);
}

bool ZSelector::SaveState(ZXmlItem& item) {
    ZWindowLock lock(this, false);
    ZControl::SaveState(item);
    item.SetAttribute(ZString("selected"), GetSelected());
    return true;
}

// A saved index is brought into the items (SetSelected clamps it), without telling the change.
void ZSelector::LoadState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    ZControl::LoadState(item);
    int32_t index = GetSelected();
    ReadInt(item, "selected", index);
    SetSelected(index, false);
}
