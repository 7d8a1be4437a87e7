#include "controls/ZSplitter.h"

#include <algorithm>

#include "gui/control/ZStyle.h"

namespace {
// The style metrics of the separators: "hsplittersize" (a row separator's height) and
// "vsplittersize" (a column separator's width).
constexpr int32_t HSplitterSize = 23, VSplitterSize = 24;

// The separator of the lines under a position, -1 when none; its start in *start.
int32_t SeparatorUnder(const std::vector<ZSplitter::Line>& lines, int32_t origin, int32_t gap, int32_t at,
                       int32_t* start) {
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
} // namespace

ZSplitter::ZSplitter(ZControl* parent, const ZString& name, bool framed) : ZPanel(parent, name, framed) {}

void ZSplitter::SetGridSize(int32_t columnCount, int32_t rowCount) {
    ZWindowLock lock(this, true);
    columnCount = std::max(columnCount, 0);
    rowCount = std::max(rowCount, 0);
    const int32_t oldColumns = int32_t(columns.size()), oldRows = int32_t(rows.size());
    std::vector<Cell> grid(size_t(columnCount) * size_t(rowCount));
    for (int32_t r = 0; r < std::min(rowCount, oldRows); ++r)
        for (int32_t c = 0; c < std::min(columnCount, oldColumns); ++c)
            grid[size_t(r * columnCount + c)] = cells[size_t(r * oldColumns + c)];
    cells = std::move(grid);
    columns.resize(size_t(columnCount));
    rows.resize(size_t(rowCount));
}

void ZSplitter::SetCellControl(int32_t column, int32_t row, ZControl* control) {
    ZWindowLock lock(this, true);
    Cell& cell = GetCell(column, row);
    cell.control = control;
    if (!control) {
        cell.minimalWidth = cell.minimalHeight = 1;
        return;
    }
    control->DetectMinimalSizes();
    cell.minimalWidth = control->minSizeX;
    cell.minimalHeight = control->minSizeY;
    columns[size_t(column)].size = control->layoutRatioX;
    rows[size_t(row)].size = control->layoutRatioY;
}

void ZSplitter::DistributeSizes(int32_t available, std::vector<Line>& lines) {
    double sum = 0.0;
    for (const Line& line : lines)
        sum += std::max(line.size, 1.0);
    const double target = std::max(available, 0);
    if (target == sum || sum <= 0.0) return;
    for (Line& line : lines)
        line.size = std::max(std::min(line.size * target / sum, target), 1.0);
}

void ZSplitter::SeparatorAt(int32_t x, int32_t y, int32_t& column, int32_t& row, bool remember) {
    ZWindowLock lock(this, false);
    column = row = -1;
    const ZRect& c = clientRect;
    if (x < c.left || x > c.right || y < c.top || y > c.bottom) return;
    int32_t start = 0;
    column = SeparatorUnder(columns, c.left, ColumnSeparatorSize(), x, &start);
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
    ZPanel::Place();
    const int32_t c = ColumnSeparatorSize(), d = RowSeparatorSize();
    const int32_t columnCount = int32_t(columns.size()), rowCount = int32_t(rows.size());
    if (columnCount == 0 || rowCount == 0) return;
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
            if (ZControl* control = GetCell(i, j).control)
                control->PlaceInCell(
                    {int32_t(x), int32_t(y), int32_t(x + width - 1.0), int32_t(y + height - 1.0)});
            y += height + d;
        }
        x += width + c;
    }
}

int32_t ZSplitter::GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) {
    int32_t column = draggedColumn, row = draggedRow;
    if (column < 0 && row < 0) SeparatorAt(x, y, column, row, false);
    if (column >= 0 && row >= 0) return CursorSize;
    if (column >= 0) return CursorArrowLeftRight;
    if (row >= 0) return CursorArrowUpDown;
    return ZPanel::GetCursorAt(x, y, cursor);
}
