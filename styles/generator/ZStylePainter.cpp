/*
 * Paints the pictures of a style in code, from the colours and corner radius of a look. Two
 * functions supply ready looks; the painters each size and clear the caller's bitmap, then draw on
 * it, so earlier content is lost. Control faces, wells and panels all go through Face, which lays
 * a vertical gradient inside rounded corners, and the scroll track starts from a well. Icons,
 * message pictures and cursors are built from simple shapes at fixed pixel positions. Drawing
 * order matters throughout, since later shapes cover earlier ones.
 */
#include "styles/generator/ZStylePainter.h"

#include <algorithm>
#include <cmath>

#include "core/ZArray.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "values/ZEnumNames.h"

namespace {

// Drawn over transparent ground: the pixel takes the drawn alpha too.
constexpr ZColorOp Blend = ZColorOp::Overlay;
constexpr ZColorOp Copy = ZColorOp::Copy;
// Fully transparent, so whatever a painter leaves untouched stays see-through in the finished
// picture.
const ZColor Clear(0, 0, 0, 0);

// Blends each channel, alpha included, from a at t = 0 to b at t = 1, rounding to the nearest
// value: 244 and 220 at 0.5 give 232. Keep t within 0 to 1, or a channel can leave the byte range
// and wrap.
ZColor Mix(ZColor a, ZColor b, double t) {
    auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (double(y) - x) * t)); };
    return ZColor(m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a));
}

// Replaces the alpha instead of scaling it, so a colour's own transparency is lost.
ZColor Alpha(ZColor c, uint8_t a) {
    c.a = a;
    return c;
}

void Blank(ZBitmap& b, int32_t w, int32_t h) {
    b.SetSize(w, h);
    b.Fill(Clear);
}

// How far row y of a rounded rectangle of height h lies inside its left and right edges.
int32_t Inset(int32_t y, int32_t h, int32_t r) {
    // Counts from the nearer of the top and bottom edges, so the upper and lower corners mirror
    // each other.
    const int32_t fromEdge = std::min(y, h - 1 - y);
    if (fromEdge >= r) return 0;
    // Measures from the middle of the row, hence the half pixel, to the corner circle's centre.
    // With r = 5 the rows from the edge inwards are inset by 3, 1, 1, 0 and 0 pixels; with r = 3
    // only the outermost row moves in, by 1.
    const double dy = r - fromEdge - 0.5;
    return int32_t(std::lround(r - std::sqrt(std::max(0.0, double(r) * r - dy * dy))));
}

void Polygon(ZDrawerToZBitmap& d, std::initializer_list<ZPoint> points, ZColor c) {
    ZArray<ZPoint> list;
    for (const ZPoint& p : points)
        list.Add(p);
    d.FillPolygon(list, c, Blend);
}

void Line(ZDrawerToZBitmap& d, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZColor c, int32_t width = 1) {
    for (int32_t i = 0; i < width; ++i) {
        // Thickness comes from repeated one-pixel lines: a horizontal line grows downwards, any
        // other line grows to the right. A diagonal of width 3 from (9, 9) is therefore drawn from
        // x = 9, 10 and 11.
        const int32_t ox = (y1 == y2) ? 0 : i, oy = (y1 == y2) ? i : 0;
        d.MoveTo({x1 + ox, y1 + oy});
        d.LineTo({x2 + ox, y2 + oy}, c, Blend);
    }
}

// Weighted sum of the channels by how bright the eye sees them. The weights add up to 1000, so the
// result runs from 0 to 255; alpha plays no part.
double Brightness(ZColor c) {
    return (299.0 * c.r + 587.0 * c.g + 114.0 * c.b) / 1000.0;
}

ZFaceState Dim(ZFaceState s) {
    return s;
}

} // namespace

// Blue look with white wells. The highlight, the accent and the lower caption colour repeat the
// first main colour, so changing that one alone leaves the other three behind.
ZStyleLook ZDefaultLook() {
    ZStyleLook l;
    l.name = "Default";
    l.mainColors[0] = ZColor(0x3C, 0x6E, 0xB4, 0xFF);
    l.mainColors[1] = ZColor(0xE8, 0x8A, 0x1A, 0xFF);
    l.mainColors[2] = ZColor(0xC8, 0xD2, 0xDC, 0xC0);
    l.mainColors[3] = ZColor(0x2C, 0xA0, 0x4C, 0xFF);
    l.iconColor = ZColor(0x30, 0x38, 0x44, 0xFF);
    l.text = ZColor(0x10, 0x14, 0x18, 0xFF);
    l.shape = ZColor(0x50, 0x58, 0x64, 0xFF);
    l.highlight = ZColor(0x3C, 0x6E, 0xB4, 0xFF);
    l.light = ZColor(0xFA, 0xFA, 0xFA, 0xFF);
    l.dark = ZColor(0x60, 0x64, 0x6C, 0xFF);
    l.red = ZColor(0xD0, 0x30, 0x30, 0xFF);
    l.green = ZColor(0x30, 0xA0, 0x40, 0xFF);
    l.blue = ZColor(0x30, 0x60, 0xD0, 0xFF);
    l.faceTop = ZColor(0xF4, 0xF4, 0xF4, 0xFF);
    l.faceBottom = ZColor(0xDC, 0xDE, 0xE2, 0xFF);
    l.frame = ZColor(0x8A, 0x90, 0x98, 0xFF);
    l.windowTop = ZColor(0xE6, 0xE8, 0xEC, 0xFF);
    l.windowBottom = ZColor(0xDA, 0xDC, 0xE0, 0xFF);
    l.captionTop = ZColor(0x5A, 0x86, 0xC4, 0xFF);
    l.captionBottom = ZColor(0x3C, 0x6E, 0xB4, 0xFF);
    l.accent = ZColor(0x3C, 0x6E, 0xB4, 0xFF);
    l.well = ZColor(0xFF, 0xFF, 0xFF, 0xFF);
    l.radius = 3;
    return l;
}

// Grey look with rounder corners. Here the highlight and the accent repeat the second main colour,
// the orange, not the first.
ZStyleLook ZSilverLook() {
    ZStyleLook l;
    l.name = "Silver";
    // The plug-in's own main colours for a fresh installation.
    l.mainColors[0] = ZColor(0x87, 0x87, 0x50, 0x7C);
    l.mainColors[1] = ZColor(0xF9, 0xA0, 0x02, 0xFF);
    l.mainColors[2] = ZColor(0xE7, 0xDE, 0x81, 0xDC);
    l.mainColors[3] = ZColor(0x2C, 0xE3, 0x12, 0xFF);
    l.iconColor = ZColor(0x20, 0x22, 0x26, 0xFF);
    l.text = ZColor(0x14, 0x14, 0x14, 0xFF);
    l.shape = ZColor(0x40, 0x42, 0x46, 0xFF);
    l.highlight = ZColor(0xF9, 0xA0, 0x02, 0xFF);
    l.light = ZColor(0xFF, 0xFF, 0xFF, 0xFF);
    l.dark = ZColor(0x48, 0x4A, 0x50, 0xFF);
    l.red = ZColor(0xC8, 0x28, 0x20, 0xFF);
    l.green = ZColor(0x38, 0xA8, 0x30, 0xFF);
    l.blue = ZColor(0x28, 0x58, 0xC0, 0xFF);
    l.faceTop = ZColor(0xF0, 0xF1, 0xF3, 0xFF);
    l.faceBottom = ZColor(0xA8, 0xAC, 0xB4, 0xFF);
    l.frame = ZColor(0x5C, 0x60, 0x68, 0xFF);
    l.windowTop = ZColor(0xD8, 0xDA, 0xDE, 0xFF);
    l.windowBottom = ZColor(0xB4, 0xB8, 0xC0, 0xFF);
    l.captionTop = ZColor(0xE4, 0xE6, 0xEA, 0xFF);
    l.captionBottom = ZColor(0x90, 0x94, 0x9C, 0xFF);
    l.accent = ZColor(0xF9, 0xA0, 0x02, 0xFF);
    l.well = ZColor(0xF4, 0xF4, 0xF0, 0xFF);
    l.radius = 5;
    return l;
}

namespace ZStylePainter {

// Draws the body row by row, each row in one colour of the gradient and shortened at both ends by
// the corner inset. The rows are placed first and the frame last, so the outline lies on top of
// the body.
void Face(ZBitmap& b, int32_t w, int32_t h, int32_t radius, ZColor top, ZColor bottom, ZColor frame) {
    Blank(b, w, h);
    ZDrawerToZBitmap d(&b);
    for (int32_t y = 0; y < h; ++y) {
        const int32_t inset = Inset(y, h, radius);
        // A single row has no gradient to spread and takes the top colour, which also avoids
        // dividing by zero.
        const ZColor c = Mix(top, bottom, h > 1 ? double(y) / (h - 1) : 0);
        // Bounds are inclusive: with w = 16 and an inset of 1 the row covers x = 1 to 14. A row
        // whose two insets would meet or cross is left out.
        if (inset <= w - 1 - inset) d.FillRectangle({inset, y, w - 1 - inset, y}, c, Copy);
    }
    // A frame colour with alpha 0 means no outline.
    if (frame.a) d.RoundRectangle({0, 0, w - 1, h - 1}, radius, frame, Blend);
}

// The state only shifts the three colours handed to Face; size and shape stay the same, so the
// pictures of one control can replace each other without a jump.
void ControlFace(ZBitmap& b, const ZStyleLook& l, int32_t w, int32_t h, ZFaceState state) {
    ZColor top = l.faceTop, bottom = l.faceBottom, frame = l.frame;
    switch (Dim(state)) {
    case ZFaceState::Highlighted:
        top = Mix(l.faceTop, l.light, 0.6);
        bottom = Mix(l.faceBottom, l.accent, 0.15);
        frame = Mix(l.frame, l.accent, 0.6);
        break;
    case ZFaceState::Clicked:
        // Pressed in: the darker end moves to the top. In the default look red runs from 195 down
        // to 244 at the bottom, where the normal face goes from 244 to 220.
        top = Mix(l.faceBottom, l.dark, 0.2);
        bottom = l.faceTop;
        frame = Mix(l.frame, l.dark, 0.5);
        break;
    case ZFaceState::Disabled:
        // Both ends get the same colour, so a disabled face is flat.
        top = bottom = Mix(l.faceTop, l.faceBottom, 0.5);
        frame = Mix(l.frame, l.light, 0.5);
        break;
    case ZFaceState::Focused:
        frame = l.accent;
        break;
    case ZFaceState::Normal:
        break;
    }
    Face(b, w, h, l.radius, top, bottom, frame);
    // A light line under the top edge gives the face its relief.
    ZDrawerToZBitmap d(&b);
    // The line stops short of the corners by the radius so that it stays inside the rounded
    // outline. A clicked face goes without it because it should look sunken, and a face of 4 rows
    // or fewer has no room for it.
    if (state != ZFaceState::Clicked && h > 4) Line(d, l.radius, 1, w - 1 - l.radius, 1, Alpha(l.light, 150));
}

void Well(ZBitmap& b, const ZStyleLook& l, int32_t w, int32_t h) {
    // The slightly darker top reads as a shadow cast into the well. Its corners are 2 pixels
    // tighter than those of a face, but at least 1: a look's radius of 3 gives 1, and 5 gives 3.
    Face(b, w, h, std::max(1, l.radius - 2), Mix(l.well, l.dark, 0.12), l.well, l.frame);
}

void Caption(ZBitmap& b, const ZStyleLook& l, int32_t w, int32_t h, ZFaceState state) {
    ZColor top = l.captionTop, bottom = l.captionBottom;
    // A disabled caption fades 60 percent of the way towards the window colours but keeps its
    // gradient.
    if (state == ZFaceState::Disabled) {
        top = Mix(top, l.windowTop, 0.6);
        bottom = Mix(bottom, l.windowBottom, 0.6);
    }
    Blank(b, w, h);
    ZDrawerToZBitmap d(&b);
    for (int32_t y = 0; y < h; ++y)
        d.FillRectangle({0, y, w - 1, y}, Mix(top, bottom, h > 1 ? double(y) / (h - 1) : 0), Copy);
    // The frame line closes the caption at the bottom; the half-transparent light line brightens
    // its top edge. Corners stay square, unlike those of Face.
    Line(d, 0, h - 1, w - 1, h - 1, l.frame);
    Line(d, 0, 0, w - 1, 0, Alpha(l.light, 120));
}

void Window(ZBitmap& b, const ZStyleLook& l, int32_t w, int32_t h, bool panel) {
    // A panel is a rounded face, lighter than the window and with a softer frame, so it stands out
    // from the ground it lies on.
    if (panel) {
        Face(b, w, h, l.radius, Mix(l.windowTop, l.light, 0.3), Mix(l.windowBottom, l.light, 0.2),
             Mix(l.frame, l.windowTop, 0.4));
        return;
    }
    Blank(b, w, h);
    ZDrawerToZBitmap d(&b);
    for (int32_t y = 0; y < h; ++y)
        d.FillRectangle({0, y, w - 1, y}, Mix(l.windowTop, l.windowBottom, double(y) / (h - 1)), Copy);
    d.Rectangle({0, 0, w - 1, h - 1}, l.frame, Blend);
    // A faint light line just inside the frame gives the window a raised edge.
    d.Rectangle({1, 1, w - 2, h - 2}, Alpha(l.light, 140), Blend);
}

// Picks a fill for value bars that text can still be read on. The accent is kept if its brightness
// differs from the text's by at least 125; otherwise it is moved towards the well just far enough
// to reach that distance.
ZColor ValueFill(const ZStyleLook& l) {
    constexpr double Needed = 125;
    const double text = Brightness(l.text), accent = Brightness(l.accent), well = Brightness(l.well);
    // The second test keeps the accent when the well is no brighter, since mixing could not
    // lighten it and the division below needs a positive divisor.
    if (std::fabs(accent - text) >= Needed || well <= accent) return l.accent;
    // In the default look text is about 19, accent 103 and well 255, so t = (19 + 125 - 103) /
    // (255 - 103), about 0.27, and the fill comes out at about 144. The clamp ends at the plain
    // well colour when even that is not enough.
    const double t = std::clamp((text + Needed - accent) / (well - accent), 0.0, 1.0);
    // The well takes over the accent's alpha first, so mixing changes the colour but not the
    // transparency.
    return Mix(l.accent, Alpha(l.well, l.accent.a), t);
}

bool FaceShowsOnWell(const ZStyleLook& l) {
    // Compares the darker end of the face gradient with the well. The default look differs by
    // about 33 and fails; the silver look differs by about 72 and passes.
    return std::fabs(Brightness(l.well) - Brightness(l.faceBottom)) >= 48;
}

void ScrollTrack(ZBitmap& b, const ZStyleLook& l, int32_t arrow, bool vertical) {
    // Three zones of equal length: an arrow at each end and an empty one between them.
    const int32_t length = 3 * arrow;
    Well(b, l, vertical ? arrow : length, vertical ? length : arrow);
    ZDrawerToZBitmap d(&b);
    const ZColor c = l.iconColor;
    // m is the middle across the track and a the margin, a quarter of the zone. For arrow = 16
    // they are 8 and 4.
    const int32_t m = arrow / 2, a = arrow / 4;
    // An arrow in each end zone, pointing out of the track, with a line closing the zone.
    for (const bool far : {false, true}) {
        const int32_t at = far ? length - arrow : 0;
        // The far arrow mirrors the near one. With arrow = 16 the track is 48 long; the near arrow
        // has its tip at 4 and its base at 10, the far one its tip at 43 and its base at 37, each
        // pair adding up to 47.
        const int32_t tip = far ? at + arrow - a - 1 : at + a, back = far ? at + a + 1 : at + arrow - a - 2;
        // Both branches draw the same shape with x and y exchanged, so a change to one needs the
        // same change in the other.
        if (vertical) {
            Polygon(d, {{m - a - 1, back}, {m + a, back}, {m - 1 + (a > 0 ? 0 : 1), tip}}, c);
            Line(d, 2, far ? at : at + arrow - 1, arrow - 3, far ? at : at + arrow - 1, Alpha(l.frame, 120));
        } else {
            Polygon(d, {{back, m - a - 1}, {back, m + a}, {tip, m - 1 + (a > 0 ? 0 : 1)}}, c);
            Line(d, far ? at : at + arrow - 1, 2, far ? at : at + arrow - 1, arrow - 3, Alpha(l.frame, 120));
        }
    }
}

void CheckMark(ZBitmap& b, const ZStyleLook& l, int32_t size, int32_t kind, bool radio) {
    Blank(b, size, size);
    ZDrawerToZBitmap d(&b);
    const int32_t c = size / 2;
    // Every state shows the box (or the circle), so checked and unchecked choices line up; the
    // mark stands inside it.
    if (radio) {
        d.FillCircle(c, c, c - 1, l.well, Blend);
        d.Circle(c, c, c - 1, l.frame, Blend);
    } else {
        d.FillRectangle({1, 1, size - 2, size - 2}, l.well, Copy);
        d.Rectangle({1, 1, size - 2, size - 2}, l.frame, Blend);
    }
    // Kind 0 is the unmarked state and ends here, after the box or circle has been drawn.
    if (kind == 0) return;
    // Kind 2 uses the same mark in a paler accent, more than halfway to the light colour.
    const ZColor mark = kind == 2 ? Mix(l.accent, l.light, 0.55) : l.accent;
    if (radio) {
        // The dot is half the circle's centre distance but never below 2, so it stays visible at
        // small sizes.
        d.FillCircle(c, c, std::max(2, c / 2), mark, Blend);
        return;
    }
    // A tick of three pixels' width.
    for (int32_t t = 0; t < 3; ++t) {
        // Three strokes, shifted by -1, 0 and 1 pixel vertically. At size 16 the middle one runs
        // from (3, 8) down to (7, 12) and up to (12, 3); the second LineTo goes on from where the
        // first ended.
        d.MoveTo({3, c + t - 1});
        d.LineTo({c - 1, size - 4 + t - 1}, mark, Blend);
        d.LineTo({size - 4, 3 + t - 1}, mark, Blend);
    }
}

// Part 0 is the body, part 1 the pointer dot, and any other part a ring in the accent colour. The
// dot's bitmap is smaller than size, so callers must not expect equal dimensions.
void Dial(ZBitmap& b, const ZStyleLook& l, int32_t size, int32_t part) {
    if (part == 1) {
        // The pointer is a dot that the style puts on the dial at the value's angle: a picture of
        // its own size, so that it stands where the value points whatever the angle.
        const int32_t dot = std::max(5, size / 6);
        Blank(b, dot, dot);
        ZDrawerToZBitmap d(&b);
        const int32_t m = dot / 2;
        d.FillCircle(m, m, m, l.accent, Blend);
        d.Circle(m, m, m, Mix(l.accent, l.frame, 0.5), Blend);
        return;
    }
    Blank(b, size, size);
    ZDrawerToZBitmap d(&b);
    const int32_t c = size / 2, r = size / 2 - 1;
    if (part == 0) {
        // Filled circles from the rim inwards build a radial gradient from the lower face colour
        // to nearly the upper one in the middle. The order must stay large to small, or each
        // circle would cover the ones before it.
        for (int32_t i = r; i > 0; --i)
            d.FillCircle(c, c, i, Mix(l.faceBottom, l.faceTop, double(r - i) / r), Blend);
        d.Circle(c, c, r, l.frame, Blend);
    } else {
        // Two rings, the inner one fainter, leave the middle transparent so that a dial beneath
        // would show through.
        d.Circle(c, c, r, Alpha(l.accent, 200), Blend);
        d.Circle(c, c, r - 1, Alpha(l.accent, 110), Blend);
    }
}

// Chooses the drawing by the icon's name, not its number, so reordering the names does not mix up
// the pictures. Related names share a basic shape and add details to it.
void Icon(ZBitmap& b, const ZStyleLook& l, int32_t index) {
    Blank(b, 16, 16);
    ZDrawerToZBitmap d(&b);
    const ZColor c = l.iconColor;
    const std::string name = [&] {
        const ZString n = ZStdIconName(index);
        std::string s;
        // Characters are narrowed to char, which is enough for the plain ASCII names compared
        // below.
        for (int32_t i = 0; i < n.GetLength(); ++i)
            s += char(n.GetChar(i));
        return s;
    }();
    // Compares the text, not the pointers, because name is a std::string. The first matching
    // branch wins, so a name belongs in one list only.
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (name == n) return true;
        return false;
    };
    if (is({"left"}))
        Polygon(d, {{10, 3}, {10, 12}, {5, 8}}, c);
    else if (is({"right", "play"}))
        Polygon(d, {{5, 3}, {5, 12}, {10, 8}}, c);
    else if (is({"up", "moveup", "directoryup"})) {
        Polygon(d, {{3, 10}, {12, 10}, {8, 5}}, c);
        // moveup and directoryup both get the bar under the arrow; directoryup also gets a faint
        // box around it.
        if (name != "up") Line(d, 3, 12, 12, 12, c);
        if (name == "directoryup") d.Rectangle({2, 2, 13, 13}, Alpha(c, 120), Blend);
    } else if (is({"down", "movedown", "collapse"})) {
        Polygon(d, {{3, 5}, {12, 5}, {8, 10}}, c);
        if (name != "down") Line(d, 3, 12, 12, 12, c);
    } else if (is({"add", "plus", "zoomin"})) {
        d.FillRectangle({3, 7, 12, 8}, c, Blend);
        d.FillRectangle({7, 3, 8, 12}, c, Blend);
        if (name == "zoomin") d.Circle(7, 7, 6, c, Blend);
    } else if (is({"minus", "zoomout", "minimize"})) {
        // The minimize bar sits low, on rows 11 and 12, where the other two have it in the middle,
        // on rows 7 and 8.
        d.FillRectangle({3, name == "minimize" ? 11 : 7, 12, name == "minimize" ? 12 : 8}, c, Blend);
        if (name == "zoomout") d.Circle(7, 7, 6, c, Blend);
    } else if (is({"delete", "close", "mul", "cancel", "deletefile"})) {
        Line(d, 4, 4, 11, 11, c, 2);
        Line(d, 11, 4, 4, 11, c, 2);
        if (name == "deletefile") d.Rectangle({2, 1, 13, 14}, Alpha(c, 110), Blend);
    } else if (is({"div"})) {
        d.FillRectangle({3, 7, 12, 8}, c, Blend);
        d.FillCircle(7, 4, 1, c, Blend);
        d.FillCircle(7, 11, 1, c, Blend);
    } else if (is({"maximize", "unmaximize"})) {
        d.Rectangle({3, 3, 12, 12}, c, Blend);
        d.FillRectangle({3, 3, 12, 4}, c, Blend);
        if (name == "unmaximize") d.Rectangle({6, 1, 14, 9}, Alpha(c, 140), Blend);
    } else if (is({"help"})) {
        d.Circle(7, 7, 6, c, Blend);
        d.FillRectangle({7, 10, 8, 11}, c, Blend);
        Line(d, 5, 5, 7, 3, c);
        Line(d, 7, 3, 10, 5, c);
        Line(d, 10, 5, 7, 8, c);
    } else if (is({"ok", "enable", "checkboxon"})) {
        // Two strokes, one a pixel below the other, make the tick thick enough to read at this
        // size.
        for (int32_t t = 0; t < 2; ++t) {
            d.MoveTo({3, 8 + t});
            d.LineTo({6, 11 + t}, c, Blend);
            d.LineTo({12, 4 + t}, c, Blend);
        }
        if (name == "checkboxon") d.Rectangle({1, 1, 14, 14}, c, Blend);
    } else if (is({"checkboxoff", "checkboxgrayed"})) {
        d.Rectangle({1, 1, 14, 14}, c, Blend);
        if (name == "checkboxgrayed") d.FillRectangle({4, 4, 11, 11}, Alpha(c, 110), Blend);
    } else if (is({"directory", "load"})) {
        Polygon(d, {{1, 4}, {6, 4}, {7, 6}, {14, 6}, {14, 13}, {1, 13}}, Alpha(c, 200));
        if (name == "load") Polygon(d, {{5, 8}, {11, 8}, {8, 12}}, l.light);
    } else if (is({"save", "saveas"})) {
        d.FillRectangle({2, 2, 13, 13}, c, Blend);
        d.FillRectangle({4, 2, 11, 6}, l.light, Blend);
        if (name == "saveas") d.FillRectangle({10, 10, 14, 14}, l.accent, Blend);
    } else if (is({"clipboardpaste"})) {
        // A clipboard with its clip, and the sheet that comes off it.
        d.Rectangle({1, 2, 10, 14}, c, Blend);
        d.FillRectangle({4, 1, 7, 3}, c, Blend);
        // The sheet is filled before it is outlined, so it hides the part of the clipboard behind
        // it.
        d.FillRectangle({7, 6, 14, 15}, l.light, Blend);
        d.Rectangle({7, 6, 14, 15}, c, Blend);
        for (int32_t y = 9; y <= 13; y += 2)
            Line(d, 9, y, 12, y, c);
    } else if (is({"duplicate", "clipboardcopy", "report", "list"})) {
        d.Rectangle({2, 2, 10, 12}, c, Blend);
        if (name != "report" && name != "list") d.Rectangle({5, 4, 13, 14}, c, Blend);
        // The name test sits in the loop condition, so the text lines at y = 5, 7 and 9 appear
        // only for report and list; the two copy icons have a second sheet instead.
        for (int32_t y = 5; y <= 10 && (name == "report" || name == "list"); y += 2)
            Line(d, 4, y, 8, y, c);
    } else if (is({"eye"})) {
        d.Circle(7, 8, 5, c, Blend);
        d.FillCircle(7, 8, 2, c, Blend);
    } else if (is({"pencil", "arrow", "selector", "eraser"})) {
        if (name == "eraser")
            Polygon(d, {{2, 10}, {8, 4}, {13, 9}, {7, 14}}, c);
        else if (name == "pencil")
            Polygon(d, {{2, 13}, {3, 10}, {11, 2}, {13, 4}, {5, 12}}, c);
        else
            Polygon(d, {{3, 2}, {3, 13}, {6, 10}, {9, 14}, {11, 13}, {8, 9}, {12, 9}}, c);
        if (name == "selector") d.Rectangle({1, 1, 14, 14}, Alpha(c, 100), Blend);
    } else if (is({"process", "default"})) {
        d.Circle(7, 7, 5, c, Blend);
        d.Circle(7, 7, 2, c, Blend);
        // Four teeth around the circles: k = 0 is left, 1 top, 2 right and 3 bottom. Odd k keeps x
        // at 6 to 8 and moves y; even k does the reverse.
        if (name == "process")
            for (int32_t k = 0; k < 4; ++k)
                d.FillRectangle({k % 2 ? 6 : (k ? 12 : 1), k % 2 ? (k == 1 ? 1 : 12) : 6,
                                 k % 2 ? 8 : (k ? 14 : 3), k % 2 ? (k == 1 ? 3 : 14) : 8},
                                c, Blend);
    } else if (is({"pause"})) {
        d.FillRectangle({4, 3, 6, 12}, c, Blend);
        d.FillRectangle({9, 3, 11, 12}, c, Blend);
    } else if (is({"zoomdefault"})) {
        d.Circle(7, 7, 6, c, Blend);
        d.FillRectangle({5, 5, 9, 9}, c, Blend);
    } else if (is({"bullet1", "bullet2", "bullet3"})) {
        // The digit at the end of the name selects the shape: disc, square or diamond.
        const int32_t k = name.back() - '0';
        if (k == 1) d.FillCircle(7, 8, 3, c, Blend);
        if (k == 2) d.FillRectangle({5, 6, 10, 11}, c, Blend);
        if (k == 3) Polygon(d, {{7, 4}, {11, 8}, {7, 12}, {3, 8}}, c);
    } else if (is({"www"})) {
        d.Circle(7, 7, 6, c, Blend);
        Line(d, 1, 7, 13, 7, c);
        Line(d, 7, 1, 7, 13, c);
    } else if (is({"mail"})) {
        d.Rectangle({1, 3, 14, 12}, c, Blend);
        d.MoveTo({1, 3});
        d.LineTo({7, 8}, c, Blend);
        d.LineTo({14, 3}, c, Blend);
    } else if (is({"phone"})) {
        d.FillRoundRectangle({4, 1, 11, 14}, 2, c, Blend);
        d.FillRectangle({6, 3, 9, 10}, l.light, Blend);
    } else {
        // A name with no drawing of its own gets a plain disc, so no icon is left empty.
        d.FillCircle(7, 7, 4, c, Blend);
    }
}

// Indexes 0 to 3 put a white sign on a coloured disc; any other index gives the warning triangle,
// whose yellow is fixed while its sign uses the text colour.
void MessageBitmap(ZBitmap& b, const ZStyleLook& l, int32_t index) {
    Blank(b, 32, 32);
    ZDrawerToZBitmap d(&b);
    const ZColor white = ZColor(255, 255, 255, 255);
    switch (index) {
    case 0: // yes
        d.FillCircle(15, 15, 14, l.green, Blend);
        for (int32_t t = 0; t < 3; ++t) {
            d.MoveTo({8, 15 + t});
            d.LineTo({13, 20 + t}, white, Blend);
            d.LineTo({23, 9 + t}, white, Blend);
        }
        break;
    case 1: // no
        d.FillCircle(15, 15, 14, l.red, Blend);
        Line(d, 9, 9, 21, 21, white, 3);
        Line(d, 21, 9, 9, 21, white, 3);
        break;
    case 2: // notice
        d.FillCircle(15, 15, 14, l.blue, Blend);
        d.FillCircle(15, 8, 2, white, Blend);
        d.FillRectangle({14, 12, 17, 24}, white, Blend);
        break;
    case 3: // question
        d.FillCircle(15, 15, 14, l.blue, Blend);
        // Four joined strokes form the hook of the question mark; the block and the dot below
        // complete it.
        Line(d, 10, 11, 13, 7, white, 3);
        Line(d, 13, 7, 19, 7, white, 3);
        Line(d, 19, 7, 21, 11, white, 3);
        Line(d, 21, 11, 16, 16, white, 3);
        d.FillRectangle({14, 17, 16, 19}, white, Blend);
        d.FillCircle(15, 23, 2, white, Blend);
        break;
    default: // exclamation
        Polygon(d, {{15, 1}, {30, 29}, {1, 29}}, ZColor(0xF0, 0xC0, 0x20, 0xFF));
        d.FillRectangle({14, 10, 17, 21}, l.text, Blend);
        d.FillCircle(15, 25, 2, l.text, Blend);
        break;
    }
}

// Colours are fixed rather than taken from a look. Each case also sets the hot spot, the pixel
// that does the pointing, so moving a shape means moving its hot spot too.
void Cursor(ZBitmap& b, int32_t index, int32_t& hotX, int32_t& hotY) {
    Blank(b, 32, 32);
    ZDrawerToZBitmap d(&b);
    const ZColor black(0, 0, 0, 255), white(255, 255, 255, 255);
    hotX = hotY = 0;
    auto arrow = [&](int32_t x, int32_t y) {
        Polygon(d,
                {{x, y},
                 {x, y + 17},
                 {x + 4, y + 13},
                 {x + 7, y + 19},
                 {x + 9, y + 18},
                 {x + 6, y + 12},
                 {x + 12, y + 12}},
                black);
        // The smaller white shape goes over the black one and leaves a dark border, which keeps
        // the arrow visible on light and dark grounds.
        Polygon(d,
                {{x + 1, y + 3},
                 {x + 1, y + 14},
                 {x + 4, y + 11},
                 {x + 7, y + 17},
                 {x + 7, y + 16},
                 {x + 5, y + 11},
                 {x + 9, y + 11}},
                white);
    };
    // Halving w in whole numbers makes the bars 2 * (w / 2) + 1 pixels thick: w = 2 covers 14 to
    // 16, and w = 0 only 15.
    auto cross = [&](ZColor c, int32_t w) {
        d.FillRectangle({15 - w / 2, 4, 15 + w / 2, 27}, c, Blend);
        d.FillRectangle({4, 15 - w / 2, 27, 15 + w / 2}, c, Blend);
    };
    auto twoWay = [&](bool vertical) {
        if (vertical) {
            Polygon(d, {{15, 2}, {22, 10}, {8, 10}}, black);
            Polygon(d, {{15, 29}, {22, 21}, {8, 21}}, black);
            d.FillRectangle({14, 10, 16, 21}, black, Blend);
        } else {
            Polygon(d, {{2, 15}, {10, 8}, {10, 22}}, black);
            Polygon(d, {{29, 15}, {21, 8}, {21, 22}}, black);
            d.FillRectangle({10, 14, 21, 16}, black, Blend);
        }
    };
    switch (index) {
    case 0: // arrow
        arrow(1, 1);
        hotX = hotY = 1;
        break;
    case 1: // wait
        // The white disc over the larger black one leaves a ring two pixels wide, the rim of a
        // clock face; the two lines are its hands.
        d.FillCircle(15, 15, 12, black, Blend);
        d.FillCircle(15, 15, 10, white, Blend);
        Line(d, 15, 15, 15, 7, black, 2);
        Line(d, 15, 15, 21, 15, black, 2);
        hotX = hotY = 15;
        break;
    case 2: // cross
        cross(black, 2);
        hotX = hotY = 15;
        break;
    case 3: // ibeam
        d.FillRectangle({15, 6, 16, 25}, black, Blend);
        d.FillRectangle({11, 5, 20, 6}, black, Blend);
        d.FillRectangle({11, 25, 20, 26}, black, Blend);
        hotX = 15;
        hotY = 15;
        break;
    case 4: // link
        arrow(1, 1);
        d.FillRectangle({14, 22, 28, 24}, ZColor(0x20, 0x50, 0xC0, 0xFF), Blend);
        hotX = hotY = 1;
        break;
    case 5: // no
        d.Circle(15, 15, 11, ZColor(0xC0, 0x20, 0x20, 0xFF), Blend);
        d.Circle(15, 15, 10, ZColor(0xC0, 0x20, 0x20, 0xFF), Blend);
        Line(d, 8, 8, 22, 22, ZColor(0xC0, 0x20, 0x20, 0xFF), 3);
        hotX = hotY = 15;
        break;
    case 6: // pen
        Polygon(d, {{1, 30}, {3, 23}, {22, 4}, {27, 9}, {8, 28}}, black);
        Polygon(d, {{5, 24}, {22, 7}, {24, 9}, {7, 26}}, white);
        // The pen's point is at the lower left, so the hot spot is there and not in the middle.
        hotX = 1;
        hotY = 30;
        break;
    case 7: // eraser
        Polygon(d, {{2, 22}, {16, 8}, {26, 18}, {12, 30}}, black);
        Polygon(d, {{5, 22}, {16, 11}, {23, 18}, {12, 27}}, ZColor(0xF0, 0xA0, 0xB0, 0xFF));
        hotX = 4;
        hotY = 24;
        break;
    case 8: // selection
        // Dashes of two pixels with gaps of two, at 4-5, 8-9 and so on up to 24-25. The same
        // counter serves as x for the top and bottom sides and as y for the left and right ones.
        for (int32_t x = 4; x < 28; x += 4) {
            d.FillRectangle({x, 4, x + 1, 4}, black, Blend);
            d.FillRectangle({x, 27, x + 1, 27}, black, Blend);
            d.FillRectangle({4, x, 4, x + 1}, black, Blend);
            d.FillRectangle({27, x, 27, x + 1}, black, Blend);
        }
        cross(black, 0);
        hotX = hotY = 15;
        break;
    case 9: // move
        // The upright and the level double arrow cross in the middle and together point in four
        // directions.
        twoWay(true);
        twoWay(false);
        hotX = hotY = 15;
        break;
    case 10: // size
        Polygon(d, {{3, 3}, {13, 3}, {3, 13}}, black);
        Polygon(d, {{28, 28}, {18, 28}, {28, 18}}, black);
        Line(d, 6, 6, 25, 25, black, 2);
        hotX = hotY = 15;
        break;
    case 11: // arrowud
        twoWay(true);
        hotX = hotY = 15;
        break;
    case 12: // arrowlr
        twoWay(false);
        hotX = hotY = 15;
        break;
    // Also catches any index outside the list, so the caller always gets a drawn cursor with its
    // hot spot in the middle.
    default: // hollow
        d.Rectangle({14, 3, 17, 28}, black, Blend);
        d.Rectangle({3, 14, 28, 17}, black, Blend);
        hotX = hotY = 15;
        break;
    }
}

} // namespace ZStylePainter
