#pragma once

// How far a run through a table has come, as every display of its progress says it (the
// command line's progress line, the batch page's bar): the share of the table read, rows per
// second and the time left, from the rows and bytes so far and the time since the run began,
// which the caller measures; and how often a display redraws it.

#include <cstdint>
#include <optional>
#include <string>

namespace tables {

// A display of the progress is redrawn at most this often: four times a second looks live,
// and costs nothing beside the rows.
inline constexpr int kProgressRedrawMs = 250;

struct ProgressEstimate {
  // In whole percent, rounded down, so that 100 is the whole table; none where its size is not
  // known.
  std::optional<int> percent_read;
  // None in the first moments, whose rate says nothing yet.
  std::optional<std::uint64_t> rows_per_second;
  // In whole seconds, at least one; none while too little is read or too little time has
  // passed to tell, and once the whole table is read.
  std::optional<std::uint64_t> seconds_left;
};

// table_bytes: the table's size, where it is known.
ProgressEstimate EstimateProgress(std::uint64_t rows, std::uint64_t bytes_read,
                                  std::optional<std::uint64_t> table_bytes, double elapsed_seconds);

// A count with its thousands grouped, as the English displays write it: 1234567 as "1,234,567".
std::string GroupedDigits(std::uint64_t value);

}  // namespace tables
