#include "cli/progress_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/files.h"

namespace cli {

namespace {

// Where neither the terminal nor COLUMNS tells its width.
constexpr std::size_t kAssumedColumns = 80;

std::size_t TerminalColumns() {
  if (const std::optional<std::size_t> columns = StandardErrorColumns()) return *columns;
  if (const char* variable = std::getenv("COLUMNS")) {
    const std::string_view text(variable);
    std::size_t columns = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), columns);
    if (error == std::errc() && end == text.data() + text.size() && columns > 0) return columns;
  }
  return kAssumedColumns;
}

std::string Duration(std::uint64_t seconds) {
  if (seconds < 60) return std::to_string(seconds) + " s";
  char text[32];
  std::snprintf(text, sizeof text, "%llu min %02llu s", static_cast<unsigned long long>(seconds / 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

struct Part {
  std::string text;
  int keep;  // the part with the least goes first where the line is too wide
};

}  // namespace

std::string ProgressText(std::uint64_t rows_done, const tables::ProgressEstimate& estimate,
                         std::size_t columns) {
  const std::size_t most = columns > 0 ? columns - 1 : 0;
  // The program's name leads: it is no item of the list after it.
  std::optional<Part> name = Part{"quenlor-batch: ", 1};
  std::vector<Part> parts = {{tables::GroupedDigits(rows_done) + " rows", 2}};
  if (estimate.rows_per_second)
    parts.push_back({tables::GroupedDigits(*estimate.rows_per_second) + " rows/s", 0});
  if (estimate.percent_done) parts.push_back({std::to_string(*estimate.percent_done) + "% of the table", 4});
  if (estimate.seconds_left) parts.push_back({Duration(*estimate.seconds_left) + " left", 3});
  while (true) {
    std::string line = name ? name->text : std::string();
    for (std::size_t i = 0; i < parts.size(); ++i) line += (i > 0 ? ", " : "") + parts[i].text;
    if (line.size() <= most || (parts.size() == 1 && !name)) {
      if (line.size() > most) line.resize(most);
      return line;
    }
    const auto least = std::min_element(parts.begin(), parts.end(),
                                        [](const Part& a, const Part& b) { return a.keep < b.keep; });
    if (name && (parts.size() == 1 || name->keep < least->keep)) {
      name.reset();
    } else {
      parts.erase(least);
    }
  }
}

ProgressLine::ProgressLine(bool shown, std::optional<std::uint64_t> table_bytes)
    : shown_(shown), table_bytes_(table_bytes) {}

void ProgressLine::Update(const PassProgress& progress) {
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  if (now - last_drawn_ < std::chrono::milliseconds(tables::kProgressRedrawMs)) return;
  last_drawn_ = now;
  const tables::ProgressEstimate estimate =
      tables::EstimateProgress(progress.rows_done, progress.rows_read, progress.bytes_read, table_bytes_,
                               std::chrono::duration<double>(now - start_).count());
  // Read each time: the window may have been made narrower or wider since.
  const std::size_t columns = TerminalColumns();
  const std::string line = ProgressText(progress.rows_done, estimate, columns);
  // Blanks over the rest of the line before, no further than the terminal is now wide.
  const std::size_t blanks = std::min(drawn_width_, columns > 0 ? columns - 1 : 0);
  std::string shown = "\r" + line;
  if (line.size() < blanks) shown += std::string(blanks - line.size(), ' ');
  // A signal while the line is written wipes all it may have reached.
  SetProgressLineColumns(std::max(drawn_width_, line.size()));
  WriteStandardError(shown);
  drawn_width_ = line.size();
  SetProgressLineColumns(drawn_width_);
}

void ProgressLine::Clear() {
  if (!shown_ || drawn_width_ == 0) return;
  const std::size_t columns = TerminalColumns();
  WriteStandardError("\r" + std::string(std::min(drawn_width_, columns > 0 ? columns - 1 : 0), ' ') + "\r");
  drawn_width_ = 0;
  SetProgressLineColumns(0);
}

}  // namespace cli
