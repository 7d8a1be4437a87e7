#pragma once
// The splitter: a panel divided into a grid of cells, columns by rows, each holding at most one
// control, with a separator between neighbouring columns and between neighbouring rows. Column
// and row sizes start as weights and become pixel sizes (kept as reals) at every placement, so
// the proportions survive resizing; no column or row shrinks below its minimum while there is
// room. Dragging a separator moves space between its two neighbours only.
//
// Counts and weights from markup and saved state are limited before use: 0 to 256 columns and
// rows, weights above 0 and at most 1e9 (anything else keeps the current weight).

#include <cstdint>
#include <vector>

#include "gui/control/ZPanel.h"

class ZSplitter : public ZPanel {
public:
    enum : int32_t { MaxLines = 256 };
    static constexpr double MaxWeight = 1e9;

    // The type description of help and documentation.
    void DescribeControl(ZXmlItem& item) override;
    bool HasDescription() override { return true; }
    // "row0", "row1", ... then "columns0", ...: the weights, after the base state.
    bool SaveState(ZXmlItem& item) override;
    // Reads the weights back for the rows and columns the splitter has now; a missing, unreadable,
    // non-finite or non-positive weight keeps the current one; weights are cut to 1e9.
    void LoadState(ZXmlItem& item) override;
    // The common attributes (children included), then "background" (non-zero: a painted
    // background, zero: none), "columns" and "rows" (default 1, cut to 0..256); the children so
    // far fill the cells row by row until either runs out.
    void LoadFromXml(ZXmlItem& item) override;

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

    // No cells until SetGridSize; unframed: no background (type 1); the style's default size.
    ZSplitter(ZControl* parent, const ZString& name, bool framed = false);

    // Resizes the grid; new rows and columns weigh 100, existing ones keep their sizes; a shown
    // splitter is refreshed.
    void SetGridSize(int32_t columnCount, int32_t rowCount);
    // The cell's control (null: none); a control gives the cell its minimal size and its column
    // and row its layout ratios as weights. A cell outside the grid is left alone.
    void SetCellControl(int32_t column, int32_t row, ZControl* control);
    Cell& GetCell(int32_t column, int32_t row) {
        return cells[size_t(row * int32_t(columns.size()) + column)];
    }
    // Each row's minimum: 1 + the largest minimal height of its cells; each column's likewise.
    void ComputeMinimalSizes();
    // The minimums and the separators.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // Bit 0 when a visible cell control stretches across, bit 1 when one stretches down.
    uint8_t GetFillFlags() override;
    // The sizes scaled so that they share the available length (each 1 at least), then entries
    // below their minimum raised with space taken from the first entries that have some to spare,
    // when the others have enough.
    static void DistributeSizes(int32_t available, std::vector<Line>& lines);
    // Separator i starts at position (from the client rectangle's edge): entry i takes the space
    // up to it, at least its minimum, leaving the next entry its minimum; only the two change.
    static void MoveSeparator(int32_t position, int32_t index, int32_t separatorWidth,
                              std::vector<Line>& lines);
    // The column separator and the row separator under the point (control coordinates), -1 when
    // none; with remember, the point's distance from the start of each separator found is kept
    // as the grab offset.
    void SeparatorAt(int32_t x, int32_t y, int32_t& column, int32_t& row, bool remember);

    // Shares the client rectangle out among the columns and rows, the separators between, and
    // places each cell's control in its cell.
    void Place() override;
    // The separators, drawn by the style (the dragged ones pressed).
    void PaintContent(ZDrawerToZBitmap& drawer) override;
    // A left press on separators drags them (a crossing drags both), the release ends it; moves
    // with the left button held move the dragged separators with the pointer.
    int32_t OnEvent(ZSystemEvent& event) override;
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
    // Empties the cells whose control is no longer a child of the splitter.
    void ForgetRemovedControls();
    int32_t ColumnSeparatorSize();
    int32_t RowSeparatorSize();
};
