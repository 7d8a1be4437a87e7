#pragma once
// The splitter: a panel divided into a grid of cells, columns by rows, each holding at most one
// control, with a separator between neighbouring columns and between neighbouring rows. Column
// and row sizes start as weights and become pixel sizes (kept as reals) at every placement, so
// the proportions survive resizing.
//
// Unfinished: the grid, the placement of the cell controls and the pointer over the separators;
// the minimums of the sizes, dragging the separators, drawing, markup and state come with the
// standard controls.

#include <cstdint>
#include <vector>

#include "gui/control/ZPanel.h"

class ZSplitter : public ZPanel {
public:
    // The type description of help and documentation.
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
    // The state keys ("row0", "row1", ... then "columns0", ...: the weights); read back by LoadState.
    bool SaveState(ZXmlItem& item) override;
    void LoadState(ZXmlItem& item) override;
    struct Line {
        double size = 100.0;
        int32_t minimum = 1;
        int32_t reserved = 0;
    };
    struct Cell {
        int32_t minimalWidth = 1;
        int32_t minimalHeight = 1;
        ZControl* control = nullptr;
    };

    // No cells until SetGridSize.
    ZSplitter(ZControl* parent, const ZString& name, bool framed = false);

    // Resizes the grid; new rows and columns weigh 100, existing ones keep their sizes.
    void SetGridSize(int32_t columnCount, int32_t rowCount);
    // The cell's control (null: none); a control gives the cell its minimal size and its column
    // and row its layout ratios as weights.
    void SetCellControl(int32_t column, int32_t row, ZControl* control);
    Cell& GetCell(int32_t column, int32_t row) {
        return cells[size_t(row * int32_t(columns.size()) + column)];
    }
    // The sizes scaled so that they share the available length, each 1 at least.
    static void DistributeSizes(int32_t available, std::vector<Line>& lines);
    // The column separator and the row separator under the point (control coordinates), -1 when
    // none; with remember, the point's distance from the start of each separator found is kept
    // as the grab offset.
    void SeparatorAt(int32_t x, int32_t y, int32_t& column, int32_t& row, bool remember);

    // Shares the client rectangle out among the columns and rows, the separators between, and
    // places each cell's control in its cell.
    void Place() override;
    // Over a column separator the left-right arrows, over a row separator the up-down arrows,
    // where they cross the four-way pointer; while separators are dragged the dragged ones
    // decide.
    int32_t GetCursorAt(int32_t x, int32_t y, ZCursor*& cursor) override;

    std::vector<Line> columns;
    std::vector<Line> rows;
    std::vector<Cell> cells; // row by row
    int32_t draggedColumn = -1;
    int32_t draggedRow = -1;
    int32_t grabX = 0;
    int32_t grabY = 0;

private:
    int32_t ColumnSeparatorSize();
    int32_t RowSeparatorSize();
};
