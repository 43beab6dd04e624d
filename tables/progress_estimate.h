#pragma once

// How far a run through a table has come, as every display of its progress says it (the
// command line's progress line, the batch page's bar): the share of the table's rows done, rows
// per second and the time left, from the rows done and read and the bytes read so far and the
// time since the run began, which the caller measures; and how often a display redraws it.

#include <cstdint>
#include <optional>
#include <string>

namespace tables {

// A display of the progress is redrawn at most this often: four times a second looks live,
// and costs nothing beside the rows.
inline constexpr int kProgressRedrawMs = 250;

struct ProgressEstimate {
  // The share of the table's rows done, in whole percent, rounded down, so that 100 is the whole
  // table; none where its size is not known. Its rows are known only once it is all read: until
  // then they are the rows read, scaled by the share of its bytes read.
  std::optional<int> percent_done;
  // None in the first moments, whose rate says nothing yet.
  std::optional<std::uint64_t> rows_per_second;
  // In whole seconds, at least one, at the rate so far; none while too little is done or too
  // little time has passed to tell, and once every row is done.
  std::optional<std::uint64_t> seconds_left;
};

// rows_done: the rows written; rows_read: those read from the first bytes_read bytes, which a
// run on many threads reads well ahead of the rows it has written (at least rows_done);
// table_bytes: the table's size, where it is known.
ProgressEstimate EstimateProgress(std::uint64_t rows_done, std::uint64_t rows_read, std::uint64_t bytes_read,
                                  std::optional<std::uint64_t> table_bytes, double elapsed_seconds);

// A count with its thousands grouped, as the English displays write it: 1234567 as "1,234,567".
std::string GroupedDigits(std::uint64_t value);

}  // namespace tables
