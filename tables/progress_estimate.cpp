#include "tables/progress_estimate.h"

#include <algorithm>
#include <cmath>

#include "calc/wide_uint.h"

namespace tables {

namespace {

// Before this much time a rate is mostly the time the run took to start.
constexpr double kRateAfterSeconds = 0.05;
// The time left is the time so far scaled by the share still to do: before half a second, or a
// thousandth of the table, that is noise.
constexpr double kTimeLeftAfterSeconds = 0.5;
constexpr double kTimeLeftAfterShare = 0.001;

// a × b < c × d, exactly: for a table of some gigabytes the products pass 64 bits, and a share
// in doubles can fall just short of a whole percent it reaches.
bool ProductBelow(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  const calc::detail::Wide left = calc::detail::MultiplyWide(a, b);
  const calc::detail::Wide right = calc::detail::MultiplyWide(c, d);
  return left.high < right.high || (left.high == right.high && left.low < right.low);
}

}  // namespace

ProgressEstimate EstimateProgress(std::uint64_t rows_done, std::uint64_t rows_read, std::uint64_t bytes_read,
                                  std::optional<std::uint64_t> table_bytes, double elapsed_seconds) {
  ProgressEstimate estimate;
  if (elapsed_seconds > kRateAfterSeconds)
    estimate.rows_per_second = static_cast<std::uint64_t>(static_cast<double>(rows_done) / elapsed_seconds);
  if (!table_bytes || *table_bytes == 0) return estimate;
  const std::uint64_t total = *table_bytes;
  // A file may grow while it is read: past its size is all of it.
  const std::uint64_t read = std::min(bytes_read, total);
  const std::uint64_t rows = std::max(rows_read, rows_done);
  if (rows_done == 0 || read == 0) {
    estimate.percent_done = 0;
    return estimate;
  }
  // The table has rows × total / read rows by the estimate, and rows_done of them are done: the
  // share done is rows_done × read / (rows × total). The largest whole percent p within it has
  // p × rows × total ≤ 100 × rows_done × read (no table has 2^64 / 100 rows).
  int percent = 0;
  while (percent < 100 &&
         !ProductBelow(100 * rows_done, read, static_cast<std::uint64_t>(percent + 1) * rows, total))
    ++percent;
  estimate.percent_done = percent;
  const double done_part = static_cast<double>(rows_done) * static_cast<double>(read);
  const double whole = static_cast<double>(rows) * static_cast<double>(total);
  const bool all_done = !ProductBelow(rows_done, read, rows, total);
  if (!all_done && done_part / whole > kTimeLeftAfterShare && elapsed_seconds >= kTimeLeftAfterSeconds) {
    const double left = elapsed_seconds * (whole - done_part) / done_part;
    estimate.seconds_left = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::llround(left)));
  }
  return estimate;
}

std::string GroupedDigits(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace tables
