// Correct rounding, differentially: texts of up to a few hundred digits read by the core and by
// glibc's strtold in the C locale, where long double is the x87 extended format; both give the
// nearest extended value, ties to even, and the same double after the second rounding.
// Input: a first byte 0 takes the rest as the text itself (the seeds that sit on midpoints);
// otherwise the bytes build a mantissa, a point and an exponent of the reading's grammar.
#include <locale.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/amount_text.h"
#include "calc/decimal_reader.h"
#include "calc/errors.h"
#include "fuzz_support.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64

namespace {

std::string TextFrom(fuzz::Choices& choices) {
  std::string text;
  if (choices.Byte() == 0) {
    while (!choices.Empty()) {
      const char c = static_cast<char>(choices.Byte());
      // Only what both readers read alike: digits, one point, an exponent below 500.
      if ((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == '-' || c == '+') text += c;
    }
    return text;
  }
  if (choices.Byte() % 4 == 0) text += '-';
  const unsigned integer_digits = choices.Below(60) + (choices.Byte() % 8 == 0 ? choices.Below(300) : 0);
  const unsigned fraction_digits = choices.Below(40) + (choices.Byte() % 8 == 0 ? choices.Below(300) : 0);
  // Runs of one digit are where the significand's last bit and the ties hide.
  const char run_digit = static_cast<char>('0' + choices.Below(10));
  auto digit = [&] {
    const std::uint8_t byte = choices.Byte();
    return byte < 96 ? run_digit : static_cast<char>('0' + byte % 10);
  };
  for (unsigned i = 0; i < integer_digits; ++i) text += digit();
  if (fraction_digits > 0 || integer_digits == 0) text += '.';
  for (unsigned i = 0; i < fraction_digits; ++i) text += digit();
  if (choices.Byte() % 2 == 0) {
    const int exponent = static_cast<int>(choices.Below(250)) * (choices.Byte() % 2 == 0 ? 1 : -1) +
                         static_cast<int>(choices.Below(250)) * (choices.Byte() % 2 == 0 ? 1 : -1);
    text += "e" + std::to_string(exponent);
  }
  return text;
}

std::string Encoding(std::uint16_t sign_exponent, std::uint64_t significand) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04x:%016llx", sign_exponent,
                static_cast<unsigned long long>(significand));
  return buffer;
}

}  // namespace

FUZZ_TARGET(choices) {
  const std::string text = TextFrom(choices);
  if (text.size() > 2000) return;
  const std::u16string text16(text.begin(), text.end());

  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  char* end = nullptr;
  const long double native = strtold_l(text.c_str(), &end, c_locale);
  // Only texts that strtold reads whole and that the core's grammar takes too.
  if (end != text.c_str() + text.size() || text.empty()) return;
  const std::size_t e = text.find_first_of("eE");
  if (e != std::string::npos &&
      (e + 1 == text.size() || std::strtol(text.c_str() + e + 1, nullptr, 10) >= 500 ||
       std::strtol(text.c_str() + e + 1, nullptr, 10) <= -500))
    return;

  const auto read = calc::detail::ReadExtended(text16);
  if (std::isinf(native)) {
    FUZZ_CHECK(!read.has_value(), "'" + text + "': strtold overflows, the core read a value");
    return;
  }
  FUZZ_CHECK(read.has_value(), "'" + text + "': the core refused a number strtold read");
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &native, sizeof native);
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  FUZZ_CHECK(read->Significand() == significand && read->SignExponent() == sign_exponent,
             "'" + text + "': core " + Encoding(read->SignExponent(), read->Significand()) + ", strtold " +
                 Encoding(sign_exponent, significand));

  // The second rounding, to the Amount.
  const double stored = static_cast<double>(native);
  if (std::isinf(stored)) return;
  const double amount = calc::TextToAmount(text16);
  FUZZ_CHECK(std::memcmp(&amount, &stored, sizeof amount) == 0, "'" + text + "': stored differently");
}

#else

// Without the x87 format there is no native reference here.
FUZZ_TARGET(choices) {}

#endif
