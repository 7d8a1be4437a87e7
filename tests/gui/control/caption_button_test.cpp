// A caption button's flags, contents, checked state and the objects tied to it.
#include <gtest/gtest.h>

#include "gui/ZControl.h"
#include "gui/control/ZCaptionButton.h"
#include "tests/gui/WindowKit.h"

namespace {

// Counts its deletions.
struct Tied : ZObject {
    explicit Tied(int32_t& deaths) : deaths_(deaths) {}
    ~Tied() override { ++deaths_; }
    // Refers to the caller's counter, which must outlive the object because the destructor still
    // writes to it.
    int32_t& deaths_;
};

// Packs four characters lowest byte first: 'C' fills bits 0 to 7 and the last 'C' bits 24 to 31,
// giving 0x43425343.
constexpr uint32_t TieTag = uint32_t('C') | uint32_t('S') << 8 | uint32_t('B') << 16 | uint32_t('C') << 24;

} // namespace

TEST(CaptionButton, StartsShownEnabledUncheckableAndTakesItsCheckedContentBit) {
    for (bool checkable : {false, true}) {
        ZCaptionButton button(ZString("help"), ZContentRef(ZString("icon"), 0), checkable);
        // Compares the whole flag word, so an unexpected extra bit fails as well as a lacking one.
        EXPECT_EQ(button.flags, ZCaptionButton::Visible | ZCaptionButton::Uncheckable |
                                    ZCaptionButton::Enabled | (checkable ? ZCaptionButton::Checkable : 0));
        EXPECT_EQ(Ascii(button.GetContent().GetText()), "icon");
        EXPECT_EQ(Ascii(button.GetHelp()), "help");
        EXPECT_TRUE(button.GetSecondText().IsEmpty());
        EXPECT_FALSE(button.IsChecked());
        button.SetCheckedContent(ZContentRef(ZString("on"), 0));
        EXPECT_TRUE(button.HasFlag(ZCaptionButton::HasCheckedContent));
        EXPECT_EQ(Ascii(button.GetCheckedContent().GetText()), "on");
    }
}

TEST(CaptionButton, TheCheckedStateLivesWhereItsHolderSays) {
    bool outside = true;
    // With a pointer given, the button keeps no state of its own but reads and writes the caller's
    // bool, which is declared first so that it outlives the button.
    ZCaptionButton bound(ZString(), ZContentRef(), true, &outside);
    EXPECT_TRUE(bound.IsChecked());
    bound.SetChecked(false);
    EXPECT_FALSE(outside);
    *bound.GetCheckedTarget() = true; // a made button's switched state written through
    EXPECT_TRUE(outside);

    ZCaptionButton own(ZString(), ZContentRef(), true);
    EXPECT_FALSE(own.IsChecked());
    *own.GetCheckedTarget() = true;
    EXPECT_TRUE(own.IsChecked());
}

TEST(CaptionButton, OwnedTiesDieWithTheButtonAndTheWindowKeepsItsList) {
    int32_t deaths = 0;
    {
        ZControl window(nullptr, ZString("w"));
        auto* button = new ZCaptionButton(ZString("b"));
        // The slot holds a bare integer, so the pointer is turned into a ZObject* before the cast:
        // that is the type through which an owned object is deleted.
        button->GetTags().Set(TieTag, ZTagTable<8>::Owned,
                              reinterpret_cast<intptr_t>(static_cast<ZObject*>(new Tied(deaths))));
        // From here the window owns the button, so the test never deletes it. Leaving the scope
        // destroys the window, then the button and its tied object, taking deaths from 0 to 1.
        window.AddCaptionButton(button);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}
