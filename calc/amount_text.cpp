/*
 * Reads amounts from text and writes them back, both by way of the extended type. Writing goes
 * through a whole number of hundredths, so its digits come from integer division alone.
 */
#include "calc/amount_text.h"

#include <cstdint>
#include <optional>

#include "calc/decimal_reader.h"

namespace calc {

Amount TextToAmount(std::u16string_view text) {
  std::optional<Extended> value = detail::ReadExtended(text);
  if (!value) throw EConvertError(text);
  return StoreAmount(*value);
}

std::u16string MyFloatToStr(Amount r) {
  const Extended hundredths = (Extended(r) * Extended(100.0)).RoundToInteger();
  // 2^63 is exact in every format; the range is [-2^63, 2^63).
  const Extended limit(9223372036854775808.0);
  if (!(hundredths >= -limit && hundredths < limit)) throw EInvalidOp();
  const std::int64_t n = hundredths.ToInt64();
  // Small negatives end here too: -0.004 gives -0.4 hundredths, which rounds to 0.
  if (n == 0) return u"0.00";

  // Magnitude as unsigned, so that -2^63 needs no special case.
  std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  char16_t buffer[24];
  char16_t* out = buffer + sizeof(buffer) / sizeof(buffer[0]);
  // Digits come out lowest first, so the buffer fills from its end: 1222221 becomes "21", then the
  // point, then "12222".
  for (int i = 0; i < 2; ++i, magnitude /= 10) *--out = static_cast<char16_t>(u'0' + magnitude % 10);
  *--out = u'.';
  // Runs at least once, so 5 hundredths give "0.05".
  do {
    *--out = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (n < 0) *--out = u'-';
  return std::u16string(out, buffer + sizeof(buffer) / sizeof(buffer[0]));
}

}  // namespace calc
