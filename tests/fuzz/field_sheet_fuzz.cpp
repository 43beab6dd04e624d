// The field sheet under random sequences of typed keys and edits on all nine fields: at most
// one report per operation, the read-only fields refuse edits, and every result the sheet
// writes equals the sum or the search computed here from the texts at that moment.
#include <cstdint>
#include <string>

#include "calc/amount_text.h"
#include "calc/errors.h"
#include "calc/extended.h"
#include "calc/field_sheet.h"
#include "calc/find_income.h"
#include "calc/key_codes.h"
#include "fuzz_support.h"

namespace {

// What a result field must show, from the texts its handler reads.
std::u16string Expected(const calc::FieldSheet& sheet, int field) {
  auto read = [&](int number) { return calc::Extended(calc::TextToAmount(sheet.Text(number))); };
  switch (field) {
    case 3:
      return calc::MyFloatToStr(calc::StoreAmount(read(1) + read(2)));
    case 4:
      return calc::MyFloatToStr(calc::FindIncome(calc::TextToAmount(sheet.Text(3))));
    case 7:
      return calc::MyFloatToStr(calc::StoreAmount((read(4) + read(5)) + read(6)));
    default:
      return calc::MyFloatToStr(calc::StoreAmount(read(7) + read(8)));
  }
}

std::u16string TextFrom(fuzz::Choices& choices) {
  static const char16_t kAlphabet[] = u"0123456789012345678901234567890123456789..-+ eE,x\t";
  constexpr unsigned kLetters = sizeof(kAlphabet) / sizeof(kAlphabet[0]) - 1;
  std::u16string text;
  const unsigned length = choices.Below(24);
  for (unsigned i = 0; i < length; ++i) text += kAlphabet[choices.Below(kLetters)];
  if (choices.Byte() == 255) text += std::u16string(400, u'9');  // beyond the double range
  return text;
}

}  // namespace

FUZZ_TARGET(choices) {
  calc::FieldSheet sheet;
  int reports = 0;
  sheet.OnError = [&](const calc::CalcError&) { ++reports; };
  sheet.OnTextChanged = [&](int field, const std::u16string& text) {
    if (!sheet.Field(field).is_result) return;
    // Written by a handler whose inputs all read: computing the result again must succeed.
    std::u16string expected;
    try {
      expected = Expected(sheet, field);
    } catch (const calc::CalcError& error) {
      fuzz::Fail("result written from texts that fail",
                 "field " + std::to_string(field) + ": " + calc::ToUtf8(error.Message()));
    }
    FUZZ_CHECK(text == expected, "field " + std::to_string(field) + " shows '" + calc::ToUtf8(text) +
                                     "', expected '" + calc::ToUtf8(expected) + "'");
  };

  static const char16_t kKeys[] = {
      u'0', u'1', u'2', u'5', u'9', u'.', calc::kBackspace, calc::kEnter, calc::kEscape, u'-', u'e',
      u' ', 3,    22,   24,   26,   u'a'};
  constexpr unsigned kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);
  for (int operation = 0; operation < 64 && !choices.Empty(); ++operation) {
    const int field = static_cast<int>(choices.Below(calc::kFieldCount)) + 1;
    const std::u16string before = sheet.Text(field);
    reports = 0;
    if (choices.Byte() % 3 != 0) {
      const char16_t key = kKeys[choices.Below(kKeyCount)];
      sheet.TypeKey(field, key);
      if (sheet.Field(field).is_result) {
        FUZZ_CHECK(sheet.Text(field) == before,
                   "a key typed into result field " + std::to_string(field) + " changed it");
      }
    } else {
      const std::u16string text = TextFrom(choices);
      const bool taken = sheet.UserEdit(field, text);
      FUZZ_CHECK(taken != sheet.Field(field).is_result,
                 "field " + std::to_string(field) + " took or refused wrongly");
      if (!taken)
        FUZZ_CHECK(sheet.Text(field) == before, "a refused edit changed field " + std::to_string(field));
    }
    FUZZ_CHECK(reports <= 1,
               std::to_string(reports) + " reports for one operation on field " + std::to_string(field));
  }
}
