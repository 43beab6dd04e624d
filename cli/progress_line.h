#pragma once

// The line on standard error that says how far a run has come: rows, rows per second, the
// share of the table's rows done and the time left, redrawn in place at most four times a
// second within the terminal's width, and wiped when the run ends, by a signal too. Shown only
// where standard error is a terminal.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/parallel_pass.h"
#include "tables/progress_estimate.h"

namespace cli {

// The line for a terminal `columns` wide, in at most columns - 1 of them: a line that reaches
// the last column wraps on some terminals, and every redraw would then start a new line. Where
// the whole line is wider, its least telling parts go first (the rate, the program's name, the
// rows, the time left, until the share alone is left), and then its end.
std::string ProgressText(std::uint64_t rows_done, const tables::ProgressEstimate& estimate,
                         std::size_t columns);

class ProgressLine {
 public:
  ProgressLine(bool shown, std::optional<std::uint64_t> table_bytes);
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Update(const PassProgress& progress);
  // What the bytes read are a share of, once it is known: a workbook's sheet.
  void SetTableBytes(std::uint64_t table_bytes) { table_bytes_ = table_bytes; }
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;

  bool shown_;
  std::optional<std::uint64_t> table_bytes_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_drawn_{};
  std::size_t drawn_width_ = 0;
};

}  // namespace cli
