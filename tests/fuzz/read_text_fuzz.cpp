// Reading any text: the outcome is a value or exactly one error with its exact message, as a
// small recognizer of the grammar written here decides; every value is written and its text
// reads back to itself. A read that does not end within the run's timeout fails too.
#include <cmath>
#include <cstdint>
#include <string>

#include "calc/amount_text.h"
#include "calc/errors.h"
#include "fuzz_support.h"

namespace {

// What the grammar says of a text, decided without the core.
struct Recognized {
  bool number = false;
  bool negative = false;
  bool zero = true;
  double log10_magnitude = 0;  // of a nonzero number, good to about 1e-12
};

bool Blank(char16_t c) { return c == u' '; }
bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }

Recognized Recognize(std::u16string_view text) {
  Recognized result;
  std::size_t i = 0;
  while (i < text.size() && Blank(text[i])) ++i;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) result.negative = text[i++] == u'-';
  std::string significant;       // digits from the first nonzero one on
  std::int64_t point_shift = 0;  // digits after the point among the counted ones
  bool any = false;
  for (; i < text.size() && Digit(text[i]); ++i) {
    any = true;
    if (!significant.empty() || text[i] != u'0') significant += static_cast<char>(text[i]);
  }
  if (i < text.size() && text[i] == u'.') {
    any = true;
    for (++i; i < text.size() && Digit(text[i]); ++i) {
      if (!significant.empty() || text[i] != u'0') significant += static_cast<char>(text[i]);
      ++point_shift;
    }
  }
  if (!any) return result;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool negative_exponent = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative_exponent = text[i++] == u'-';
    while (i < text.size() && Digit(text[i]) && exponent < 500) exponent = exponent * 10 + (text[i++] - u'0');
    if (negative_exponent) exponent = -exponent;
  }
  while (i < text.size() && Blank(text[i])) ++i;
  if (i != text.size()) return result;
  result.number = true;
  if (significant.find_first_not_of('0') == std::string::npos) return result;
  result.zero = false;
  // digits × 10^(exponent − shift), the digits read as d.ddd × 10^(count − 1).
  const double leading = std::stod(significant.substr(0, 1) + "." + significant.substr(1, 17) + "0");
  result.log10_magnitude = std::log10(leading) + static_cast<double>(significant.size()) - 1 +
                           static_cast<double>(exponent - point_shift);
  return result;
}

constexpr double kLog10DoubleLimit = 308.25471555991674;    // halfway above the largest double
constexpr double kLog10ExtendedLimit = 4932.0754489586679;  // halfway above the largest extended
constexpr double kMargin = 1e-9;

enum class Outcome { kValue, kOverflow, kConvertError };

std::string Describe(Outcome outcome) {
  switch (outcome) {
    case Outcome::kValue:
      return "a value";
    case Outcome::kOverflow:
      return "EOverflow";
    case Outcome::kConvertError:
      return "EConvertError";
  }
  return "?";
}

std::u16string TextFrom(fuzz::Choices& choices) {
  std::u16string text;
  if (choices.Byte() % 2 == 0) {
    // Any UTF-16 code units.
    while (!choices.Empty()) text += static_cast<char16_t>(choices.Byte() | (choices.Byte() << 8));
    return text;
  }
  // Mostly digits, with the pieces that reach long mantissas, exponents near the ranges' ends
  // and near the reading limit of 500, blanks, signs and near misses.
  static const char16_t* const kPieces[] = {u".",      u"e",          u"E",          u"+",
                                            u"-",      u" ",          u"  ",         u"e4932",
                                            u"e-4951", u"e4931",      u"e308",       u"e309",
                                            u"e-324",  u"e499",       u"e500",       u"e0500",
                                            u"e5000",  u"0000000000", u"9999999999", u"1844674407370955161",
                                            u"\t",     u",",          u"x",          u"\u3000",
                                            u"\uFF11", u"\u00A0",     u"INF",        u"\xD800"};
  constexpr unsigned kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);
  while (!choices.Empty()) {
    const std::uint8_t byte = choices.Byte();
    if (byte < 160) {
      text += static_cast<char16_t>(u'0' + byte % 10);
    } else {
      text += kPieces[(byte - 160) % kPieceCount];
    }
  }
  return text;
}

}  // namespace

FUZZ_TARGET(choices) {
  const std::u16string text = TextFrom(choices);
  const Recognized expected = Recognize(text);

  Outcome outcome = Outcome::kValue;
  double value = 0;
  try {
    value = calc::TextToAmount(text);
  } catch (const calc::EConvertError& error) {
    outcome = Outcome::kConvertError;
    FUZZ_CHECK(error.Message() == u"'" + text + u"' is not a valid floating point value",
               "message: " + calc::ToUtf8(error.Message()));
    FUZZ_CHECK(std::string(error.ClassName()) == "EConvertError", error.ClassName());
  } catch (const calc::EOverflow& error) {
    outcome = Outcome::kOverflow;
    FUZZ_CHECK(error.Message() == u"Floating point overflow", "message: " + calc::ToUtf8(error.Message()));
  }

  const std::string shown = "text '" + calc::ToUtf8(text) + "' gave " + Describe(outcome);
  if (!expected.number) {
    FUZZ_CHECK(outcome == Outcome::kConvertError, shown + ", the grammar refuses it");
    return;
  }
  const double l = expected.log10_magnitude;
  if (expected.zero || l < kLog10DoubleLimit - kMargin) {
    FUZZ_CHECK(outcome == Outcome::kValue, shown + ", within the double range");
  } else if (l > kLog10DoubleLimit + kMargin && l < kLog10ExtendedLimit - kMargin) {
    FUZZ_CHECK(outcome == Outcome::kOverflow, shown + ", beyond the double range");
  } else if (l > kLog10ExtendedLimit + kMargin) {
    FUZZ_CHECK(outcome == Outcome::kConvertError, shown + ", beyond the extended range");
  } else if (l < kLog10ExtendedLimit) {
    FUZZ_CHECK(outcome != Outcome::kConvertError, shown + ", at the double range's end");
  } else {
    FUZZ_CHECK(outcome != Outcome::kValue, shown + ", at the extended range's end");
  }
  if (outcome != Outcome::kValue) return;

  FUZZ_CHECK(std::signbit(value) == expected.negative, shown + ": sign");
  if (expected.zero) FUZZ_CHECK(value == 0, shown + ": not zero");
  if (!expected.zero && l > -300) {
    FUZZ_CHECK(std::abs(std::log10(std::abs(value)) - l) < 1e-9,
               shown + ": magnitude " + std::to_string(value));
  }

  // Written and read back, the text stays the same; beyond the hundredths' range, the write fails.
  const double magnitude = std::abs(value);
  if (magnitude < 1e13) {
    const std::u16string written = calc::MyFloatToStr(value);
    FUZZ_CHECK(Recognize(written).number, "wrote '" + calc::ToUtf8(written) + "'");
    FUZZ_CHECK(calc::MyFloatToStr(calc::TextToAmount(written)) == written,
               "'" + calc::ToUtf8(written) + "' changed");
  } else if (magnitude > 9.3e16) {
    try {
      calc::MyFloatToStr(value);
      FUZZ_CHECK(false, shown + ": written although its hundredths overflow");
    } catch (const calc::EInvalidOp& error) {
      FUZZ_CHECK(error.Message() == u"Invalid floating point operation", calc::ToUtf8(error.Message()));
    }
  }
}
