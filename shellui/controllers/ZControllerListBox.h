#pragma once
// The two lists of the MIDI settings window: one row per MIDI controller slot, or per
// note-controller slot, of an effect shell. A row shows its slot's parameter name and its tick
// is the slot's "Enabled": ticking writes the slot (and the host hears of it), and a change made elsewhere
// (MIDI learn) shows at the next repaint without telling the list. Selection, enabling and the check box stay
// the row's own.
//
// The lists keep no item state: saving writes only the control's own state and loading clears
// only the rows' selection, never the slots.
//
// The MIDI settings window (ZControllerEditor.h) builds them.

#include <cstdint>

#include "controls/ZListBoxT.h"
#include "controls/list/ZListBoxItem.h"
#include "shell/effect/ZAudioEffectPluginToAudioPluginAdapter.h"

// The flags byte of a slot row as the list template reads and writes it: bits 0-1 are the
// slot's "Enabled" (1 when any check state is stored), the other bits the row's own.
template <class Entry>
struct ZSlotFlagsT {
    uint8_t own = ZItemEnabled | ZItemHasCheckBox;
    Entry* entry = nullptr;

    operator uint8_t() const {
        return uint8_t((own & ~ZItemCheckMask) | (entry && entry->IsEnabled() ? 1 : 0));
    }
    // A tick that switches the slot tells the host of its "Enabled" parameter.
    ZSlotFlagsT& operator=(uint8_t value) {
        own = uint8_t(value & ~ZItemCheckMask);
        const bool on = (value & ZItemCheckMask) != 0;
        if (entry && entry->IsEnabled() != on) {
            ZEditorChangeReport report(entry->owner);
            entry->SetEnabled(on);
        }
        return *this;
    }
    ZSlotFlagsT& operator|=(uint8_t bits) { return *this = uint8_t(uint8_t(*this) | bits); }
    ZSlotFlagsT& operator&=(uint8_t bits) { return *this = uint8_t(uint8_t(*this) & bits); }
};

template <class Entry, ZString (ZAudioEffectPluginToAudioPluginAdapter::*Text)(int32_t) const>
struct ZSlotListBoxItemT {
    enum : uint8_t { NewFlags = ZItemEnabled | ZItemHasCheckBox, TextFlags = 24 };
    ZSlotListBoxItemT(ZAudioEffectPluginToAudioPluginAdapter* owner, Entry* entry, int32_t index)
        : shell(owner), slot(index) {
        flags.entry = entry;
    }
    ZSlotListBoxItemT(const ZSlotListBoxItemT&) = delete;
    ZSlotListBoxItemT& operator=(const ZSlotListBoxItemT&) = delete;

    ZContentRef GetContent(ZControl*, uint8_t) const { return ZContentRef((shell->*Text)(slot), TextFlags); }
    int32_t Measure(ZControl* list, int32_t width, bool) const {
        return ZMeasureItemContentHeight(list, GetContent(list, 0), width);
    }
    // No identity: these rows are never found by text nor saved.
    ZString GetIdentity() const { return ZString(); }

    ZSlotFlagsT<Entry> flags;
    ZAudioEffectPluginToAudioPluginAdapter* shell = nullptr; // not owned
    int32_t slot = 0;
};

using ZControllerListBoxItem =
    ZSlotListBoxItemT<ZControllerEntry, &ZAudioEffectPluginToAudioPluginAdapter::GetControllerText>;
using ZNoteControllerListBoxItem =
    ZSlotListBoxItemT<ZNoteControllerEntry, &ZAudioEffectPluginToAudioPluginAdapter::GetNoteControllerText>;

template <class Item>
class ZSlotListBoxT : public ZListBoxT<ZList<Item, 2>> {
    using Base = ZListBoxT<ZList<Item, 2>>;

public:
    ZSlotListBoxT(ZControl* parent, const ZString& name) : Base(parent, name) {}

    // One row per slot of the shell, in slot order, with item checks on.
    template <class Entry>
    void Fill(ZAudioEffectPluginToAudioPluginAdapter& shell,
              Entry (&entries)[ZAudioEffectPluginToAudioPluginAdapter::ControllerCount]) {
        this->SetOption(Base::ItemChecks, true);
        this->minClientSizeX = 150;
        for (int32_t i = 0; i < ZAudioEffectPluginToAudioPluginAdapter::ControllerCount; ++i)
            this->AddItem(new Item(&shell, &entries[i], i));
    }

    bool SaveState(ZXmlItem& item) override { return ZControl::SaveState(item); }
    // The control's state, then the rows lose their selection; the slots are left alone.
    void LoadState(ZXmlItem& item) override {
        ZControl::LoadState(item);
        ZWindowLock lock(this, true);
        if (!this->items) return;
        for (Item* row : *this->items)
            row->flags.own = uint8_t(row->flags.own & ~ZItemSelected);
    }
};

using ZControllerListBox = ZSlotListBoxT<ZControllerListBoxItem>;
using ZNoteControllerListBox = ZSlotListBoxT<ZNoteControllerListBoxItem>;
