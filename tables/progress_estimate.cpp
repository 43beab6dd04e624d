#include "tables/progress_estimate.h"

#include <algorithm>
#include <cmath>

namespace tables {

namespace {

// Before this much time a rate is mostly the time the run took to start.
constexpr double kRateAfterSeconds = 0.05;
// The time left is the time so far scaled by the share still to read: before half a second,
// or a thousandth of the table, that is noise.
constexpr double kTimeLeftAfterSeconds = 0.5;
constexpr double kTimeLeftAfterShare = 0.001;

}  // namespace

ProgressEstimate EstimateProgress(std::uint64_t rows, std::uint64_t bytes_read,
                                  std::optional<std::uint64_t> table_bytes, double elapsed_seconds) {
  ProgressEstimate estimate;
  if (elapsed_seconds > kRateAfterSeconds)
    estimate.rows_per_second = static_cast<std::uint64_t>(static_cast<double>(rows) / elapsed_seconds);
  if (!table_bytes || *table_bytes == 0) return estimate;
  const std::uint64_t total = *table_bytes;
  // A file may grow while it is read: past its size is all of it.
  const std::uint64_t read = std::min(bytes_read, total);
  estimate.percent_read = static_cast<int>(read * 100 / total);
  const double share = static_cast<double>(read) / static_cast<double>(total);
  if (read < total && share > kTimeLeftAfterShare && elapsed_seconds >= kTimeLeftAfterSeconds) {
    const double left = elapsed_seconds * static_cast<double>(total - read) / static_cast<double>(read);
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
