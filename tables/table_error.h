#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tables {

// A table that cannot be read or written. The message is UTF-8 and names no file; where the
// fault lies is given apart, so that the program can prefix the file's name: a line (and a
// column, in UTF-16 code units from 1) for a fault of the table's structure, or the offset of
// a byte for one of its encoding. Zero where a place does not apply.
class TableError : public std::runtime_error {
 public:
  struct Place {
    std::int64_t line = 0;
    std::int64_t column = 0;
    std::int64_t byte = -1;  // from 0; -1 for none
  };

  TableError(Place place, const std::string& message) : std::runtime_error(message), place_(place) {}
  explicit TableError(const std::string& message) : TableError(Place{}, message) {}

  const Place& Where() const noexcept { return place_; }

 private:
  Place place_;
};

// A number for a message in upper-case hexadecimal, at least `digits` of them: "0x1F" is
// "0x" + Hex(0x1F, 2), "U+00E9" "U+" + Hex(0xE9, 4). Written here rather than by a printf, which
// would be most of what a page's module holds of the C library.
std::string Hex(std::uint32_t value, int digits);

// The message with its place, after the table's name: "in.csv:5:3: message", "in.csv: byte offset
// 17: message", as compilers and grep name places.
std::string PlacedMessage(std::string_view table, const TableError& error);

// What a program says of a table whose pass failed, after the table's name: the placed message
// of a TableError, or that memory ran out. Rethrows any other failure.
std::string FailureMessage(std::string_view table, const std::exception_ptr& failure);

}  // namespace tables
