#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "calc/amount_text.h"
#include "calc/field_sheet.h"
#include "calc/find_income.h"

namespace {

// Inputs pass through a volatile and every result is checked after the timed loop: with
// GCC 12 and this benchmark library, DoNotOptimize on a double converted from a long double
// was seen to feed the code garbage.
void Check(bool ok, benchmark::State& state, const char* what) {
  if (!ok) state.SkipWithError(what);
}

void BM_FindIncome(benchmark::State& state, double target_value, double expected) {
  volatile double target = target_value;
  double income = 0;
  for (auto _ : state) {
    income = calc::FindIncome(target);
    benchmark::ClobberMemory();
  }
  Check(income == expected, state, "unexpected income");
}

BENCHMARK_CAPTURE(BM_FindIncome, 1000.00, 1000.00, 12222.2137451171875);
BENCHMARK_CAPTURE(BM_FindIncome, 1e6, 1e6, 2884047.6226806640625);
BENCHMARK_CAPTURE(BM_FindIncome, 1e9, 1e9, calc::FindIncome(1e9));
BENCHMARK_CAPTURE(BM_FindIncome, 1e12, 1e12, calc::FindIncome(1e12));
BENCHMARK_CAPTURE(BM_FindIncome, 9e16, 9e16, calc::FindIncome(9e16));
BENCHMARK_CAPTURE(BM_FindIncome, minus_9e16, -9e16, calc::FindIncome(-9e16));

// One user edit of field 1 and the whole chain it starts: 1, 3 (reverse search), 4, 7, 9, 7.
void BM_EditField1(benchmark::State& state) {
  calc::FieldSheet sheet;
  const std::u16string texts[2] = {u"1000", u"1001"};
  int which = 0;
  for (auto _ : state) {
    sheet.UserEdit(1, texts[which]);
    which ^= 1;
  }
  Check(sheet.CollectedErrors().empty() && !sheet.Text(9).empty(), state, "edit failed");
}
BENCHMARK(BM_EditField1);

void BM_TextToAmount(benchmark::State& state, std::u16string text, double expected) {
  double value = 0;
  for (auto _ : state) {
    value = calc::TextToAmount(text);
    benchmark::ClobberMemory();
  }
  Check(value == expected, state, "unexpected value");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(BM_TextToAmount, typical, std::u16string(u"12222.21"), 12222.21);
BENCHMARK_CAPTURE(BM_TextToAmount, twenty_digits, std::u16string(u"12345678901234.567891"),
                  12345678901234.567891);
BENCHMARK_CAPTURE(BM_TextToAmount, million_digits, u"0." + std::u16string(1'000'000, u'7'), 7.0 / 9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextToAmount, million_digits_after_1234, u"1234." + std::u16string(1'000'000, u'9'),
                  1235.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
