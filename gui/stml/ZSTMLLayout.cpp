// Measuring, line breaking and painting of STML documents through a drawer.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZFont.h"
#include "graphics/ZGlyph.h"
#include "gui/stml/ZSTML.h"

namespace {

// Stands for no width limit. GetMinimalWidth passes it for single-line paragraphs, whose lines are
// built without looking at the width.
constexpr int32_t Unlimited = 2147483645;
constexpr ZColorOp Blend = ZColorOp::Alphablend;

// Flips the three colour channels and keeps alpha, so a translucent colour stays just as
// translucent.
ZColor Complement(ZColor c) {
    return ZColor(uint8_t(255 - c.r), uint8_t(255 - c.g), uint8_t(255 - c.b), c.a);
}

// Turns light into dark while hue and saturation stay: a value of 200 becomes 55. Alpha is copied
// back afterwards, so the result does not depend on what SetHSV does with it.
ZColor InvertValue(ZColor c) {
    uint8_t hue, saturation, value;
    c.GetHSV(hue, saturation, value);
    ZColor out = c;
    out.SetHSV(hue, saturation, uint8_t(255 - value));
    out.a = c.a;
    return out;
}

// Scales alpha by scale/256 after adding one, so that full alpha gives exactly the scale: (255 +
// 1) * 128 >> 8 is 128. A scale of 255 leaves any alpha unchanged: 201 * 255 >> 8 is 200 for an
// alpha of 200.
ZColor WithAlpha(ZColor c, int32_t scale) {
    c.a = uint8_t(((c.a + 1) * scale) >> 8);
    return c;
}

// Sums and differences of lengths are taken in 64 bits and kept to the int range, so a document
// measured at the widest width (2147483647) or drawn far outside its box never wraps around.
int32_t Clamp32(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The second operand is 64 bits wide so that callers can pass terms such as 1 - int64_t(left),
// which may not fit in 32 bits. The sum is cut to the int range rather than wrapped.
int32_t Plus(int32_t a, int64_t b) {
    return Clamp32(int64_t(a) + b);
}

// The sum is taken in 64 bits, and the halving truncates toward zero: 3 and 6 give 4, -3 and 0
// give -1.
int32_t Middle(int32_t a, int32_t b) {
    return int32_t((int64_t(a) + b) / 2);
}

// A negative index means the font the whole drawing or measuring call was started with. Callers
// here check the result for null before using it.
ZFont* FontOf(ZSTMLContext& context, int32_t index) {
    return context.drawer->GetFont(index < 0 ? context.font : index);
}

int32_t LineHeightOf(ZFont* font) {
    return font ? font->GetLineHeight() : 0;
}

// The style's value of a size: ScaleX/ScaleY of pixels or the metric.
int32_t SizeValue(ZSTMLContext& context, const ZSTMLSize& size, bool horizontal) {
    // A Percent size would be scaled here as if it were pixels, because only Metric is told apart.
    // Callers must rule out Percent first, as those here do.
    if (size.kind == ZSTMLSize::Metric) return context.drawer->GetMetric(size.metric);
    return horizontal ? context.drawer->ScaleX(size.number) : context.drawer->ScaleY(size.number);
}

// Zero pixels means that no size was set. A metric counts as fixed even if its value turns out to
// be 0.
bool IsFixed(const ZSTMLSize& size) {
    return size.kind == ZSTMLSize::Metric || (size.kind == ZSTMLSize::Pixels && size.number != 0);
}

// One character of a paragraph for line breaking.
struct Char {
    // An object carries a space here, so code that looks for blanks or control characters must
    // test the object flag as well.
    char16_t code;
    // Index into the paragraph's runs, kept so that Draw can find the font, colour and object
    // again after the runs were joined into one sequence.
    int32_t run;
    // Advance including the font's character spacing. It is 0 for control characters other than
    // tab and for text without a font.
    int32_t width;
    int32_t height; // the font's line height, or the object's natural height
    int32_t ascent; // text only
    bool object;
};

// The result of breaking one line. Its counts are relative to the index the line starts at, so a
// caller has to keep that index itself and move it on by consumed.
struct Line {
    int32_t width = 0;
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t textHeight = 0;
    // Characters the line uses up, including a blank or line feed at its end that is not painted.
    // The next line starts after them.
    int32_t consumed = 0;
    // Characters from the line's start that are painted or passed over in painting. At most
    // consumed.
    int32_t drawn = 0;
    // Spaces and tabs among the drawn characters. Justified text shares its leftover pixels among
    // them.
    int32_t blanks = 0;
    bool byBreak = false; // ended at a line feed
};

// Flattens a paragraph's runs into one array of measured characters, so that a line or a word can
// cross from one run into the next. Layout, measuring and Draw each build their own breaker, and
// they get the same lines as long as they ask for the same width.
class LineBreaker {
public:
    LineBreaker(ZSTMLContext& context, ZSTMLParagraph& paragraph) : paragraph_(paragraph) {
        for (size_t r = 0; r < paragraph.runs.size(); ++r) {
            ZSTMLParagraph::Run& run = paragraph.runs[r];
            // This also skips an object whose run has no text: the text must hold something for
            // the object to be placed. However long that text is, the object becomes a single
            // character.
            if (run.text.IsEmpty()) continue;
            if (run.object) {
                int32_t w = 0, h = 0;
                run.object->GetNaturalSize(w, h, context);
                chars_.push_back({u' ', int32_t(r), w, h, 0, true});
                continue;
            }
            ZFont* font = FontOf(context, run.font);
            int32_t spacing = font ? font->GetCharSpacing() : 0;
            int32_t lineHeight = LineHeightOf(font);
            int32_t ascent = font ? font->GetAscent() : 0;
            for (int32_t i = 0; i < run.text.GetLength(); ++i) {
                char16_t c = run.text.GetChar(i);
                int32_t w = 0;
                // Glyphs are asked for printable characters and tabs. Line feeds and other control
                // characters keep width 0 but still bring their font's height into the line.
                if (font && (c >= 32 || c == 9)) w = font->GetGlyph(c)->advanceX + spacing;
                chars_.push_back({c, int32_t(r), w, lineHeight, ascent, false});
            }
        }
    }

    int32_t GetCount() const { return int32_t(chars_.size()); }
    const Char& GetChar(int32_t i) const { return chars_[size_t(i)]; }

    Line Build(int32_t start, int32_t width, bool singleLine) const {
        return singleLine ? BuildSingle(start) : BuildWrapped(start, width);
    }

    // Lines from the start until the text ends or a line takes nothing.
    std::vector<Line> BuildAll(int32_t width, bool singleLine) const {
        std::vector<Line> lines;
        int32_t at = 0;
        while (at < GetCount()) {
            Line line = Build(at, width, singleLine);
            // If the first character is already wider than the line and no break came before it,
            // nothing is consumed. Without this stop the loop would stay at the same index
            // forever.
            if (line.consumed == 0) break;
            lines.push_back(line);
            at += line.consumed;
            // A single-line paragraph ends at its first line feed or at the end of its text.
            // Whatever follows the line feed gets no line.
            if (singleLine) break;
        }
        return lines;
    }

    // The widest run of characters above 32 (objects by their width).
    int32_t WidestWord() const {
        int32_t widest = 0, word = 0;
        for (const Char& c : chars_) {
            // An object is not a blank despite its code: it sticks to the letters beside it, and
            // its width adds to theirs. This matches BuildWrapped, which does not break at
            // objects.
            if (!c.object && c.code <= 32) {
                word = 0;
                continue;
            }
            word = Plus(word, c.width);
            widest = std::max(widest, word);
        }
        return widest;
    }

private:
    // Fills a line greedily and keeps a copy of its state at the latest place where it may break.
    // With characters 10 wide, "ab cd" and a width of 40, the d would reach 50, so the copy from
    // the blank is returned: width 20, 3 consumed, 2 drawn, no blanks. The next line starts at c.
    Line BuildWrapped(int32_t start, int32_t width) const {
        Line line;
        Line remembered;
        bool haveBreak = false;
        bool rememberedBlank = false;
        bool hasText = false;
        int32_t n = GetCount();
        int32_t i = start;
        bool ended = false;
        for (; i < n; ++i) {
            const Char& c = chars_[size_t(i)];
            if (c.object) {
                // The sum is compared in 64 bits, so a width near the int limit cannot overflow.
                // Once the test passes, the addition below is known to fit.
                if (int64_t(line.width) + c.width > width) {
                    ended = true;
                    break;
                }
                line.width += c.width;
                line.height = std::max(line.height, c.height);
                continue;
            }
            hasText = true;
            line.height = std::max(line.height, c.height);
            line.textHeight = std::max(line.textHeight, c.height);
            line.ascent = std::max(line.ascent, c.ascent);
            if (c.code <= 32) {
                bool blank = c.code == 32 || c.code == 9;
                // The copy is taken before the blank's own width is added, so a line broken here
                // is measured without the blank at its end. It also leaves out the heights of
                // characters after the break.
                remembered = line;
                remembered.consumed = i - start + 1;
                remembered.blanks = line.blanks + (blank ? 1 : 0);
                rememberedBlank = blank;
                haveBreak = true;
                // A line feed ends the line before the width is tested, so it fits on a line that
                // is already full. It is consumed but not drawn, and byBreak keeps Draw from
                // justifying the line.
                if (c.code == 10) {
                    line = remembered;
                    line.byBreak = true;
                    line.drawn = line.consumed - 1;
                    ++i;
                    ended = true;
                    return Finish(line, hasText);
                }
                // Other control characters take no room, yet the line may still break after them
                // because the copy above was already taken.
                if (!blank) continue; // no width
                ++line.blanks;
            }
            // A blank can fail this test too. The latest copy then belongs to that same blank, so
            // it is consumed at the end of the line, and a word that just fills the width stays
            // where it is.
            if (int64_t(line.width) + c.width > width) {
                ended = true;
                break;
            }
            line.width += c.width;
        }
        if (ended && i < n && haveBreak) {
            Line out = remembered;
            out.drawn = out.consumed - 1;
            // The copy counted the blank it was taken at. As the last consumed character it is not
            // drawn, so it must not get a share of the justification pixels.
            if (rememberedBlank) --out.blanks;
            return Finish(out, hasText);
        }
        // Reached when the rest of the text fits, or when no break was found and the word has to
        // be cut before the character that does not fit. In the second case the count can be 0,
        // which BuildAll takes as its signal to stop.
        line.consumed = line.drawn = i - start;
        return Finish(line, hasText);
    }

    // Takes everything up to the first line feed, however wide it gets. As no width limits the
    // sum, it is built with Plus and stays at the int limit instead of wrapping.
    Line BuildSingle(int32_t start) const {
        Line line;
        bool hasText = false;
        int32_t n = GetCount();
        int32_t i = start;
        for (; i < n; ++i) {
            const Char& c = chars_[size_t(i)];
            line.height = std::max(line.height, c.height);
            if (c.object) {
                line.width = Plus(line.width, c.width);
                continue;
            }
            hasText = true;
            line.textHeight = std::max(line.textHeight, c.height);
            line.ascent = std::max(line.ascent, c.ascent);
            if (c.code == 10) {
                line.consumed = i - start + 1;
                line.drawn = i - start;
                line.byBreak = true;
                return Finish(line, hasText);
            }
            if (c.code == 32 || c.code == 9) ++line.blanks;
            line.width = Plus(line.width, c.width);
        }
        line.consumed = line.drawn = i - start;
        // A trailing blank is not drawn.
        if (line.drawn > 0 && chars_[size_t(start + line.drawn - 1)].code == 32 &&
            !chars_[size_t(start + line.drawn - 1)].object) {
            // One space comes off, and this happens at the end of the text, since a line that met
            // a line feed has already returned. consumed keeps counting the space, so the line
            // still covers all of its characters.
            --line.drawn;
            --line.blanks;
            // drawn was lowered above, so it is now the index of the dropped space itself.
            line.width -= chars_[size_t(start + line.drawn)].width;
        }
        return Finish(line, hasText);
    }

    static Line Finish(Line line, bool hasText) {
        // Without text there is no baseline to take from a font, so it is put on the last pixel
        // row of the line.
        if (!hasText) line.ascent = line.height - 1;
        return line;
    }

    ZSTMLParagraph& paragraph_;
    std::vector<Char> chars_;
};

// Gives paragraphs without any measurable line the height of one line in their first run's font,
// or 0 if they have no runs.
int32_t FirstRunLineHeight(ZSTMLContext& context, const ZSTMLParagraph& paragraph) {
    if (paragraph.runs.empty()) return 0;
    return LineHeightOf(FontOf(context, paragraph.runs[0].font));
}

// The colour a run's text is drawn in.
ZColor RunColor(ZSTMLContext& context, const ZSTMLParagraph::Run& run) {
    // A negative colour index means the colour handed in for the whole document. The run's alpha
    // then scales that colour's alpha in the same way as WithAlpha.
    ZColor color = run.color < 0 ? context.color : context.drawer->GetColor(run.color);
    color.a = uint8_t((run.alpha * (color.a + 1)) >> 8);
    return color;
}

} // namespace

// Paints a soft band: the colour runs to a slightly lighter or darker shade at the middle row and
// back again. Dark colours get lighter and bright ones darker, so the shade stays within a byte.
// For (100, 50, 0) the largest channel goes from 100 to 116 and the shade is (116, 58, 0).
void ZSTMLFillShaded(ZDrawer& drawer, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     ZColor color) {
    int32_t m = std::max({int32_t(color.r), int32_t(color.g), int32_t(color.b)});
    int32_t shaded = m < 128 ? m + 16 : m - 16;
    ZColor second = color;
    // Black has no proportions to keep, and the division below would be by zero, so it gets an
    // even grey of 16.
    if (m == 0) {
        second.r = second.g = second.b = uint8_t(shaded);
    } else {
        // Each channel is scaled by the same ratio, which keeps the hue. No channel is larger than
        // m, so no result is larger than shaded.
        second.r = uint8_t(color.r * shaded / m);
        second.g = uint8_t(color.g * shaded / m);
        second.b = uint8_t(color.b * shaded / m);
    }
    // Edges are inclusive, so the middle row belongs to the upper half and the lower half starts
    // one row further down. For rows 0 to 9 the halves are 0 to 4 and 5 to 9.
    int32_t split = Middle(top, bottom);
    drawer.FillRectangleGradient({left, top, right, split}, color, second, 2, Blend);
    drawer.FillRectangleGradient({left, split + 1, right, bottom}, second, color, 2, Blend);
}

// Paints border and background, and returns whether the content on top is to be drawn inverted. An
// inverting item is filled with the text colour and flips the state for its content. A tint made
// with fillalpha, or no background at all, hands on the state it was given. An item's own fill
// colour returns false.
bool ZSTMLItem::DrawBackground(ZSTMLContext& context, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, bool inverted, int32_t border, uint8_t borderAlpha) {
    ZColor text = context.drawer->GetColor(0);
    if (inverted) text = Complement(text);
    ZColor background;
    bool contentInverted = inverted;
    if (invert) {
        // With invert set, the fill covers the whole box and the border is not drawn, because
        // border handling sits in the other branch.
        background = WithAlpha(text, 255);
        contentInverted = !inverted;
    } else {
        if (border > 0) {
            ZColor line = WithAlpha(text, borderAlpha);
            // Ring k is the box's outline moved in by k. Only the rings that meet the clip are
            // drawn: from the first whose inside no longer holds the clip whole to the last that
            // still reaches it. Rings past the middle of the box are empty: they are not drawn.
            const ZRect clip = context.drawer->GetClipRect();
            // With a box of 0 to 99 and a clip of 5 to 94 on both axes, this gives 5: rings 0 to 4
            // lie wholly outside the clip. With a border of 10, last is 9, so rings 5 to 9 are
            // drawn.
            const int64_t first =
                std::max<int64_t>(0, std::min({int64_t(clip.left) - left, int64_t(right) - clip.right,
                                               int64_t(clip.top) - top, int64_t(bottom) - clip.bottom}));
            const int64_t last =
                std::min({int64_t(border) - 1, int64_t(clip.right) - left, int64_t(right) - clip.left,
                          int64_t(clip.bottom) - top, int64_t(bottom) - clip.top});
            for (int64_t k = first; k <= last; ++k) {
                ZRect ring{Plus(left, k), Plus(top, k), Plus(right, -k), Plus(bottom, -k)};
                // Each further ring is smaller than the one before, so the first empty ring ends
                // the loop.
                if (ring.right < ring.left || ring.bottom < ring.top) break;
                context.drawer->Rectangle(ring, line, Blend);
            }
            // The box shrinks by the full border even when the clip left rings out, so the
            // background does not shift with the clip.
            left = Plus(left, border);
            top = Plus(top, border);
            right = Plus(right, -border);
            bottom = Plus(bottom, -border);
        }
        if (fillalpha > 0) {
            background = WithAlpha(text, fillalpha);
        } else if (fill.a > 0) {
            // In an inverted surrounding the fill's brightness is flipped here, and the content on
            // it is then drawn as not inverted.
            background = inverted ? InvertValue(fill) : fill;
            contentInverted = false;
        } else {
            return contentInverted;
        }
    }
    ZSTMLFillShaded(*context.drawer, left, top, right, bottom, background);
    return contentInverted;
}

// Containers.

int32_t ZSTMLContainer::Layout(ZSTMLContext& context, int32_t width, int32_t availableHeight) {
    // Stacks the items: each is laid out with the height the earlier ones left over, which can be
    // negative. The container's own height is capped at the available height, but the items keep
    // theirs. With 100 available and items of 60 and 70, the second is offered 40 and the
    // container reports 100.
    int32_t sum = 0;
    for (auto& item : items)
        sum = Plus(sum, item->Layout(context, width, Plus(availableHeight, -int64_t(sum))));
    height = std::min(sum, availableHeight);
    return height;
}

// Measures without storing an item height, and without the cap that Layout applies, so the result
// is the full height the content asks for.
int32_t ZSTMLContainer::GetHeightForWidth(ZSTMLContext& context, int32_t width, int32_t& widestUsed) {
    int32_t sum = 0;
    widestUsed = 0;
    for (auto& item : items) {
        int32_t widest = 0;
        sum = Plus(sum, item->GetHeightForWidth(context, width, widest));
        widestUsed = std::max(widestUsed, widest);
    }
    return sum;
}

int32_t ZSTMLContainer::GetMinimalWidth(ZSTMLContext& context) {
    int32_t widest = 0;
    for (auto& item : items)
        widest = std::max(widest, item->GetMinimalWidth(context));
    return widest;
}

int32_t ZSTMLContainer::GetMinimalHeight(ZSTMLContext& context) {
    int32_t sum = 0;
    for (auto& item : items)
        sum = Plus(sum, item->GetMinimalHeight(context));
    return sum;
}

// Layout must have run before, because the children are placed by the heights it stored in them.
void ZSTMLContainer::Draw(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          bool inverted) {
    bool contentInverted = DrawBackground(context, left, top, right, bottom, inverted, 0, 255);
    DrawChildren(context, left, top, right, contentInverted);
}

void ZSTMLContainer::DrawChildren(ZSTMLContext& context, int32_t left, int32_t top, int32_t right,
                                  bool inverted) {
    int32_t y = top;
    for (auto& item : items) {
        // The bottom edge is inclusive, hence the -1. Items are placed one below another without
        // regard to the container's own bottom, so content taller than its box runs on past it.
        item->Draw(context, left, y, right, Plus(y, int64_t(item->height) - 1), inverted);
        y = Plus(y, item->height);
    }
}

namespace {

ZSTMLContext MakeContext(ZSTMLContainer& container, ZDrawer& drawer, int32_t font, ZColor color) {
    ZSTMLContext context;
    // The cast gives null when the container is not a whole document. Images that are looked up in
    // the document then resolve to no bitmap.
    context.document = dynamic_cast<ZSTML*>(&container);
    context.drawer = &drawer;
    context.font = font < 0 ? 0 : font;
    context.color = color;
    return context;
}

} // namespace

void ZSTMLContainer::DrawInRect(ZDrawer& drawer, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                bool inverted, int32_t font, ZColor color) {
    // A fully transparent colour means that the caller chose none, so the drawer's colour 0 is
    // used.
    if (color.a == 0) color = drawer.GetColor(0);
    ZSTMLContext context = MakeContext(*this, drawer, font, color);
    context.area = ZRect{left, top, right, bottom};
    // Edges are inclusive, so 10 to 19 is a width of 10. This call has to come before Draw, which
    // reads the heights it stores.
    Layout(context, Plus(right, 1 - int64_t(left)), Plus(bottom, 1 - int64_t(top)));
    Draw(context, left, top, right, bottom, inverted);
}

int32_t ZSTMLContainer::MeasureHeight(ZDrawer& drawer, int32_t width, int32_t* widest, int32_t font) {
    ZSTMLContext context = MakeContext(*this, drawer, font, ZColor());
    int32_t widestUsed = 0;
    int32_t result = GetHeightForWidth(context, width, widestUsed);
    if (widest) *widest = widestUsed;
    return result;
}

int32_t ZSTMLContainer::MeasureMinimalWidth(ZDrawer& drawer, int32_t font) {
    ZSTMLContext context = MakeContext(*this, drawer, font, ZColor());
    return GetMinimalWidth(context);
}

int32_t ZSTMLContainer::MeasureMinimalHeight(ZDrawer& drawer, int32_t font) {
    ZSTMLContext context = MakeContext(*this, drawer, font, ZColor());
    return GetMinimalHeight(context);
}

// Finds by bisection a narrow width at which the content is no taller than the given height. The
// search relies on a wider layout not being taller than a narrower one.
int32_t ZSTMLContainer::GetNarrowestWidth(ZDrawer& drawer, int32_t height, int32_t font) {
    ZSTMLContext context = MakeContext(*this, drawer, font, ZColor());
    int32_t low = GetMinimalWidth(context);
    int32_t high = 0;
    // The upper end of the search is the widest line the content uses when nothing forces it to
    // wrap. More width than that would change nothing.
    GetHeightForWidth(context, 2147483647, high);
    while (high - low > 1) {
        // low moves up to widths that were too tall and high moves down to widths that fit. Taking
        // half the difference avoids the overflow that low + high could cause.
        int32_t mid = low + (high - low) / 2;
        int32_t widest = 0;
        if (GetHeightForWidth(context, mid, widest) > height)
            low = mid;
        else
            high = mid;
    }
    return high;
}

// Paragraphs.

int32_t ZSTMLParagraph::Layout(ZSTMLContext& context, int32_t width, int32_t availableHeight) {
    LineBreaker breaker(context, *this);
    int32_t total = 0;
    for (const Line& line : breaker.BuildAll(width, (flags & SingleLine) != 0))
        total = Plus(total, line.height);
    // An empty paragraph still takes up one line, so it shows as a gap between its neighbours.
    height = total != 0 ? total : FirstRunLineHeight(context, *this);
    return height;
}

int32_t ZSTMLParagraph::GetHeightForWidth(ZSTMLContext& context, int32_t width, int32_t& widestUsed) {
    LineBreaker breaker(context, *this);
    int32_t total = 0;
    widestUsed = 0;
    for (const Line& line : breaker.BuildAll(width, (flags & SingleLine) != 0)) {
        total = Plus(total, line.height);
        // Line widths leave out the blank at a break, so this can be less than the width offered.
        // Autosize cells and GetNarrowestWidth build on this value.
        widestUsed = std::max(widestUsed, line.width);
    }
    return total != 0 ? total : FirstRunLineHeight(context, *this);
}

int32_t ZSTMLParagraph::GetMinimalWidth(ZSTMLContext& context) {
    LineBreaker breaker(context, *this);
    // A single-line paragraph cannot wrap, so its least width is that of its whole first line. A
    // wrapping one can shrink to its widest word.
    if (flags & SingleLine) {
        std::vector<Line> lines = breaker.BuildAll(Unlimited, true);
        return lines.empty() ? 0 : lines[0].width;
    }
    return breaker.WidestWord();
}

int32_t ZSTMLParagraph::GetMinimalHeight(ZSTMLContext& context) {
    // The least height is one line in the tallest font of the runs. Objects are not asked for
    // their size.
    int32_t tallest = 0;
    for (const Run& run : runs)
        tallest = std::max(tallest, LineHeightOf(FontOf(context, run.font)));
    return tallest != 0 ? tallest : FirstRunLineHeight(context, *this);
}

namespace {

// Reports each run's piece of the line, placed as Draw places its characters.
void ObserveLine(ZSTMLContext& context, ZSTMLParagraph& paragraph, const LineBreaker& breaker, int32_t at,
                 const Line& line, const ZRect& box, int32_t x, int32_t y, int32_t perChar,
                 int32_t remaining) {
    // A piece of text ends where the run changes or an object stands, so text on both sides of an
    // object is reported separately. Blanks and leftover pixels are counted down on copies,
    // because Draw shares out the same pixels again afterwards.
    int32_t blanksLeft = line.blanks;
    int32_t k = 0;
    while (k < line.drawn) {
        const Char& first = breaker.GetChar(at + k);
        if (first.object) {
            x += first.width + perChar;
            ++k;
            continue;
        }
        const ZSTMLParagraph::Run& run = paragraph.runs[size_t(first.run)];
        ZFont* font = FontOf(context, run.font);
        ZString text;
        const int32_t start = x;
        for (; k < line.drawn; ++k) {
            const Char& c = breaker.GetChar(at + k);
            if (c.object || c.run != first.run) break;
            if (c.code >= 32 || c.code == 9) text += ZString::FromChar(c.code);
            x += c.width + perChar;
            if ((c.code == 32 || c.code == 9) && blanksLeft > 0) {
                // Dividing by the blanks still to come leaves no rounding remainder: 7 pixels over
                // 3 blanks go out as 2, 2 and 3.
                const int32_t share = remaining / blanksLeft;
                x += share;
                remaining -= share;
                --blanksLeft;
            }
        }
        if (!font || text.IsEmpty()) continue;
        const int32_t top = y + line.ascent - font->GetAscent();
        // The right edge is inclusive and leaves out the spacing added after the last character. A
        // single character 8 wide at 10 with perChar 2 moves x to 20, and the edge is 20 - 2 - 1 =
        // 17.
        paragraph.textObserver(*context.drawer, font, box,
                               ZRect{start, top, x - perChar - 1, top + font->GetLineHeight() - 1}, text);
    }
}

} // namespace

// Breaks the lines anew for the width of the box instead of keeping them from Layout. The box
// therefore has to be as wide as the one laid out, or the line count may no longer match the
// stored height.
void ZSTMLParagraph::Draw(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          bool inverted) {
    int32_t width = Plus(right, 1 - int64_t(left));
    LineBreaker breaker(context, *this);
    bool singleLine = (flags & SingleLine) != 0;
    std::vector<Line> lines = breaker.BuildAll(width, singleLine);
    ZColor ciFill = context.drawer->GetColor(0);
    if (inverted) ciFill = Complement(ciFill);
    bool contentInverted = DrawBackground(context, left, top, right, bottom, inverted, 0, 255);

    int32_t alignment = flags & AlignmentMask;
    int32_t y = top;
    int32_t at = 0;
    // The part of the paragraph inside the whole drawing area. It is handed to the observer and
    // does not clip the painting.
    const ZRect box{std::max(left, context.area.left), std::max(top, context.area.top),
                    std::min(right, context.area.right), std::min(bottom, context.area.bottom)};
    size_t l = 0;
    // A line is drawn if its top row is inside the box, even if its lower part sticks out. The
    // first line starting below the bottom ends the loop, and l and at then mark where the undrawn
    // text begins.
    for (; l < lines.size() && y <= bottom; ++l) {
        const Line& line = lines[l];
        // The last line is left unjustified. The second test covers line breaking that stopped
        // before the end of the text.
        bool last = at + line.consumed >= breaker.GetCount() || l + 1 == lines.size();
        int32_t x = left;
        int32_t perChar = 0, remaining = 0;
        // Alignment 1 centres, 2 sets to the right, 3 justifies, and 0 leaves the line at the
        // left. Centring rounds up: a line of 95 in a width of 100 starts 3 pixels in.
        if (alignment == 1)
            x += (width - line.width + 1) >> 1;
        else if (alignment == 2)
            x += width - line.width;
        else if (alignment == 3 && !last && !line.byBreak) {
            int32_t extra = width - line.width;
            int32_t n = line.consumed;
            if (n >= 2) {
                // The extra width is first spread evenly over the characters, and what does not
                // divide goes to the blanks. With 25 extra pixels and 11 characters consumed, each
                // character gets 2 and 5 remain for the blanks.
                perChar = extra / (n - 1);
                remaining = extra - (n - 1) * perChar;
            } else {
                remaining = extra;
            }
        }
        int32_t blanksLeft = line.blanks;
        if (textObserver) ObserveLine(context, *this, breaker, at, line, box, x, y, perChar, remaining);
        for (int32_t k = 0; k < line.drawn; ++k) {
            const Char& c = breaker.GetChar(at + k);
            // Control characters are skipped without moving x. The object flag is tested first
            // because an object's code is not its own.
            if (!c.object && c.code < 32 && c.code != 9) continue;
            const Run& run = runs[size_t(c.run)];
            if (run.ci)
                context.drawer->FillRectangle({x, y, x + c.width - 1, y + line.height - 1}, ciFill, Blend);
            if (c.object) {
                // An object gets the full height of the line and its natural width. Its vertical
                // alignment then decides where it sits within the line.
                run.object->Draw(context, x, y, x + c.width - 1, y + line.height - 1, contentInverted);
            } else {
                ZFont* font = FontOf(context, run.font);
                ZGlyph* glyph = font ? font->GetGlyph(c.code) : nullptr;
                // A glyph without a mask paints nothing, but the advance below still applies, so
                // the text after it keeps its place.
                if (glyph && glyph->mask) {
                    ZColor color = RunColor(context, run);
                    // The run's own inversion and that of the surroundings cancel out: the colour
                    // is flipped when exactly one of them is set.
                    if ((run.ci != 0) != contentInverted) color = InvertValue(color);
                    int32_t gx = x + glyph->left;
                    // Puts all fonts of a line on one baseline. With a line ascent of 20 and a
                    // font ascent of 12, the glyph starts 8 rows lower than one in the tallest
                    // font.
                    int32_t gy = y + line.ascent - font->GetAscent() + glyph->top;
                    context.drawer->DrawAlphaMask(
                        {gx, gy, gx + glyph->mask->GetWidth() - 1, gy + glyph->mask->GetHeight() - 1},
                        *glyph->mask, 0, 0, color, Blend);
                }
            }
            x += c.width + perChar;
            if (!c.object && (c.code == 32 || c.code == 9) && blanksLeft > 0) {
                int32_t share = remaining / blanksLeft;
                x += share;
                remaining -= share;
                --blanksLeft;
            }
        }
        y = Plus(y, line.height);
        at += line.consumed;
    }
    // Lines the box has no room for are not drawn at all.
    if (textObserver && l < lines.size()) {
        // The text not drawn goes to the observer in one piece, with objects left out and control
        // characters kept. The rectangle's right edge lies before its left, which marks the text
        // as having no place on screen.
        ZString rest;
        for (int32_t i = at; i < breaker.GetCount(); ++i)
            if (!breaker.GetChar(i).object) rest += ZString::FromChar(breaker.GetChar(i).code);
        textObserver(*context.drawer, FontOf(context, runs.empty() ? -1 : runs[0].font), box,
                     ZRect{0, 0, -1, -1}, rest);
    }
}

// Objects.

int32_t ZSTMLObject::Layout(ZSTMLContext& context, int32_t width, int32_t availableHeight) {
    int32_t w = 0, h = 0;
    GetNaturalSize(w, h, context);
    // A fixed height can raise the object above its natural size but not press it below: for a
    // natural height of 20, a fixed 50 gives 50 and a fixed 10 gives 20.
    if (IsFixed(height)) h = std::max(h, SizeValue(context, height, false));
    // The object's own height member is the size asked for and hides the item's member of the same
    // name. The qualified name writes the laid-out height, which containers read.
    ZSTMLItem::height = h;
    return h;
}

// An object does not wrap, so the width offered has no influence on the result.
int32_t ZSTMLObject::GetHeightForWidth(ZSTMLContext& context, int32_t width, int32_t& widestUsed) {
    int32_t w = 0, h = 0;
    GetNaturalSize(w, h, context);
    widestUsed = w;
    return h;
}

int32_t ZSTMLObject::GetMinimalWidth(ZSTMLContext& context) {
    int32_t w = 0, h = 0;
    GetNaturalSize(w, h, context);
    return w;
}

int32_t ZSTMLObject::GetMinimalHeight(ZSTMLContext& context) {
    int32_t w = 0, h = 0;
    GetNaturalSize(w, h, context);
    return h;
}

namespace {

// The object's extent along one axis of the box.
int32_t ObjectExtent(ZSTMLContext& context, const ZSTMLSize& size, int32_t box, int32_t natural,
                     bool horizontal) {
    // A percentage is taken of the box, with the natural size as its lower bound: 50 percent of
    // 200 is 100, but an object naturally 120 wide stays at 120. Above 100 percent the result
    // exceeds the box, and Draw cuts it back.
    if (size.kind == ZSTMLSize::Percent && size.number != 0)
        return std::max(natural, Clamp32(int64_t(box) * size.number / 100));
    if (size.number == 0 && size.kind != ZSTMLSize::Metric) return natural;
    // A fixed size is limited to the box, but the natural size still wins, even when it is larger
    // than the box.
    int32_t value = std::min(box, SizeValue(context, size, horizontal));
    return value < natural ? natural : value;
}

} // namespace

void ZSTMLObject::Draw(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       bool inverted) {
    int32_t nw = 0, nh = 0;
    GetNaturalSize(nw, nh, context);
    int32_t boxW = Plus(right, 1 - int64_t(left)), boxH = Plus(bottom, 1 - int64_t(top));
    int32_t w = ObjectExtent(context, width, boxW, nw, true);
    int32_t h = ObjectExtent(context, height, boxH, nh, false);
    int32_t x = left, y = top;
    // Alignment matters when there is room to spare. An object as wide as the box or wider starts
    // at the left edge.
    if (w < boxW)
        x = align == 2   ? Plus(right, 1 - int64_t(w))
            : align == 1 ? Clamp32((int64_t(left) + right - w) / 2)
                         : left;
    if (h < boxH)
        y = valign == 2   ? Plus(bottom, 1 - int64_t(h))
            : valign == 1 ? Clamp32((int64_t(top) + bottom - h) / 2)
                          : top;
    // The painted rectangle is cut to the box, so an object too large for it is handed a smaller
    // rectangle, which makes an image shrink.
    Paint(context, std::max(left, x), std::max(top, y), std::min(Plus(x, int64_t(w) - 1), right),
          std::min(Plus(y, int64_t(h) - 1), bottom), inverted);
}

void ZSTMLLine::GetNaturalSize(int32_t& w, int32_t& h, ZSTMLContext& context) {
    // Leaves one pixel between the two side margins, so the line still shows when it gets no more
    // than its natural width.
    w = 2 * hspace + 1;
    h = size + 2 * vspace;
}

void ZSTMLLine::Paint(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      bool inverted) {
    ZColor c = color < 0 ? context.color : context.drawer->GetColor(color);
    c.a = uint8_t(((c.a + 1) * alpha) >> 8);
    if (c.a == 0) return;
    if (inverted) c = Complement(c);
    int32_t y = Clamp32((int64_t(top) + bottom - size) / 2);
    context.drawer->FillRectangle(
        {Plus(left, hspace), y, Plus(right, -int64_t(hspace)), Plus(y, int64_t(size) - 1)}, c, Blend);
}

void ZSTMLRectangle::Paint(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           bool inverted) {
    if (bordercolor.a) {
        context.drawer->Rectangle({left, top, right, bottom}, bordercolor, Blend);
        // The fill starts inside the border, so a translucent fill does not tint the border
        // pixels.
        ++left;
        ++top;
        --right;
        --bottom;
    }
    if (color.a) context.drawer->FillRectangle({left, top, right, bottom}, color, Blend);
}

// Draws a bar from the column of middle to the column of value, and a mark three pixels wide at
// middle. For a scale of 0 to 100 with middle 50 and value 80, in a box from 10 to 110, the bar
// runs from 60 to 90.
void ZSTMLIndicator::Paint(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           bool inverted) {
    int32_t d = Plus(right, -int64_t(left));
    double range = max - min;
    // Where min = max there is no fraction to show: both stand at the left. A mark outside
    // min..max (or no number) stays at the nearer end, inside the box.
    auto at = [&](double v) {
        double f = range != 0.0 ? (v - min) / range : 0.0;
        // The order of the tests matters: a value that is not a number fails both comparisons and
        // falls through to 0.0, so the conversion to int below gets a valid number.
        f = f > 1.0 ? 1.0 : f >= 0.0 ? f : 0.0;
        return left + int32_t(d * f);
    };
    int32_t g = at(middle);
    if (color.a) {
        // std::clamp needs its lower bound first, while a scale may run backwards with min above
        // max. The bounds are sorted for that case, and the division by a negative range still
        // gives the right fraction.
        double v = std::clamp(value, std::min(min, max), std::max(min, max));
        int32_t u = at(v);
        ZSTMLFillShaded(*context.drawer, std::min(g, u), top + 1, std::max(g, u), bottom - 1, color);
    }
    if (bordercolor.a) {
        context.drawer->Rectangle({left + 1, top + 1, right - 1, bottom - 1}, bordercolor, Blend);
        context.drawer->FillRectangle({g - 1, top + 2, g + 1, bottom - 2}, bordercolor, Blend);
    }
}

ZBitmap* ZSTMLImage::GetImage(ZSTMLContext& context) const {
    if (sourceKind == StdIcon) return context.drawer->GetIcon(sourceValue);
    if (sourceKind == StdBitmap) return context.drawer->GetStdBitmap(sourceValue);
    // Past this point the source is a key into the document's image table, so without a document
    // there is nothing to find.
    if (!context.document) return nullptr;
    const ZSTMLImageEntry* entry = context.document->FindImage(sourceValue);
    if (!entry) return nullptr;
    if (entry->kind == 1) return context.drawer->GetIcon(int32_t(entry->value));
    if (entry->kind == 2) return context.drawer->GetStdBitmap(int32_t(entry->value));
    // For the remaining kinds the entry holds the address of a bitmap as a number. That bitmap
    // must stay alive for as long as the document is measured or drawn.
    return reinterpret_cast<ZBitmap*>(entry->value);
}

void ZSTMLImage::GetNaturalSize(int32_t& w, int32_t& h, ZSTMLContext& context) {
    ZBitmap* bitmap = GetImage(context);
    // An image that cannot be found measures 0 by 0 and takes up no room.
    w = bitmap ? bitmap->GetWidth() : 0;
    h = bitmap ? bitmap->GetHeight() : 0;
}

void ZSTMLImage::Paint(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       bool inverted) {
    ZBitmap* bitmap = GetImage(context);
    if (!bitmap || bitmap->IsEmpty()) return;
    // The whole bitmap is stretched over the target. Both rectangles have inclusive edges, hence
    // the -1 on width and height.
    context.drawer->StretchBlt({left, top, right, bottom}, *bitmap,
                               {0, 0, bitmap->GetWidth() - 1, bitmap->GetHeight() - 1},
                               uint8_t(context.drawer->GetContentAlpha()), Blend);
}

// Tables.

int32_t ZSTMLTableRow::MeasureFixedColumns(ZSTMLContext& context) {
    int32_t fixed = 0;
    int32_t percent = 0;
    int32_t unset = 0;
    for (auto& cell : cells) {
        int32_t g = cell->padding + cell->border;
        if (cell->autosize) {
            int32_t widest = 0;
            // Measured at the widest width so that no line wraps for lack of room: an autosize
            // cell is as wide as its content wants to be.
            cell->GetHeightForWidth(context, 2147483647, widest);
            cell->computedWidth = Plus(widest, 2 * g);
            fixed = Plus(fixed, cell->computedWidth);
        } else if (cell->width.kind != ZSTMLSize::Percent) {
            // The width set on a cell is that of its content, so padding and border are added on
            // both sides.
            cell->computedWidth = Plus(SizeValue(context, cell->width, true), 2 * g);
            fixed = Plus(fixed, cell->computedWidth);
        } else if (cell->width.number == 0) {
            ++unset;
        } else {
            percent = Plus(percent, cell->width.number);
        }
    }
    // Percentages over 100 leave nothing: the unset cells get 0, never a negative share.
    int32_t left = std::max(100 - percent, 0);
    for (auto& cell : cells) {
        if (unset == 0) break;
        if (cell->autosize || cell->width.kind != ZSTMLSize::Percent || cell->width.number != 0) continue;
        // Dividing by the cells still to come hands out the rounding remainder too: 100 over three
        // cells becomes 33, 33 and 34.
        int32_t share = left / unset;
        // The share is stored in the cell itself. In later calls the cell counts as having this
        // percentage and is no longer unset.
        cell->width.number = share;
        left -= share;
        --unset;
    }
    return fixed;
}

int32_t ZSTMLTableRow::ComputeColumnWidths(ZSTMLContext& context, int32_t innerWidth) {
    // This has to come first: it yields the fixed sum and fills in missing percentages.
    // Percentages then apply to what the fixed cells leave, so with 500 inside, 200 fixed and a
    // cell of 25 percent, that cell gets 75.
    int32_t fixed = MeasureFixedColumns(context);
    for (auto& cell : cells)
        if (!cell->autosize && cell->width.kind == ZSTMLSize::Percent)
            cell->computedWidth = Clamp32((int64_t(innerWidth) - fixed) * cell->width.number / 100);
    return fixed;
}

namespace {

// Must sort cells as MeasureFixedColumns does: autosize wins over a percentage, so such a cell
// counts as fixed.
bool IsFixedCell(const ZSTMLTableCell& cell) {
    return cell.autosize || cell.width.kind != ZSTMLSize::Percent;
}

// The reverse of taking a percentage, rounded up: the least width whose share holds the given one.
// For 50 at 30 percent it gives 167, since 30 percent of 166 would be cut to 49. The share must be
// above 0, which callers check.
int32_t CeilShare(int32_t width, int32_t share) {
    return Clamp32((int64_t(width) * 100 + share - 1) / share);
}

} // namespace

int32_t ZSTMLTableRow::Layout(ZSTMLContext& context, int32_t width, int32_t availableHeight) {
    int32_t g = padding + border;
    int32_t n = GetCellCount();
    // Takes the gaps between cells, the padding and the border off the width before the columns
    // are shared out. For a width of 500, three cells, gaps of 4 and a g of 6, this leaves 480.
    // The max keeps an empty row from counting a negative gap.
    ComputeColumnWidths(context, Clamp32(int64_t(width) - int64_t(cellspaces) * std::max(n - 1, 0) - 2 * g));
    int32_t content = 0;
    for (auto& cell : cells)
        content =
            std::max(content, cell->Layout(context, cell->computedWidth, Plus(availableHeight, -2 * g)));
    content = Plus(content, 2 * g);
    int32_t result = content;
    if (rowHeight.kind == ZSTMLSize::Percent && rowHeight.number != 0) {
        result = std::max(content, Clamp32(int64_t(availableHeight) * rowHeight.number / 100));
    } else if (IsFixed(rowHeight)) {
        // A fixed row height is limited to the height available, but the row does not get smaller
        // than its tallest cell.
        int32_t value = std::min(availableHeight, SizeValue(context, rowHeight, false));
        result = value < content ? content : value;
    }
    height = result;
    return result;
}

int32_t ZSTMLTableRow::GetHeightForWidth(ZSTMLContext& context, int32_t width, int32_t& widestUsed) {
    // With a fixed height the cells need not be measured for the width, so the least width is
    // reported as the width used.
    if (IsFixed(rowHeight)) {
        widestUsed = GetMinimalWidth(context);
        return SizeValue(context, rowHeight, false);
    }
    int32_t g = padding + border;
    int32_t n = GetCellCount();
    int32_t out = Clamp32(int64_t(cellspaces) * std::max(n - 1, 0) + 2 * g);
    ComputeColumnWidths(context, Plus(width, -int64_t(out)));
    int32_t tallest = 0;
    // All percentage cells share one remaining width, so the most demanding one decides and the
    // needs are not added up. A 25 percent cell that uses 75 asks for 300, which already includes
    // room for the others.
    int32_t percentWidest = 0;
    for (auto& cell : cells) {
        int32_t widest = 0;
        tallest = std::max(tallest, cell->GetHeightForWidth(context, cell->computedWidth, widest));
        if (IsFixedCell(*cell))
            out = Plus(out, cell->computedWidth);
        else if (cell->width.number > 0)
            percentWidest = std::max(percentWidest, CeilShare(widest, cell->width.number));
    }
    widestUsed = Plus(out, percentWidest);
    return Plus(tallest, 2 * g);
}

int32_t ZSTMLTableRow::GetMinimalWidth(ZSTMLContext& context) {
    int32_t g = padding + border;
    int32_t n = GetCellCount();
    int32_t result =
        Clamp32(int64_t(MeasureFixedColumns(context)) + int64_t(cellspaces) * std::max(n - 1, 0) + 2 * g);
    int32_t widest = 0;
    for (auto& cell : cells)
        if (!IsFixedCell(*cell) && cell->width.number > 0)
            widest = std::max(widest, CeilShare(cell->GetMinimalWidth(context), cell->width.number));
    return Plus(result, widest);
}

int32_t ZSTMLTableRow::GetMinimalHeight(ZSTMLContext& context) {
    if (IsFixed(rowHeight)) return SizeValue(context, rowHeight, false);
    int32_t tallest = 0;
    for (auto& cell : cells)
        tallest = std::max(tallest, cell->GetMinimalHeight(context));
    return Plus(tallest, 2 * (padding + border));
}

void ZSTMLTableRow::Draw(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         bool inverted) {
    bool contentInverted = DrawBackground(context, left, top, right, bottom, inverted, border, borderalpha);
    int32_t g = padding + border;
    int32_t x = Plus(left, g);
    ComputeColumnWidths(context, Clamp32(int64_t(right) - left + 1 - 2 * g));
    for (auto& cell : cells) {
        // Each cell gets the full inner height of the row, not just its own, so that its
        // background fills the row and its content can be aligned vertically.
        cell->Draw(context, x, Plus(top, g), Plus(x, int64_t(cell->computedWidth) - 1), Plus(bottom, -g),
                   contentInverted);
        x = Plus(x, int64_t(cell->computedWidth) + cellspaces);
    }
}

int32_t ZSTMLTableCell::Layout(ZSTMLContext& context, int32_t width, int32_t availableHeight) {
    int32_t h = padding + border;
    // The content is laid out inside padding and border, which are then added back, so that the
    // stored height covers the whole cell. Draw counts on this when it takes them off again.
    ZSTMLContainer::Layout(context, Plus(width, -2 * h), Plus(availableHeight, -2 * h));
    height = Plus(height, 2 * h);
    return height;
}

int32_t ZSTMLTableCell::GetHeightForWidth(ZSTMLContext& context, int32_t width, int32_t& widestUsed) {
    int32_t h = padding + border;
    int32_t result = ZSTMLContainer::GetHeightForWidth(context, Plus(width, -2 * h), widestUsed);
    // The insets are added back because the row compares and sums outer widths.
    widestUsed = Plus(widestUsed, 2 * h);
    return Plus(result, 2 * h);
}

int32_t ZSTMLTableCell::GetMinimalWidth(ZSTMLContext& context) {
    int32_t result = ZSTMLContainer::GetMinimalWidth(context);
    // A set width raises the minimum, but a word wider than it still wins. Both are content
    // widths, so padding and border are added after the comparison.
    if (width.kind != ZSTMLSize::Percent) result = std::max(result, SizeValue(context, width, true));
    return Plus(result, 2 * padding + 2 * border);
}

int32_t ZSTMLTableCell::GetMinimalHeight(ZSTMLContext& context) {
    return Plus(ZSTMLContainer::GetMinimalHeight(context), 2 * (padding + border));
}

void ZSTMLTableCell::Draw(ZSTMLContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          bool inverted) {
    bool contentInverted = DrawBackground(context, left, top, right, bottom, inverted, border, borderalpha);
    int32_t h = padding + border;
    int32_t insetTop = Plus(top, h), insetBottom = Plus(bottom, -h);
    // The distance from the first to the last row of the content, one less than its height, to
    // suit inclusive edges. A cell height of 40 with an inset of 5 gives 29.
    int32_t c = Plus(height, -2 * h - 1);
    int32_t contentTop = insetTop;
    if (valign == 1) {
        int32_t moved = Plus(Middle(top, bottom), -int64_t(c / 2));
        // Content taller than the cell stays at the upper inset and runs over at the bottom, so
        // its beginning remains in view.
        if (moved > insetTop) contentTop = moved;
    } else if (valign == 2) {
        // Puts the last content row on the lower inset. With that inset at row 94 and c at 29, the
        // content starts at 65 and fills 30 rows.
        int32_t moved = Plus(insetBottom, -int64_t(c));
        if (moved >= insetTop) contentTop = moved;
    }
    DrawChildren(context, Plus(left, h), contentTop, Plus(right, -h), contentInverted);
}
