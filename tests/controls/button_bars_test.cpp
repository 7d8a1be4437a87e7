// The dialog button bars, the icon-only OK/Cancel row, the large button with an icon and the
// spacer: what they add to a window, Enter pressing the default button, and the room a spacer
// takes in a layout.

#include <gtest/gtest.h>

#include "controls/ZButtonBars.h"
#include "gui/layout/ZLayout.h"
#include "tests/controls/ControlWindowKit.h"
#include "tests/gui/stml/StmlDump.h"

namespace {

// Checks the button-bar helpers on windows built for each test: which buttons they add, in which
// layout and order, and with which names, modal values and looks. Where the default button
// matters, the shared helper runs the dialog modally and sends Enter to another control, so the
// modal result proves that the key reached the default button. The other tests need no modal run
// and read contents, layout items or minimal sizes directly.
class ButtonBarsTest : public ControlWindowTest {
protected:
    // Runs the dialog modally, pressing Enter in a control that does not take it.
    int32_t EnterInModalRun(ZControl& dialog) {
        auto* other = new FocusControl(&dialog, "other");
        Put(*other, 5, 5, 30, 10);
        // The step has to be queued before ShowModal, which does not return until the dialog ends;
        // the step then runs from inside the modal loop.
        Win32AddIdleStep([&] {
            dialog.PlaceTree();
            other->SetFocus();
            ZSystemEvent e;
            e.key = 13;
            e.type = ZSystemEvent::KeyDown;
            dialog.DispatchEvent(e);
            // The release is sent as well because a button clicks when Enter is released, not when
            // it is pressed.
            e.type = ZSystemEvent::KeyUp;
            dialog.DispatchEvent(e);
        });
        const int32_t result = dialog.ShowModal(ZControl::KeepOwner);
        // The queued step refers to locals of this method, so it must not stay queued after the
        // return.
        Win32ClearIdleSteps();
        return result;
    }
};

TEST_F(ButtonBarsTest, OkCancelBar) {
    ZWindow dialog(nullptr, ZString("d"), ZString("d"));
    Place(dialog, 50, 50, 160, 100);
    const ZOkCancelBar bar = ZOkCancelBar::Create(&dialog, false);
    ASSERT_NE(bar.ok, nullptr);
    // Without a cancel button the member is null, so a caller has to test it before use.
    EXPECT_EQ(bar.cancel, nullptr);
    EXPECT_EQ(StmlUtf8(bar.ok->name), "okbutton");
    EXPECT_EQ(bar.ok->modalValue, 1);
    EXPECT_TRUE(bar.ok->defaultButton);
    EXPECT_EQ(bar.ok->fontIndex, 1) << "bold";
    EXPECT_EQ(bar.ok->minClientSizeY, 20);
    EXPECT_EQ(bar.layout->GetItems(), (std::vector<ZControl*>{bar.ok}));
    EXPECT_EQ(dynamic_cast<ZLayoutSide*>(bar.layout)->GetDirection(), ZLayoutSide::Bottom);
    // The result is the modalValue of the OK button, although Enter went to the other control.
    EXPECT_EQ(EnterInModalRun(dialog), 1);

    ZWindow second(nullptr, ZString("s"), ZString("s"));
    const ZOkCancelBar both = ZOkCancelBar::Create(&second, true);
    ASSERT_NE(both.cancel, nullptr);
    EXPECT_EQ(StmlUtf8(both.cancel->name), "cancelbutton");
    EXPECT_EQ(both.cancel->modalValue, 2);
    EXPECT_FALSE(both.cancel->defaultButton);
    EXPECT_EQ(both.cancel->minClientSizeY, 0);
    EXPECT_EQ(both.layout->GetItems(), (std::vector<ZControl*>{both.ok, both.cancel}));
}

TEST_F(ButtonBarsTest, CloseBar) {
    ZWindow dialog(nullptr, ZString("d"), ZString("d"));
    Place(dialog, 50, 50, 160, 100);
    const ZCloseBar bar = ZCloseBar::Create(&dialog);
    EXPECT_EQ(StmlUtf8(bar.close->name), "closebutton");
    EXPECT_EQ(StmlUtf8(bar.close->GetContent().GetText()), "Close");
    EXPECT_TRUE(bar.close->defaultButton);
    EXPECT_EQ(bar.close->minClientSizeY, 0);
    // The close button's modalValue is not read directly; this result of 2, the same value a
    // cancel button gives, is what pins it.
    EXPECT_EQ(EnterInModalRun(dialog), 2);
}

TEST_F(ButtonBarsTest, IconButtonsGoFirstWithOrWithoutTheDefaultLook) {
    for (bool noDefault : {true, false}) {
        ZWindow dialog(nullptr, ZString("d"), ZString("d"));
        // A layout that is already there lets the test tell insertion at the front from appending:
        // the new one must be at index 0 and this one at index 1.
        ZLayout* earlier = new ZLayoutTop(&dialog);
        ZAddOkCancelIconButtons(&dialog, noDefault);
        ASSERT_EQ(dialog.GetLayouts().size(), 2u);
        EXPECT_EQ(dialog.GetLayouts()[1], earlier) << "the new bottom layout takes its edge first";
        const std::vector<ZControl*>& items = dialog.GetLayouts()[0]->GetItems();
        ASSERT_EQ(items.size(), 2u);
        auto* ok = static_cast<ZButton*>(items[0]);
        auto* cancel = static_cast<ZButton*>(items[1]);
        EXPECT_EQ(StmlUtf8(ok->name), "buttonok");
        EXPECT_EQ(ok->GetContent().Get()->image, 29);
        EXPECT_EQ(ok->modalValue, 1);
        EXPECT_EQ(StmlUtf8(cancel->name), "buttoncancel");
        EXPECT_EQ(cancel->GetContent().Get()->image, 28);
        EXPECT_EQ(cancel->modalValue, 2);
        for (ZButton* b : {ok, cancel}) {
            // Both buttons carry the default flag and the bold font when noDefault is false, not
            // only the OK button.
            EXPECT_EQ(b->defaultButton, !noDefault);
            EXPECT_EQ(b->fontIndex, noDefault ? 0 : 1);
        }
    }
}

TEST_F(ButtonBarsTest, TheLargeButtonShowsItsIconTitleAndInformation) {
    ZButtonWithInfo with(window, ZString("w"), ZString("Title"), ZString("What"), 29);
    const ZContentData* content = with.GetContent().Get();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->flags & ZContentData::IsSTML);
    EXPECT_EQ(content->alignment, 1) << "left,center";
    // With -1 in place of an icon number the content is still built as markup.
    ZButtonWithInfo without(window, ZString("n"), ZString("Title"), ZString("What"), -1);
    EXPECT_TRUE(without.GetContent().Get()->flags & ZContentData::IsSTML);
}

TEST_F(ButtonBarsTest, ASpacerAddsScaledHeightOnly) {
    for (int32_t scale : {100, 200}) {
        style.scalePercent = scale;
        ZPanel panel(window, ZString("p"), false);
        auto* layout = new ZLayoutVertical(&panel);
        auto* a = new ZControl(&panel, ZString("a"));
        Put(*a, 0, 0, 30, 10);
        a->layoutRatioX = a->layoutRatioY = 0;
        layout->AddControl(a);
        ZPoint sums, before, after;
        // The layout is measured with and without the spacer, so whatever else adds to its size
        // cancels out in the difference.
        layout->GetMinimalSizes(&panel, sums, before);
        auto* spacer = new ZSpacer(&panel, ZString("spacer"), {0, 8});
        layout->AddControl(spacer);
        panel.DetectMinimalSizes();
        layout->GetMinimalSizes(&panel, sums, after);
        // At scale 200 the spacer's 8 become 8 * 200 / 100 = 16; at 100 they stay 8.
        EXPECT_EQ(after.y - before.y, 8 * scale / 100) << scale;
        EXPECT_EQ(after.x, before.x) << scale;
        EXPECT_EQ(spacer->controlType, ZControl::TypeEmpty);
        EXPECT_EQ(spacer->layoutRatioX, 0);
        EXPECT_EQ(spacer->layoutRatioY, 0);
    }
}

} // namespace
