#pragma once

// A sheet's cell references, "A1" to "XFD1048576": the column's letters and the row's number.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tables {

// The last column a sheet has, XFD, from 0, and its last row, from 1.
inline constexpr std::uint32_t kLastColumn = 16383;
inline constexpr std::int64_t kLastRow = 1048576;

struct CellReference {
  std::uint32_t column = 0;  // from 0
  std::int64_t row = 0;      // from 1; 0 where the reference has none ("C")
};

// The reference's column and row; none for text that is no reference, or one beyond the sheet's
// last column or row. "$" signs are allowed.
std::optional<CellReference> ReadCellReference(std::string_view text);

// A row's number, "12"; none for text that is no row number from 1 to the sheet's last.
std::optional<std::int64_t> ReadRowNumber(std::string_view text);

// Appends the column's letters, "A" for 0, "AA" for 26.
void AppendColumnName(std::uint32_t column, std::string& out);
std::string CellName(std::uint32_t column, std::int64_t row);

}  // namespace tables
