// Texts get the room their controls draw them in, in both generated looks: a caption's text and a
// caption button's text fit the caption strip of every caption size, and a progress bar is as tall
// as its percentage.

#include <gtest/gtest.h>

#include <string>

#include "controls/ZBorrowedDrawer.h"
#include "controls/ZButton.h"
#include "controls/ZProgressBar.h"
#include "graphics/ZFont.h"
#include "tests/styles/StyledWindowKit.h"

namespace {

TEST(TextRoom, CaptionTextsAndCaptionButtonsFitEveryCaptionStrip) {
    for (const char* file : {"Default.zrf", "Silver.zrf"}) {
        ZTexturedStyle style;
        styledwindow::LoadGenerated(style, file);
        ZButton button(nullptr, ZString("b"), ZContentRef(ZString("Presets"), 24));
        button.SetStyle(&style);
        button.controlType = ZControlTypeCaptionbutton;
        int32_t w = 0, h = 0, buttonW = 0, buttonH = 0;
        button.GetContentSize(w, h);
        style.GetFramedSize(&button, w, h, buttonW, buttonH, 1);
        for (int32_t type :
             {ZControlTypeWindow, ZControlTypePanel, ZControlTypeControl, ZControlTypeEdit, ZControlTypeMenu})
            for (int32_t caption = 1; caption <= 3; ++caption) {
                const ZTexturedCaption* v = style.GetCaptionVariant(type, caption);
                ASSERT_NE(v, nullptr);
                const int32_t strip = v->captionImageHeight - v->contentTopBorder - v->contentBottomBorder;
                ZControl c(nullptr, ZString("c"));
                c.SetStyle(&style);
                ZFont* font = style.GetFont(v->font, &c, 1);
                ASSERT_NE(font, nullptr);
                const std::string where = std::string(file) + " type " + std::to_string(type) + " caption " +
                                          std::to_string(caption);
                EXPECT_LE(font->GetLineHeight(), strip) << where;
                EXPECT_LE(buttonH, strip) << where << ": a caption button with text";
                // The strip's picture is as tall as the strip it stands for.
                EXPECT_GE(v->element.states[ZTexturedNormal].draw.height, v->captionImageHeight) << where;
            }
    }
}

TEST(TextRoom, AProgressBarIsAsTallAsItsPercentage) {
    for (const char* file : {"Default.zrf", "Silver.zrf"}) {
        ZTexturedStyle style;
        styledwindow::LoadGenerated(style, file);
        ZProgressBar bar(nullptr, ZString("p"), 0, 100);
        bar.SetStyle(&style);
        bar.SetValue(65);
        bar.sizeX = bar.sizeY = 0;
        bar.ComputeLayoutSize();
        bar.ComputeClientRect();
        ZBorrowedDrawer borrowed(&bar);
        const ZPoint text = ZContentNaturalSize(ZContentRef(ZString("100%"), 25), borrowed.Get());
        const ZRect area = bar.GetContentRect();
        EXPECT_GE(area.bottom - area.top + 1, text.y) << file;
        EXPECT_GE(area.right - area.left + 1, text.x) << file;
    }
}

// A checked or grayed check box and radio button show the same box (circle) as an unchecked one,
// with the mark inside it: the choices of a group line up whatever their state.
TEST(TextRoom, CheckMarksStandInsideTheirBoxes) {
    for (const char* file : {"Default.zrf", "Silver.zrf"}) {
        ZTexturedStyle style;
        styledwindow::LoadGenerated(style, file);
        for (ZTexturedCheckElements* e : {&style.checkBox, &style.radioButton}) {
            ZTexturedState& off = e->off.states[ZTexturedNormal];
            ASSERT_FALSE(off.images.empty()) << file;
            ZBitmap& box = off.images[0]->bitmap;
            for (ZTexturedElement* marked : {&e->on, &e->grayed}) {
                ZTexturedState& state = marked->states[ZTexturedNormal];
                ASSERT_FALSE(state.images.empty()) << file;
                ZBitmap& picture = state.images[0]->bitmap;
                ASSERT_EQ(picture.GetWidth(), box.GetWidth());
                // The frame's pixels (the box's opaque outer ring) are the same; inside, the mark.
                int32_t frame = 0, same = 0, inside = 0;
                for (int32_t y = 0; y < box.GetHeight(); ++y)
                    for (int32_t x = 0; x < box.GetWidth(); ++x) {
                        const bool edge =
                            x <= 1 || y <= 1 || x >= box.GetWidth() - 2 || y >= box.GetHeight() - 2;
                        if (edge && box.GetRow(y)[x].a > 128) {
                            ++frame;
                            same += box.GetRow(y)[x] == picture.GetRow(y)[x];
                        }
                        if (!edge) inside += !(box.GetRow(y)[x] == picture.GetRow(y)[x]);
                    }
                EXPECT_GT(frame, 0) << file;
                EXPECT_EQ(same, frame) << file;
                EXPECT_GT(inside, 0) << file << ": the mark";
            }
        }
    }
}

} // namespace
