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

} // namespace

ZControl* ZControl::AddValueControl(int32_t kind, ZContentRef label, const ZString& name, ZValue* value,
                                    bool ownsValue) {
    switch (kind) {
    case 0: {
        auto* tracker = new ZTracker(this, name, value, ownsValue);
        AddLabeledControl(label.GetText(), tracker);
        return tracker;
    }
    case 1:
        return AddKnob(this, label, name, value, ownsValue);
    case 2: {
        auto* button = new ZValueButton(this, name, value, ownsValue);
        AddLabeledControl(label.GetText(), button);
        return button;
    }
    default:
        return nullptr;
    }
}

ZControl* ZControl::AddValueControlCompact(int32_t kind, ZContentRef label, const ZString& name,
                                           ZValue* value, bool ownsValue) {
    switch (kind) {
    case 0:
    case 1: {
        auto* tracker = new ZTracker(this, name, value, ownsValue);
        AddLabeledControl(label.GetText(), tracker);
        return tracker;
    }
    case 2: {
        auto* button = new ZValueButton(this, name, value, ownsValue);
        AddLabeledControl(label.GetText(), button);
        return button;
    }
    default:
        return nullptr;
    }
}
