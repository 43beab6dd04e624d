// What a display of the progress says from the rows done and read and the bytes read so far and
// the time since the run began: the share of the rows done in whole percent, rounded down, of as
// many rows as the bytes read foretell; rows per second once the rate means something; and the
// seconds left, rounded and at least one, only where they can be told and something is left.
#include "tables/progress_estimate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>

namespace {

using tables::EstimateProgress;

constexpr std::optional<std::uint64_t> kUnknown;
constexpr int kNone = -1;

struct EstimateCase {
  const char* what;
  std::uint64_t rows_done;
  std::uint64_t rows_read;
  std::uint64_t bytes_read;
  std::optional<std::uint64_t> table_bytes;
  double elapsed_seconds;
  int percent_done;              // kNone for none
  std::int64_t rows_per_second;  // kNone for none
  std::int64_t seconds_left;     // kNone for none
};

std::ostream& operator<<(std::ostream& out, const EstimateCase& c) { return out << c.what; }

template <typename T>
std::int64_t OrNone(const std::optional<T>& value) {
  return value ? static_cast<std::int64_t>(*value) : kNone;
}

class Estimate : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(Estimate, SaysWhatCanBeTold) {
  const EstimateCase& c = GetParam();
  const tables::ProgressEstimate estimate =
      EstimateProgress(c.rows_done, c.rows_read, c.bytes_read, c.table_bytes, c.elapsed_seconds);
  EXPECT_EQ(c.percent_done, OrNone(estimate.percent_done)) << c.what;
  EXPECT_EQ(c.rows_per_second, OrNone(estimate.rows_per_second)) << c.what;
  EXPECT_EQ(c.seconds_left, OrNone(estimate.seconds_left)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Estimate,
    ::testing::Values(
        EstimateCase{"nothing yet", 0, 0, 0, kUnknown, 0, kNone, kNone, kNone},
        EstimateCase{"a table of unknown size: the rate alone", 1000, 1000, 50000, kUnknown, 2, kNone, 500,
                     kNone},
        EstimateCase{"an empty table has no share", 0, 0, 0, 0, 1, kNone, 0, kNone},
        EstimateCase{"no rate in the first twentieth of a second", 100, 100, 100, 1000, 0.05, 10, kNone,
                     kNone},
        EstimateCase{"the rate, rounded down", 1000, 1000, 100, 1000, 0.75, 10, 1333, 7},
        EstimateCase{"the share rounded down", 10, 10, 999, 1000, 0.25, 99, 40, kNone},
        EstimateCase{"under one percent is nought", 10, 10, 9, 1000, 1, 0, 10, 110},
        EstimateCase{"no time left before half a second", 10, 10, 500, 1000, 0.499, 50, 20, kNone},
        EstimateCase{"the time left from half a second", 10, 10, 500, 1000, 0.5, 50, 20, 1},
        EstimateCase{"no time left from a thousandth of the table", 10, 10, 1000, 1000000, 10, 0, 1, kNone},
        EstimateCase{"the time left from just past a thousandth", 10, 10, 1001, 1000000, 1, 0, 10, 998},
        EstimateCase{"the time left scaled by the share still to read", 10, 10, 250, 1000, 1, 25, 10, 3},
        EstimateCase{"the time left rounded to the nearest second", 10, 10, 300, 1000, 1, 30, 10, 2},
        EstimateCase{"a half second rounded up", 10, 10, 400, 1000, 1, 40, 10, 2},
        EstimateCase{"at least one second while some is left", 10, 10, 999, 1000, 1, 99, 10, 1},
        EstimateCase{"minutes", 10, 10, 1 << 20, 100 << 20, 2, 1, 5, 198},
        EstimateCase{"all read: nothing left to tell", 10, 10, 1000, 1000, 1, 100, 10, kNone},
        EstimateCase{"a table grown while read is all read", 10, 10, 1500, 1000, 1, 100, 10, kNone},
        EstimateCase{"tables past four gigabytes", 4000000000, 4000000000, 6000000000, 12000000000, 100, 50,
                     40000000, 100},
        // Many threads read far ahead of the rows they have written.
        EstimateCase{"the share of the rows done, not of the bytes read", 49, 75, 750, 1000, 4, 49, 12, 4},
        EstimateCase{"every byte read, a share of the rows still to do", 60, 100, 1000, 1000, 3, 60, 20, 2},
        EstimateCase{"rows read but none done yet", 0, 500, 500, 1000, 1, 0, 0, kNone},
        EstimateCase{"nothing read into rows yet", 0, 0, 400, 1000, 1, 0, 0, kNone},
        EstimateCase{"all read and all done", 80, 80, 1000, 1000, 2, 100, 40, kNone},
        EstimateCase{"a whole percent reached exactly, not just short of it", 29, 100, 1000, 1000, 1, 29, 29,
                     2},
        EstimateCase{"read ahead past four gigabytes", 3000000000, 6000000000, 9000000000, 12000000000, 100,
                     37, 30000000, 167},
        EstimateCase{"no time left from a thousandth of the rows", 1, 100, 100000, 1000000, 10, 0, 0,
                     kNone}));

TEST(GroupedDigits, GroupsThousandsFromTheRight) {
  EXPECT_EQ("0", tables::GroupedDigits(0));
  EXPECT_EQ("999", tables::GroupedDigits(999));
  EXPECT_EQ("1,000", tables::GroupedDigits(1000));
  EXPECT_EQ("12,345", tables::GroupedDigits(12345));
  EXPECT_EQ("1,234,567", tables::GroupedDigits(1234567));
  EXPECT_EQ("18,446,744,073,709,551,615", tables::GroupedDigits(UINT64_MAX));
}

}  // namespace
