#pragma once

// Which column of a table holds which field, from its header row. A heading names a field by
// the window's caption, its name or its number, in the forms people and spreadsheets write
// them: with or without the colon ("：" or ":"); the number, in half- or full-width digits,
// joined to the name by ".", "．", "、" or a blank; a unit in brackets after the name ("(元)",
// "（元）", "[元]"); "其他" for "其它"; blanks around ("1、已纳税款（元）：", "１.已纳税款",
// "已纳税款", "1"); or by its English name ("tax_paid", without regard to case). Any other
// heading names no field: its column (a client's name, a note) is carried through, unless it
// holds an input field's name that no other column gives, which refuses the table: its
// amounts would otherwise be left at the field's default without a word. A header that ends
// with the block a result is written with (the nine result headings and the reports heading)
// is a result fed back: that block is written afresh in its place.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calc/field_sheet.h"

namespace tables {

// The fields a row enters, in the order it enters them.
inline constexpr std::array<int, 5> kInputFields = {1, 2, 5, 6, 8};

// "已纳税款": the caption's name, without its number and colon.
std::u16string_view FieldName(int field);
// "1.已纳税款": the heading of the field's column in the result.
std::u16string ResultHeading(int field);
// "tax_paid", "tax_due", "tax_payable", "taxable_income", "pretax_deduction",
// "other_deductions", "tax_inclusive_income", "exempt_income", "total_income".
std::string_view EnglishName(int field);
// The heading of the column with the row's error reports.
inline constexpr std::u16string_view kReportsHeading = u"错误信息";

// The field the heading names, or none. Throws TableError (naming no place) for a heading whose
// number and name are of two fields ("2.已纳税款").
std::optional<int> FieldOfHeading(std::u16string_view heading);

// Whether a heading is a field's number and nothing more ("1", "１", " 8 ").
bool IsNumberAlone(std::u16string_view heading);

struct ColumnPlan {
  std::size_t width = 0;    // the header's cells
  std::size_t carried = 0;  // the columns written back as they stand: all but an earlier result's block
  // The column of each field, from 0, or -1; a result field's column is carried through, not
  // read. In a result fed back, an input field that no column before the block names is read
  // from the block, where a correction to it would have been made.
  std::array<int, calc::kFieldCount> column_of_field{-1, -1, -1, -1, -1, -1, -1, -1, -1};

  int ColumnOf(int field) const { return column_of_field[static_cast<std::size_t>(field - 1)]; }
};

// The plan of the header's cells (their texts, quotes removed). Throws TableError (naming the
// header's line where line is given) for a heading of two fields, two columns of one field, or
// a header that names no input field, or a heading that holds an input field's name unread;
// those two messages end with no_field_hint, which may say how the cells were split.
ColumnPlan MatchColumns(std::span<const std::u16string> headings, std::int64_t line = 1,
                        std::string_view no_field_hint = {});

}  // namespace tables
