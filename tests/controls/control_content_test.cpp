// The control that shows one content: replacing it (with and without repainting) and the
// sizes it asks for.

#include <gtest/gtest.h>

#include "controls/ZControlContent.h"
#include "graphics/ZBitmap.h"
#include "tests/gui/stml/StmlTestDrawer.h"

namespace {

class Label : public ZControlContent {
public:
    int adjusted = 0;

protected:
    void AdjustContent(ZContentRef& content) override {
        ++adjusted;
        EXPECT_EQ(&content, GetContentRef());
    }
};

TEST(ControlContent, SetContentRepaintsAndQuietDoesNot) {
    Label label;
    int32_t before = label.GetInvalidateCount();
    ZContentRef first(ZString("first"), 24);
    label.SetContent(first);
    EXPECT_EQ(label.adjusted, 1);
    EXPECT_GT(label.GetInvalidateCount(), before);
    EXPECT_EQ(first.GetUseCount(), 2); // the control holds a reference
    EXPECT_EQ(label.GetContent().Get(), first.Get());

    int32_t after = label.GetInvalidateCount();
    label.SetContentQuiet(ZContentRef(ZString("second"), 24));
    EXPECT_EQ(label.adjusted, 2);
    EXPECT_EQ(label.GetInvalidateCount(), after);
    EXPECT_EQ(first.GetUseCount(), 1); // the old one was released
}

TEST(ControlContent, SizesByKindAndAxis) {
    ZBitmap target;
    target.SetSize(10, 10, false);
    StmlTestDrawer drawer(&target, true); // 6 pixels a character, 8 a line; borders 7 and 8
    Label label;
    label.SetContent(ZContentRef(ZString("aaa bb"), 8));
    ZPoint natural = label.MeasureContent(drawer, false);
    EXPECT_EQ(natural.x, 6 * 6 + 14);
    EXPECT_EQ(natural.y, 8 + 16);
    ZPoint plastic = label.MeasureContent(drawer, true);
    EXPECT_EQ(plastic.x, 3 * 6 + 14); // the widest word
    EXPECT_EQ(plastic.y, 8 + 16);
    // Axis 0 gives the height for a width, any other the width for a height.
    EXPECT_EQ(label.ComputePlasticSizeWith(drawer, 0, 4 * 6 + 14), 2 * 8 + 16);
    EXPECT_EQ(label.ComputePlasticSizeWith(drawer, 1, 2 * 8 + 16), 3 * 6 + 14);

    Label empty;
    EXPECT_EQ(empty.MeasureContent(drawer, false).x, 0);
}

} // namespace
