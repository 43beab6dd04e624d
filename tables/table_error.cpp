/*
 * Builds the text of error messages: a number in hexadecimal, and a failure with the table's name
 * and place before it.
 */
#include "tables/table_error.h"

#include <new>

namespace tables {

std::string Hex(std::uint32_t value, int digits) {
  std::string text;
  // Goes on while digits are owed or value remains: Hex(0x1F, 4) is "001F", and a wide value is
  // not cut.
  for (; value != 0 || digits > 0; value >>= 4, --digits)
    text.insert(text.begin(), "0123456789ABCDEF"[value & 0xF]);
  return text;
}

std::string PlacedMessage(std::string_view table, const TableError& error) {
  const TableError::Place& place = error.Where();
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + string in
  // optimized builds.
  std::string where(table);
  // A line takes precedence over a byte offset, and a column counts only with a line. Offset 0 is
  // a real place.
  if (place.line > 0) {
    where += ':';
    where += std::to_string(place.line);
    if (place.column > 0) {
      where += ':';
      where += std::to_string(place.column);
    }
  } else if (place.byte >= 0) {
    where += ": byte offset ";
    where += std::to_string(place.byte);
  }
  where += ": ";
  where += error.what();
  return where;
}

std::string FailureMessage(std::string_view table, const std::exception_ptr& failure) {
  try {
    // A held exception can be told apart only by throwing it again, so failure must not be null.
    std::rethrow_exception(failure);
  } catch (const TableError& error) {
    return PlacedMessage(table, error);
  } catch (const std::bad_alloc&) {
    std::string message(table);
    message += ": not enough memory";
    return message;
  }
}

}  // namespace tables
