/*
 * Keeps the cells as one allocated array of row pointers plus one array per row. Cells are plain
 * data, so zeroed memory is a valid empty cell and rows can be copied bytewise. A Resize to
 * another size replaces every row, which invalidates pointers and references from GetRow and
 * GetCell.
 */
#include "core/ZGrid.h"

#include <cstdlib>
#include <cstring>

#include "core/ZException.h"

void ZGrid::Resize(Size size, bool keepItems) {
    const int32_t columns = size.columns < 0 ? 0 : size.columns;
    const int32_t rows = size.rows < 0 ? 0 : size.rows;
    if (columns == columns_ && rows == rowCount_) return;

    // The new table is built completely before the old one is touched, so a failed allocation
    // leaves the grid as it was.
    Cell** fresh = nullptr;
    if (rows > 0) {
        // Zeroed row pointers let the failure path free all rows, including those never allocated.
        fresh = static_cast<Cell**>(std::calloc(size_t(rows), sizeof(Cell*)));
        bool ok = fresh != nullptr;
        for (int32_t r = 0; ok && r < rows; ++r) {
            // With no columns the row pointers stay null, though the rows still count.
            if (columns > 0) {
                fresh[r] = static_cast<Cell*>(std::calloc(size_t(columns), sizeof(Cell)));
                ok = fresh[r] != nullptr;
            }
        }
        if (!ok) {
            if (fresh)
                for (int32_t r = 0; r < rows; ++r)
                    std::free(fresh[r]);
            std::free(fresh);
            ZThrow("Out of memory.");
        }
    }
    // The overlap survives: going from 4 columns by 3 rows to 2 by 5 copies two cells in each of
    // rows 0 to 2.
    const int32_t keptRows = rows < rowCount_ ? rows : rowCount_;
    const int32_t keptColumns = columns < columns_ ? columns : columns_;
    for (int32_t r = 0; r < rowCount_; ++r) {
        Cell* row = rows_[r];
        if (r < keptRows) {
            if (!keepItems)
                for (int32_t c = keptColumns; c < columns_; ++c)
                    row[c].item = nullptr;
            // Without kept columns either row pointer may be null, which memcpy must not be given.
            if (keptColumns > 0) std::memcpy(fresh[r], row, sizeof(Cell) * size_t(keptColumns));
        } else if (!keepItems) {
            for (int32_t c = 0; c < columns_; ++c)
                row[c].item = nullptr;
        }
        std::free(row);
    }
    std::free(rows_);
    rows_ = fresh;
    columns_ = columns;
    rowCount_ = rows;
}

void ZGrid::Free() {
    for (int32_t r = 0; r < rowCount_; ++r) {
        if (!rows_[r]) continue;
        for (int32_t c = 0; c < columns_; ++c)
            rows_[r][c].item = nullptr;
        std::free(rows_[r]);
    }
    std::free(rows_);
    // Back to the initial state, so the grid can be resized or freed again.
    rows_ = nullptr;
    columns_ = 0;
    rowCount_ = 0;
}
