// Painting controls from the textured elements: the state's picture and alpha, one element into
// a rectangle (pictures, fill, gradient, outline), framed windows with their captions, and the
// picture of every control type with the special parts list boxes, trees, tab sets, menu bars
// and splitters ask for.

#include <algorithm>
#include <cmath>

#include "controls/ZBorrowedDrawer.h"
#include "controls/ZCheckBox.h"
#include "controls/ZKnob.h"
#include "controls/ZProgressBar.h"
#include "controls/ZRotator.h"
#include "controls/ZScrollBar.h"
#include "controls/ZTracker.h"
#include "core/ZArray.h"
#include "gui/ZControl.h"
#include "gui/control/ZPanel.h"
#include "gui/control/ZRenderer.h"
#include "gui/control/ZStyleControlFlags.h"
#include "styles/ZTexturedStyle.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// The added one makes 255 neutral on both sides: alpha 255 gives (256 * stateAlpha) >> 8 =
// stateAlpha, and stateAlpha 255 gives alpha back, as 128 gives (129 * 255) >> 8 = 128. An alpha
// of 0 stays 0, and the result always fits a byte.
uint8_t ScaleAlpha(uint8_t alpha, uint8_t stateAlpha) {
    return uint8_t(((int32_t(alpha) + 1) * stateAlpha) >> 8);
}

ZColor WithAlpha(ZColor color, uint8_t alpha) {
    color.a = alpha;
    return color;
}

// Rectangles here include their right and bottom edges, so a width is right - left + 1, and an
// inset of 1 takes two pixels off each dimension. Nothing stops a large inset from turning a small
// rectangle inside out.
ZRect Inset(const ZRect& r, int32_t x, int32_t y) {
    return ZRect{r.left + x, r.top + y, r.right - x, r.bottom - y};
}

// The state of the control as the drawer that paints it sees it.
uint8_t DrawerState(ZDrawerToZBitmap& drawer, ZControl* control) {
    // The drawer's own state wins over the control's. With neither at hand the state is 1, the
    // enabled bit alone.
    if (auto* styled = dynamic_cast<ZDrawerUsingStyle*>(&drawer)) return styled->GetState();
    return control ? control->GetState() : 1;
}

} // namespace

// --- Choosing and painting one element ---

int32_t ZTexturedStyle::ChooseStateImage(const ZTexturedElement& element, uint8_t state) {
    // The state is a set of bits: 1 enabled, 2 focused, 4 highlighted, 8 clicked. A picture the
    // element does not define falls through to the next weaker state and finally to the normal
    // slot, which is returned without a test.
    auto defined = [&](int32_t slot) { return element.states[slot].defined != 0; };
    const bool highlighted = (state & 4) != 0;
    // A control without the enabled bit ignores its other bits: it takes the disabled picture or
    // the normal one.
    if (!(state & 1)) return defined(ZTexturedDisabled) ? ZTexturedDisabled : ZTexturedNormal;
    // Clicked outranks focused, but only where a clicked picture exists. State 15 on an element
    // that defines just the focused and highlighted picture passes both tests here and ends in the
    // focused branch below.
    if (state & 8) {
        if (highlighted && defined(ZTexturedClickedHighlighted)) return ZTexturedClickedHighlighted;
        if (defined(ZTexturedClicked)) return ZTexturedClicked;
    }
    if (state & 2) {
        if (highlighted && defined(ZTexturedFocusedHighlighted)) return ZTexturedFocusedHighlighted;
        if (defined(ZTexturedFocused)) return ZTexturedFocused;
    }
    if (highlighted && defined(ZTexturedHighlighted)) return ZTexturedHighlighted;
    return ZTexturedNormal;
}

// Unlike ChooseStateImage this never looks at whether a picture is defined: the alpha belongs to
// the exact state. An element with only a normal picture can therefore still fade when it is
// disabled or brighten when highlighted, by its alpha alone.
uint8_t ZTexturedStyle::ChooseStateAlpha(const ZTexturedElement& element, uint8_t state) {
    const bool highlighted = (state & 4) != 0;
    int32_t slot = ZTexturedNormal;
    if (!(state & 1))
        slot = ZTexturedDisabled;
    else if (state & 8)
        slot = highlighted ? ZTexturedClickedHighlighted : ZTexturedClicked;
    else if (state & 2)
        slot = highlighted ? ZTexturedFocusedHighlighted : ZTexturedFocused;
    else if (highlighted)
        slot = ZTexturedHighlighted;
    return element.stateAlpha[slot];
}

// The first image whose minimum size fits wins, so the list order matters: an image with large
// minimums has to stand before one with smaller ones, or it is never reached. With minimums 100 x
// 20 and then 0 x 0, a 60 x 20 area takes the second. Null means that the state has no picture for
// this size.
const ZTexturedImage* ZTexturedStyle::ChooseImage(const ZTexturedState& state, int32_t width,
                                                  int32_t height) {
    for (const auto& image : state.images)
        if (image->fill.minWidth <= width && image->fill.minHeight <= height) return image.get();
    return nullptr;
}

// Shifts the brightest channel by the gradient's low byte, up for dark colours and down for bright
// ones, and scales the others in proportion so that the hue stays. For (200, 100, 50) and 40 the
// brightest goes from 200 to 160, giving (160, 80, 40). The alpha is passed through.
ZColor ZTexturedStyle::GradientSecondColor(ZColor color, int32_t gradient) {
    const int32_t v = std::max({color.r, color.g, color.b});
    const int32_t g = gradient & 0xFF;
    const int32_t shifted = (v <= 127 ? v + g : v - g) & 0xFF;
    // Black has no proportions to keep and would divide by zero below, so it becomes a grey of the
    // shifted brightness.
    if (v == 0) return ZColor(uint8_t(shifted), uint8_t(shifted), uint8_t(shifted), color.a);
    // No channel is larger than v, so the result is at most shifted and fits a byte.
    auto channel = [&](uint8_t c) { return uint8_t(int32_t(c) * shifted / v); };
    return ZColor(channel(color.r), channel(color.g), channel(color.b), color.a);
}

// Paints in layers: the picture first, then the fill, then the outline, each skipped when it is
// absent or fully transparent. The state alpha is multiplied into every layer. With fitted set,
// the picture is drawn as one piece, and the border inset and the gradient are left out.
void ZTexturedStyle::PaintElement(ZDrawer& drawer, const ZTexturedElement& element, const ZRect& rect,
                                  uint8_t state, bool fitted) {
    const ZTexturedState& s = element.states[ChooseStateImage(element, state)];
    const uint8_t a = ChooseStateAlpha(element, state);
    const ZTexturedDrawParameters& p = s.draw;

    // The picture is chosen by the size in pixels, hence the + 1 on inclusive edges. It covers the
    // whole rectangle; the border inset applies only to the fill and outline below.
    if (const ZTexturedImage* image =
            ChooseImage(s, rect.right - rect.left + 1, rect.bottom - rect.top + 1)) {
        ZBitmap& bitmap = const_cast<ZBitmap&>(image->bitmap);
        const ZRect source{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1};
        const uint8_t alpha = ScaleAlpha(p.alpha, a);
        // The nine-part call receives the corner sizes and fill modes of the image, while the
        // framed call takes the bitmap as a whole, which suits small marks such as a check box's
        // tick.
        if (fitted)
            drawer.DrawBitmapFramed(rect, bitmap, source, 0, alpha, p.op);
        else
            drawer.DrawBitmapNinePart(rect, bitmap, source, image->fill.hCorner, image->fill.vCorner,
                                      int32_t(image->fill.fill), int32_t(image->fill.hFill),
                                      int32_t(image->fill.vFill), alpha, p.op);
    }

    const ZRect r = fitted ? rect : Inset(rect, p.rectangleBorderX, p.rectangleBorderY);
    // Square and rounded shapes need different drawer calls; the gradient exists only for the
    // square one, so a rounded element is filled with its plain colour.
    if (p.cornerSize <= 0) {
        if (p.color.a != 0) {
            // The state alpha goes in before the second gradient colour is derived, so both ends
            // of the gradient fade alike.
            const ZColor first = WithAlpha(p.color, ScaleAlpha(p.color.a, a));
            if (p.gradient != 0 && !fitted)
                drawer.FillRectangleGradientMirrored(r, first, GradientSecondColor(first, p.gradient), 2,
                                                     p.op);
            else
                drawer.FillRectangle(r, first, p.op);
        }
        if (p.rectangleColor.a != 0)
            drawer.Rectangle(r, WithAlpha(p.rectangleColor, ScaleAlpha(p.rectangleColor.a, a)), p.op);
    } else {
        if (p.color.a != 0)
            drawer.FillRoundRectangle(r, p.cornerSize, WithAlpha(p.color, ScaleAlpha(p.color.a, a)), p.op);
        if (p.rectangleColor.a != 0)
            drawer.RoundRectangle(r, p.cornerSize,
                                  WithAlpha(p.rectangleColor, ScaleAlpha(p.rectangleColor.a, a)), p.op);
    }
}

// Paints the element at the height its state asks for and lets the clip cut what goes past the
// rectangle, so the picture is not squeezed. With a strip of 20 rows and a state height of 26,
// rows 0 to 25 are painted and the last six are cut. A smaller height leaves the rows below it
// untouched.
void ZTexturedStyle::PaintElementClipped(ZDrawer& drawer, const ZTexturedElement& element, const ZRect& rect,
                                         uint8_t state) {
    ZDrawerClipScope clip(drawer, rect, true);
    const ZTexturedState& s = element.states[ChooseStateImage(element, state)];
    PaintElement(drawer, element, ZRect{rect.left, rect.top, rect.right, rect.top + s.draw.height - 1}, state,
                 false);
}

// --- Framed controls and captions ---

ZRect ZTexturedStyle::CenterCaptionBox(const ZRect& full, const ZRect& free, int32_t textWidth, bool center) {
    // Centres on the whole caption if that keeps clear of the buttons, otherwise within the free
    // part. Full 0 to 199 and a text of 80 give a cut of 60 and the box 60 to 139. If free ends at
    // 120, that box does not fit, and the cut (121 - 80) / 2 = 20 gives 20 to 100.
    if (!center) return free;
    const int32_t fullWidth = full.right - full.left + 1;
    // A text as wide as the caption cannot be centred in it, so it starts at the free part's edge.
    if (textWidth >= fullWidth) return free;
    const int32_t cut = (fullWidth - textWidth) / 2;
    const ZRect box{full.left + cut, full.top, full.right - cut, full.bottom};
    if (box.left >= free.left && box.right <= free.right && box.top >= free.top && box.bottom <= free.bottom)
        return box;
    // For a text wider than the free part this cut is negative, and the box reaches past both
    // sides by the same amount.
    const int32_t freeCut = (free.right - free.left + 1 - textWidth) / 2;
    return ZRect{free.left + freeCut, free.top, free.right - freeCut, free.bottom};
}

// The paint order is background and caption strip, then the caption text on top of both. Windows,
// panels, edits, menus and plain controls share this method and differ only in the element they
// pass.
void ZTexturedStyle::PaintFramed(ZDrawerToZBitmap& drawer, ZControl* c,
                                 const ZTexturedCaptionElement& element, int32_t w, int32_t h,
                                 uint8_t state) {
    const int32_t captionType = c->captionType;
    // Caption types 1 to 3 index the three caption descriptions from zero; any other value means
    // no caption, and the background takes the whole control.
    if (captionType < 1 || captionType > 3) {
        PaintElement(drawer, element.image, ZRect{0, 0, w - 1, h - 1}, state, false);
        return;
    }
    const ZTexturedCaption& v = element.captions[captionType - 1];
    const int32_t ch = v.captionImageHeight;
    // A nonzero flag starts the background at row ch, directly below the strip, so the two do not
    // overlap. Otherwise the background runs behind the strip and has to be painted first, or it
    // would cover the caption.
    if (v.backgroundUnderCaption != 0) {
        PaintElementClipped(drawer, v.element, ZRect{0, 0, w - 1, ch - 1}, state);
        PaintElement(drawer, element.image, ZRect{0, ch, w - 1, h - 1}, state, false);
    } else {
        PaintElement(drawer, element.image, ZRect{0, 0, w - 1, h - 1}, state, false);
        PaintElementClipped(drawer, v.element, ZRect{0, 0, w - 1, ch - 1}, state);
    }
    PaintCaptionText(drawer, c, v, w, state);
}

void ZTexturedStyle::PaintCaptionText(ZDrawerToZBitmap& drawer, ZControl* c, const ZTexturedCaption& v,
                                      int32_t w, uint8_t state) {
    // The caption panel gives the whole caption F (its full client rectangle) and what its
    // buttons leave free C (its content rectangle), both moved by the panel's position and the
    // text offset; a control not yet placed has no panel and both are the caption strip.
    ZRect full{v.contentLeftBorder, v.topBorder + v.captionTextOffset, w - 1 - v.contentRightBorder,
               v.topBorder + v.captionHeight - 1 + v.captionTextOffset};
    ZRect free = full;
    // The instance may exist without a panel, so both are tested before the panel's rectangles are
    // read.
    if (const ControlCaptionInstance* instance = GetCaptionInstance(c); instance && instance->panel) {
        const ZPanel* bar = instance->panel;
        const int32_t dx = bar->posX, dy = bar->posY + v.captionTextOffset;
        full = ZRect{bar->fullClientRect.left + dx, bar->fullClientRect.top + dy,
                     bar->fullClientRect.right + dx, bar->fullClientRect.bottom + dy};
        free = ZRect{bar->contentRect.left + dx, bar->contentRect.top + dy, bar->contentRect.right + dx,
                     bar->contentRect.bottom + dy};
    }

    // The text colour fades with the state like the control's colours.
    const ZColor color = FadeByState(v.textColor, state);

    // A control with a caption content of its own shows a private copy of it in the caption's
    // font and colour, kept left and vertically centred; the shared record stays untouched.
    ZContentRef content = c->GetCaptionContent();
    // The control's own content takes precedence over its caption string, which is then not drawn
    // at all.
    if (!content.IsEmpty()) {
        ZContentData& own = content.Detach();
        own.font = v.font;
        own.colorIndex = -1;
        own.ownColor = color;
        own.alignment = 1;
        // The width is measured after the caption's font has been set, since the font decides it.
        // It is needed only for centring: CenterCaptionBox returns the free part without reading
        // the width when centring is off.
        const int32_t width = v.centerText != 0 ? own.Measure(content, drawer).x : 0;
        own.Draw(content, drawer, CenterCaptionBox(full, free, width, v.centerText != 0));
        return;
    }

    if (c->caption.IsEmpty()) return;
    ZFont* font = GetFont(v.font, c, state);
    if (!font) return;
    const int32_t width = v.centerText != 0 ? font->GetTextWidth(c->caption) : 0;
    const ZRect box = CenterCaptionBox(full, free, width, v.centerText != 0);
    drawer.AlignedTextOut(font, box.left, box.top, box.right, box.bottom, c->caption, 24, color, v.textOp);
}

// --- Value controls ---

int32_t ZTexturedStyle::TrackerValueWidth(ZControl* control, ZDrawer* drawer) const {
    // The result is the picture's minimal width or the widest value text with padding on both
    // sides, whichever is larger. Using the widest text instead of the current one keeps the
    // button from changing its width while the value moves.
    const int32_t minimal = tracker.valueButton.GetMinimalSize().x;
    auto* t = dynamic_cast<ZTracker*>(control);
    if (!t || !t->GetValue()) return minimal;
    int32_t text;
    if (drawer) {
        // While painting, the text is measured with the drawer in use; layout and mouse code has
        // none and borrows one for the measurement.
        text = t->GetWidestValueTextWidth(*drawer);
    } else {
        ZBorrowedDrawer borrowed(control);
        text = t->GetWidestValueTextWidth(borrowed.Get());
    }
    // The value button's picture is at least its minimal width; its text never stands cut, and
    // keeps clear of the picture's rounded ends.
    const auto& images = tracker.valueButton.states[ZTexturedNormal].images;
    // An element without pictures has no corners to avoid, and front() must not be called on its
    // empty list.
    const int32_t corner = images.empty() ? 0 : images.front()->fill.hCorner;
    const int32_t padding = std::max(TrackerValuePadding, corner - 1);
    // With a minimal width of 40, a text of 30 and a padding of 9, the button is max(40, 30 + 18)
    // = 48 wide.
    return std::max(minimal, text + 2 * padding);
}

bool ZTexturedStyle::ShowsValueButton(ZControl* control, int32_t width, ZDrawer* drawer) const {
    auto* t = dynamic_cast<ZTracker*>(control);
    if (!t || !t->showsValueButton || tracker.enableValueButton == 0) return false;
    return double(width) >= 1.3 * TrackerValueWidth(control, drawer);
}

// The base class sets the size first; only the width of a tracker with a value button is then
// raised, and the height is left as it is.
void ZTexturedStyle::GetMinimalSize(ZControl* control, int32_t& width, int32_t& height) {
    ZBaseStyle::GetMinimalSize(control, width, height);
    auto* t = dynamic_cast<ZTracker*>(control);
    if (control->controlType != ZControlTypeTracker || !t || !t->showsValueButton ||
        tracker.enableValueButton == 0)
        return;
    // A tracker that shows its value keeps its whole track beside the value's widest text.
    const int32_t bw = TrackerValueWidth(control, nullptr);
    // A negative width from the base class counts as no track, so it cannot eat into the button's
    // share.
    const int32_t track = std::max(width, 0);
    // Three lower bounds apply. With a button of 50 and a base width of 100 the result is max(100,
    // 151, 65) = 151; with a base width of 0 it is 65. The last bound is rounded up so that the
    // width passes the 1.3 test in ShowsValueButton.
    width = std::max({width, bw + 1 + track, int32_t(std::ceil(1.3 * bw))});
}

// Serves trackers and progress bars alike; first and last are fractions of the track between 0 and
// 1. The rectangle is taken by value because it is shortened here when a value button stands at
// its right end.
void ZTexturedStyle::PaintTracker(ZDrawer& drawer, ZControl* c, const ZTexturedValueElement& e, ZRect rect,
                                  double first, double last, uint8_t state) {
    // Comparing addresses tells the tracker's element from the progress bar's, which never gets a
    // value button.
    if (&e == &tracker && ShowsValueButton(c, rect.right - rect.left + 1, &drawer)) {
        const int32_t bw = TrackerValueWidth(c, &drawer);
        PaintElement(drawer, e.valueButton, ZRect{rect.right - bw, rect.top, rect.right, rect.bottom}, state,
                     false);
        rect.right = rect.right - bw - 1;
    }
    const int32_t b = e.borderSize;
    // The ends are counted from zero, not from rect.left, so the rectangle has to start at 0, as
    // it does for both callers. With a right edge of 100 and a border of 2 the length is 96, and
    // the fractions 0.25 and 0.5 give 26 and 50.
    const int32_t length = rect.right - 2 * b - rect.left;
    const int32_t p1 = int32_t(length * first) + b;
    const int32_t p2 = int32_t(length * last) + b;
    // With the overlay flag the selector lies on top of the complete track. Without it the track
    // is painted only left and right of the selected part, so a translucent selector does not
    // blend with the track picture.
    if (e.selectorOverlay != 0) {
        PaintElement(drawer, e.image, rect, state, false);
    } else {
        {
            // The inner braces end this clip before the right one is set. Both passes paint the
            // full rectangle and let the clip choose the visible part, so the picture keeps its
            // scale across the gap.
            ZDrawerClipScope clip(drawer, ZRect{rect.left, rect.top, p1 - 1, rect.bottom}, true);
            PaintElement(drawer, e.image, rect, state, false);
        }
        ZDrawerClipScope clip(drawer, ZRect{p2 + 1, rect.top, rect.right, rect.bottom}, true);
        PaintElement(drawer, e.image, rect, state, false);
    }
    // The selector too is painted at the track's full size and revealed between p1 and p2, so it
    // is uncovered as the value grows and not stretched.
    ZDrawerClipScope clip(drawer, ZRect{p1, rect.top, p2, rect.bottom}, true);
    PaintElement(drawer, e.selector, rect, state, false);
}

// Angles are in radians, and y grows downwards. The dial runs clockwise from bottom left to bottom
// right, leaving baseAngle free on each side of straight down. A value of 0.5 gives an angle of Pi
// / 2 and so (0, -1), straight up, for any base angle.
ZPointF ZTexturedStyle::DialDirection(double baseAngle, double value) {
    const double angle = baseAngle + (2 * Pi - 2 * baseAngle) * value - Pi / 2;
    return ZPointF{-std::cos(angle), -std::sin(angle)};
}

// Paints the dial picture and then the selector over it at the place that belongs to the value.
// The two branches only work out centre and radii: a rotator's picture is scaled into the room
// above its value, a knob's stands at the left end with its own width.
void ZTexturedStyle::PaintDial(ZDrawer& drawer, ZControl* c, const ZTexturedDialElement& e, int32_t w,
                               int32_t h, double value, uint8_t state) {
    double cx, cy, rx, ry;
    if (&e == &rotator) {
        // The dial stands above the value button's strip, and above the rotator's value text when
        // it shows one, never under it.
        int32_t hvb = e.valueButton.states[ZTexturedNormal].draw.height;
        if (auto* r = dynamic_cast<ZRotator*>(c)) hvb = std::max(hvb, r->GetValueStripHeight(drawer));
        cx = w / 2;
        cy = (h - hvb) / 2;
        // A height of at least 1 keeps FitDialImage scaling; given zero or less it would return
        // the picture's unscaled size.
        const ZPoint fitted = FitDialImage(e.image, w, std::max(h - hvb, 1));
        const int32_t cxi = int32_t(cx), cyi = int32_t(cy);
        PaintElement(drawer, e.image,
                     ZRect{cxi - fitted.x / 2, cyi - fitted.y / 2, cxi + fitted.x / 2, cyi + fitted.y / 2},
                     state, false);
        // The radii follow the scaled picture, so the selector stays on the dial when the control
        // is resized.
        rx = fitted.x / 2;
        ry = fitted.y / 2;
    } else {
        const int32_t iw = e.image.states[ZTexturedNormal].draw.width;
        PaintElement(drawer, e.image, ZRect{0, 0, iw - 1, h - 1}, state, false);
        PaintElement(drawer, e.valueButton, ZRect{0, 0, w - 1, h - 1}, state, false);
        cx = e.image.GetFirstImageSize().x / 2;
        cy = h / 2;
        rx = iw / 2;
        ry = h / 2;
    }
    // The selector keeps its own size from the normal state; only its position depends on the
    // dial's size.
    const ZPoint at = DialSelectorAt(e, int32_t(cx), int32_t(cy), rx, ry, value);
    const ZTexturedDrawParameters& s = e.selector.states[ZTexturedNormal].draw;
    PaintElement(drawer, e.selector, ZRect{at.x, at.y, at.x + s.width - 1, at.y + s.height - 1}, state,
                 false);
}

// Scales by the tighter side and keeps the proportions, enlarging as well as shrinking: 100 x 50
// into 50 x 50 has the ratios 2 and 1, so k is 0.5 and the result 50 x 25. A size of zero or less
// on either side returns the picture's own size and avoids a division by zero.
ZPoint ZTexturedStyle::FitDialImage(const ZTexturedElement& image, int32_t w, int32_t h) {
    const ZTexturedDrawParameters& p = image.states[ZTexturedNormal].draw;
    int32_t iw = p.width, ih = p.height;
    if (w <= 0 || h <= 0 || iw <= 0 || ih <= 0) return {iw, ih};
    const double k = 1 / std::max(double(iw) / w, double(ih) / h);
    return {int32_t(iw * k), int32_t(ih * k)};
}

// Returns the top left corner of the selector, not its centre. For a value of 0.5, cy 50, ry 40, a
// ratio of 0.5 and a selector height of 10, y is 50 - 20 - 5 = 25. Both products are cut to whole
// pixels towards the centre.
ZPoint ZTexturedStyle::DialSelectorAt(const ZTexturedDialElement& e, int32_t cx, int32_t cy, double rx,
                                      double ry, double value) {
    const ZPointF d = DialDirection(e.baseAngle, value);
    const ZTexturedDrawParameters& s = e.selector.states[ZTexturedNormal].draw;
    const double r = e.selectorRatio;
    return {cx + int32_t(int32_t(rx * d.x) * r) - s.width / 2,
            cy + int32_t(int32_t(ry * d.y) * r) - s.height / 2};
}

// Turns a mouse position into a fraction of the track. The result is not clamped: with a width of
// 104 and a border of 2, x = 52 gives 0.5 but x = 0 gives -0.02, so the caller has to expect
// values outside 0 to 1.
double ZTexturedStyle::TrackerPositionToValue(ZControl* control, int32_t x) {
    int32_t w = GetEffectiveSize(control).x;
    // PaintTracker takes the same button width plus one pixel off the track, so this keeps the
    // mouse on the track that is drawn.
    if (ShowsValueButton(control, w)) w -= TrackerValueWidth(control, nullptr) + 1;
    const int32_t b = tracker.borderSize;
    // A track with no width left has no position on it.
    if (w - 2 * b <= 0) return 0;
    return double(x - b) / double(w - 2 * b);
}

ZRect& ZTexturedStyle::GetTrackerButtonRect(ZRect& rect, ZControl* control) {
    const ZPoint size = GetEffectiveSize(control);
    if (!ShowsValueButton(control, size.x)) {
        // With inclusive edges a right edge of -1 makes the rectangle empty, so no point lies in
        // it.
        rect = ZRect{0, 0, -1, -1};
        return rect;
    }
    const int32_t bw = TrackerValueWidth(control, nullptr);
    rect = ZRect{std::max(size.x - bw, 0), 0, size.x - 1, size.y - 1};
    return rect;
}

// --- The controls ---

void ZTexturedStyle::DrawControl(ZControl* c, ZDrawerToZBitmap& drawer) {
    // The state is read once and passed to every part, so all the layers of a control show the
    // same state. Casts to the concrete control types are checked throughout, and a control that
    // is not of the expected class is drawn with neutral values.
    const uint8_t state = DrawerState(drawer, c);
    const ZPoint size = GetEffectiveSize(c);
    const int32_t w = size.x, h = size.y;
    const ZRect whole{0, 0, w - 1, h - 1};
    switch (c->controlType) {
    case ZControlTypeWindow:
        PaintFramed(drawer, c, window, w, h, state);
        // A small triangle in the bottom right corner marks a window that can be resized in at
        // least one direction. Its alpha is about 70 percent of the shape colour's: 255 becomes
        // (255 * 180 + 180) / 256 = 180.
        if (c->resizableX || c->resizableY) {
            ZColor shape;
            GetControlColor(shape, ZStdColorShape, c, state);
            shape.a = uint8_t((shape.a * 180 + 180) / 256);
            ZArray<ZPoint> grip;
            grip.Add({w - 7, h - 3});
            grip.Add({w - 3, h - 3});
            grip.Add({w - 3, h - 7});
            drawer.FillPolygon(grip, shape, ZColorOp::Alphablend);
        }
        break;
    case ZControlTypePanel:
        PaintFramed(drawer, c, panel, w, h, state);
        break;
    case ZControlTypeControl:
    case ZControlTypeListbox:
    case ZControlTypeTreecontrol:
        PaintFramed(drawer, c, control, w, h, state);
        break;
    case ZControlTypeEdit:
    case ZControlTypeSwitcher:
        PaintFramed(drawer, c, edit, w, h, state);
        break;
    case ZControlTypeMenu:
        PaintFramed(drawer, c, menu, w, h, state);
        break;
    case ZControlTypeButton:
        PaintElement(drawer, button.image, whole, state, false);
        break;
    case ZControlTypeCaptionbutton:
        PaintElement(drawer, captionButton.image, whole, state, false);
        break;
    case ZControlTypeCheckbox: {
        auto* box = dynamic_cast<ZCheckBox*>(c);
        const ZTexturedCheckElements& e = box && box->radio ? radioButton : checkBox;
        PaintElement(drawer, e.image, whole, state, false);
        // The state indexes three pictures, so it is clamped to 0 to 2 before use.
        const int32_t checkState = box ? std::clamp(box->checkState, 0, 2) : 0;
        const ZRect mark{0, 0, GetMetric(ZStyleMetricCheckboxiconsize), h - 1};
        // A picture set on the control itself replaces the style's mark. It has no element of its
        // own, so it fades with the alpha of the box's background element.
        if (box && box->pictures[checkState]) {
            ZBitmap& own = *box->pictures[checkState];
            drawer.DrawBitmapFramed(mark, own, ZRect{0, 0, own.GetWidth() - 1, own.GetHeight() - 1}, 0,
                                    ChooseStateAlpha(e.image, state), ZColorOp::Alphablend);
        } else {
            const ZTexturedElement& m = checkState == 1 ? e.on : (checkState == 2 ? e.grayed : e.off);
            PaintElement(drawer, m, mark, state, true);
        }
        break;
    }
    case ZControlTypeTracker: {
        auto* t = dynamic_cast<ZTracker*>(c);
        // A range tracker selects the part between its two values; a plain one selects from the
        // start up to its value.
        const double first = t && t->range ? t->value : 0;
        const double last = t ? (t->range ? t->secondValue : t->value) : 0;
        PaintTracker(drawer, c, tracker, whole, first, last, state);
        break;
    }
    case ZControlTypeProgressbar: {
        double progress = 0;
        if (auto* bar = dynamic_cast<ZProgressBar*>(c)) {
            const double lo = bar->GetMinimum(), hi = bar->GetMaximum(), value = bar->GetValue();
            double span = hi - lo, offset = value - lo;
            // Limits further apart than the largest double: the same fraction from their halves.
            if (!std::isfinite(span)) {
                span = hi * 0.5 - lo * 0.5;
                offset = value * 0.5 - lo * 0.5;
            }
            // Equal or reversed limits give an empty bar and no division by zero.
            progress = span > 0 ? std::clamp(offset / span, 0.0, 1.0) : 0;
            // A value that is not a number passes through clamp unchanged, as its comparisons are
            // false, and must not reach the conversion to pixels.
            if (std::isnan(progress)) progress = 0;
        }
        PaintTracker(drawer, c, progressBar, whole, 0, progress, state);
        break;
    }
    case ZControlTypeRotator: {
        auto* r = dynamic_cast<ZRotator*>(c);
        PaintDial(drawer, c, rotator, w, h, r ? r->value : 0, state);
        break;
    }
    case ZControlTypeKnob: {
        auto* k = dynamic_cast<ZKnob*>(c);
        PaintDial(drawer, c, knob, w, h, k ? k->valuePosition : 0, state);
        break;
    }
    case ZControlTypeHscrollbar:
    case ZControlTypeVscrollbar: {
        const bool horizontal = c->controlType == ZControlTypeHscrollbar;
        const ZTexturedScrollBarElement& e = horizontal ? hScrollBar : vScrollBar;
        PaintElement(drawer, e.image, whole, state, false);
        if (auto* bar = dynamic_cast<ZScrollBar*>(c)) {
            // The thumb is placed with this style's arrow and minimum sizes before its start and
            // end are read; the mouse methods below pass the same sizes, so the drawn thumb and
            // the clickable one agree.
            bar->PlaceThumb(e.arrowSize, e.minimalLocatorLength);
            const ZRect thumb = horizontal ? ZRect{bar->thumbStart, 0, bar->thumbEnd, h - 1}
                                           : ZRect{0, bar->thumbStart, w - 1, bar->thumbEnd};
            PaintElement(drawer, e.locator, thumb, state, false);
        }
        break;
    }
    case ZControlTypeTabset:
        PaintElement(drawer, tabSet.image, whole, state, false);
        break;
    case ZControlTypeMenubar:
        PaintElement(drawer, menuBar.image, whole, state, false);
        break;
    default:
        break; // empty, nobackground, static
    }
}

// Shifts a button's content while it is clicked. Both opposite edges move by the same amount, so
// the rectangle keeps its size; other control types are left alone.
void ZTexturedStyle::AdjustContentRect(ZControl* c, ZRect& rect) {
    const ZTexturedButtonElement* e = c->controlType == ZControlTypeButton          ? &button
                                      : c->controlType == ZControlTypeCaptionbutton ? &captionButton
                                                                                    : nullptr;
    if (!e || !(c->GetState() & 8)) return;
    rect.left += e->contentMoveX;
    rect.right += e->contentMoveX;
    rect.top += e->contentMoveY;
    rect.bottom += e->contentMoveY;
}

void ZTexturedStyle::DrawItemCheckBox(ZControl* c, ZDrawerToZBitmap& drawer, uint8_t itemFlags,
                                      const ZRect& rect) {
    // The low two bits hold the check state: 0 is off, 2 grayed, and both 1 and 3 show the checked
    // icon.
    const int32_t check = itemFlags & 3;
    ZBitmap& bitmap = check == 0 ? checkIconOff : (check == 2 ? checkIconGrayed : checkIconOn);
    const uint8_t alpha = ScaleAlphaByFactor(checkIconAlpha, GetStateFactor(DrawerState(drawer, c)));
    drawer.StretchBlt(rect, bitmap, ZRect{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1}, alpha,
                      ZColorOp::Alphablend);
}

// The item flags use their own bits: 4 means enabled and 8 selected, whereas in a control's state
// 4 is highlighted and 8 clicked. They are therefore tested one by one and never merged into the
// state.
void ZTexturedStyle::DrawItemSelection(ZControl* c, ZDrawerToZBitmap& drawer, const ZRect& rect,
                                       uint8_t itemFlags, bool current) {
    const bool isMenu = c->controlType == ZControlTypeMenu;
    const ZTexturedElement& selector = isMenu ? menuSelector : listSelector;
    const ZTexturedElement& selected = isMenu ? menuSelectedItem : listSelectedItem;
    uint8_t state = DrawerState(drawer, c);
    // Clearing the enabled bit makes a disabled item take the disabled picture and alpha, even in
    // an enabled control.
    if (!(itemFlags & 4)) state &= uint8_t(~1);
    // An item can be selected and current at once; the current marker is painted second and lies
    // over the selection.
    if (itemFlags & 8) PaintElement(drawer, selected, rect, state, false);
    if (current) PaintElement(drawer, selector, rect, state, false);
}

// Draws a filled circle with a horizontal bar, and adds the vertical bar only for a collapsed
// node, so a plus turns into a minus on expanding. The outline and bars come after the fill, which
// would otherwise cover them.
void ZTexturedStyle::DrawTreeExpander(ZControl* c, ZDrawerToZBitmap& drawer, const ZRect& rect,
                                      bool expanded) {
    const uint8_t state = DrawerState(drawer, c);
    const ZTreeExpanderGeometry g = GetTreeExpanderGeometry(rect);
    const ZColor fill = FadeByState(treeFillColor, state);
    const ZColor line = FadeByState(treeLineColor, state);
    drawer.FillCircle(g.cx, g.cy, g.radius, fill, ZColorOp::Alphablend);
    drawer.Circle(g.cx, g.cy, g.radius, line, ZColorOp::Alphablend);
    const int32_t o = treeParentCrossOffset;
    drawer.FillRectangle(ZRect{rect.left + o, g.cy, rect.right - o - 1, g.cy}, line, ZColorOp::Alphablend);
    if (!expanded)
        drawer.FillRectangle(ZRect{g.cx, rect.top + o, g.cx, rect.bottom - o - 1}, line,
                             ZColorOp::Alphablend);
}

ZTexturedStyle::ZTreeExpanderGeometry ZTexturedStyle::GetTreeExpanderGeometry(const ZRect& rect) {
    // The radius stays two pixels short of half the width: a rectangle from 0 to 14 has its centre
    // at 7 and a radius of 15 / 2 - 2 = 5. Only the width counts for the radius.
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, (rect.right - rect.left + 1) / 2 - 2};
}

// Changes only the alpha, by the state's factor, so that lines and texts drawn without an element
// fade like the elements do.
ZColor ZTexturedStyle::FadeByState(ZColor color, uint8_t state) const {
    color.a = ScaleAlphaByFactor(color.a, GetStateFactor(state));
    return color;
}

void ZTexturedStyle::DrawTreeLines(ZControl* c, ZDrawerToZBitmap& drawer, int32_t x1, int32_t y1, int32_t x2,
                                   int32_t y2) {
    // A dotted line: the pixels alternate between the line colour and the same at half its alpha.
    ZBitmap* target = drawer.GetTarget();
    // The pixels are written to the target bitmap itself, so without one nothing is drawn. A line
    // that starts and ends at the same point is skipped too.
    if (!target || (x1 == x2 && y1 == y2)) return;
    const ZColor even = FadeByState(treeLineColor, DrawerState(drawer, c));
    ZColor odd = even;
    // Half is rounded up, so 255 becomes 128 and an alpha of 1 stays 1.
    odd.a = uint8_t((uint32_t(even.a) + 1) / 2);
    target->CheckerLine(x1, y1, x2, y2, even, odd);
}

// A tab follows the state of the whole tab set; only the choice of element tells the selected tab
// from the others.
void ZTexturedStyle::DrawTabSetItem(ZControl* c, ZDrawerToZBitmap& drawer, int32_t x1, int32_t y1, int32_t x2,
                                    int32_t y2, bool selected) {
    PaintElement(drawer, selected ? tabSet.selectedItem : tabSet.item, ZRect{x1, y1, x2, y2},
                 DrawerState(drawer, c), false);
}

void ZTexturedStyle::DrawMenuBarItem(ZControl* c, ZDrawerToZBitmap& drawer, int32_t x1, int32_t y1,
                                     int32_t x2, int32_t y2, bool selected, bool enabled) {
    uint8_t state = DrawerState(drawer, c);
    // A disabled entry loses the enabled bit in a local copy, so the bar and its other entries
    // keep their state.
    if (!enabled) state &= uint8_t(~1);
    PaintElement(drawer, selected ? menuBar.selectedItem : menuBar.item, ZRect{x1, y1, x2, y2}, state, false);
}

void ZTexturedStyle::DrawSplitter(ZControl* c, ZDrawerToZBitmap& drawer, int32_t x1, int32_t y1, int32_t x2,
                                  int32_t y2, int32_t direction, bool pressed) {
    uint8_t state = DrawerState(drawer, c);
    // The clicked bit comes from the pressed argument alone: it is set or cleared here whatever
    // the control's own state says, so the splitter looks pressed only while it is itself held.
    state = pressed ? uint8_t(state | 8) : uint8_t(state & ~8);
    PaintElement(drawer, direction == 2 ? splitterV : splitterH, ZRect{x1, y1, x2, y2}, state, false);
}

// Places the thumb before the event is handled, so that the event meets the positions for the
// current style sizes. Returns 1 if the scroll bar handled the event and 0 if it did not or if the
// control is no scroll bar.
int32_t ZTexturedStyle::ScrollBarMouseEvent(ZControl* c, ZSystemEvent& event) {
    auto* bar = dynamic_cast<ZScrollBar*>(c);
    if (!bar) return 0;
    const ZTexturedScrollBarElement& e = c->controlType == ZControlTypeHscrollbar ? hScrollBar : vScrollBar;
    bar->PlaceThumb(e.arrowSize, e.minimalLocatorLength);
    return bar->HandleMouse(e.arrowSize, event) ? 1 : 0;
}

int32_t ZTexturedStyle::ScrollBarHitTest(ZControl* c, int32_t x, int32_t y) {
    auto* bar = dynamic_cast<ZScrollBar*>(c);
    if (!bar) return 0;
    const ZTexturedScrollBarElement& e = c->controlType == ZControlTypeHscrollbar ? hScrollBar : vScrollBar;
    // The thumb is placed again here because a hit test may come before any painting or after the
    // range has changed.
    bar->PlaceThumb(e.arrowSize, e.minimalLocatorLength);
    return bar->GetAreaFor(e.arrowSize, x, y);
}
