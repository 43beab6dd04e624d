#include "cli/progress_line.h"

#include <cstdio>
#include <string>

#include "cli/files.h"
#include "tables/progress_estimate.h"

namespace cli {

namespace {

std::string Duration(std::uint64_t seconds) {
  if (seconds < 60) return std::to_string(seconds) + " s";
  char text[32];
  std::snprintf(text, sizeof text, "%llu min %02llu s", static_cast<unsigned long long>(seconds / 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

}  // namespace

ProgressLine::ProgressLine(bool shown, std::optional<std::uint64_t> table_bytes)
    : shown_(shown), table_bytes_(table_bytes) {}

void ProgressLine::Update(std::uint64_t rows, std::uint64_t bytes_read) {
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  if (now - last_drawn_ < std::chrono::milliseconds(tables::kProgressRedrawMs)) return;
  last_drawn_ = now;
  const tables::ProgressEstimate estimate = tables::EstimateProgress(
      rows, bytes_read, table_bytes_, std::chrono::duration<double>(now - start_).count());
  std::string line = "quenlor-batch: " + tables::GroupedDigits(rows) + " rows";
  if (estimate.rows_per_second) line += ", " + tables::GroupedDigits(*estimate.rows_per_second) + " rows/s";
  if (estimate.percent_read) line += ", " + std::to_string(*estimate.percent_read) + "% of the table";
  if (estimate.seconds_left) line += ", " + Duration(*estimate.seconds_left) + " left";
  std::string shown = "\r" + line;
  if (line.size() < drawn_width_) shown += std::string(drawn_width_ - line.size(), ' ');
  drawn_width_ = line.size();
  WriteStandardError(shown);
}

void ProgressLine::Clear() {
  if (!shown_ || drawn_width_ == 0) return;
  WriteStandardError("\r" + std::string(drawn_width_, ' ') + "\r");
  drawn_width_ = 0;
}

}  // namespace cli
