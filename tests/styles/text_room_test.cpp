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

} // namespace
