#pragma once
// A two-level table of cells (rows of cells) behind the splitter. The item of a cell is referred
// to, never owned.

#include <cstdint>

class ZGrid {
public:
    struct Cell {
        int32_t value1 = 0;
        int32_t value2 = 0;
        void* item = nullptr;
    };
    struct Size {
        int32_t columns = 0;
        int32_t rows = 0;
    };

    ZGrid() = default;
    ZGrid(const ZGrid&) = delete;
    ZGrid& operator=(const ZGrid&) = delete;
    ~ZGrid() { Free(); }

    // Resizes the table; kept cells keep their values, new cells are zero. Unless keeping items,
    // the items of cells that leave the table are cleared first. The same size changes nothing.
    // Throws "Out of memory." with the table unchanged when storage cannot be had.
    void Resize(Size size, bool keepItems);
    // Clears every item, frees every row and the row table; no columns and no rows.
    void Free();

    int32_t GetColumns() const { return columns_; }
    int32_t GetRowCount() const { return rowCount_; }
    Cell* GetRow(int32_t row) { return rows_[row]; }
    Cell& GetCell(int32_t column, int32_t row) { return rows_[row][column]; }

private:
    Cell** rows_ = nullptr;
    int32_t columns_ = 0;
    int32_t rowCount_ = 0;
};
