/*
 * Accepts a text only if the whole of it fits the grouped form, and only then copies it without
 * its commas.
 */
#include "tables/grouped_money.h"

namespace tables {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

bool IsGroupedMoney(std::u16string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  const std::size_t first = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const std::size_t lead = i - first;
  // "0,123" is no grouping: where the comma is a decimal mark it is 0.123.
  if (lead == 0 || lead > 3 || text[first] == u'0') return false;
  std::size_t groups = 0;
  // The bound keeps text[i + 3] inside the text. "1,23" forms no group, and "12,3456" is refused
  // below for its fourth digit.
  while (i + 3 < text.size() && text[i] == u',' && IsDigit(text[i + 1]) && IsDigit(text[i + 2]) &&
         IsDigit(text[i + 3])) {
    i += 4;
    ++groups;
    if (i < text.size() && IsDigit(text[i])) return false;
  }
  if (groups == 0) return false;
  if (i < text.size() && text[i] == u'.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  return i == text.size();
}

// The result views either text or scratch, so it lasts only while that one is unchanged; text must
// not view scratch, which is cleared first.
std::u16string_view WithoutGrouping(std::u16string_view text, std::u16string& scratch) {
  if (text.find(u',') == std::u16string_view::npos || !IsGroupedMoney(text)) return text;
  scratch.clear();
  for (char16_t c : text)
    if (c != u',') scratch += c;
  return scratch;
}

}  // namespace tables
