// The progress line at every width of a terminal: never more than one column short of it, so
// that it never wraps; the whole line where it fits; else its least telling parts left out
// (the rate, then the program's name, the rows, the time left), the share kept to the last,
// and what still is too wide cut.
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The parts of the line in the order it shows them.
enum Part { kName, kRows, kRate, kShare, kLeft, kParts };
// The order they are kept in where the line is too wide, the longest kept first.
constexpr Part kKeptLongestFirst[] = {kShare, kLeft, kRows, kName, kRate};

struct LineCase {
  const char* what;
  std::uint64_t rows_done;
  tables::ProgressEstimate estimate;
  // As a reader sees each part; empty for a part the estimate lacks.
  std::string rows, rate, share, left;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.what; }

std::vector<std::string> Texts(const LineCase& c) {
  return {"quenlor-batch: ", c.rows, c.rate, c.share, c.left};
}

// The line of the `keep` parts of c kept longest, in their order on the line.
std::string LineOf(const LineCase& c, std::size_t keep) {
  const std::vector<std::string> texts = Texts(c);
  std::vector<bool> kept(kParts, false);
  for (Part part : kKeptLongestFirst) {
    if (keep == 0) break;
    if (texts[part].empty()) continue;
    kept[part] = true;
    --keep;
  }
  std::string line = kept[kName] ? texts[kName] : "";
  std::string list;
  for (int part = kRows; part < kParts; ++part)
    if (kept[part]) list += (list.empty() ? "" : ", ") + texts[part];
  return line + list;
}

std::size_t PartsOf(const LineCase& c) {
  std::size_t parts = 0;
  for (const std::string& text : Texts(c)) parts += text.empty() ? 0 : 1;
  return parts;
}

class ProgressText : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProgressText, FitsEveryWidthLeavingOutTheLeastTellingFirst) {
  const LineCase& c = GetParam();
  for (std::size_t columns = 0; columns <= 120; ++columns) {
    SCOPED_TRACE(testing::Message() << columns << " columns");
    const std::string line = cli::ProgressText(c.rows_done, c.estimate, columns);
    EXPECT_LE(line.size(), columns == 0 ? 0 : columns - 1) << line;
    // The most parts that fit, kept longest first; else the one kept longest, cut.
    std::string expected;
    for (std::size_t keep = PartsOf(c); keep >= 1 && expected.empty(); --keep) {
      const std::string candidate = LineOf(c, keep);
      if (candidate.size() < columns) expected = candidate;
    }
    if (expected.empty()) expected = LineOf(c, 1).substr(0, columns == 0 ? 0 : columns - 1);
    EXPECT_EQ(expected, line);
  }
  EXPECT_EQ(LineOf(c, PartsOf(c)), cli::ProgressText(c.rows_done, c.estimate, 1000));
}

tables::ProgressEstimate Estimate(std::optional<int> percent, std::optional<std::uint64_t> rate,
                                  std::optional<std::uint64_t> left) {
  tables::ProgressEstimate estimate;
  estimate.percent_done = percent;
  estimate.rows_per_second = rate;
  estimate.seconds_left = left;
  return estimate;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProgressText,
    ::testing::Values(LineCase{"everything told", 1234567, Estimate(75, 45678, 125), "1,234,567 rows",
                               "45,678 rows/s", "75% of the table", "2 min 05 s left"},
                      LineCase{"seconds left", 999, Estimate(3, 1000, 59), "999 rows", "1,000 rows/s",
                               "3% of the table", "59 s left"},
                      LineCase{"a table of unknown size", 5000000,
                               Estimate(std::nullopt, 2500000, std::nullopt), "5,000,000 rows",
                               "2,500,000 rows/s", "", ""},
                      LineCase{"the first moments", 0, Estimate(0, std::nullopt, std::nullopt), "0 rows", "",
                               "0% of the table", ""}));

}  // namespace
