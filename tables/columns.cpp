/*
 * Decides from a table's header row which column holds which field. A heading is folded to one
 * spelling, stripped of a closing colon and unit, and read as a field's number, its name or both.
 * MatchColumns does this column by column, fills a ColumnPlan, and then looks for headings that
 * only resemble an input field, so that their amounts are not silently left out. Fields count from
 * 1 and columns from 0, and a negative column means that the field has none.
 */
#include "tables/columns.h"

#include <string>

#include "calc/errors.h"
#include "tables/table_error.h"
#include "ui/form/window_description.h"

namespace tables {

namespace {

// Ordered by field number, slot field - 1: "tax_due" is field 2. They are in lower case because
// folded headings are compared with them.
constexpr std::array<std::string_view, calc::kFieldCount> kEnglishNames = {
    "tax_paid",         "tax_due",          "tax_payable",          "taxable_income",
    "pretax_deduction", "other_deductions", "tax_inclusive_income", "exempt_income",
    "total_income",
};

// The units a folded heading may name in brackets after the field: what a money column is
// kept in.
constexpr std::u16string_view kUnits[] = {u"元",  u"人民币", u"人民币元", u"单位:元", u"yuan",
                                          u"rmb", u"cny",    u"¥",        u"￥"};

// Of a folded heading: full-width brackets are ASCII ones by then.
constexpr std::pair<char16_t, char16_t> kBrackets[] = {{u'(', u')'}, {u'[', u']'}, {u'\u3010', u'\u3011'}};

// What joins a number to the name after it, besides blanks.
bool IsNumberMark(char16_t c) { return c == u'.' || c == u'\uFF0E' || c == u'\u3001'; }

// Captions are checked without being folded, so the full-width colon has to count too.
bool IsColon(char16_t c) { return c == u'\uFF1A' || c == u':'; }

// A caption without its colon: "1.已纳税款".
std::u16string_view CaptionWithoutColon(int field) {
  std::u16string_view caption = ui::form::CaptionOf(ui::form::Box(field))->text;
  if (!caption.empty() && IsColon(caption.back())) caption.remove_suffix(1);
  return caption;
}

// Blanks around a heading: spaces, tabs, no-break and ideographic spaces.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u3000'; }

// The result is a view into the same characters, so the string behind text must outlive it.
std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char16_t LowerAscii(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// A heading as it is compared: full-width forms ("１", "（", "：") as their ASCII ones, ASCII in
// lower case, "其他" as the caption's "其它".
std::u16string Folded(std::u16string_view text) {
  std::u16string folded(text);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    char16_t& c = folded[i];
    // The full-width forms stand 0xFEE0 above their ASCII ones: U+FF11 becomes U+0031, "1". This
    // comes before the lower-casing, so that a full-width "Ａ" ends as "a". The sign "￥" lies
    // outside this range, which is why kUnits lists it beside "¥".
    if (c >= u'\uFF01' && c <= u'\uFF5E') c = static_cast<char16_t>(c - 0xFEE0);
    c = LowerAscii(c);
    // Only after "其", so the character is left alone in other words. One unit replaces one unit,
    // and the length stays the same.
    if (c == u'他' && i > 0 && folded[i - 1] == u'其') c = u'它';
  }
  return folded;
}

// Compares the whole text, which must be folded and trimmed already: "RMB" is found only as "rmb".
bool IsUnit(std::u16string_view text) {
  for (std::u16string_view unit : kUnits)
    if (text == unit) return true;
  return false;
}

// The heading without a colon, and without a unit in brackets, after it.
std::u16string_view WithoutSuffixes(std::u16string_view text) {
  text = Trimmed(text);
  if (!text.empty() && IsColon(text.back())) text = Trimmed(text.substr(0, text.size() - 1));
  if (text.empty()) return text;
  for (const auto& [open, close] : kBrackets) {
    if (text.back() != close) continue;
    // A closing bracket differs from its opening one, so the opening one stands at least one place
    // before the end and the length below cannot wrap. In "tax_due(元)" it is at 7 of 10 units, and
    // 10 - 7 - 2 = 1 unit is the text inside.
    const std::size_t at = text.rfind(open);
    if (at == std::u16string_view::npos) break;
    if (IsUnit(Trimmed(text.substr(at + 1, text.size() - at - 2)))) {
      text = Trimmed(text.substr(0, at));
      // A colon may also stand before the unit, as in "tax_due:(元)".
      if (!text.empty() && IsColon(text.back())) text = Trimmed(text.substr(0, text.size() - 1));
    }
    // At most one bracket is taken off. One that holds no known unit stays, so "tax_due(usd)"
    // matches no name.
    break;
  }
  return text;
}

bool IsEnglishName(std::u16string_view text, int field) {
  const std::string_view name = kEnglishNames[static_cast<std::size_t>(field - 1)];
  return text == std::u16string(name.begin(), name.end());
}

// The field a folded name (no number) is of.
std::optional<int> FieldOfName(std::u16string_view name) {
  for (int field = 1; field <= calc::kFieldCount; ++field)
    if (name == FieldName(field) || IsEnglishName(name, field)) return field;
  return std::nullopt;
}

std::string Utf8(std::u16string_view text) { return calc::ToUtf8(text); }

std::string Describe(int field) {
  return "field " + std::to_string(field) + " (" + Utf8(FieldName(field)) + ")";
}

// The input field whose name (or English name) a folded heading holds, of those no column names.
std::optional<int> InputFieldHeld(std::u16string_view folded, const ColumnPlan& plan) {
  for (int field : kInputFields) {
    // A field that has its column already is no worry: a "tax_paid note" beside a "tax_paid"
    // column is let through.
    if (plan.ColumnOf(field) >= 0) continue;
    const std::string_view english = EnglishName(field);
    if (folded.find(FieldName(field)) != std::u16string_view::npos ||
        folded.find(std::u16string(english.begin(), english.end())) != std::u16string_view::npos)
      return field;
  }
  return std::nullopt;
}

// Whether the header's last cells are the block a result is written with.
bool EndsWithResultBlock(std::span<const std::u16string> headings) {
  constexpr std::size_t kBlock = calc::kFieldCount + 1;
  // last(kBlock) below requires at least that many headings.
  if (headings.size() < kBlock) return false;
  const std::span<const std::u16string> block = headings.last(kBlock);
  // Compared unfolded and in field order: a block whose headings were edited or moved no longer
  // counts as one.
  for (int field = 1; field <= calc::kFieldCount; ++field)
    if (block[static_cast<std::size_t>(field - 1)] != ResultHeading(field)) return false;
  return block.back() == kReportsHeading;
}

}  // namespace

std::u16string_view FieldName(int field) {
  std::u16string_view name = CaptionWithoutColon(field);
  // For "1.已纳税款" this gives "已纳税款". Without a dot, find returns npos, npos + 1 wraps to 0, and the
  // whole caption is the name.
  return name.substr(name.find(u'.') + 1);
}

std::u16string ResultHeading(int field) { return std::u16string(CaptionWithoutColon(field)); }

// The field must be from 1 to kFieldCount; the index is not checked.
std::string_view EnglishName(int field) { return kEnglishNames[static_cast<std::size_t>(field - 1)]; }

// Stricter than FieldOfHeading, as no colon or unit is taken off: "１" is a number alone, "1:" is
// not.
bool IsNumberAlone(std::u16string_view heading) {
  const std::u16string folded = Folded(heading);
  const std::u16string_view text = Trimmed(folded);
  return text.size() == 1 && text.front() >= u'1' && text.front() <= u'9';
}

std::optional<int> FieldOfHeading(std::u16string_view heading) {
  const std::u16string folded = Folded(heading);
  const std::u16string_view text = WithoutSuffixes(folded);
  if (text.empty()) return std::nullopt;
  const char16_t first = text.front();
  // A heading without a leading digit from 1 to 9 has to be a name as a whole.
  if (first < u'1' || first > u'9') return FieldOfName(text);
  const int number = first - u'0';
  if (text.size() == 1) return number;
  // "1." or "1．" or "1、" or "1 " and a name.
  if (!IsNumberMark(text[1]) && !IsBlank(text[1])) return std::nullopt;
  // Only a mark is skipped here; a blank goes with the trimming. Thus "1、tax_paid" and "1
  // tax_paid" both leave "tax_paid".
  const std::u16string_view name = Trimmed(text.substr(IsNumberMark(text[1]) ? 2 : 1));
  if (name.empty()) return number;
  const std::optional<int> named = FieldOfName(name);
  // A number before an unknown name is not trusted: "1 quarter" is no field, rather than field 1.
  if (!named) return std::nullopt;
  // "2.tax_paid" numbers field 2 but names field 1, and either reading could put amounts in the
  // wrong field.
  if (*named != number) {
    throw TableError("the heading \"" + Utf8(heading) + "\" gives the number of " + Describe(number) +
                     " and the name of " + Describe(*named));
  }
  return number;
}

// The order of the steps matters: headings in the carried columns are matched first, a result
// block then fills the gaps, and only fields still without a column are searched for in unread
// headings.
ColumnPlan MatchColumns(std::span<const std::u16string> headings, std::int64_t line,
                        std::string_view no_field_hint) {
  TableError::Place place;
  place.line = line;
  ColumnPlan plan;
  plan.width = headings.size();
  const bool fed_back = EndsWithResultBlock(headings);
  // The result block is not carried: with nine fields it takes ten columns, so a header of 13 has
  // 3 carried ones.
  plan.carried = fed_back ? headings.size() - (calc::kFieldCount + 1) : headings.size();
  for (std::size_t column = 0; column < plan.carried; ++column) {
    std::optional<int> field;
    try {
      field = FieldOfHeading(headings[column]);
    } catch (const TableError& error) {
      // FieldOfHeading knows no position, so the line and column are added here. Messages count
      // columns from 1.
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
  if (fed_back) {
    for (int field : kInputFields) {
      int& column = plan.column_of_field[static_cast<std::size_t>(field - 1)];
      // A carried column wins over the block's. Field f stands f - 1 after the block's start: with
      // 3 carried columns, field 2 is column 4.
      if (column < 0) column = static_cast<int>(plan.carried) + field - 1;
    }
  }
  for (std::size_t column = 0; column < plan.carried; ++column) {
    bool names_a_field = false;
    for (int taken : plan.column_of_field) names_a_field = names_a_field || taken == static_cast<int>(column);
    // Columns matched above are passed over; the rest are searched for an input field's name
    // inside a longer heading.
    if (names_a_field) continue;
    const std::optional<int> held = InputFieldHeld(Folded(headings[column]), plan);
    if (!held) continue;
    const int field = *held;
    throw TableError(
        place, "column " + std::to_string(column + 1) + ": the heading \"" + Utf8(headings[column]) +
                   "\" holds the name of " + Describe(field) +
                   ", which no column names, but is none of the headings read for it, so its amounts "
                   "would be left out; head the column \"" +
                   Utf8(FieldName(field)) + "\", \"" + Utf8(ResultHeading(field)) + "\", \"" +
                   std::to_string(field) + "\" or \"" + std::string(EnglishName(field)) +
                   "\", with a colon, a unit in brackets (\"（元）\") or the number joined by \"、\" if "
                   "you like; or rename it if it holds something else" +
                   std::string(no_field_hint));
  }
  // One input field is enough; the others keep a negative column in the plan.
  for (int field : kInputFields)
    if (plan.ColumnOf(field) >= 0) return plan;
  std::string names;
  for (int field : kInputFields) {
    names += names.empty() ? "" : ", ";
    names +=
        std::to_string(field) + " " + Utf8(FieldName(field)) + " (" + std::string(EnglishName(field)) + ")";
  }
  // Tells a header that matched only result fields from one that matched nothing, which may be a
  // row of data.
  bool any = false;
  for (int column : plan.column_of_field) any = any || column >= 0;
  throw TableError(
      place, std::string(any ? "the header names only result fields" : "the header names no field") +
                 ": a table needs a column for one of the fields " + names +
                 (any ? "" : "; does the table start with its header row?") + std::string(no_field_hint));
}

}  // namespace tables
