// The edit's line table and its wrapping, the scroll bars, the caret, the hit test from a point
// to a character and the painting of text, selection, caret and hint.

#include <algorithm>

#include "controls/ZScrollBar.h"
#include "controls/edit/ZEdit.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"

namespace {

// A missing font or an empty range measures as 0, so callers may pass a count that came out zero
// or negative without testing it first.
int32_t Width(ZFont* font, const ZString& text, int32_t start, int32_t count) {
    if (!font || count <= 0) return 0;
    return font->GetTextWidth(text.Mid(start, count));
}

// The index of the character whose extent holds the offset: a point on a character's right half
// still gives that character, so the cursor goes before it.
int32_t CharIndexAt(ZFont* font, const ZString& text, int32_t offset) {
    // An offset left of the text counts as the first character, and so does any offset while there
    // is no font.
    if (!font || offset < 0) return 0;
    return font->GetTextLineWidths(text, offset, nullptr);
}

// The characters of the next line from start (the font's fit: up to and including the last break
// character before the width, a line feed at once), measured on a piece of the text that grows
// until the line ends inside it, so a long text is not copied once per line.
int32_t FitLine(ZFont* font, const ZString& text, int32_t start, int32_t rest, int32_t width) {
    // The first piece holds at least 256 characters, or width + 64 when that is more: 256 for a
    // width of 100, 464 for a width of 400.
    int32_t piece = std::min(rest, std::max(256, width + 64));
    for (;;) {
        const int32_t b = font->GetTextWrapFit(text.Mid(start, piece), width, nullptr);
        // A fit shorter than the piece means the line ended inside it. A fit that takes the whole
        // piece may only have run out of characters, so the piece doubles until it reaches rest.
        if (b < piece || piece == rest) return b;
        piece = std::min(rest, piece * 2);
    }
}

} // namespace

// Rebuilds lines_ from text_, each entry holding the start and length of one row without its line
// feed or break character. Painting, hit testing and scrolling all index the text through these
// entries, so the table must be rebuilt when the text, the font, the wrap option or the content
// rectangle changes. A single line edit does not use the table and only has its bars hidden.
void ZEdit::WrapLines() {
    ZWindowLock lock(this, true);
    if (!IsMultiLine()) {
        UpdateScrollBars();
        return;
    }
    const ZString text = text_;
    lines_.Clear();
    const ZRect rect = GetTextRect(contentRect);
    const int32_t width = rect.right - rect.left;
    // A negative width leaves the table empty, which is why ScrollToCursor and GetPositionAt test
    // for a count of 0.
    if (width < 0) return;
    ZFont* font = GetEditFont();
    const int32_t length = text.GetLength();
    if (HasOption(WrapOption)) {
        int32_t a = 0;
        while (a < length) {
            const int32_t n = length - a;
            int32_t b = font ? FitLine(font, text, a, n, width) : n;
            // A width narrower than the next character still moves on: one character a line.
            if (b <= 0) b = 1;
            const int32_t start = a;
            a += b;
            if (b >= n) {
                // In the last piece a closing line feed is cut from its row and opens an empty row
                // for the cursor: "ab\n" gives {0, 2} and {3, 0}.
                if (text.GetChar(length - 1) == 10) {
                    lines_.Add({start, b - 1});
                    lines_.Add({a, 0});
                } else {
                    lines_.Add({start, b});
                }
                break;
            }
            // The break character ends the row but does not belong to it: "ab cd" broken after the
            // space gives {0, 2}, and the next row starts at 3. A row cut inside a word keeps all
            // b characters.
            if (text.GetChar(a - 1) <= 32)
                lines_.Add({start, b - 1});
            else
                lines_.Add({start, b});
        }
    } else {
        // Without wrapping only line feeds end a row, and the widest row becomes the range of the
        // horizontal bar.
        widestLine_ = 0;
        int32_t start = 0;
        auto add = [&](int32_t from, int32_t count) {
            lines_.Add({from, count});
            widestLine_ = std::max(widestLine_, Width(font, text, from, count));
        };
        for (int32_t i = 0; i < length; ++i)
            if (text.GetChar(i) == 10) {
                add(start, i - start);
                start = i + 1;
            }
        // What follows the last line feed is a row even when it is empty: "a\n" gives {0, 1} and
        // {2, 0}.
        if (start < length)
            add(start, length - start);
        else if (length > 0)
            add(length, 0);
    }
    // An empty text still gets one row, so the clamp below has a valid index to settle on when the
    // new table is shorter than the old scroll position.
    if (lines_.GetCount() == 0) lines_.Add({0, 0});
    firstLine_ = std::max(std::min(firstLine_, lines_.GetCount() - 1), 0);
    // The rectangle's edges are inclusive, hence + 1, and only whole rows count: 100 pixels at a
    // line height of 18 give 5 rows.
    visibleRows_ = (rect.bottom - rect.top + 1) / LineHeight();
    UpdateScrollBars();
}

// Hands the fields to the bars and reads the positions back, so scrollX_ and firstLine_ end up
// with the values the bars hold for the new ranges.
void ZEdit::UpdateScrollBars() {
    ZWindowLock lock(this, true);
    if (!IsMultiLine()) {
        vScroll_->SetVisible(false);
        hScroll_->SetVisible(false);
        return;
    }
    const bool wrap = HasOption(WrapOption);
    hScroll_->SetVisible(!wrap);
    if (!wrap) {
        const ZRect rect = GetTextRect(contentRect);
        hScroll_->SetRange(0, widestLine_, scrollX_, rect.right - rect.left, false);
        scrollX_ = hScroll_->GetPosition();
    }
    vScroll_->SetVisible(true);
    vScroll_->SetRange(0, std::max(lines_.GetCount() - 1, 0), firstLine_, std::max(visibleRows_, 1), false);
    firstLine_ = vScroll_->GetPosition();
}

// scrollX_ has two units: pixels in a multi-line edit, where it is the horizontal bar's position,
// and the index of the first visible character in a single line edit. A caller must pass the unit
// of the present mode.
void ZEdit::SetScrollX(int32_t value) {
    ZWindowLock lock(this, true);
    value = std::max(value, 0);
    if (value == scrollX_) return;
    scrollX_ = value;
    UpdateScrollBars();
}

// The reverse of UpdateScrollBars: the bars have moved, so the fields follow them and the ranges
// stay as they are.
void ZEdit::OnScrollBarChanged(ZOnNotifyParams*) {
    ZWindowLock lock(this, true);
    firstLine_ = vScroll_->GetPosition();
    scrollX_ = hScroll_->GetPosition();
    Invalidate();
}

void ZEdit::ScrollToCursor() {
    ZWindowLock lock(this, true);
    if (!IsMultiLine() || lines_.GetCount() == 0) return;
    const int32_t line = GetCursorLine();
    bool changed = false;
    if (line < firstLine_) {
        firstLine_ = line;
        changed = true;
    } else if (line >= firstLine_ + visibleRows_) {
        // The cursor's row becomes the last visible one: with 5 visible rows, row 7 gives a first
        // line of 3, showing rows 3 to 7.
        firstLine_ = line - visibleRows_ + 1;
        changed = true;
    }
    if (changed) {
        UpdateScrollBars();
        Invalidate();
    }
    if (HasOption(WrapOption)) return;
    const ZString display = GetDisplayText();
    const int32_t start = lines_[line].start;
    // x is the cursor's pixel offset in its unscrolled row. Scrolling right puts it on the last
    // visible column: x = 250 in a width of 100 gives a scroll position of 151.
    const int32_t x = Width(GetEditFont(), display, start, cursor - start);
    const ZRect rect = GetTextRect(contentRect);
    const int32_t width = rect.right - rect.left;
    if (x < scrollX_)
        SetScrollX(x);
    else if (x >= scrollX_ + width)
        SetScrollX(x - width + 1);
}

int32_t ZEdit::GetPositionAt(int32_t x, int32_t y) {
    ZWindowLock lock(this, false);
    // The measuring below takes the text to start at the left edge, which centred text does not,
    // so the cursor stays where it is.
    if (HasOption(CenterText)) return cursor;
    const ZString text = GetDisplayText();
    const ZRect rect = GetTextRect(contentRect);
    ZFont* font = GetEditFont();
    if (IsMultiLine()) {
        const int32_t count = lines_.GetCount();
        if (count == 0) return 0;
        const int32_t h = LineHeight();
        const int32_t row = std::clamp((h * firstLine_ + y - rect.top) / h, 0, count - 1);
        const Line line = lines_[row];
        const int32_t g = CharIndexAt(font, text.Mid(line.start, line.length), scrollX_ + x - rect.left);
        return line.start + std::min(g, line.length);
    }
    if (x - rect.left >= 0) return scrollX_ + CharIndexAt(font, text.Mid(scrollX_), x - rect.left);
    // Left of the visible text, walk back over the hidden characters until their widths cover the
    // distance. With scrollX_ = 5, an offset of -12 and characters 8 wide, index 4 leaves -4 and
    // index 3 leaves 4, so the result is 3.
    int32_t offset = x - rect.left;
    int32_t i = scrollX_ - 1;
    if (i <= 0) return i;
    offset += Width(font, text, i, 1);
    while (offset < 0 && i > 0) {
        --i;
        offset += Width(font, text, i, 1);
    }
    return i;
}

// The caret starts visible and OnTimer toggles it from then on. HideCaret has to stop the timer
// too, or the next tick would bring the caret back.
void ZEdit::ShowCaret() {
    caretShown_ = true;
    Invalidate();
    StartTimer(200);
}

void ZEdit::HideCaret() {
    caretShown_ = false;
    Invalidate();
    StopTimer();
}

void ZEdit::OnTimer() {
    {
        // The inner block ends this lock before UpdateWindow is called.
        ZWindowLock lock(this, true);
        caretShown_ = !caretShown_;
        InvalidateRect(contentRect);
    }
    UpdateWindow();
}

void ZEdit::Place() {
    ZControl::Place();
    // The rows depend on the width of contentRect, so each placement wraps the text again.
    WrapLines();
}

void ZEdit::PaintContent(ZDrawerToZBitmap& drawer) {
    const ZString display = GetDisplayText();
    // This must come before GetSelection, so that an empty text is not painted with a range left
    // from earlier text.
    if (display.IsEmpty()) ClearSelection();
    ZFont* font = drawer.GetFont(fontIndex);
    int32_t first = 0, last = -1;
    GetSelection(first, last);
    const ZRect rect = GetTextRect(contentRect);
    // Rows are drawn at full length and may start left of the rectangle when scrolled; the clip
    // cuts off what sticks out.
    ZDrawerClipScope clip(drawer, rect, true);
    ZColor color;
    GetColor(color, 0);
    const uint8_t centre = HasOption(CenterText) ? 1 : 0;
    if (display.IsEmpty() && !IsFocused()) {
        if (!hint.IsEmpty())
            drawer.AlignedTextOut(drawer.GetFont(2), rect.left, rect.top, rect.right, rect.bottom, hint,
                                  uint8_t(24 | centre), color, ZColorOp::Alphablend);
        return;
    }
    if (IsMultiLine())
        PaintMultiLine(drawer, font, rect, first, last, color);
    else
        PaintSingleLine(drawer, font, rect, display, first, last, color);
}

void ZEdit::PaintMultiLine(ZDrawer& drawer, ZFont* font, ZRect rect, int32_t first, int32_t last,
                           ZColor color) {
    const ZString text = GetDisplayText();
    const int32_t h = LineHeight();
    const uint8_t centre = HasOption(CenterText) ? 1 : 0;
    // Text, selection and caret all take their x from rect.left, so this one shift scrolls them
    // together.
    rect.left -= scrollX_;
    const int32_t cursorLine = GetCursorLine();
    const int32_t count = lines_.GetCount();
    for (int32_t i = std::max(firstLine_, 0); i < count; ++i) {
        if (rect.top > drawer.GetClipRect().bottom) break;
        const Line line = lines_[i];
        const ZString shown = text.Mid(line.start, line.length);
        drawer.AlignedTextOut(font, rect.left, rect.top, rect.right, rect.top + h - 1, shown,
                              uint8_t(16 | centre), color, ZColorOp::Alphablend);
        if (selectionEnd >= 0) {
            // The selection, whose last index is inclusive, is cut to this row: for a row starting
            // at 10 with length 5, a selection of 12 to 20 gives 2 to 4. A row outside the
            // selection ends with from > to and is skipped.
            const int32_t from = std::max(first - line.start, 0);
            const int32_t to = std::min(last - line.start, line.length - 1);
            if (from <= to) {
                const int32_t x1 = Width(font, shown, 0, from);
                const int32_t x2 = x1 + Width(font, shown, from, to - from + 1) - 1;
                drawer.FillRectangle({rect.left + x1, rect.top, rect.left + x2, rect.top + h - 1}, color,
                                     ZColorOp::Invert);
            }
        }
        if (caretShown_ && i == cursorLine) {
            // A cursor standing after the row's dropped break character is drawn at the end of the
            // row.
            const int32_t c = std::clamp(cursor - line.start, 0, line.length);
            const int32_t x = rect.left + Width(font, shown, 0, c);
            drawer.MoveTo({x, rect.top});
            drawer.LineTo({x, rect.top + h - 1}, color, ZColorOp::Invert);
        }
        rect.top += h;
    }
}

void ZEdit::PaintSingleLine(ZDrawer& drawer, ZFont* font, const ZRect& rect, const ZString& display,
                            int32_t first, int32_t last, ZColor color) {
    // Keep the cursor in view.
    if (cursor < scrollX_) {
        SetScrollX(cursor);
    } else {
        // Painting itself scrolls a single line edit, one character at a time, until the text from
        // scrollX_ up to the cursor fits the width.
        while (Width(font, display, scrollX_, cursor - scrollX_) > rect.right - rect.left &&
               scrollX_ < display.GetLength())
            SetScrollX(scrollX_ + 1);
    }
    const ZString visible = display.Mid(scrollX_);
    const uint8_t centre = HasOption(CenterText) ? 1 : 0;
    drawer.AlignedTextOut(font, rect.left, rect.top, rect.right, rect.bottom, visible, uint8_t(24 | centre),
                          color, ZColorOp::Alphablend);
    if (selectionEnd >= 0) {
        // Indexes become relative to the visible part: with scrollX_ = 4, a selection of 2 to 6
        // gives 0 to 2. One that lies wholly to the left makes b negative and draws nothing.
        const int32_t a = std::max(first - scrollX_, 0);
        const int32_t b = last - scrollX_;
        if (a <= b) {
            const int32_t x1 = Width(font, visible, 0, a);
            const int32_t x2 = x1 + Width(font, visible, a, b - a + 1) - 1;
            drawer.FillRectangle({rect.left + x1, rect.top, rect.left + x2, rect.bottom}, color,
                                 ZColorOp::Invert);
        }
    }
    if (caretShown_) {
        const int32_t x = rect.left + Width(font, visible, 0, cursor - scrollX_);
        drawer.MoveTo({x, rect.top});
        drawer.LineTo({x, rect.bottom}, color, ZColorOp::Invert);
    }
}
