// The core's benchmarks: the extended operations, the year's tax, the reverse search, a whole
// edit, reading and writing amounts. The same source is built against the software extended
// type and, where the processor has it, against the native x87 one.
#include <cstdint>
#include <string>
#include <vector>

#include "bench_case.h"
#include "calc/amount_text.h"
#include "calc/extended.h"
#include "calc/field_sheet.h"
#include "calc/find_income.h"
#include "calc/tax_schedule.h"
#include "literal_walk.h"

namespace calc::bench {

namespace {

// Inputs pass through a volatile and every result is checked after the timed loop: with
// GCC 12 and this benchmark library, DoNotOptimize on a double converted from a long double
// was seen to feed the code garbage.
void Check(bool ok, benchmark::State& state, const char* what) {
  // An error set after the loop still marks the run as failed, so the report carries the message
  // in place of a timing.
  if (!ok) state.SkipWithError(what);
}

// Operands of the kinds the tax formulas meet: amounts, rates, products and quotients of them.
constexpr int kOperands = 256;
// Filled from a fixed seed, so each build that compiles this source measures the same operand
// sequence.
struct OperandTable {
  Extended a[kOperands];
  Extended b[kOperands];
  OperandTable() {
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < kOperands; ++i) {
      // A linear congruential step; the unsigned multiplication wraps modulo 2^64, which is well
      // defined.
      state = state * 6364136223846793005u + 1442695040888963407u;
      // The top 24 bits give 0 to 16777215, which a double holds exactly, so the amounts in a run
      // from 0 to 167772.15.
      const double hundredths = static_cast<double>(state >> 40);
      a[i] = Extended(hundredths / 100);
      // Even entries get 12, odd ones 0.35 to the full 64-bit significand: 0xB333333333333333 /
      // 2^64 is about 0.7, and one more halving gives 0.35. Neither is zero, so the division case
      // has a valid divisor throughout.
      b[i] = i % 2 == 0 ? Extended(12.0) : Extended::FromParts(0xB333333333333333u, -65);
    }
  }
};
// The table is built on the first call and shared by the later ones.
const OperandTable& Operands() {
  static const OperandTable table;
  return table;
}

// Time per operation, over the whole table.
template <typename Operation>
void RunOperation(benchmark::State& state, Operation operation) {
  // Fetched before the loop, so that building the table is not timed.
  const OperandTable& table = Operands();
  double results[kOperands];
  for (auto _ : state) {
    for (int i = 0; i < kOperands; ++i) results[i] = operation(table.a[i], table.b[i]);
    // Makes the whole array count as used; without this the compiler could drop the calculations
    // whose results nobody reads.
    benchmark::DoNotOptimize(results);
    benchmark::ClobberMemory();
  }
  // Only a NaN differs from itself, so this needs no expected value.
  Check(results[0] == results[0], state, "NaN result");
  // The rate is 256 operations times the iterations over the elapsed time; inverting it gives
  // seconds per operation. An iteration of 2.56 µs thus shows as 10 ns.
  state.counters["per_op"] = benchmark::Counter(
      kOperands, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void AddOperations(std::vector<BenchCase>& cases) {
  // The lambdas passed in capture nothing and so convert to one function pointer type. The stored
  // closure copies that pointer, because it runs long after this function has returned. Each
  // operation ends in a double, so its time includes that conversion.
  auto add = [&](const char* name, double (*operation)(Extended, Extended)) {
    cases.push_back({std::string("Extended/") + name,
                     [operation](benchmark::State& state) { RunOperation(state, operation); }});
  };
  add("add", [](Extended a, Extended b) { return (a + b).RoundToDouble(); });
  add("subtract", [](Extended a, Extended b) { return (a - b).RoundToDouble(); });
  add("multiply", [](Extended a, Extended b) { return (a * b).RoundToDouble(); });
  add("divide", [](Extended a, Extended b) { return (a / b).RoundToDouble(); });
  add("negate", [](Extended a, Extended) { return (-a).RoundToDouble(); });
  add("compare", [](Extended a, Extended b) { return a < b ? 1.0 : 0.0; });
  add("from_double", [](Extended a, Extended) { return Extended(a.RoundToDouble()).RoundToDouble(); });
  add("round_to_double", [](Extended a, Extended b) { return (a * b).RoundToDouble(); });
  add("round_to_integer", [](Extended a, Extended) { return a.RoundToInteger().RoundToDouble(); });
  // Rounding first gives ToInt64 the integral value it needs, and the operands, below 167773, are
  // far inside its range.
  add("to_int64", [](Extended a, Extended) { return static_cast<double>(a.RoundToInteger().ToInt64()); });
}

void AddYearTax(std::vector<BenchCase>& cases) {
  cases.push_back({"YearTax", [](benchmark::State& state) {
                     volatile double income = 54321.12;
                     double tax = 0;
                     for (auto _ : state) {
                       // Reading the volatile on each pass keeps the compiler from computing the
                       // tax once and reusing it.
                       tax = YearTax(income);
                       benchmark::ClobberMemory();
                     }
                     Check(tax > 10546.33 && tax < 10546.34, state, "unexpected tax");
                   }});
}

void AddFindIncome(std::vector<BenchCase>& cases) {
  struct Target {
    const char* name;
    double target;
    double expected;  // 0: whatever the search gives
  };
  // The two expected incomes written out are multiples of 2^-13, hence exact doubles, and can be
  // compared with ==.
  const Target targets[] = {{"1000.00", 1000.00, 12222.2137451171875},
                            {"1e6", 1e6, 2884047.6226806640625},
                            {"1e9", 1e9, 0},
                            {"1e12", 1e12, 0},
                            {"9e16", 9e16, 0},
                            {"minus_9e16", -9e16, 0}};
  for (const Target& t : targets) {
    // The target is captured by value, since the array is gone by the time the case runs.
    cases.push_back({std::string("FindIncome/") + t.name, [t](benchmark::State& state) {
                       volatile double target = t.target;
                       // Worked out before timing starts. For a target marked 0 the check
                       // therefore shows only that the timed search agrees with this earlier one.
                       const double expected = t.expected != 0 ? t.expected : FindIncome(t.target);
                       double income = 0;
                       for (auto _ : state) {
                         income = FindIncome(target);
                         benchmark::ClobberMemory();
                       }
                       Check(income == expected, state, "unexpected income");
                     }});
  }
  // The walk pass by pass, which the search must not be slower than where the straight climb
  // is short.
  cases.push_back({"LiteralWalk/1000.00", [](benchmark::State& state) {
                     // Same target and expected income as FindIncome/1000.00, so the two timings
                     // compare directly.
                     volatile double target = 1000.00;
                     double income = 0;
                     for (auto _ : state) {
                       income = test::WalkLiterally(target).income;
                       benchmark::ClobberMemory();
                     }
                     Check(income == 12222.2137451171875, state, "unexpected income");
                   }});
}

// One user edit of field 1 and the whole chain it starts: 1, 3 (reverse search), 4, 7, 9, 7.
void AddEdit(std::vector<BenchCase>& cases) {
  cases.push_back({"EditField1", [](benchmark::State& state) {
                     // One sheet serves all iterations, so building it is not timed and each edit
                     // starts from the state the last one left.
                     FieldSheet sheet;
                     const std::u16string texts[2] = {u"1000", u"1001"};
                     int which = 0;
                     for (auto _ : state) {
                       sheet.UserEdit(1, texts[which]);
                       // Flips between 0 and 1, so each edit brings a text different from the one
                       // before.
                       which ^= 1;
                     }
                     Check(sheet.CollectedErrors().empty() && !sheet.Text(9).empty(), state, "edit failed");
                   }});
}

void AddTexts(std::vector<BenchCase>& cases) {
  struct Text {
    const char* name;
    std::u16string text;
    double expected;
  };
  // The long texts have closed forms to check against: 0.777... approaches 7/9, and 1234.999...
  // lies so near 1235 that the nearest double is 1235 itself.
  const Text texts[] = {
      {"typical", u"12222.21", 12222.21},
      {"twenty_digits", u"12345678901234.567891", 12345678901234.567891},
      {"million_digits", u"0." + std::u16string(1'000'000, u'7'), 7.0 / 9},
      {"million_digits_after_1234", u"1234." + std::u16string(1'000'000, u'9'), 1235.0},
  };
  for (const Text& t : texts) {
    // Capturing by value gives the case its own copy of the text, which must outlive the local
    // array.
    cases.push_back({std::string("TextToAmount/") + t.name, [t](benchmark::State& state) {
                       double value = 0;
                       for (auto _ : state) {
                         value = TextToAmount(t.text);
                         benchmark::ClobberMemory();
                       }
                       Check(value == t.expected, state, "unexpected value");
                       state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.text.size()));
                     }});
  }
  cases.push_back({"MyFloatToStr", [](benchmark::State& state) {
                     volatile double amount = 12222.21;
                     std::u16string text;
                     for (auto _ : state) {
                       text = MyFloatToStr(amount);
                       benchmark::ClobberMemory();
                     }
                     Check(text == u"12222.21", state, "unexpected text");
                   }});
}

}  // namespace

// The main program pairs the software and native lists by index and takes the length from the
// software one, so both builds must produce the same cases in the same order. A case added under a
// condition that holds in only one build would break the pairing. Nothing is timed here; the
// closures run once the library starts them.
std::vector<BenchCase> Benchmarks() {
  std::vector<BenchCase> cases;
  AddOperations(cases);
  AddYearTax(cases);
  AddFindIncome(cases);
  AddEdit(cases);
  AddTexts(cases);
  return cases;
}

}  // namespace calc::bench
