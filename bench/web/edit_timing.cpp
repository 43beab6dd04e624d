// One user edit of field 1 with the whole chain it starts (1, 3 with the reverse search, 4, 7, 9,
// 7), and one that fails on a text that is no number, timed the same way wherever the core
// runs: natively, and as WebAssembly under node, where the page's own calls are timed beside it
// (scripts/bench-web). Google Benchmark does not build for WebAssembly; this needs nothing but
// the clock. Prints one line per case: its name and the median nanoseconds per edit.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/field_sheet.h"

namespace {

constexpr int kRounds = 31;
constexpr int kEditsPerRound = 2000;

// Median time per edit of rounds of edits that alternate between two texts, so that every
// edit changes the field and runs its chain.
template <typename Edit>
double MedianNanoseconds(Edit edit) {
  std::vector<double> rounds;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kEditsPerRound; ++i) edit(i % 2);
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    rounds.push_back(took.count() / kEditsPerRound);
  }
  std::nth_element(rounds.begin(), rounds.begin() + kRounds / 2, rounds.end());
  return rounds[kRounds / 2];
}

}  // namespace

int main() {
  calc::FieldSheet sheet;
  long reports = 0;
  sheet.OnError = [&reports](const calc::CalcError&) { ++reports; };

  const std::u16string amounts[2] = {u"1000", u"1001"};
  const double edit = MedianNanoseconds([&](int which) { sheet.UserEdit(1, amounts[which]); });
  sheet.UserEdit(1, u"1000");
  if (sheet.Text(4) != u"12222.21" || reports != 0) {
    std::fprintf(stderr, "the edit of field 1 did not end with 12222.21 in field 4\n");
    return 1;
  }

  const std::u16string letters[2] = {u"abc", u"abd"};
  const double failing = MedianNanoseconds([&](int which) { sheet.UserEdit(1, letters[which]); });
  if (reports != static_cast<long>(kRounds) * kEditsPerRound) {
    std::fprintf(stderr, "%ld reports for %d failing edits\n", reports, kRounds * kEditsPerRound);
    return 1;
  }

  std::printf("edit_field_1\t%.0f\nfailing_edit\t%.0f\n", edit, failing);
  return 0;
}
