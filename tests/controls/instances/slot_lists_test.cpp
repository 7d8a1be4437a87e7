// The MIDI slot lists over a real effect shell, removing a row by its item and relaying events.

#include <gtest/gtest.h>

#include "controls/list/ZListBox.h"
#include "io/ZXmlItem.h"
#include "shellui/controllers/ZControllerEditor.h"
#include "shellui/controllers/ZControllerListBox.h"
#include "tests/controls/ControlWindowKit.h"

namespace {

// Checks list boxes whose rows stand for the controller slots of an effect shell: a row's tick is
// read from its slot and written back to it, so the list has no item state to save. The MIDI
// settings window holds one such list for each of the two slot arrays and lays itself out when a
// selection event arrives. The remaining tests cover removing a row by its pointer and relaying
// one event into another. Posted events are delivered only when their processor executes them, so
// the checks run ExecuteEvents first.
class SlotLists : public ControlWindowTest {};

TEST_F(SlotLists, TicksAreTheSlotsEnabled) {
    ZAudioEffectPluginToAudioPluginAdapter shell;
    shell.controllers[3].parameterName = ZString("Gain");
    auto* list = new ZControllerListBox(window, ZString("Controllers"));
    list->Fill(shell, shell.controllers);
    Put(*list, 0, 0, 150, 200);
    ASSERT_EQ(list->GetItemCount(), ZAudioEffectPluginToAudioPluginAdapter::ControllerCount);
    EXPECT_EQ(Ascii(list->GetItem(3)->GetContent(list, 0).GetText()), "Gain");
    EXPECT_EQ(list->GetItem(3)->slot, 3);

    // A change made elsewhere is what the row reads.
    shell.controllers[3].SetEnabled(true);
    EXPECT_EQ(uint8_t(list->GetItem(3)->flags) & ZItemCheckMask, 1);
    shell.controllers[3].SetEnabled(false);
    EXPECT_EQ(uint8_t(list->GetItem(3)->flags) & ZItemCheckMask, 0);

    // A slot knows only on and off, so the third check state, 2, enables it and reads back as 1.
    list->SetCheckState(5, 2, false);
    EXPECT_TRUE(shell.controllers[5].IsEnabled());
    EXPECT_EQ(uint8_t(list->GetItem(5)->flags) & ZItemCheckMask, 1) << "grayed is stored as on";
    list->ToggleCheck(5, false);
    EXPECT_FALSE(shell.controllers[5].IsEnabled());
    // A disabled row outside a multiple selection does not toggle.
    shell.controllers[6].SetEnabled(true);
    // The row's own bits are separate from the slot: this disables the row for toggling while slot
    // 6 stays enabled.
    list->GetItem(6)->flags.own &= uint8_t(~ZItemEnabled);
    list->ToggleCheck(6, false);
    EXPECT_TRUE(shell.controllers[6].IsEnabled());

    // Loading a state with an element for the list keeps every slot as it was.
    list->SetSelected(2, false);
    // An empty state names no selection, so loading it deselects row 2. Slot 6, still enabled from
    // above, must not be cleared as an unnamed tick would be in other lists.
    ZXmlItem state;
    list->LoadState(state);
    EXPECT_TRUE(shell.controllers[6].IsEnabled());
    EXPECT_FALSE(uint8_t(list->GetItem(2)->flags) & ZItemSelected);
    ZXmlItem saved;
    EXPECT_FALSE(list->SaveState(saved)) << "no item state";
}

TEST_F(SlotLists, NoteControllersShowTheirOwnSlots) {
    ZAudioEffectPluginToAudioPluginAdapter shell;
    shell.noteControllers[0].parameterName = ZString("Pitch");
    ZNoteControllerListBox list(nullptr, ZString("NoteControllers"));
    list.Fill(shell, shell.noteControllers);
    EXPECT_EQ(Ascii(list.GetItem(0)->GetContent(&list, 0).GetText()), "Pitch");
    // Both arrays have a slot 0; ticking this row must reach the note controller and leave the
    // plain controller of the same index alone.
    list.SetCheckState(0, 1, false);
    EXPECT_TRUE(shell.noteControllers[0].IsEnabled());
    EXPECT_FALSE(shell.controllers[0].IsEnabled());
}

TEST_F(SlotLists, TheMidiSettingsWindowHoldsBothListsAndLaysOutOnANewSelection) {
    ZAudioEffectPluginToAudioPluginAdapter shell;
    ZControllerEditor editor(nullptr, shell, 4);
    EXPECT_EQ(Ascii(editor.name), "MIDISettings");
    EXPECT_EQ(Ascii(editor.caption), "MIDI settings");
    for (auto* list :
         {static_cast<ZControl*>(editor.controllers), static_cast<ZControl*>(editor.noteControllers)})
        EXPECT_EQ(list->minClientSizeX, 150);
    ASSERT_EQ(editor.controllers->GetItemCount(), 32);
    ASSERT_EQ(editor.noteControllers->GetItemCount(), 32);
    EXPECT_EQ(editor.controllers->currentItem, 4) << "the row it was opened on";
    EXPECT_EQ(editor.noteControllers->GetItem(31)->slot, 31);
    // The stored bits have the two check bits clear, since the tick comes from the slot.
    EXPECT_EQ(uint8_t(editor.noteControllers->GetItem(31)->flags.own), 0x24);
    EXPECT_TRUE(editor.controllers->HasOption(ZControllerListBox::ItemChecks));

    // A baseline, because building the window may already have laid it out.
    const int32_t before = editor.actualisations;
    editor.noteControllers->SetSelected(7, true);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(editor.actualisations, before + 1);
    // The slot does change, but this notification must not cause another layout.
    editor.noteControllers->SetCheckState(7, 1, true);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_TRUE(shell.noteControllers[7].IsEnabled());
    EXPECT_EQ(editor.actualisations, before + 1) << "only the selection is connected";
}

// Counts layouts and then runs the real one, so a test can tell a removal that laid the list out
// from one that did nothing.
class CountingList : public ZStringListBox {
public:
    using ZStringListBox::ZStringListBox;
    void Actualise() override {
        ++actualised;
        ZStringListBox::Actualise();
    }
    int actualised = 0;
};

TEST_F(SlotLists, RemovingARowByItsItem) {
    CountingList list(nullptr, ZString("list"));
    ZStringListBoxItem* a = list.AddText(ZString("a"));
    list.AddText(ZString("b"));
    // Has the same text as the first row but is another object: removal compares pointers, so this
    // one matches no row.
    ZStringListBoxItem foreign(ZString("a"));
    const int before = list.actualised;
    list.RemoveItem(&foreign);
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.actualised, before) << "nothing laid out";
    list.RemoveItem(a);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(Ascii(list.GetItem(0)->text), "b");
    EXPECT_EQ(list.actualised, before + 1);
}

// Records how an event reached it: a null processor in the parameters means a direct call, a
// non-null one means it was posted.
class Relayed : public ZEventTarget {
public:
    void Seen(ZOnNotifyParams* p) {
        ++count;
        posted = p->processor != nullptr;
    }
    int count = 0;
    bool posted = false;
};

TEST_F(SlotLists, RelayKeepsTheDelivery) {
    ZEventProcessor processor; // outlives the events that used it
    ZEvent<ZOnNotifyParams> source, target;
    Relayed seen;
    // The chain is source, then target through Relay, then seen. Nothing is connected to source
    // directly, so each count has passed through the relay.
    source.AddHandler(&target, &ZEvent<ZOnNotifyParams>::Relay);
    target.AddHandler(&seen, &Relayed::Seen);
    source.Call(ZOnNotifyParams());
    EXPECT_EQ(seen.count, 1) << "raised at once";
    EXPECT_FALSE(seen.posted);
    source.Post(&processor, ZOnNotifyParams());
    EXPECT_EQ(seen.count, 1);
    // One call has to deliver both steps: source's event runs, Relay posts target's event to the
    // same processor, and that one runs too, taking the count from 1 to 2.
    processor.ExecuteEvents();
    EXPECT_EQ(seen.count, 2);
    EXPECT_TRUE(seen.posted) << "the relayed event was posted through the same processor";
}

} // namespace
