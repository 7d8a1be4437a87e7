// The channel-mode and protection tables and the channel-mode menu over the product's class: the
// items and their texts, the disabled "Surround", a choice (also one the keyboard reaches past a
// disabled item), closing without one, a second opening, and the channel-mode label.

#include <gtest/gtest.h>

#include "controls/ZStatic.h"
#include "controls/menu/ZMenu.h"
#include "shell/effect/ZMakerUIHooks.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "shellui/windows/ZChannelModeMenu.h"
#include "shellui/windows/ZChannelModes.h"
#include "shellui/windows/ZShellWindows.h"
#include "tests/shell/effect/StateFixture.h"

namespace {

using statetest::Text;

// Counts preparations and still runs the base class's one, so a requested mode really takes
// effect. The tests compare the count with a value read after the rig is built, because building
// it may already have prepared the plugin.
class CountingPlugin : public ZOrvanelAudioEffectPlugin {
public:
    void InitProcessing() override {
        ++inits;
        ZOrvanelAudioEffectPlugin::InitProcessing();
    }
    int32_t inits = 0;
};

TEST(ChannelModeTables, TextsLabelsAndProtectionLengths) {
    const char* labels[] = {"L+R", "L", "R", "M", "S", "M+S", "L+R-", "7.1"};
    const int32_t channels[] = {2, 1, 1, 1, 1, 2, 2, 8};
    // Both arrays are indexed by mode while the bound comes from the product, so a new mode needs
    // an entry in each, in the same order. Mode 6, for example, must give "L+R-" and 2 channels.
    for (int32_t mode = 0; mode < ZChannelModeCount; ++mode) {
        EXPECT_EQ(Text(ZChannelModeLabel(mode)), labels[mode]);
        EXPECT_EQ(ZGetChannelModeInfo(mode).channels, channels[mode]);
    }
    EXPECT_EQ(Text(ZChannelModeHelp(6)),
              "<p><b>Left + Right (neg)</b><p>Processes both channels, but inverts the right one.");
    EXPECT_EQ(Text(ZChannelModeHelp(5)),
              "<p><b>Mid + Side</b><p>Processes mono & stereo contents separately.");
    EXPECT_EQ(Text(ZProtectionHelp(4)), "<p><b>Extreme protection</b><p>Maximum quality, extreme CPU hit, "
                                        "artifacts caused only by digital audio limitations.");
    // The lengths differ from row to row, which lets each one be mapped back to its row: row 2
    // gives 32, and 32 gives row 2. The length 64 lies between rows 1 and 2 and must not be
    // rounded to either.
    const int32_t lengths[] = {2048, 256, 32, 8, 1};
    for (int32_t row = 0; row < ZProtectionCount; ++row) {
        EXPECT_EQ(ZGetProtectionInfo(row).maxBlockSize, lengths[row]);
        EXPECT_EQ(ZProtectionRowOf(lengths[row]), row);
    }
    EXPECT_EQ(ZProtectionRowOf(64), -1) << "a stored length of no row checks no box";
}

class ChannelModeMenu : public ::testing::Test {
protected:
    // Chooses the item as the keyboard would: current item, then Enter.
    static void Choose(ZMenu& menu, int32_t index) {
        // Setting the current item directly reaches any row without stepping through the others.
        menu.currentItem = index;
        menu.ActivateCurrentItem();
    }
    statetest::Rig<CountingPlugin> rig;
    // Built from the rig's plugin, so it has to be declared after the rig; it is then also
    // destroyed first.
    ZChannelModeMenu modes{rig.plugin};
};

TEST_F(ChannelModeMenu, ListsTheEightModesAndDisablesSurroundWhileItIsOff) {
    for (bool surround : {false, true}) {
        SCOPED_TRACE(surround);
        // Set before the menu is opened, since each opening is expected to show the setting of
        // that moment.
        rig.plugin.SetSurroundSetting(surround);
        modes.Show(nullptr);
        ZMenu& menu = *modes.menu;
        EXPECT_EQ(Text(menu.name), "ChannelModeMenu");
        ASSERT_EQ(menu.GetItemCount(), 8);
        for (int32_t mode = 0; mode < 8; ++mode) {
            ZMenuItem* item = menu.GetItem(mode);
            EXPECT_EQ(item->commandId, mode);
            ASSERT_NE(item->content.Get(), nullptr);
            // With surround off, items 0 to 6 are enabled and item 7 is not; with it on, all eight
            // are.
            EXPECT_EQ(bool(item->flags & ZItemEnabled), mode < 7 || surround) << mode;
        }
        menu.Close(ZControl::ModalCancel);
    }
}

TEST_F(ChannelModeMenu, AChoiceSetsTheModeOnceAndNoChoiceOrADisabledSurroundChangesNothing) {
    ZStatic label(nullptr, ZString("ChannelMode"), ZContentRef(ZString("l+r"), 0));
    modes.label = &label;
    rig.plugin.SetSurroundSetting(false);
    const int32_t before = rig.plugin.inits;

    modes.Show(nullptr);
    modes.menu->Cancel();
    EXPECT_EQ(rig.plugin.inits, before) << "closed without a choice";
    EXPECT_EQ(rig.plugin.requestedChannelMode, 0);

    // "Surround" chosen although surround is off (as a key reaching the disabled item would):
    // the close handler refuses it.
    modes.Show(nullptr);
    ZMenuItem* surround = modes.menu->GetItem(7);
    // Enables the item alone; the plugin's surround setting stays off, so the refusal has to come
    // from that setting.
    surround->flags = uint8_t(surround->flags | ZItemEnabled);
    Choose(*modes.menu, 7);
    // Shows that the choice did get through the menu. Without this check, the unchanged count
    // below could just mean that the item was not activated.
    EXPECT_EQ(modes.menu->GetChosenValue(), 7);
    EXPECT_EQ(rig.plugin.inits, before);
    EXPECT_EQ(rig.plugin.requestedChannelMode, 0);

    modes.Show(nullptr);
    EXPECT_NE(modes.menu, nullptr);
    Choose(*modes.menu, 6);
    EXPECT_EQ(rig.plugin.requestedChannelMode, 6);
    EXPECT_EQ(rig.plugin.channelMode, 6);
    // Counted from the start of the test, so it also confirms that the cancelled and the refused
    // openings added nothing.
    EXPECT_EQ(rig.plugin.inits, before + 1) << "one preparation";
    EXPECT_EQ(Text(label.GetContent().GetText()), "L+R-");
    EXPECT_TRUE(rig.Block()) << "the next block runs in the new mode";
}

TEST_F(ChannelModeMenu, TheLabelChangesOnlyWhenItsTextDiffers) {
    ZStatic label(nullptr, ZString("ChannelMode"), ZContentRef(ZString("l+r"), 0));
    ZContentRef kept = label.GetContent();
    ZUpdateChannelModeLabel(rig.plugin, &label, nullptr);
    // Compares the content objects, not their texts: mode 0 is labelled "L+R", which differs from
    // "l+r" in case alone, so the content must not be replaced.
    EXPECT_EQ(label.GetContent().Get(), kept.Get()) << "case aside the text is the same";
    ZUpdateChannelModeLabel(rig.plugin, nullptr, nullptr); // no header yet: nothing
    rig.plugin.requestedChannelMode = 3;
    // Setting the request is not enough; the preparation takes it over, and the label then shows
    // mode 3 as "M".
    rig.plugin.InitProcessing();
    ZUpdateChannelModeLabel(rig.plugin, &label, nullptr);
    EXPECT_EQ(Text(label.GetContent().GetText()), "M");
}

// After the up-sampling setting was applied with the editor open, the header's up-sampling
// control reads its value again and the channel-mode label follows the mode.
TEST(ShellWindowHooks, AppliedUpsamplingRefreshesTheHeader) {
    ZInstallShellWindowHooks();
    statetest::Rig<CountingPlugin> rig;
    struct Counting : ZControl {
        using ZControl::ZControl;
        // Counts the refresh instead of carrying it out.
        void Actualise() override { ++actualised; }
        int32_t actualised = 0;
    } upsampling(nullptr, ZString("Upsampling"));
    ZStatic label(nullptr, ZString("ChannelMode"), ZContentRef(ZString("old"), 0));
    ZChannelModeMenu& header = ZGetChannelModeMenu(rig.plugin);
    EXPECT_EQ(&ZGetChannelModeMenu(rig.plugin), &header) << "one per product";
    header.label = &label;
    header.upsampling = &upsampling;
    rig.plugin.editorOpen = true;
    rig.plugin.upsamplingFactor = 2;
    const int32_t inits = rig.plugin.inits;
    rig.plugin.UpdateUpsamplingFactor();
    EXPECT_EQ(rig.plugin.inits, inits + 1);
    EXPECT_EQ(upsampling.actualised, 1);
    EXPECT_EQ(Text(label.GetContent().GetText()), "L+R");
    // Without an open editor nothing is refreshed.
    rig.plugin.editorOpen = false;
    // Puts back a text that a refresh would replace; with "L+R" left in place, the check below
    // would pass either way.
    label.SetContent(ZContentRef(ZString("old"), 0));
    rig.plugin.UpdateUpsamplingFactor();
    EXPECT_EQ(upsampling.actualised, 1);
    EXPECT_EQ(Text(label.GetContent().GetText()), "old");
    // The two controls are locals declared after the rig and are destroyed before it, so the
    // header must let go of them here.
    header.label = nullptr;
    header.upsampling = nullptr;
    // The hooks are shared by the whole process, so this one is removed to keep it from acting in
    // later tests.
    ZGetMakerUIHooks().refreshUpsampling = nullptr;
}

} // namespace
