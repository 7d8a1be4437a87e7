// Every control type drawn by the generated "Default" and "Silver" styles in its normal,
// highlighted, clicked and disabled state, compared with the reviewed sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZCheckBox.h"
#include "controls/ZKnob.h"
#include "controls/ZProgressBar.h"
#include "controls/ZRotator.h"
#include "controls/ZScrollBar.h"
#include "controls/ZTracker.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/control/ZRenderer.h"
#include "io/ZStdFileStream.h"
#include "tests/styles/StyleFilesKit.h"

namespace {

// A control shown in a fixed state.
template <class Base>
class Stated : public Base {
public:
    using Base::Base;
    // Starts as 1, the value the first column of the sheet uses. It is public because the tests
    // change it between draws through the pointer that Make returns.
    uint8_t state = 1;
    uint8_t GetState() override { return state; }
};

// A control together with a way to set its state after its real type is gone. `state` points into
// the object that `control` owns, so it is valid only while that control lives. Moving a Sample
// keeps the pointer good, because the control itself stays where it is on the heap.
struct Sample {
    std::unique_ptr<ZControl> control;
    uint8_t* state;
    int32_t width, height;
};

// Builds a Stated<T> from the forwarded constructor arguments, then writes type and size straight
// into its fields, so these override whatever the constructor set. The raw pointer is still needed
// after the unique_ptr has taken over, because only the derived type has `state`. The width and
// height kept in the Sample are the picture's size and do not follow later changes to sizeX and
// sizeY.
template <class T, class... Args>
Sample Make(int32_t type, int32_t width, int32_t height, Args&&... args) {
    auto* c = new Stated<T>(std::forward<Args>(args)...);
    c->controlType = type;
    c->sizeX = width;
    c->sizeY = height;
    return {std::unique_ptr<ZControl>(c), &c->state, width, height};
}

// Builds a fresh set of controls on each call, so what one test does to them never reaches
// another. The order of the list is the order of the rows in the reviewed sheet: a sample added,
// moved or resized here shifts the rows below it and changes the golden picture.
std::vector<Sample> Samples() {
    std::vector<Sample> list;
    Sample window = Make<ZControl>(ZControlTypeWindow, 120, 64);
    window.control->captionType = 2;
    window.control->caption = "Window";
    window.control->resizableX = true;
    list.push_back(std::move(window));
    Sample panel = Make<ZControl>(ZControlTypePanel, 120, 64);
    panel.control->captionType = 1;
    panel.control->caption = "Panel";
    list.push_back(std::move(panel));
    // These types are drawn from a plain ZControl with only controlType set. All are 120 by 24
    // except the caption button, which is 18 wide.
    for (int32_t type : {ZControlTypeControl, ZControlTypeListbox, ZControlTypeTreecontrol, ZControlTypeEdit,
                         ZControlTypeSwitcher, ZControlTypeMenu, ZControlTypeButton,
                         ZControlTypeCaptionbutton, ZControlTypeTabset, ZControlTypeMenubar})
        list.push_back(Make<ZControl>(type, type == ZControlTypeCaptionbutton ? 18 : 120, 24));
    // Checked on purpose, like the radio button after it, so that the sheet shows the mark as well
    // as the box. Both share one control type and differ only in the `radio` flag.
    Sample box = Make<ZCheckBox>(ZControlTypeCheckbox, 120, 20);
    static_cast<ZCheckBox*>(box.control.get())->checkState = 1;
    list.push_back(std::move(box));
    Sample radio = Make<ZCheckBox>(ZControlTypeCheckbox, 120, 20);
    static_cast<ZCheckBox*>(radio.control.get())->radio = true;
    static_cast<ZCheckBox*>(radio.control.get())->checkState = 1;
    list.push_back(std::move(radio));
    Sample tracker = Make<ZTracker>(ZControlTypeTracker, 120, 20);
    static_cast<ZTracker*>(tracker.control.get())->value = 0.6;
    list.push_back(std::move(tracker));
    // The same control type as the tracker before it, but with `range` set and two values, 0.25
    // and 0.75, so the sheet covers both forms.
    Sample range = Make<ZTracker>(ZControlTypeTracker, 120, 20);
    static_cast<ZTracker*>(range.control.get())->range = true;
    static_cast<ZTracker*>(range.control.get())->value = 0.25;
    static_cast<ZTracker*>(range.control.get())->secondValue = 0.75;
    list.push_back(std::move(range));
    list.push_back(Make<ZProgressBar>(ZControlTypeProgressbar, 120, 16, nullptr, "progress", 0.0, 100.0));
    // The value is set through SetValue on the control already in the list; with limits 0 and 100
    // this is a bar 40 percent full.
    static_cast<ZProgressBar*>(list.back().control.get())->SetValue(40);
    Sample rotator = Make<ZRotator>(ZControlTypeRotator, 48, 48);
    static_cast<ZRotator*>(rotator.control.get())->value = 0.3;
    list.push_back(std::move(rotator));
    Sample knob = Make<ZKnob>(ZControlTypeKnob, 120, 40);
    static_cast<ZKnob*>(knob.control.get())->valuePosition = 0.7;
    list.push_back(std::move(knob));
    list.push_back(Make<ZScrollBar>(ZControlTypeHscrollbar, 120, 16, nullptr, "h", 1, 0, 99, 30, 20, 1));
    list.push_back(Make<ZScrollBar>(ZControlTypeVscrollbar, 16, 64, nullptr, "v", 2, 0, 99, 60, 10, 1));
    return list;
}

// Both looks side by side, one row per sample, one column per state.
void DrawSheet(ZBitmap& sheet) {
    // One value per column, in the order normal, highlighted, clicked, disabled: 1, 5, 13 and 0.
    // Clicked keeps the highlighted bit, and disabled is the only one without bit 1.
    const uint8_t states[] = {1, 1 | 4, 1 | 4 | 8, 0};
    std::vector<Sample> samples = Samples();
    // A gap of 4 at the top and one below each sample. The 21 samples are 632 pixels high
    // together, so the sheet is 4 + 632 + 21 * 4 = 720 high.
    int32_t height = 4;
    for (const Sample& s : samples)
        height += s.height + 4;
    // The widest sample is 120, so a cell of 124 leaves a gap of at least 4. Each look takes 4 *
    // 124 + 4 = 500 pixels and the sheet is 1000 wide; the last cell of the second look starts at
    // 500 + 4 + 3 * 124 = 876 and ends at 995 at most. A wider sample would run into the next
    // column.
    const int32_t cell = 124, half = 4 * cell + 4;
    sheet.SetSize(2 * half, height);
    const ZColor ground(0x80, 0x80, 0x84, 0xFF);
    sheet.Fill(ground);
    ZDrawerToZBitmap target(&sheet);
    for (int32_t look = 0; look < 2; ++look) {
        // Lives for one pass only, while the samples outlive it and are used again for the second
        // look. They therefore have to be detached before the pass ends.
        ZTexturedStyle style;
        ZStdFileStream in(ZString::Copy8Bit(stylefiles::Path(look ? "Silver.zrf" : "Default.zrf").c_str()),
                          ZStdFileStream::OpenRead);
        style.LoadResources(in);
        style.LoadStyle(nullptr);
        int32_t y = 4;
        for (Sample& s : samples) {
            // Placed as a window places its controls: a caption gets its panel.
            s.control->SetStyle(&style);
            s.control->PlaceTree();
            for (int32_t column = 0; column < 4; ++column) {
                *s.state = states[column];
                // Each cell is drawn into its own bitmap of exactly the control's size, so a
                // control that draws too far cannot reach its neighbours on the sheet. The ground
                // is filled in first because translucent parts blend with what lies beneath them.
                ZBitmap picture(s.width, s.height);
                picture.Fill(ground);
                // The drawer a style's renderer lends: it serves the style's fonts and metrics.
                ZDrawerUsingStyle drawer(s.control.get(), &style, &picture);
                style.DrawControl(s.control.get(), drawer);
                const int32_t x = look * half + 4 + column * cell;
                // Rectangles include their right and bottom edge, hence the - 1. The picture
                // already contains the ground, so it is copied and not blended a second time.
                target.BitBlt({x, y, x + s.width - 1, y + s.height - 1}, picture, 0, 0, 255, ZColorOp::Copy);
            }
            y += s.height + 4;
        }
        // The style goes: the controls give up what it made for them.
        for (Sample& s : samples) {
            // Called although the control lives on: it has to let go of this style before the
            // style is destroyed, or the next pass would start with leftovers of the first.
            // SetStyle(nullptr) then drops the pointer itself.
            style.OnControlDestroyed(s.control.get());
            s.control->SetStyle(nullptr);
        }
    }
}

TEST(ControlPictures, EveryTypeInFourStatesFromBothLooks) {
    ZBitmap sheet;
    DrawSheet(sheet);
    stylefiles::ExpectGolden(sheet, "control_pictures.png");
}

// Controls smaller than nothing, tiny, or far larger than the target, drawn through a clip in
// the middle of it: every picture stays inside the clip, and the clip is the caller's again after.
TEST(ControlPictures, EveryTypeAtAnySizeStaysInsideTheClip) {
    // The alpha is neither 0 nor 255 and the pixels are compared as whole values, so a draw that
    // changes nothing but the alpha outside the clip is caught too.
    const ZColor ground(0x11, 0x22, 0x33, 0x44);
    // Edges are inclusive: 20 by 10 pixels in the middle of a 40 by 30 target, which leaves a
    // margin of 10 on all four sides to catch stray pixels.
    const ZRect clip{10, 10, 29, 19};
    for (const char* file : {"Default.zrf", "Silver.zrf"}) {
        ZTexturedStyle style;
        ZStdFileStream in(ZString::Copy8Bit(stylefiles::Path(file).c_str()), ZStdFileStream::OpenRead);
        style.LoadResources(in);
        style.LoadStyle(nullptr);
        for (Sample& s : Samples()) {
            // The controls are placed once, at their normal size, and only afterwards given the
            // odd sizes. What the style prepares here thus has to cope with a control whose size
            // changes later.
            style.OnControlPlaced(s.control.get());
            // Five widths, four heights and three states make 60 draws per control. Negative and
            // zero sizes must neither fail nor draw outside the clip, and 4000 is far beyond the
            // target in both directions.
            for (int32_t w : {-3, 0, 1, 3, 4000})
                for (int32_t h : {-3, 0, 1, 4000})
                    for (uint8_t state : {0, 1, 15}) {
                        *s.state = state;
                        s.control->sizeX = w;
                        s.control->sizeY = h;
                        ZBitmap target(40, 30);
                        target.Fill(ground);
                        ZDrawerUsingStyle drawer(s.control.get(), &style, &target);
                        // Set on the same drawer that is asked again after the draw, so a style
                        // that narrows the clip for its own parts must restore it before it
                        // returns.
                        drawer.SetClipRect(clip);
                        style.DrawControl(s.control.get(), drawer);
                        const ZRect after = drawer.GetClipRect();
                        ASSERT_TRUE(after.left == clip.left && after.top == clip.top &&
                                    after.right == clip.right && after.bottom == clip.bottom)
                            << file << " type " << s.control->controlType << " " << w << "x" << h;
                        // Only pixels outside the clip are checked; what appears inside is left to
                        // the golden sheet. The assertion ends the test at the first stray pixel,
                        // so one mistake does not report hundreds.
                        for (int32_t y = 0; y < 30; ++y)
                            for (int32_t x = 0; x < 40; ++x)
                                if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom)
                                    ASSERT_EQ(target.GetRow(y)[x].GetValue(), ground.GetValue())
                                        << file << " type " << s.control->controlType << " " << w << "x" << h
                                        << " at " << x << "," << y;
                    }
        }
    }
}

} // namespace

// A progress bar whose limits lie further apart than the largest double still draws the fraction
// of its value: halfway between -1e308 and 1e308 looks as halfway between 0 and 100.
TEST(ControlPictures, AProgressBarOverTheWholeDoubleRangeDrawsItsFraction) {
    // The distance between the limits is 2e308, more than a double can hold (about 1.8e308), so a
    // plain maximum - minimum becomes infinity and value - minimum divided by it gives 0. The bar
    // would then look empty instead of half full.
    ZTexturedStyle style;
    ZStdFileStream in(ZString::Copy8Bit(stylefiles::Path("Silver.zrf").c_str()), ZStdFileStream::OpenRead);
    style.LoadResources(in);
    style.LoadStyle(nullptr);
    // Draws a new bar and returns its pixels row by row as raw values, so two pictures can be
    // compared as vectors. The size and the ground are the same in each call, which leaves the
    // limits and the value as the only differences.
    auto picture = [&style](double minimum, double maximum, double value) {
        Sample s =
            Make<ZProgressBar>(ZControlTypeProgressbar, 120, 16, nullptr, "progress", minimum, maximum);
        static_cast<ZProgressBar*>(s.control.get())->SetValue(value);
        ZBitmap bitmap(s.width, s.height);
        bitmap.Fill(ZColor(0x80, 0x80, 0x84, 0xFF));
        ZDrawerToZBitmap drawer(&bitmap);
        style.DrawControl(s.control.get(), drawer);
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x)
                pixels.push_back(bitmap.GetRow(y)[x].GetValue());
        return pixels;
    };
    const std::vector<uint32_t> half = picture(0, 100, 50);
    // Guards the comparison below: if the fill did not show at all, every bar would look alike and
    // the equality would prove nothing.
    EXPECT_NE(half, picture(0, 100, 0));
    EXPECT_EQ(picture(-1e308, 1e308, 0), half);
}

// In both looks the filled part of a progress bar reads under the percentage drawn over it in
// the style's text colour, and the filled part of a slider shows against its empty groove.
TEST(ControlPictures, ValueFillsStandOutFromTheirTextAndTheirGroove) {
    // Weighted brightness in whole numbers. The weights add up to 1000, so the result stays within
    // 0 to 255; the grey ground 80 80 84 (hex) gives 128.
    auto brightness = [](ZColor v) { return (299 * v.r + 587 * v.g + 114 * v.b) / 1000; };
    for (const char* file : {"Default.zrf", "Silver.zrf"}) {
        SCOPED_TRACE(file);
        ZTexturedStyle style;
        ZStdFileStream in(ZString::Copy8Bit(stylefiles::Path(file).c_str()), ZStdFileStream::OpenRead);
        style.LoadResources(in);
        style.LoadStyle(nullptr);
        // The pixels of row y of a control drawn on the sheet's ground.
        auto row = [&style](Sample& s, int32_t y) {
            // Attaches the sample, draws it and detaches it again, so the same sample can be
            // passed in once per row.
            s.control->SetStyle(&style);
            s.control->PlaceTree();
            ZBitmap bitmap(s.width, s.height);
            bitmap.Fill(ZColor(0x80, 0x80, 0x84, 0xFF));
            ZDrawerUsingStyle drawer(s.control.get(), &style, &bitmap);
            style.DrawControl(s.control.get(), drawer);
            const ZColor text = drawer.GetColor(0);
            // Copied out because the bitmap ends with the lambda; the text colour comes from the
            // drawer while the style is still attached.
            std::vector<ZColor> pixels(bitmap.GetRow(y), bitmap.GetRow(y) + s.width);
            style.OnControlDestroyed(s.control.get());
            s.control->SetStyle(nullptr);
            return std::make_pair(pixels, text);
        };
        Sample full = Make<ZProgressBar>(ZControlTypeProgressbar, 120, 16, nullptr, "progress", 0.0, 100.0);
        static_cast<ZProgressBar*>(full.control.get())->SetValue(100);
        // Row 8 of 16 and pixel 60 of 120 lie in the middle of a completely full bar. Its
        // brightness must differ from the text colour's by at least 100 of 255, whichever of the
        // two is darker.
        const auto [bar, text] = row(full, 8);
        EXPECT_GE(std::abs(brightness(bar[60]) - brightness(text)), 100)
            << std::hex << bar[60].GetValue() << " under " << text.GetValue();

        Sample filled = Make<ZTracker>(ZControlTypeTracker, 120, 20);
        static_cast<ZTracker*>(filled.control.get())->value = 1;
        Sample empty = Make<ZTracker>(ZControlTypeTracker, 120, 20);
        static_cast<ZTracker*>(empty.control.get())->value = 0;
        // Somewhere along the track the full slider differs clearly from the empty one.
        int32_t most = 0;
        // Compares the two sliders over the left half of rows 2 to 17 and keeps the largest
        // difference found, so the test need not know in which row a look puts its groove. Each
        // step draws both controls anew.
        for (int32_t y = 2; y < 18; ++y) {
            const std::vector<ZColor> on = row(filled, y).first, off = row(empty, y).first;
            for (int32_t x = 0; x < 60; ++x)
                most = std::max(most, std::abs(brightness(on[x]) - brightness(off[x])));
        }
        EXPECT_GE(most, 40);
    }
}

// In both looks a scroll bar shows an arrow in the zone at each end, where a click steps it, and
// the copy and paste icons are two pictures.
TEST(ControlPictures, ScrollBarsShowTheirArrowsAndCopyIsNotPaste) {
    auto brightness = [](ZColor v) { return (299 * v.r + 587 * v.g + 114 * v.b) / 1000; };
    for (const char* file : {"Default.zrf", "Silver.zrf"}) {
        SCOPED_TRACE(file);
        ZTexturedStyle style;
        ZStdFileStream in(ZString::Copy8Bit(stylefiles::Path(file).c_str()), ZStdFileStream::OpenRead);
        style.LoadResources(in);
        style.LoadStyle(nullptr);
        for (const bool vertical : {false, true}) {
            Sample s =
                vertical
                    ? Make<ZScrollBar>(ZControlTypeVscrollbar, 16, 120, nullptr, "v", 2, 0, 99, 40, 10, 1)
                    : Make<ZScrollBar>(ZControlTypeHscrollbar, 120, 16, nullptr, "h", 1, 0, 99, 40, 10, 1);
            s.control->SetStyle(&style);
            s.control->PlaceTree();
            ZBitmap bitmap(s.width, s.height);
            // White has brightness 255, so a pixel the style leaves untouched can never count as
            // dark.
            bitmap.Fill(ZColor(0xFF, 0xFF, 0xFF, 0xFF));
            ZDrawerUsingStyle drawer(s.control.get(), &style, &bitmap);
            style.DrawControl(s.control.get(), drawer);
            // The darkest pixel inside each end zone, off the frame: the arrow's.
            const int32_t length = vertical ? s.height : s.width;
            // With a length of 120 the zones start at 2 and 106 and cover 2 to 13 and 106 to 117.
            // Two pixels stay out at each end, and `across` skips two on each side in the same
            // way, which keeps the frame out of the search.
            for (const int32_t start : {2, length - 14}) {
                int32_t darkest = 255;
                for (int32_t along = start; along < start + 12; ++along)
                    for (int32_t across = 2; across < 14; ++across) {
                        // `along` runs in the direction of the bar: it is the row for a vertical
                        // bar and the column for a horizontal one.
                        const ZColor p =
                            vertical ? bitmap.GetRow(along)[across] : bitmap.GetRow(across)[along];
                        darkest = std::min(darkest, brightness(p));
                    }
                EXPECT_LT(darkest, 100) << (vertical ? "vertical" : "horizontal") << " zone at " << start;
            }
            style.OnControlDestroyed(s.control.get());
            s.control->SetStyle(nullptr);
        }
        ZBitmap* copy = style.GetIcon(36, nullptr, 0);
        ZBitmap* paste = style.GetIcon(37, nullptr, 0);
        ASSERT_TRUE(copy && paste);
        // The loop below reads both icons with the size of the first, so the sizes have to agree
        // before any pixel is touched.
        ASSERT_EQ(copy->GetWidth(), paste->GetWidth());
        ASSERT_EQ(copy->GetHeight(), paste->GetHeight());
        int32_t differing = 0;
        for (int32_t y = 0; y < copy->GetHeight(); ++y)
            for (int32_t x = 0; x < copy->GetWidth(); ++x)
                differing += !(copy->GetRow(y)[x] == paste->GetRow(y)[x]);
        // A few odd pixels are not enough: more than 10 must differ for the icons to count as two
        // pictures.
        EXPECT_GT(differing, 10);
    }
}
