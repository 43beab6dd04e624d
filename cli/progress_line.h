#pragma once

// The line on standard error that says how far a run has come: rows, rows per second, the
// share of the table read and the time left, redrawn in place at most four times a second, and
// wiped when the run ends. Shown only where standard error is a terminal.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace cli {

class ProgressLine {
 public:
  ProgressLine(bool shown, std::optional<std::uint64_t> table_bytes);
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Update(std::uint64_t rows, std::uint64_t bytes_read);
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
