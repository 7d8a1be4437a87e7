// The control base's helpers that add a labelled value control to a panel.

#include "controls/ZKnob.h"
#include "controls/ZTracker.h"
#include "controls/value/ZValueButton.h"
#include "gui/layout/ZLayoutGrid.h"

namespace {

ZControl* AddKnob(ZControl* panel, const ZContentRef& label, const ZString& name, ZValue* value, bool owns) {
    ZWindowLock lock(panel, true);
    auto* knob = new ZKnob(panel, name, value, owns);
    knob->SetLabel(label);
    const std::vector<ZLayout*>& layouts = panel->GetLayouts();
    ZLayout* layout = layouts.empty() ? new ZLayoutGrid(panel, 2, 0) : layouts.back();
    layout->AddControl(knob);
    // A whole row: two columns, and the next control begins the next row.
    if (auto* grid = dynamic_cast<ZLayoutGrid*>(layout)) {
        ZLayoutGrid::SetColumnSpan(knob, 2);
        grid->SkipCells(1);
    }
    return knob;
}

// A labelled row of the last grid: the label in the first column, the control in the second.
template <class C>
ZControl* AddRow(ZControl* panel, const ZContentRef& label, const ZString& name, ZValue* value, bool owns) {
    auto* control = new C(panel, name, value, owns);
    panel->AddLabeledControl(label.GetText(), control);
    return control;
}

} // namespace

ZControl* ZControl::AddValueControl(int32_t kind, ZContentRef label, const ZString& name, ZValue* value,
                                    bool ownsValue) {
    switch (kind) {
    case 0:
        return AddRow<ZTracker>(this, label, name, value, ownsValue);
    case 1:
        return AddKnob(this, label, name, value, ownsValue);
    case 2:
        return AddRow<ZValueButton>(this, label, name, value, ownsValue);
    default:
        return nullptr;
    }
}

ZControl* ZControl::AddValueControlCompact(int32_t kind, ZContentRef label, const ZString& name,
                                           ZValue* value, bool ownsValue) {
    switch (kind) {
    case 0:
    case 1:
        return AddRow<ZTracker>(this, label, name, value, ownsValue);
    case 2:
        return AddRow<ZValueButton>(this, label, name, value, ownsValue);
    default:
        return nullptr;
    }
}
