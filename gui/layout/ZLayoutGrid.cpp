/*
 * Places controls in a table of cells whose column widths and row heights come from fixed sizes,
 * ratios and spans. Controls enter at a cursor that runs right and then down, adding rows as it
 * needs them, or go straight into a cell; a placed control is recorded both in its cell and in the
 * base item list. Arrange finds row heights first, then column widths, then the heights of
 * all-plastic rows, and finally places the items. Measure takes a similar path to fill the
 * accumulator. Both overwrite the heights, weights and plastic marks kept in the rows, while
 * column figures live only for one pass.
 */
#include "gui/layout/ZLayoutGrid.h"

#include <algorithm>

#include "core/ZArray.h"
#include "gui/ZControl.h"
#include "io/ZXmlItem.h"

namespace {

// The value is clamped before it is narrowed, so a huge number from markup ends at the limit
// instead of wrapping to a small one.
int32_t ClampInt(int64_t value, int32_t low, int32_t high) {
    return int32_t(std::clamp<int64_t>(value, low, high));
}

// weight x length / total in 64 bits, truncating; 0 without a total.
int32_t Share(int64_t weight, int64_t length, int64_t total) {
    // A negative length gives a negative share, so callers either keep a minimum with std::max or
    // skip the result.
    return total != 0 ? ZLayout::ClampSum(weight * length / total) : 0;
}

} // namespace

// There is at least one column, so the cursor has a cell to stand on; zero rows are fine because
// rows are appended on demand.
ZLayoutGrid::ZLayoutGrid(ZControl* owner, int32_t columns, int32_t rows)
    : ZLayout(owner), columnCount_(ClampInt(columns, 1, MaxColumns)) {
    rows_.resize(size_t(ClampInt(rows, 0, MaxRows)));
}

// The layout word holds the column span in its low 16 bits and the row span in its high 16 bits,
// both read as signed.
int32_t ZLayoutGrid::GetColumnSpan(const ZControl* c) {
    return int16_t(uint32_t(c->layoutWord) & 0xFFFF);
}

int32_t ZLayoutGrid::GetRowSpan(const ZControl* c) {
    return int16_t(uint32_t(c->layoutWord) >> 16);
}

// Only the low half changes, so the row span survives. Column span 3 with row span 2 is stored as
// 0x00020003.
void ZLayoutGrid::SetColumnSpan(ZControl* c, int32_t span) {
    const uint32_t v = uint16_t(ClampInt(span, 1, MaxSpan));
    c->layoutWord = int32_t((uint32_t(c->layoutWord) & 0xFFFF0000u) | v);
}

void ZLayoutGrid::SetRowSpan(ZControl* c, int32_t span) {
    const uint32_t v = uint16_t(ClampInt(span, 1, MaxSpan));
    c->layoutWord = int32_t((uint32_t(c->layoutWord) & 0xFFFFu) | (v << 16));
}

// The stored span is cut to the columns that remain, and 0 or less counts as 1: span 3 at column 2
// of 4 gives 2. The stored value stays, so it counts in full again if the grid grows.
int32_t ZLayoutGrid::SpanAt(const ZControl* c, int32_t column) const {
    return std::max(1, std::min(GetColumnSpan(c), columnCount_ - column));
}

int32_t ZLayoutGrid::RowSpanAt(const ZControl* c, int32_t row) const {
    return std::max(1, std::min(GetRowSpan(c), int32_t(rows_.size()) - row));
}

void ZLayoutGrid::LoadFromXml(ZXmlItem& item) {
    ZLayout::LoadFromXml(item);
    int64_t v = 0;
    if (ReadInt(item, "columns", v)) SetColumnCount(ClampInt(v, 1, MaxColumns));
    if (ReadInt(item, "rows", v)) SetRowCount(ClampInt(v, 0, MaxRows));
    if (ReadInt(item, "verticalfill", v)) verticalFill = v != 0;
    // This value needs no check against the column count, because GroupColumns ignores a size of 0
    // or less and one that reaches the column count.
    ReadInt32(item, "columnspancount", columnGroupSize);
}

void ZLayoutGrid::LoadItemFromXml(ZControl* control, ZXmlItem& item) {
    int64_t v = 0;
    if (ReadInt(item, "hspan", v)) {
        const int32_t span = ClampInt(v, 1, MaxSpan);
        // AddControl has already moved the cursor past the item's first cell, so only span - 1
        // cells are skipped, two for a span of 3.
        SetColumnSpan(control, span);
        // The cells a span skips make rows only up to the row limit, so that a hostile span
        // cannot make the grid allocate a row record for each of its cells.
        for (int32_t i = 1; i < span; ++i) {
            if (cursorRow_ >= int32_t(rows_.size()) && rows_.size() >= size_t(MaxRows)) break;
            NextCell();
        }
    }
    // Unlike "hspan", a row span leaves the cursor alone, so the cells it covers in lower rows are
    // still handed out when the cursor reaches them.
    if (ReadInt(item, "vspan", v)) SetRowSpan(control, ClampInt(v, 1, MaxSpan));
}

void ZLayoutGrid::SetColumnCount(int32_t count) {
    count = ClampInt(count, 1, MaxColumns);
    if (count < columnCount_)
        for (Row& row : rows_)
            for (int32_t c = count; c < MaxColumns; ++c)
                if (ZControl* control = row.cells[c]) {
                    // The cell is cleared here and the base RemoveItem called, because this
                    // class's own RemoveItem erases a row that becomes empty, which would break
                    // the running loop over the rows.
                    row.cells[c] = nullptr;
                    ZLayout::RemoveItem(control);
                }
    columnCount_ = count;
    // A cursor in a dropped column goes on to the next row, as if it had passed the row's end.
    if (cursorColumn_ >= columnCount_) {
        cursorColumn_ = 0;
        ++cursorRow_;
    }
}

void ZLayoutGrid::SetRowCount(int32_t count) {
    rows_.resize(size_t(ClampInt(count, 0, MaxRows)));
    // A cursor equal to the row count is valid and means that the next control starts a new row;
    // only one beyond that is pulled back.
    if (cursorRow_ > int32_t(rows_.size())) {
        cursorRow_ = int32_t(rows_.size());
        cursorColumn_ = 0;
    }
}

void ZLayoutGrid::AppendRow() {
    rows_.emplace_back();
    cursorRow_ = int32_t(rows_.size()) - 1;
    cursorColumn_ = 0;
}

void ZLayoutGrid::NextCell() {
    // The row is appended before the step, not after it, so passing the end of the last row
    // creates nothing until another cell is needed. The equality test relies on the cursor
    // standing at most one row past the end.
    if (cursorRow_ == int32_t(rows_.size())) AppendRow();
    if (++cursorColumn_ >= columnCount_) {
        cursorColumn_ = 0;
        ++cursorRow_;
    }
}

void ZLayoutGrid::SkipCells(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        NextCell();
}

ZControl* ZLayoutGrid::GetCell(int32_t column, int32_t row) const {
    // The column is checked against the fixed size of the cell array, not the current column
    // count, although arranging and measuring look only at the current columns.
    if (column < 0 || column >= MaxColumns || row < 0 || row >= int32_t(rows_.size()))
        ZThrowIndexOutOfRange();
    return rows_[size_t(row)].cells[column];
}

void ZLayoutGrid::SetCell(int32_t column, int32_t row, ZControl* control) {
    if (column < 0 || column >= MaxColumns || row < 0 || row >= int32_t(rows_.size()))
        ZThrowIndexOutOfRange();
    ZControl*& cell = rows_[size_t(row)].cells[column];
    if (cell) {
        ZControl* previous = cell;
        // The old control leaves through the base call, since this class's RemoveItem could erase
        // the emptied row and leave the cell reference dangling.
        cell = nullptr;
        ZLayout::RemoveItem(previous);
    }
    cell = control;
    InsertItem(control);
    // Both halves of the layout word are set, so no span or extra space from an earlier layout
    // carries over.
    SetColumnSpan(control, 1);
    SetRowSpan(control, 1);
}

void ZLayoutGrid::AddControl(ZControl* control) {
    if (cursorRow_ == int32_t(rows_.size())) AppendRow();
    SetCell(cursorColumn_, cursorRow_, control);
    if (++cursorColumn_ >= columnCount_) {
        cursorColumn_ = 0;
        ++cursorRow_;
    }
}

void ZLayoutGrid::SetSpan(ZControl* control, int32_t span, bool skip) {
    SetColumnSpan(control, span);
    // The clamped span is read back, so a span of 0 is stored as 1 and skips nothing. The cursor
    // is expected to stand just after the control's first cell.
    if (skip) SkipCells(GetColumnSpan(control) - 1);
}

void ZLayoutGrid::RemoveItem(ZControl* control) {
    // This throws for a control that is not held, before any cell or row changes.
    ZLayout::RemoveItem(control);
    for (size_t r = 0; r < rows_.size(); ++r) {
        Row& row = rows_[r];
        for (ZControl*& cell : row.cells)
            if (cell == control) {
                cell = nullptr;
                bool empty = true;
                for (int32_t c = 0; c < columnCount_ && empty; ++c)
                    empty = row.cells[c] == nullptr;
                if (empty) {
                    rows_.erase(rows_.begin() + ptrdiff_t(r));
                    // The cursor moves back with the rows before it; it never goes below 0.
                    if (cursorRow_ > int32_t(r)) --cursorRow_;
                }
                // Leaving at once is required: after the erase, the row reference and the loop
                // over its cells no longer refer to valid data.
                return;
            }
    }
}

// Widens the columns c to c + span - 1 until they hold need. Stretching columns take the increase
// when there are some; otherwise all columns of the span share it.
void ZLayoutGrid::ShareSpan(Columns& k, int32_t c, int32_t span, int32_t need) const {
    int64_t sum = 0;
    bool weighted = false;
    for (int32_t j = c; j < c + span; ++j) {
        sum += k.width[j];
        if (k.weight[j] > 0) {
            weighted = true;
            break;
        }
    }
    if (weighted) {
        if (sum >= need) return;
        // Fixed columns keep their width and the weighted ones divide the rest. A need of 200 over
        // a fixed 50 and weights 100 and 200 leaves 150, giving 50 and 100; a column that is
        // already wider keeps its width.
        int64_t rest = need, total = 0;
        for (int32_t j = c; j < c + span; ++j)
            if (k.weight[j] > 0)
                total += k.weight[j];
            else
                rest -= k.width[j];
        for (int32_t j = c; j < c + span; ++j)
            if (k.weight[j] > 0) k.width[j] = std::max(k.width[j], Share(k.weight[j], rest, total));
        return;
    }
    if (sum >= need) return;
    const int64_t extra = need - sum, each = extra / span;
    for (int32_t j = c + 1; j < c + span; ++j)
        k.width[j] = ClampSum(k.width[j] + each);
    // The first column takes the rounding: 10 extra over three columns adds 3 to each of the later
    // two and 4 to the first.
    k.width[c] = ClampSum(k.width[c] + extra - each * (span - 1));
}

// Columns a group size apart belong together: with size 2 and four columns, 0 goes with 2 and 1
// with 3. Where such a set mixes fixed and stretching columns, the stretching ones become fixed at
// the widest width.
void ZLayoutGrid::GroupColumns(Columns& k) const {
    const int32_t g = columnGroupSize;
    if (g <= 0 || g >= columnCount_) return;
    for (int32_t i = 0; i < g; ++i) {
        bool stretching = false, fixed = false;
        int32_t widest = 0;
        for (int32_t c = i; c < columnCount_; c += g) {
            (k.weight[c] > 0 ? stretching : fixed) = true;
            widest = std::max(widest, k.width[c]);
        }
        // Sets that are wholly fixed or wholly stretching stay as they are, even when their widths
        // differ.
        if (!stretching || !fixed) continue;
        for (int32_t c = i; c < columnCount_; c += g)
            if (k.weight[c] > 0) {
                k.weight[c] = 0;
                k.width[c] = widest;
            }
    }
}

void ZLayoutGrid::PlasticRowHeights(const Columns& k) {
    for (int32_t r = 0; r < int32_t(rows_.size()); ++r) {
        Row& row = rows_[size_t(r)];
        // Other rows keep the height from MeasureRows, because plastic items in them have already
        // been given a width based on it.
        if (!row.allPlastic) continue;
        row.height = 0;
        for (int32_t c = 0; c < columnCount_; ++c) {
            ZControl* item = row.cells[c];
            if (item && item->visible && item->plastic && RowSpanAt(item, r) <= 1)
                row.height = std::max(row.height, ZLayoutCrossSize(item, 1, k.width[c]));
        }
    }
}

// Sets each row's height, weight and plastic mark from the visible items that span one row.
// Without a computer, current sizes plus both borders count: a height of 30 with border 2 gives
// 34. A row with no such item ends with height 0 and still marked all-plastic.
void ZLayoutGrid::MeasureRows(const SizeComputer* computer) {
    for (int32_t r = 0; r < int32_t(rows_.size()); ++r) {
        Row& row = rows_[size_t(r)];
        row.allPlastic = true;
        row.height = 0;
        row.weight = 0;
        for (int32_t c = 0; c < columnCount_; ++c) {
            ZControl* item = row.cells[c];
            // A row span past the last row is cut there: such an item counts in its row.
            if (!item || !item->visible || RowSpanAt(item, r) > 1) continue;
            if (!item->plastic) row.allPlastic = false;
            const int32_t h =
                computer ? computer->GetHeight(item)
                         : ClampSum(int64_t(ZLayoutHeightOf(item)) + 2 * int64_t(item->layoutBorderY));
            row.height = std::max(row.height, h);
            row.weight = std::max(row.weight, item->layoutRatioY);
        }
    }
}

ZRect ZLayoutGrid::Arrange(ZControl*, const ZRect& rect) {
    const int32_t s = GetSpacing();
    const int32_t rowCount = int32_t(rows_.size());
    // This must come before the column pass, which derives the widths of plastic items from the
    // row heights.
    MeasureRows(nullptr);
    if (verticalFill) {
        int64_t avail = int64_t(rect.bottom) - rect.top + 1, total = 0, counted = 0;
        for (const Row& row : rows_)
            if (row.weight != 0) {
                total += row.weight;
                ++counted;
            } else if (row.height > 0) {
                avail -= row.height;
                ++counted;
            }
        avail -= (counted - 1) * int64_t(s);
        for (Row& row : rows_)
            if (row.weight != 0) {
                // Total and rest shrink with each row, so rounding ends in the last one. For 300
                // high, spacing 5, a fixed row of 40 and weights 100 and 200, 250 is left and the
                // rows get 83 and 167.
                row.height = Share(row.weight, avail, total);
                total -= row.weight;
                avail -= row.height;
            }
    }
    // Columns: widths of fixed items, weights of stretching ones.
    // A spanning item marks every column of its span, its first included.
    bool spanned[MaxColumns] = {};
    for (const Row& row : rows_)
        for (int32_t c = 0; c < columnCount_ && !row.allPlastic; ++c)
            if (ZControl* item = row.cells[c]) {
                const int32_t span = SpanAt(item, c);
                if (span > 1) std::fill(spanned + c, spanned + c + span, true);
            }
    Columns k;
    for (int32_t c = 0; c < columnCount_; ++c) {
        for (const Row& row : rows_) {
            if (row.allPlastic) continue;
            ZControl* item = row.cells[c];
            // Spanning items are left out here because ShareSpan needs the single-column widths to
            // be known first.
            if (!item || SpanAt(item, c) > 1) continue;
            if (item->plastic)
                k.width[c] = std::max(k.width[c], ZLayoutCrossSize(item, 1, row.height));
            else if (item->layoutRatioX == 0)
                k.width[c] = std::max(
                    k.width[c], ClampSum(int64_t(ZLayoutWidthOf(item)) + 2 * int64_t(item->layoutBorderX)));
            else
                k.weight[c] = std::max(k.weight[c], item->layoutRatioX);
        }
        // A column that got neither width nor weight stretches with weight 100 if a span covers it
        // or the column to its left has a fixed width; otherwise it stays at zero.
        if (k.width[c] == 0 && k.weight[c] == 0)
            k.weight[c] = spanned[c] || (c > 0 && k.width[c - 1] > 0) ? 100 : 0;
    }
    // Spanning items share their need over their columns.
    for (int32_t c = 0; c < columnCount_; ++c)
        for (const Row& row : rows_) {
            ZControl* item = row.cells[c];
            // A spanning item with a ratio asks for nothing and takes whatever its columns
            // receive.
            if (!item || item->layoutRatioX != 0) continue;
            const int32_t span = SpanAt(item, c);
            if (span <= 1) continue;
            const int32_t need =
                item->plastic ? ZLayoutCrossSize(item, 1, row.height)
                              : ClampSum(int64_t(ZLayoutWidthOf(item)) + 2 * int64_t(item->layoutBorderX));
            ShareSpan(k, c, span, need);
        }
    GroupColumns(k);
    // The width left over goes to the stretching columns by their weights.
    int64_t avail = int64_t(rect.right) - rect.left + 1 - (columnCount_ - 1) * int64_t(s), total = 0;
    for (int32_t c = 0; c < columnCount_; ++c)
        if (k.weight[c] > 0)
            total += k.weight[c];
        else
            avail -= k.width[c];
    for (int32_t c = 0; c < columnCount_; ++c)
        if (k.weight[c] > 0) {
            // A column does not fall below the width ShareSpan gave it, and the excess comes off
            // the later ones: with 200 left, equal weights and a first column that needs 150, the
            // second gets 50.
            const int32_t w = std::max(Share(k.weight[c], avail, total), k.width[c]);
            avail -= w;
            total -= k.weight[c];
            k.width[c] = w;
        }
    PlasticRowHeights(k);
    // Placement; rows without height take no space.
    int64_t y = rect.top;
    for (int32_t r = 0; r < rowCount; ++r) {
        const Row& row = rows_[size_t(r)];
        if (row.height <= 0) continue;
        int64_t x = rect.left;
        for (int32_t c = 0; c < columnCount_; ++c) {
            if (ZControl* item = row.cells[c]) {
                const int32_t span = SpanAt(item, c), rowSpan = RowSpanAt(item, r);
                // A span also covers the spacings between its cells, so columns of 60 and 40 with
                // spacing 5 give a width of 105.
                int64_t w = (span - 1) * int64_t(s), h = (rowSpan - 1) * int64_t(s);
                for (int32_t j = c; j < c + span; ++j)
                    w += k.width[j];
                for (int32_t j = r; j < r + rowSpan; ++j)
                    h += rows_[size_t(j)].height;
                item->PlaceInCell({ClampSum(x), ClampSum(y), ClampSum(x + w - 1), ClampSum(y + h - 1)});
            }
            // Columns of zero width still advance by one spacing, matching the columnCount_ - 1
            // spacings taken off the available width.
            x += int64_t(k.width[c]) + s;
        }
        y += int64_t(row.height) + s;
    }
    // y already includes the spacing after the last row: rows of 30 and 20 from 0 with spacing 5
    // leave the next layout starting at 60. When the rows fill the height, the top passes the
    // bottom and nothing is left.
    return {rect.left, ClampSum(y), rect.right, rect.bottom};
}

void ZLayoutGrid::Measure(ZControl*, Accumulator& a, const SizeComputer& computer) {
    const int32_t s = GetSpacing();
    MeasureRows(&computer);
    Columns k;
    int32_t counted = 0;
    for (int32_t c = 0; c < columnCount_; ++c)
        for (const Row& row : rows_) {
            ZControl* item = row.cells[c];
            if (row.allPlastic || !item || !item->visible) continue;
            // Counted before the span test, so a grid whose items all span columns is still
            // measured.
            ++counted;
            if (SpanAt(item, c) > 1) continue;
            if (!item->plastic) {
                k.width[c] = std::max(k.width[c], computer.GetWidth(item));
                k.weight[c] = std::max(k.weight[c], item->layoutRatioX);
            } else {
                k.width[c] = std::max(k.width[c], ZLayoutCrossSize(item, 1, row.height));
            }
        }
    // With nothing counted the accumulator stays untouched, without even a spacing added.
    if (counted == 0) return;
    for (int32_t c = 0; c < columnCount_; ++c)
        for (const Row& row : rows_) {
            ZControl* item = row.cells[c];
            if (row.allPlastic || !item || !item->visible) continue;
            const int32_t span = SpanAt(item, c);
            if (span > 1) ShareSpan(k, c, span, computer.GetWidth(item));
        }
    // Stretching columns keep their weights' proportions at the least width that gives each its
    // need.
    int64_t total = 0, widest = 0;
    for (int32_t c = 0; c < columnCount_; ++c)
        if (k.weight[c] > 0) total += k.weight[c];
    // Each column's need is scaled up to the total width it implies, and the largest wins. Needs
    // of 50 and 30 with weights 100 and 200 imply 150 and 45, so 150 is shared out as 50 and 100.
    for (int32_t c = 0; c < columnCount_; ++c)
        if (k.weight[c] > 0) widest = std::max(widest, int64_t(k.width[c]) * total / k.weight[c]);
    for (int32_t c = 0; c < columnCount_; ++c)
        if (k.weight[c] > 0) k.width[c] = Share(widest, k.weight[c], total);
    PlasticRowHeights(k);
    GroupColumns(k);
    int64_t sumW = (columnCount_ - 1) * int64_t(s), sumH = 0;
    for (int32_t c = 0; c < columnCount_; ++c)
        sumW += k.width[c];
    for (const Row& row : rows_)
        if (row.height > 0) sumH += int64_t(row.height) + s;
    // The spacing after the last row is dropped again; the floor of 0 covers a grid in which no
    // row has height.
    const int32_t totalW = ClampSum(sumW), totalH = std::max(0, ClampSum(sumH - s));
    a.sumH = ClampSum(int64_t(a.sumH) + s + totalH);
    a.needH = ClampSum(int64_t(a.needH) - totalH - s);
    a.trailL = a.trailR = 0;
    // This is the part of the grid's spacing that the need does not use, so it must be worked out
    // before needH is raised to 0. A needH of -3 with spacing 5 gives 3, and -65 gives 5.
    a.trailT = std::max(0, std::min(-a.needH, s));
    a.needH = std::max(a.needH, 0);
    // The grid shares its width with what lies below it, so the larger need counts instead of the
    // sum.
    a.needW = std::max(a.needW, totalW);
}

uint8_t ZLayoutGrid::GetFillFlags() {
    uint8_t flags = 0;
    for (const Row& row : rows_)
        for (int32_t c = 0; c < columnCount_; ++c) {
            ZControl* item = row.cells[c];
            if (!item || !item->visible) continue;
            const uint8_t own = item->GetFillFlags();
            if (item->layoutRatioX > 0) flags |= own & 1;
            // Row weights are used only with verticalFill, so without it no item can make the grid
            // stretch vertically.
            if (verticalFill && item->layoutRatioY > 0) flags |= own & 2;
        }
    return flags;
}
