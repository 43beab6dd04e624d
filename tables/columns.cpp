#include "tables/columns.h"

#include <string>

#include "calc/errors.h"
#include "tables/table_error.h"
#include "ui/form/window_description.h"

namespace tables {

namespace {

constexpr std::array<std::string_view, calc::kFieldCount> kEnglishNames = {
    "tax_paid",         "tax_due",          "tax_payable",          "taxable_income",
    "pretax_deduction", "other_deductions", "tax_inclusive_income", "exempt_income",
    "total_income",
};

// A caption without its colon: "1.已纳税款".
std::u16string_view CaptionWithoutColon(int field) {
  std::u16string_view caption = ui::form::CaptionOf(ui::form::Box(field))->text;
  if (!caption.empty() && (caption.back() == u'\uFF1A' || caption.back() == u':')) caption.remove_suffix(1);
  return caption;
}

// Blanks around a heading: spaces, tabs, no-break and ideographic spaces.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u3000'; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char16_t LowerAscii(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool IsEnglishName(std::u16string_view text, int field) {
  const std::string_view name = kEnglishNames[static_cast<std::size_t>(field - 1)];
  if (text.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (LowerAscii(text[i]) != static_cast<char16_t>(name[i])) return false;
  return true;
}

// The field a name (no number) is of.
std::optional<int> FieldOfName(std::u16string_view name) {
  for (int field = 1; field <= calc::kFieldCount; ++field)
    if (name == FieldName(field) || IsEnglishName(name, field)) return field;
  return std::nullopt;
}

std::string Utf8(std::u16string_view text) { return calc::ToUtf8(text); }

std::string Describe(int field) {
  return "field " + std::to_string(field) + " (" + Utf8(FieldName(field)) + ")";
}

}  // namespace

std::u16string_view FieldName(int field) {
  std::u16string_view name = CaptionWithoutColon(field);
  return name.substr(name.find(u'.') + 1);
}

std::u16string ResultHeading(int field) { return std::u16string(CaptionWithoutColon(field)); }

std::string_view EnglishName(int field) { return kEnglishNames[static_cast<std::size_t>(field - 1)]; }

std::optional<int> FieldOfHeading(std::u16string_view heading) {
  std::u16string_view text = Trimmed(heading);
  if (!text.empty() && (text.back() == u'\uFF1A' || text.back() == u':'))
    text = Trimmed(text.substr(0, text.size() - 1));
  if (text.empty()) return std::nullopt;
  const char16_t first = text.front();
  if (first < u'1' || first > u'9') return FieldOfName(text);
  const int number = first - u'0';
  if (text.size() == 1) return number;
  // "1." or "1．" and a name.
  if (text[1] != u'.' && text[1] != u'\uFF0E') return std::nullopt;
  const std::u16string_view name = Trimmed(text.substr(2));
  if (name.empty()) return number;
  const std::optional<int> named = FieldOfName(name);
  if (!named) return std::nullopt;
  if (*named != number) {
    throw TableError("the heading \"" + Utf8(heading) + "\" gives the number of " + Describe(number) +
                     " and the name of " + Describe(*named));
  }
  return number;
}

ColumnPlan MatchColumns(std::span<const std::u16string> headings, std::int64_t line) {
  TableError::Place place;
  place.line = line;
  ColumnPlan plan;
  plan.width = headings.size();
  for (std::size_t column = 0; column < headings.size(); ++column) {
    std::optional<int> field;
    try {
      field = FieldOfHeading(headings[column]);
    } catch (const TableError& error) {
      throw TableError(place, "column " + std::to_string(column + 1) + ": " + error.what());
    }
    if (!field) continue;
    int& taken = plan.column_of_field[static_cast<std::size_t>(*field - 1)];
    if (taken >= 0) {
      throw TableError(place, "columns " + std::to_string(taken + 1) + " and " + std::to_string(column + 1) +
                                  " both name " + Describe(*field) + ": \"" + Utf8(headings[taken]) +
                                  "\" and \"" + Utf8(headings[column]) + "\"");
    }
    taken = static_cast<int>(column);
  }
  for (int field : kInputFields)
    if (plan.ColumnOf(field) >= 0) return plan;
  std::string names;
  for (int field : kInputFields) {
    names += names.empty() ? "" : ", ";
    names +=
        std::to_string(field) + " " + Utf8(FieldName(field)) + " (" + std::string(EnglishName(field)) + ")";
  }
  bool any = false;
  for (int column : plan.column_of_field) any = any || column >= 0;
  throw TableError(place,
                   std::string(any ? "the header names only result fields" : "the header names no field") +
                       ": a table needs a column for one of the fields " + names +
                       (any ? "" : "; does the table start with its header row?"));
}

}  // namespace tables
