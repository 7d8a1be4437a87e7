#pragma once
// Whether every text a control draws fits the rectangle the control gives it: while installed,
// each text drawn through a control's drawer is laid out again with its font and layout flags,
// and a text whose glyphs' ink leaves its rectangle, whose layout ends before its last character,
// or whose ink stands beyond the part of the control that shows, is noted with its window,
// control and text. STML documents (menu rows, help texts) report each run they draw on a line,
// measured, with the box the document gives it, and are judged the same way. Pictures compared with goldens
// take the notes made while they were drawn (ExpectGoldenPicture), so each window a golden shows is checked
// in the look it is drawn in.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "graphics/ZGlyph.h"
#include "graphics/ZTextLayout.h"
#include "gui/ZControl.h"
#include "gui/control/ZRenderer.h"
#include "gui/stml/ZSTML.h"
#include "values/ZEnumNames.h"

namespace textfit {

inline std::string Plain(const ZString& s) {
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i) {
        const char16_t c = s.GetChar(i);
        out += c >= 32 && c < 127 ? char(c) : c == 10 ? '|' : '?';
    }
    return out;
}

struct Cut {
    std::string window, control, text, why;
    bool operator<(const Cut& o) const {
        return std::tie(window, control, text, why) < std::tie(o.window, o.control, o.text, o.why);
    }
};

inline int32_t& Seen() {
    static int32_t seen = 0;
    return seen;
}

inline std::set<Cut>& Cuts() {
    static std::set<Cut> cuts;
    return cuts;
}

// The control's name path from its window down ("window/panel/control").
inline std::string PathOf(ZControl* c) {
    std::string path;
    for (ZControl* p = c; p && p->GetParent(); p = p->GetParent())
        path = "/" + Plain(p->GetName()) + path;
    return path.empty() ? "/" : path;
}

inline std::string WindowOf(ZControl* c) {
    ZControl* w = c;
    while (w->GetParent())
        w = w->GetParent();
    std::string name = Plain(w->GetName());
    const std::string caption = Plain(w->GetCaption());
    if (!caption.empty() && caption != name) name += " \"" + caption + "\"";
    return name;
}

// Lists, trees and edits scroll their rows under their visible part, and a child taller than its
// parent is one a viewer scrolls: a row cut at the bottom there is one scrolled half into view,
// not a text cut by its control.
inline bool Scrolls(ZControl* c) {
    for (ZControl* p = c; p; p = p->GetParent()) {
        if (p->controlType == ZControlTypeListbox || p->controlType == ZControlTypeTreecontrol ||
            p->controlType == ZControlTypeEdit)
            return true;
        if (p->GetParent() && p->sizeY > p->GetParent()->sizeY) return true;
    }
    return false;
}

// The rows and columns of a glyph's mask that hold ink (coverage above a quarter), from the
// mask's first row and column; empty (right < left) for a glyph without ink.
inline ZRect InkOf(const ZGlyph& g) {
    ZRect ink{0, 0, -1, -1};
    if (!g.mask) return ink;
    const ZAlphaMask& m = *g.mask;
    bool any = false;
    for (int32_t y = 0; y < m.GetHeight(); ++y)
        for (int32_t x = 0; x < m.GetWidth(); ++x)
            if (m.GetValue(x, y) > 64) {
                if (!any) ink = {x, y, x, y};
                any = true;
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x),
                       std::max(ink.bottom, y)};
            }
    return ink;
}

// What the text's layout inks in the rectangle (the glyphs' covered pixels, as the bitmap's
// text drawing places them) and how many of its characters it reaches.
struct Inked {
    ZRect box{0, 0, -1, -1};
    int32_t reached = 0;
    // The first character whose ink lies wholly outside the rectangle (-1: none): a thin letter
    // one pixel past the edge is lost, where a broad one's edge there still reads.
    int32_t lost = -1;
};

inline Inked Lay(ZFont* font, const ZRect& rect, const ZString& text, uint8_t flags) {
    Inked out;
    ZTextSource source(text, font);
    ZTextLayout layout;
    layout.Begin(rect.left, rect.top, rect.right, rect.bottom, &source, flags);
    const int32_t length = text.GetLength();
    bool any = false;
    while (layout.currentLine < layout.lineCount) {
        int32_t x = layout.x;
        int32_t y = layout.y;
        int32_t remainder = layout.justifyRemainder;
        int32_t gaps = layout.gapCount;
        for (int32_t i = 0; i < layout.visibleCount && source.position < length; ++i, ++source.position) {
            const char16_t c = text.GetChar(source.position);
            if (c < 32 && c != 9) continue;
            const ZGlyph* g = font->GetGlyph(c);
            const int32_t gx = x + g->left;
            const int32_t gy = y + g->top + layout.lineAscent - font->GetAscent();
            int32_t move = g->advanceX + font->GetCharSpacing();
            if ((c == 32 || c == 9) && gaps > 0) {
                const int32_t share = remainder / gaps;
                move += share;
                remainder -= share;
                --gaps;
            }
            x += layout.justifyStep + move;
            y += g->advanceY;
            const ZRect ink = InkOf(*g);
            if (ink.right < ink.left) continue;
            const ZRect at{gx + ink.left, gy + ink.top, gx + ink.right, gy + ink.bottom};
            if (out.lost < 0 && (at.right < rect.left || at.left > rect.right || at.bottom < rect.top ||
                                 at.top > rect.bottom))
                out.lost = source.position;
            out.box = any ? ZRect{std::min(out.box.left, at.left), std::min(out.box.top, at.top),
                                  std::max(out.box.right, at.right), std::max(out.box.bottom, at.bottom)}
                          : at;
            any = true;
        }
        if (!layout.NextLine()) break;
    }
    out.reached = source.position;
    for (int32_t i = out.reached; i < length; ++i)
        if (text.GetChar(i) > 32) return out;
    out.reached = length;
    return out;
}

constexpr int32_t Bleed = 1;

// Notes a text whose drawing leaves the rectangle its control gives it: box is what the text
// covers there (its glyphs' ink, or an STML run's measure; empty when nothing was laid out).
inline void Judge(ZDrawer& drawer, const ZRect& rect, const ZString& text, const Inked& inked) {
    auto* styled = dynamic_cast<ZDrawerUsingStyle*>(&drawer);
    ZControl* control = styled ? styled->GetControl() : nullptr;
    if (!control) return;
    ++Seen();
    bool blank = true;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        blank = blank && text.GetChar(i) <= 32;
    if (blank) return;
    const ZRect& box = inked.box;
    // The part of the control that shows: its own rectangle within what its ancestors show.
    const ZRect own = control->GetRect();
    ZRect shows{0, 0, own.right - own.left, own.bottom - own.top};
    const ZRect& v = control->visibleRect;
    if (v.right >= v.left && v.bottom >= v.top)
        shows = {std::max(shows.left, v.left), std::max(shows.top, v.top), std::min(shows.right, v.right),
                 std::min(shows.bottom, v.bottom)};
    // A text wholly outside what shows or what the drawer clips to (a graph's label zoomed or
    // scrolled out of its plot) is not seen at all: no letter of it is cut.
    auto outside = [&](const ZRect& r) {
        return box.right < r.left || box.left > r.right || box.bottom < r.top || box.top > r.bottom;
    };
    const ZRect clip = drawer.GetClipRect();
    if (box.right >= box.left && (outside(shows) || (clip.right >= clip.left && outside(clip)))) return;
    const bool rows = Scrolls(control);
    std::string why;
    auto add = [&](const std::string& what) { why += (why.empty() ? "" : ", ") + what; };
    const int32_t width = rect.right - rect.left + 1, height = rect.bottom - rect.top + 1;
    // A glyph's antialiased edge or a descender's tip may reach one pixel past the rectangle (a
    // "J" hanging left, a "y" in a row as high as the font's ascent and descent less one): the
    // text still reads whole. Two pixels and more cut a letter.
    const ZRect room{rect.left - Bleed, rect.top - Bleed, rect.right + Bleed, rect.bottom + Bleed};
    if (inked.reached < text.GetLength())
        add(std::to_string(inked.reached) + " of " + std::to_string(text.GetLength()) +
            " characters laid out");
    if (inked.lost >= 0)
        add("its letter \"" + Plain(text.Mid(inked.lost, 1)) + "\" at " + std::to_string(inked.lost) +
            " stands wholly outside " + std::to_string(width) + " x " + std::to_string(height));
    if (box.right >= box.left) {
        if (box.left < room.left || box.right > room.right)
            add("inks " + std::to_string(box.right - box.left + 1) + " px wide from x " +
                std::to_string(box.left - rect.left) + " in " + std::to_string(width));
        if (box.top < room.top || box.bottom > room.bottom)
            add("inks " + std::to_string(box.bottom - box.top + 1) + " px high from y " +
                std::to_string(box.top - rect.top) + " in " + std::to_string(height));
        if (why.empty() && (box.left < shows.left - Bleed || box.right > shows.right + Bleed))
            add("stands beyond the control's shown width");
        if (why.empty() && !rows && (box.top < shows.top - Bleed || box.bottom > shows.bottom + Bleed))
            add("stands beyond the control's shown height");
    }
    if (!why.empty()) Cuts().insert({WindowOf(control), PathOf(control), Plain(text), why});
}

inline void Observe(ZDrawerToZBitmap& drawer, ZFont* font, const ZRect& rect, const ZString& text,
                    uint8_t flags) {
    if (font) Judge(drawer, rect, text, Lay(font, rect, text, flags));
}

// An STML paragraph's run on one line, as measured (its advances, its font's line height), in the
// box the document gives it; an empty piece is text the paragraph had no line for.
inline void ObserveRun(ZDrawer& drawer, ZFont* font, const ZRect& box, const ZRect& piece,
                       const ZString& text) {
    Inked measured;
    measured.box = piece;
    measured.reached = piece.right < piece.left ? 0 : text.GetLength();
    if (font) Judge(drawer, box, text, measured);
}

// The notes made since the last call, one line each; the notes are cleared.
inline std::vector<std::string> Take() {
    std::vector<std::string> lines;
    if (std::getenv("VANDREL_TEXT_FIT_LOG")) lines.push_back("(" + std::to_string(Seen()) + " texts drawn)");
    Seen() = 0;
    for (const Cut& c : Cuts())
        lines.push_back(c.window + " " + c.control + " \"" + c.text + "\": " + c.why);
    Cuts().clear();
    return lines;
}

// Cuts still open, by the picture's name and a part of the note: printed with the picture's
// name instead of failing it, so each stays listed until its window is mended.
struct OpenCut {
    const char* picture;
    const char* note;
};
inline constexpr std::array<OpenCut, 0> OpenCuts{};

// A failure for each note made since the last check, naming the picture; the open cuts are
// printed.
inline void ExpectFits(const std::string& picture) {
    for (const std::string& cut : Take()) {
        bool open = false;
        for (const OpenCut& o : OpenCuts)
            open = open ||
                   (picture.find(o.picture) != std::string::npos && cut.find(o.note) != std::string::npos);
        if (open)
            std::printf("%s: text cut (open): %s\n", picture.c_str(), cut.c_str());
        else
            ADD_FAILURE() << picture << ": text cut: " << cut;
    }
}

// Each test's checks judge its own drawing: what an earlier test of the same program drew after
// its last check is dropped when the next test starts, instead of being reported against the
// next test's first picture.
class ForgetEarlierTests : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { Take(); }
};

// Installed for the whole program once a test includes this.
inline const bool installed =
    (ZDrawerToZBitmap::textObserver = &Observe, ZSTMLParagraph::textObserver = &ObserveRun,
     testing::UnitTest::GetInstance()->listeners().Append(new ForgetEarlierTests), true);

} // namespace textfit
