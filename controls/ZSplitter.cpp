/*
 * Divides a client area into a grid of cells with draggable separators between the columns and
 * rows. Each line's size starts as a weight and is turned into pixels by Place, which scales the
 * lines to the space, repairs those under their minimum and then places the controls. A drag moves
 * size between two neighbouring lines and asks for a refresh, so the same placing applies it.
 * Painting and hit testing work out separator positions from the same line sizes. Cells hold plain
 * pointers to child controls, so cells of removed children are emptied before the pointers are
 * used for measuring or placing.
 */
#include "controls/ZSplitter.h"

#include <algorithm>
#include <cmath>

#include "core/ZFormat.h"
#include "gui/control/ZStyle.h"
#include "io/ZXmlItem.h"

namespace {
// The style metrics of the separators: "hsplittersize" (a row separator's height) and
// "vsplittersize" (a column separator's width).
constexpr int32_t HSplitterSize = 23, VSplitterSize = 24;
constexpr int32_t TypeNoBackground = 1;

// The separator of the lines under a position, -1 when none; its start in *start.
int32_t SeparatorUnder(const std::vector<ZSplitter::Line>& lines, int32_t origin, int32_t gap, int32_t at,
                       int32_t* start) {
    // Sizes are cut to whole pixels one by one, as in PaintContent, so a separator is found where
    // it is drawn. With origin 0, a gap of 4 and sizes 100, 200 and 150, the separators cover
    // 100..103 and 304..307. A gap of 0 gives an empty span, so nothing is found.
    int32_t edge = origin;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        edge += int32_t(lines[i].size);
        const int32_t from = edge + int32_t(i) * gap;
        if (at >= from && at <= from + gap - 1) {
            *start = from;
            return int32_t(i);
        }
    }
    return -1;
}

ZString LineKey(const char* pattern, size_t index) {
    return ZFormat(pattern).Arg(int64_t(index)).ToString();
}

int32_t ReadCount(ZXmlItem& item, const char* name, int32_t fallback) {
    const ZString key(name);
    if (!item.HasAttribute(key)) return fallback;
    const int64_t read = ZString::ToInt64(item.GetAttribute(key, ZString()), 10);
    // The limit is applied in 64 bits before narrowing, so a huge number cannot wrap into a
    // plausible count.
    return int32_t(std::clamp<int64_t>(read, 0, ZSplitter::MaxLines));
}
} // namespace

ZSplitter::ZSplitter(ZControl* parent, const ZString& name, bool framed) : ZPanel(parent, name, framed) {
    // The splitter takes the clicks on its separators itself.
    clickTransparent = false;
    if (!framed) controlType = TypeNoBackground;
    SetDefaultSize();
}

void ZSplitter::SetGridSize(int32_t columnCount, int32_t rowCount) {
    {
        ZWindowLock lock(this, true);
        columnCount = std::max(columnCount, 0);
        rowCount = std::max(rowCount, 0);
        const int32_t oldColumns = int32_t(columns.size()), oldRows = int32_t(rows.size());
        // Cells are stored row by row, so a new column count moves their indices and a plain
        // resize would mix them up. Going from 2 to 3 columns, the cell in column 1 of row 1 moves
        // from index 3 to index 4.
        std::vector<Cell> grid(size_t(columnCount) * size_t(rowCount));
        for (int32_t r = 0; r < std::min(rowCount, oldRows); ++r)
            for (int32_t c = 0; c < std::min(columnCount, oldColumns); ++c)
                grid[size_t(r * columnCount + c)] = cells[size_t(r * oldColumns + c)];
        cells = std::move(grid);
        columns.resize(size_t(columnCount));
        rows.resize(size_t(rowCount));
    }
    // The lock's block has ended before the refresh, and a splitter not on screen is not refreshed
    // here.
    if (IsShownOnScreen()) Refresh();
}

void ZSplitter::SetCellControl(int32_t column, int32_t row, ZControl* control) {
    ZWindowLock lock(this, true);
    if (column < 0 || row < 0 || column >= int32_t(columns.size()) || row >= int32_t(rows.size())) return;
    Cell& cell = GetCell(column, row);
    cell.control = control;
    if (!control) {
        // An empty cell counts as one pixel each way, and the weights of its column and row stay
        // as they were.
        cell.minimalWidth = cell.minimalHeight = 1;
        return;
    }
    control->DetectMinimalSizes();
    cell.minimalWidth = control->minSizeX;
    cell.minimalHeight = control->minSizeY;
    // The weight belongs to the whole column and row, so the control set last in a line decides
    // it.
    columns[size_t(column)].size = control->layoutRatioX;
    rows[size_t(row)].size = control->layoutRatioY;
}

void ZSplitter::ForgetRemovedControls() {
    // A control deleted or moved away by the window's code is no longer among the children: its
    // cell becomes empty.
    const std::vector<ZControl*>& children = GetChildren();
    for (Cell& cell : cells) {
        // Only the pointer's value is compared; the control may already be deleted, so it must not
        // be dereferenced before it is found among the children.
        if (!cell.control || std::find(children.begin(), children.end(), cell.control) != children.end())
            continue;
        cell.control = nullptr;
        cell.minimalWidth = cell.minimalHeight = 1;
    }
}

void ZSplitter::ComputeMinimalSizes() {
    ZWindowLock lock(this, true);
    for (size_t r = 0; r < rows.size(); ++r) {
        int32_t tallest = 0;
        for (size_t c = 0; c < columns.size(); ++c)
            tallest = std::max(tallest, GetCell(int32_t(c), int32_t(r)).minimalHeight);
        // A line needs its largest cell plus one pixel. Cell sizes are used as recorded, so cells
        // of removed controls have to be emptied before this runs.
        rows[r].minimum = 1 + tallest;
    }
    for (size_t c = 0; c < columns.size(); ++c) {
        int32_t widest = 0;
        for (size_t r = 0; r < rows.size(); ++r)
            widest = std::max(widest, GetCell(int32_t(c), int32_t(r)).minimalWidth);
        columns[c].minimum = 1 + widest;
    }
}

void ZSplitter::GetContentSize(int32_t& width, int32_t& height) {
    ZWindowLock lock(this, true);
    ForgetRemovedControls();
    ComputeMinimalSizes();
    // The sums are kept in 64 bits and cut to the 32-bit limit at the end, so many large minimums
    // cannot overflow.
    int64_t w = 0, h = 0;
    for (const Line& c : columns)
        w += c.minimum;
    for (const Line& r : rows)
        h += r.minimum;
    // The empty test matters because size() - 1 is unsigned and would wrap to a huge number.
    if (!columns.empty()) w += int64_t(ColumnSeparatorSize()) * int64_t(columns.size() - 1);
    if (!rows.empty()) h += int64_t(RowSeparatorSize()) * int64_t(rows.size() - 1);
    width = int32_t(std::min<int64_t>(w, INT32_MAX));
    height = int32_t(std::min<int64_t>(h, INT32_MAX));
}

uint8_t ZSplitter::GetFillFlags() {
    ZWindowLock lock(this, true);
    ForgetRemovedControls();
    uint8_t bits = 0;
    for (const Cell& cell : cells) {
        if (!cell.control || !cell.control->IsVisible()) continue;
        // Bit 1 asks for extra width and bit 2 for extra height; one visible control with a
        // positive ratio is enough to set either.
        if (cell.control->layoutRatioX > 0) bits |= 1;
        if (cell.control->layoutRatioY > 0) bits |= 2;
    }
    return bits;
}

// Turns weights into pixels in two passes: scale everything to the space, then take from lines
// with room to spare for those under their minimum. For 300 pixels, weights 1 and 3 and minimums
// 101 and 51, scaling gives 75 and 225; the first lacks 26, so the result is 101 and 199.
void ZSplitter::DistributeSizes(int32_t available, std::vector<Line>& lines) {
    if (lines.empty()) return;
    double sum = 0.0;
    for (const Line& line : lines)
        sum += std::max(line.size, 1.0);
    const double target = std::max(available, 0);
    // Sizes that already fill the space are left alone, so placing again without a resize does not
    // disturb a layout the user has dragged.
    if (target != sum)
        for (Line& line : lines)
            line.size = std::max(std::min(line.size * target / sum, target), 1.0);
    double deficit = 0, surplus = 0;
    for (const Line& line : lines) {
        if (int64_t(line.size) - line.minimum < 0)
            deficit += line.minimum - line.size;
        else
            surplus += std::trunc(line.size - line.minimum);
    }
    // When the spare room cannot cover the whole lack, the proportional sizes stand, even below
    // the minimums.
    if (!(deficit > 0) || surplus < deficit) return;
    for (Line& line : lines) {
        if (int64_t(line.size) - line.minimum < 0) {
            line.size = line.minimum;
        } else if (deficit > 0) {
            const double given = std::min(line.size - line.minimum, deficit);
            // Lines are drawn on in order, so earlier ones give up their spare pixels first.
            line.size -= given;
            deficit -= given;
        }
    }
}

void ZSplitter::MoveSeparator(int32_t position, int32_t index, int32_t separatorWidth,
                              std::vector<Line>& lines) {
    // The last line has no separator after it, so an index needs a following line to be valid.
    if (index < 0 || size_t(index) + 1 >= lines.size()) return;
    double before = 0;
    for (int32_t j = 0; j < index; ++j)
        before += lines[size_t(j)].size + separatorWidth;
    Line& first = lines[size_t(index)];
    Line& second = lines[size_t(index) + 1];
    // The position counts from the client's edge and the earlier lines and separators are taken
    // off. With sizes 100, 200 and 150, separators of 4 and index 1, position 250 gives 250 - 104
    // = 146; if the minimums allow it, the pair of 350 becomes 146 and 204.
    const double wanted = position - before;
    const double pair = std::trunc(first.size + second.size);
    // The first line's minimum is applied last, so it wins when the pair is too small for both.
    const double size = std::max(std::min(wanted, pair - second.minimum), double(first.minimum));
    first.size = size;
    second.size = pair - size;
}

void ZSplitter::SeparatorAt(int32_t x, int32_t y, int32_t& column, int32_t& row, bool remember) {
    ZWindowLock lock(this, false);
    // Column and row are searched independently, so a point where two separators cross returns
    // both and a drag there moves both.
    column = row = -1;
    const ZRect& c = clientRect;
    if (x < c.left || x > c.right || y < c.top || y > c.bottom) return;
    int32_t start = 0;
    column = SeparatorUnder(columns, c.left, ColumnSeparatorSize(), x, &start);
    // The offset inside the separator is remembered so that it does not jump under the pointer:
    // pressed at 102 on a separator starting at 100, it keeps a distance of 2.
    if (column >= 0 && remember) grabX = x - start;
    row = SeparatorUnder(rows, c.top, RowSeparatorSize(), y, &start);
    if (row >= 0 && remember) grabY = y - start;
}

int32_t ZSplitter::ColumnSeparatorSize() {
    ZStyle* style = GetStyle();
    return style ? style->GetMetric(VSplitterSize) : 0;
}

int32_t ZSplitter::RowSeparatorSize() {
    ZStyle* style = GetStyle();
    return style ? style->GetMetric(HSplitterSize) : 0;
}

void ZSplitter::Place() {
    // The base placing comes first, since the client rectangle is read for the layout below.
    ZPanel::Place();
    ZWindowLock lock(this, true);
    const int32_t c = ColumnSeparatorSize(), d = RowSeparatorSize();
    const int32_t columnCount = int32_t(columns.size()), rowCount = int32_t(rows.size());
    if (columnCount == 0 || rowCount == 0) return;
    // Emptying stale cells, renewing the minimums and sharing out the space must run in this
    // order, because each step uses the result of the one before.
    ForgetRemovedControls();
    ComputeMinimalSizes();
    DistributeSizes(clientRect.right - clientRect.left + 1 - c * (columnCount - 1), columns);
    DistributeSizes(clientRect.bottom - clientRect.top + 1 - d * (rowCount - 1), rows);
    // From the client rectangle's corner, where the separators are found and drawn (inside a
    // framed splitter's frame).
    double x = clientRect.left;
    for (int32_t i = 0; i < columnCount; ++i) {
        const double width = columns[size_t(i)].size;
        double y = clientRect.top;
        for (int32_t j = 0; j < rowCount; ++j) {
            const double height = rows[size_t(j)].size;
            // The cell's rectangle includes its last pixel, hence the 1 taken off: a column at 104
            // with a width of 196 covers 104..299.
            if (ZControl* control = GetCell(i, j).control)
                control->PlaceInCell(
                    {int32_t(x), int32_t(y), int32_t(x + width - 1.0), int32_t(y + height - 1.0)});
            y += height + d;
        }
        x += width + c;
    }
}

void ZSplitter::PaintContent(ZDrawerToZBitmap& drawer) {
    ZWindowLock lock(this, false);
    ZStyle* style = GetStyle();
    if (!style) return;
    const ZRect& r = clientRect;
    if (columns.size() >= 2) {
        const int32_t s = ColumnSeparatorSize();
        double x = r.left;
        for (size_t i = 0; i + 1 < columns.size(); ++i) {
            const int32_t at = int32_t(x + columns[i].size);
            style->DrawSplitter(this, drawer, at, r.top, at + s - 1, r.bottom, 2,
                                int32_t(i) == draggedColumn);
            // Going on from the whole pixel instead of the fractional sum keeps the drawn
            // separators in step with SeparatorUnder.
            x = at + s;
        }
    }
    if (rows.size() >= 2) {
        const int32_t s = RowSeparatorSize();
        double y = r.top;
        for (size_t i = 0; i + 1 < rows.size(); ++i) {
            const int32_t at = int32_t(y + rows[i].size);
            // The argument before the drag flag is 1 for a row separator and 2 for a column
            // separator.
            style->DrawSplitter(this, drawer, r.left, at, r.right, at + s - 1, 1, int32_t(i) == draggedRow);
            y = at + s;
        }
    }
}

int32_t ZSplitter::OnEvent(ZSystemEvent& event) {
    switch (event.type) {
    case ZSystemEvent::LeftButtonDown: {
        ZWindowLock lock(this, true);
        const ZRect at = GetWindowRect();
        int32_t column = -1, row = -1;
        SeparatorAt(event.x - at.left, event.y - at.top, column, row, true);
        if (column >= 0 || row >= 0) {
            draggedColumn = column;
            draggedRow = row;
            Invalidate();
        }
        // A press beside the separators is taken as well, but it starts no drag.
        return 1;
    }
    case ZSystemEvent::LeftButtonUp:
        draggedColumn = draggedRow = -1;
        Invalidate();
        return 1;
    case ZSystemEvent::MouseMove: {
        if (!leftPressed) return 1;
        bool moved = false;
        {
            ZWindowLock lock(this, true);
            const ZRect at = GetWindowRect();
            // MoveSeparator measures from the client's edge, so the client's offset is removed
            // along with the window's.
            const int32_t x = event.x - at.left - clientRect.left, y = event.y - at.top - clientRect.top;
            if (draggedColumn >= 0) {
                MoveSeparator(x - grabX, draggedColumn, ColumnSeparatorSize(), columns);
                moved = true;
            }
            if (draggedRow >= 0) {
                MoveSeparator(y - grabY, draggedRow, RowSeparatorSize(), rows);
                moved = true;
            }
        }
        // The refresh runs after the lock's block and lets Place fit the controls to the changed
        // sizes.
        if (moved) Refresh();
        return 1;
    }
    default:
        return ZPanel::OnEvent(event);
    }
}

int32_t ZSplitter::GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) {
    // During a drag the dragged separator decides the pointer, which keeps its shape even when a
    // minimum stops the separator and the mouse moves on.
    int32_t column = draggedColumn, row = draggedRow;
    if (column < 0 && row < 0) SeparatorAt(x, y, column, row, false);
    if (column >= 0 && row >= 0) return CursorSize;
    if (column >= 0) return CursorArrowLeftRight;
    if (row >= 0) return CursorArrowUpDown;
    return ZPanel::GetCursorAt(x, y, cursor);
}

void ZSplitter::LoadFromXml(ZXmlItem& item) {
    ZPanel::LoadFromXml(item);
    ZWindowLock lock(this, true);
    const ZString background("background");
    if (item.HasAttribute(background))
        controlType = ZString::ToInt64(item.GetAttribute(background, ZString()), 10) != 0 ? TypeControl
                                                                                          : TypeNoBackground;
    const int32_t columnCount = ReadCount(item, "columns", 1);
    const int32_t rowCount = ReadCount(item, "rows", 1);
    // The grid must have its size before the cells are filled, since SetCellControl ignores cells
    // outside it. Both calls lock again, so the lock must be re-entrant.
    SetGridSize(columnCount, rowCount);
    if (rowCount < 1) return;
    // The children made so far fill the cells row by row.
    const std::vector<ZControl*> children = GetChildren();
    size_t next = 0;
    for (int32_t r = 0; r < rowCount && next < children.size(); ++r)
        for (int32_t c = 0; c < columnCount && next < children.size(); ++c)
            SetCellControl(c, r, children[next++]);
}

// Sizes are written as they stand and serve as weights when loaded: 300 and 100 restored into 200
// pixels become 150 and 50, if the minimums allow it. The key patterns must match those in
// LoadState, where rows use a singular word and columns a plural one.
bool ZSplitter::SaveState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    ZControl::SaveState(item);
    for (size_t i = 0; i < rows.size(); ++i)
        item.SetAttribute(LineKey("row{0}", i), rows[i].size);
    for (size_t i = 0; i < columns.size(); ++i)
        item.SetAttribute(LineKey("columns{0}", i), columns[i].size);
    return true;
}

void ZSplitter::LoadState(ZXmlItem& item) {
    ZWindowLock lock(this, true);
    ZControl::LoadState(item);
    auto read = [&item](const char* pattern, std::vector<Line>& lines) {
        // Only lines the grid already has are looked up, so the grid size has to be set before the
        // state is loaded.
        for (size_t i = 0; i < lines.size(); ++i) {
            const ZString key = LineKey(pattern, i);
            if (!item.HasAttribute(key)) continue;
            const double weight = ZString::ToDouble(item.GetAttribute(key, ZString()));
            // Zero, negative, infinite and non-numeric weights leave the line's present size in
            // place, because they would spoil the scaling in DistributeSizes.
            if (std::isfinite(weight) && weight > 0) lines[i].size = std::min(weight, MaxWeight);
        }
    };
    read("row{0}", rows);
    read("columns{0}", columns);
    Invalidate();
}
