#include "cli/progress_line.h"

#include <cstdio>
#include <string>

#include "cli/files.h"

namespace cli {

namespace {

// 1234567 as "1,234,567".
std::string Grouped(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string Duration(double seconds) {
  const auto whole = static_cast<std::uint64_t>(seconds + 0.5);
  if (whole < 60) return std::to_string(whole) + " s";
  char text[32];
  std::snprintf(text, sizeof text, "%llu min %02llu s", static_cast<unsigned long long>(whole / 60),
                static_cast<unsigned long long>(whole % 60));
  return text;
}

}  // namespace

ProgressLine::ProgressLine(bool shown, std::optional<std::uint64_t> table_bytes)
    : shown_(shown), table_bytes_(table_bytes) {}

void ProgressLine::Update(std::uint64_t rows, std::uint64_t bytes_read) {
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  if (now - last_drawn_ < std::chrono::milliseconds(250)) return;
  last_drawn_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  std::string line = "quenlor-batch: " + Grouped(rows) + " rows";
  if (seconds > 0.05) line += ", " + Grouped(static_cast<std::uint64_t>(rows / seconds)) + " rows/s";
  if (table_bytes_ && *table_bytes_ > 0) {
    const double share = static_cast<double>(bytes_read) / static_cast<double>(*table_bytes_);
    line += ", " + std::to_string(static_cast<int>(share * 100)) + "% of the table";
    if (share > 0.001 && seconds > 0.5) line += ", " + Duration(seconds * (1 - share) / share) + " left";
  }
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
