#include "calc/decimal_reader.h"

#include <algorithm>
#include <string>

#include "calc/decimal_rounding.h"

namespace calc::detail {

namespace {

// Every midpoint between neighbouring extended values, and the overflow threshold, has at most
// 11515 significant decimal digits (an odd multiple of 2^-16446 below 2^-16381 is k·5^16446
// scaled by a power of ten, with k < 2^65). Keeping more digits than that, and replacing the
// rest by a single non-zero digit, can therefore never move a value across a midpoint.
constexpr std::int64_t kMaxExactDigits = 12000;

// value = 0.d1d2... × 10^E: from E ≥ 4934 the value is at least 10^4933, beyond the largest
// extended value (about 1.19 × 10^4932); up to E = -4951 it is below 10^-4951, less than half
// the smallest subnormal (about 1.82 × 10^-4951), and rounds to zero.
constexpr std::int64_t kOverflowLeadExponent = 4934;
constexpr std::int64_t kUnderflowLeadExponent = -4951;

constexpr std::uint64_t kPow5[28] = {1ULL,
                                     5ULL,
                                     25ULL,
                                     125ULL,
                                     625ULL,
                                     3125ULL,
                                     15625ULL,
                                     78125ULL,
                                     390625ULL,
                                     1953125ULL,
                                     9765625ULL,
                                     48828125ULL,
                                     244140625ULL,
                                     1220703125ULL,
                                     6103515625ULL,
                                     30517578125ULL,
                                     152587890625ULL,
                                     762939453125ULL,
                                     3814697265625ULL,
                                     19073486328125ULL,
                                     95367431640625ULL,
                                     476837158203125ULL,
                                     2384185791015625ULL,
                                     11920928955078125ULL,
                                     59604644775390625ULL,
                                     298023223876953125ULL,
                                     1490116119384765625ULL,
                                     7450580596923828125ULL};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Where the pieces of a text that follows the grammar lie.
struct Scanned {
  Sign sign = Sign::kPositive;
  std::u16string_view integer_digits;
  std::u16string_view fraction_digits;
  std::int64_t exponent = 0;
};

// The exponent whose "e" or "E" is at pos: its optional sign and digits, with pos left after
// them; no digits read as 0. Reading stops right after the digit that brings the exponent to 500
// or more; a digit after it is a stray character.
std::int64_t ScanExponent(std::u16string_view text, std::size_t& pos) {
  const std::size_t end = text.size();
  ++pos;
  bool negative = false;
  if (pos < end && (text[pos] == u'+' || text[pos] == u'-')) negative = text[pos++] == u'-';
  std::int64_t exponent = 0;
  while (pos < end && IsDigit(text[pos]) && exponent < 500) exponent = exponent * 10 + (text[pos++] - u'0');
  return negative ? -exponent : exponent;
}

std::optional<Scanned> Scan(std::u16string_view text) {
  Scanned s;
  std::size_t pos = 0;
  const std::size_t end = text.size();
  auto run_of_digits = [&] {
    std::size_t begin = pos;
    while (pos < end && IsDigit(text[pos])) ++pos;
    return text.substr(begin, pos - begin);
  };

  while (pos < end && text[pos] == u' ') ++pos;
  if (pos < end && (text[pos] == u'+' || text[pos] == u'-')) {
    s.sign = text[pos++] == u'-' ? Sign::kNegative : Sign::kPositive;
  }
  s.integer_digits = run_of_digits();
  bool has_point = false;
  if (pos < end && text[pos] == u'.') {
    has_point = true;
    ++pos;
    s.fraction_digits = run_of_digits();
  }
  if (s.integer_digits.empty() && !has_point) return std::nullopt;

  if (pos < end && (text[pos] == u'e' || text[pos] == u'E')) s.exponent = ScanExponent(text, pos);
  while (pos < end && text[pos] == u' ') ++pos;
  if (pos != end) return std::nullopt;
  return s;
}

// The digits of the integer and fraction runs as one sequence.
class DigitSequence {
 public:
  DigitSequence(std::u16string_view integer, std::u16string_view fraction)
      : integer_(integer), fraction_(fraction) {}
  std::int64_t size() const { return static_cast<std::int64_t>(integer_.size() + fraction_.size()); }
  char16_t operator[](std::int64_t i) const {
    auto index = static_cast<std::size_t>(i);
    return index < integer_.size() ? integer_[index] : fraction_[index - integer_.size()];
  }

 private:
  std::u16string_view integer_;
  std::u16string_view fraction_;
};

// Where the significant digits of a text lie: digits[first .. first + count) × 10^scale, the
// first and last of them non-zero; no digits for a zero value.
struct SignificantDigits {
  std::int64_t first = 0;
  std::int64_t count = 0;
  std::int64_t scale = 0;

  // value = 0.d[first]... × 10^Lead()
  std::int64_t Lead() const { return count + scale; }
};

SignificantDigits FindSignificantDigits(const DigitSequence& digits, const Scanned& scanned) {
  const std::int64_t length = digits.size();
  std::int64_t first = 0;
  while (first < length && digits[first] == u'0') ++first;
  if (first == length) return {};
  std::int64_t last = length - 1;
  while (digits[last] == u'0') --last;
  const auto fraction_length = static_cast<std::int64_t>(scanned.fraction_digits.size());
  return {first, last - first + 1, scanned.exponent - fraction_length + (length - 1 - last)};
}

// Both operands are exact (10^27 = 5^27 × 2^27 and 5^27 < 2^63), so one correctly rounded
// operation gives the nearest extended value.
bool FitsOneOperation(const SignificantDigits& significant) {
  return significant.count <= 19 && significant.scale >= -27 && significant.scale <= 27;
}

Extended RoundInOneOperation(const DigitSequence& digits, const SignificantDigits& significant, Sign sign) {
  std::uint64_t whole = 0;
  for (std::int64_t i = significant.first; i < significant.first + significant.count; ++i) {
    whole = whole * 10 + (digits[i] - u'0');
  }
  const Extended mantissa = Extended::FromParts(whole, 0, sign);
  const std::int64_t scale = significant.scale;
  const auto magnitude = static_cast<std::size_t>(scale < 0 ? -scale : scale);
  const Extended power = Extended::FromParts(kPow5[magnitude], static_cast<int>(magnitude));
  return scale < 0 ? mantissa / power : mantissa * power;
}

// Exact rounding of at most kMaxExactDigits of the digits, the rest standing in for one digit.
std::optional<Extended> RoundManyDigits(const DigitSequence& digits, const SignificantDigits& significant,
                                        Sign sign) {
  std::string kept;
  const std::int64_t kept_count = std::min(significant.count, kMaxExactDigits);
  kept.reserve(static_cast<std::size_t>(kept_count) + 1);
  for (std::int64_t i = significant.first; i < significant.first + kept_count; ++i) {
    kept += static_cast<char>(digits[i]);
  }
  std::int64_t kept_scale = significant.scale;
  if (significant.count > kMaxExactDigits) {
    // The digits cut off end in a non-zero digit (trailing zeros were dropped), so they
    // stand for a value strictly between zero and one unit of the last kept digit.
    kept += '1';
    kept_scale = significant.Lead() - static_cast<std::int64_t>(kept.size());
  }
  return RoundDecimalExactly(kept, kept_scale, sign);
}

}  // namespace

std::optional<Extended> ReadExtended(std::u16string_view text) {
  std::optional<Scanned> scanned = Scan(text);
  if (!scanned) return std::nullopt;
  const DigitSequence digits(scanned->integer_digits, scanned->fraction_digits);
  const SignificantDigits significant = FindSignificantDigits(digits, *scanned);
  if (significant.count == 0 || significant.Lead() <= kUnderflowLeadExponent) {
    return Extended::FromParts(0, 0, scanned->sign);
  }
  if (significant.Lead() >= kOverflowLeadExponent) return std::nullopt;
  if (FitsOneOperation(significant)) return RoundInOneOperation(digits, significant, scanned->sign);
  return RoundManyDigits(digits, significant, scanned->sign);
}

}  // namespace calc::detail
