#pragma once
// The grid layout: controls in rows and columns of cells, added at a cursor that moves through
// the cells row by row; a control may span several columns and rows. Column widths come from
// the controls' widths and horizontal ratios, row heights from their heights and, with vertical
// fill, their vertical ratios. Like a top strip it takes the top part of the rectangle and
// leaves the rest below.
//
// The grid keeps each control's spans in its layout word: the column span in the low and the
// row span in the high signed 16-bit half. Counts from markup are clamped before they size or
// index anything: 1 to 32 columns, 0 to 4096 rows, spans 1 to 32767.

#include <cstdint>
#include <vector>

#include "gui/layout/ZLayout.h"

class ZLayoutGrid : public ZLayout {
public:
    enum : int32_t { MaxColumns = 32, MaxRows = 4096, MaxSpan = 32767 };

    ZLayoutGrid(ZControl* owner, int32_t columns, int32_t rows);

    // "columns", "rows", "verticalfill" (0 or not), "columnspancount", after the base's.
    void LoadFromXml(ZXmlItem& item) override;
    // "hspan": the column span, and the cursor moves on by the span less one cell (appending
    // rows only up to 4096); "vspan": the row span.
    void LoadItemFromXml(ZControl* control, ZXmlItem& item) override;
    // Puts the control into the cell at the cursor (a row is appended when the cursor stands
    // past the last), then moves the cursor on by one cell.
    void AddControl(ZControl* control) override;
    // The base's removal (which fails for a control not held), then its cell is emptied; a row
    // left without controls goes, and the cursor moves back with the rows before it.
    void RemoveItem(ZControl* control) override;
    ZRect Arrange(ZControl* owner, const ZRect& rect) override;
    void Measure(ZControl* owner, Accumulator& accumulator, const SizeComputer& computer) override;
    uint8_t GetFillFlags() override;

    // Fewer columns empty the cells of the dropped ones (their controls leave the layout) and
    // move a cursor standing in one to the next row; the count is clamped to 1..32.
    void SetColumnCount(int32_t count);
    int32_t GetColumnCount() const { return columnCount_; }
    // Appends empty rows, or drops rows from the end (their controls stay items without a cell);
    // clamped to 0..4096. A cursor past the rows left goes to the first cell after them.
    void SetRowCount(int32_t count);
    int32_t GetRowCount() const { return int32_t(rows_.size()); }
    // Appends an empty row and puts the cursor at its first cell.
    void AppendRow();
    // Moves the cursor one cell on (appending a row when it stands past the last), n times.
    void NextCell();
    void SkipCells(int32_t n);
    // The cell's previous control leaves the layout; the new one gets spans of 1. Throws "Index
    // out of range." for a cell outside the grid.
    void SetCell(int32_t column, int32_t row, ZControl* control);
    ZControl* GetCell(int32_t column, int32_t row) const;
    // The control's column span (1..32767); with skip the cursor moves on by span - 1 cells.
    void SetSpan(ZControl* control, int32_t span, bool skip);
    int32_t GetCursorColumn() const { return cursorColumn_; }
    int32_t GetCursorRow() const { return cursorRow_; }

    static int32_t GetColumnSpan(const ZControl* control);
    static int32_t GetRowSpan(const ZControl* control);
    static void SetColumnSpan(ZControl* control, int32_t span);
    static void SetRowSpan(ZControl* control, int32_t span);

    int32_t columnGroupSize = 0; // "columnspancount": 0 none
    bool verticalFill = false;

private:
    struct Row {
        ZControl* cells[MaxColumns] = {};
        // Recomputed by every Arrange and Measure.
        int32_t height = 0;
        int32_t weight = 0;
        bool allPlastic = true;
    };
    struct Columns {
        int32_t width[MaxColumns] = {};
        int32_t weight[MaxColumns] = {};
    };
    // Every row's height, weight and all-plastic flag from its visible items that stay in the
    // row: their heights by the computer, or (null) their collapsed-aware heights and borders.
    void MeasureRows(const SizeComputer* computer);
    int32_t SpanAt(const ZControl* control, int32_t column) const;
    int32_t RowSpanAt(const ZControl* control, int32_t row) const;
    // The need of a spanning item shared over its columns.
    void ShareSpan(Columns& columns, int32_t column, int32_t span, int32_t need) const;
    void GroupColumns(Columns& columns) const;
    void PlasticRowHeights(const Columns& columns);

    int32_t columnCount_;
    int32_t cursorRow_ = 0;
    int32_t cursorColumn_ = 0;
    std::vector<Row> rows_;
};
