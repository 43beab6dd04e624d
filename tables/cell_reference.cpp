/*
 * Turns cell references into column and row numbers and back. Column letters are base 26 with
 * digits 1 to 26 and no zero, so "AA" is 26 + 1 = 27, which is column 26 counted from 0. The
 * readers give up as soon as a number passes the sheet's bounds, which also keeps the sums from
 * overflowing.
 */
#include "tables/cell_reference.h"

namespace tables {

std::optional<CellReference> ReadCellReference(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '$') ++i;
  std::uint64_t column = 0;
  const std::size_t letters_from = i;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    column = column * 26 + static_cast<std::uint64_t>(c - 'A' + 1);
    if (column > kLastColumn + 1) return std::nullopt;
  }
  if (i == letters_from) return std::nullopt;
  CellReference reference;
  reference.column = static_cast<std::uint32_t>(column - 1);
  if (i < text.size() && text[i] == '$') ++i;
  const std::size_t digits_from = i;
  std::int64_t row = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    row = row * 10 + (text[i] - '0');
    if (row > kLastRow) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // "C" has no digits and passes with row 0, while "C0" is refused.
  if (i > digits_from && row == 0) return std::nullopt;
  reference.row = row;
  return reference;
}

// Leading zeros are accepted: "007" is row 7.
std::optional<std::int64_t> ReadRowNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t row = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    row = row * 10 + (c - '0');
    if (row > kLastRow) return std::nullopt;
  }
  if (row == 0) return std::nullopt;
  return row;
}

// Letters are found last first, then appended in reverse: column 27 gives n = 28, so 'B', then n =
// 1, so 'A', and the name is "AB".
void AppendColumnName(std::uint32_t column, std::string& out) {
  char letters[4];
  int count = 0;
  std::uint64_t n = static_cast<std::uint64_t>(column) + 1;
  while (n > 0 && count < 4) {
    const std::uint64_t digit = (n - 1) % 26;
    letters[count++] = static_cast<char>('A' + digit);
    n = (n - 1) / 26;
  }
  while (count > 0) out += letters[--count];
}

std::string CellName(std::uint32_t column, std::int64_t row) {
  std::string name;
  AppendColumnName(column, name);
  name += std::to_string(row);
  return name;
}

}  // namespace tables
