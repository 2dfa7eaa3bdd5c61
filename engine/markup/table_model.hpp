#pragma once
// The inline table model: up to 6 columns by 25 rows of one-line cells.
// Owns the table grid and its measures.

#include <cstdint>

#include "store/fixed_text.hpp"

namespace palmleaf {

struct ReaderState;

inline constexpr int maxTableColumns = 6;
inline constexpr int maxTableRows = 25;

struct TableCell {
    FixedText<63> text;
    int16_t height = 0;
    int16_t width = 0;
    int32_t alignment = -1; // -1 left, 0 centred
    FixedText<7> backgroundColour;
    FixedText<7> textColour;
};

struct TableModelState {
    FixedArray<FixedArray<TableCell, maxTableRows>, maxTableColumns> tableCells; // [column][row]
    FixedArray<int32_t, maxTableColumns> columnWidths;
    FixedArray<int32_t, maxTableRows> rowHeights;
    int32_t tableColumnCount = 0;
    int32_t tableRowCount = 0;
    int32_t tableWidth = 0;
    int32_t tableHeight = 0;
};

} // namespace palmleaf
