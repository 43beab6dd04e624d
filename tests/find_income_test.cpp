#include "calc/find_income.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "calc/amount_text.h"
#include "calc/bit_cast.h"
#include "calc/decimal_reader.h"
#include "calc/extended.h"
#include "calc/tax_schedule.h"
#include "literal_walk.h"
#include "test_support.h"

namespace {

using calc::FindIncome;
using calc::YearTax;

struct SearchCase {
  const char* target;  // as field 3 holds it
  double income;
  const char* field4;
  std::int64_t passes;
};

class FindsIncome : public ::testing::TestWithParam<SearchCase> {};

TEST_P(FindsIncome, AsTheWalkDoes) {
  const SearchCase& row = GetParam();
  const double target = calc::TextToAmount(test::U16(row.target));
  const double income = FindIncome(target);
  EXPECT_TRUE(test::SameBits(row.income, income));
  EXPECT_EQ(test::U16(row.field4), calc::MyFloatToStr(income));
  const test::LiteralWalk literal = test::WalkLiterally(target);
  EXPECT_TRUE(test::SameBits(row.income, literal.income));
  EXPECT_EQ(row.passes, literal.passes);
}

INSTANTIATE_TEST_SUITE_P(Targets, FindsIncome,
                         ::testing::Values(SearchCase{"0.00", 0, "0.00", 5},
                                           SearchCase{"0.01", 0.2288818359375, "0.23", 28},
                                           SearchCase{"0.10", 2.0599365234375, "2.06", 28},
                                           SearchCase{"100.00", 2000.0457763671875, "2000.05", 29},
                                           SearchCase{"249.99", 4999.7711181640625, "4999.77", 29},
                                           SearchCase{"250.01", 5000.0762939453125, "5000.08", 30},
                                           SearchCase{"666.67", 10000.0762939453125, "10000.08", 28},
                                           SearchCase{"1000.00", 12222.2137451171875, "12222.21", 30},
                                           SearchCase{"1416.66", 14999.9237060546875, "14999.92", 27},
                                           SearchCase{"3916.67", 30000.0762939453125, "30000.08", 26},
                                           SearchCase{"6583.33", 39999.9237060546875, "39999.92", 26},
                                           SearchCase{"6583.34", 40000.0762939453125, "40000.08", 28},
                                           SearchCase{"9249.99", 49999.9237060546875, "49999.92", 28},
                                           SearchCase{"10000.00", 52500, "52500.00", 5},
                                           SearchCase{"12250.00", 60000, "60000.00", 2},
                                           SearchCase{"12249.99", 59999.9237060546875, "59999.92", 27},
                                           SearchCase{"12250.01", 60000.0762939453125, "60000.08", 29},
                                           SearchCase{"22250.00", 90000, "90000.00", 5},
                                           SearchCase{"25583.33", 99999.9237060546875, "99999.92", 29},
                                           SearchCase{"50000.00", 169761.8865966796875, "169761.89", 34},
                                           SearchCase{"1000000.00", 2884047.6226806640625, "2884047.62", 170},
                                           SearchCase{"-5.00", -100.0213623046875, "-100.02", 28},
                                           SearchCase{"-1000.00", -20000, "-20000.00", 7}),
                         [](const auto& info) { return test::RowName(info.param.target); });

TEST(FindIncome, WalkIsNoBisection) {
  std::vector<double> candidates;
  test::WalkLiterally(100.00, false, &candidates);
  const std::vector<double> first(candidates.begin(), candidates.begin() + 14);
  EXPECT_EQ(first, (std::vector<double>{40000, 30000, 20000, 10000, 0, 5000, 2500, 0, 1250, 2500, 1875,
                                        2187.5, 2031.25, 1875}));
}

TEST(FindIncome, LargeTargetsTakeTheCountedPasses) { EXPECT_EQ(142884, test::WalkLiterally(1e9).passes); }

// The fast search against the literal walk, on every kind of target up to where the literal
// walk is still quick.
::testing::AssertionResult AgreesWithLiteralWalk(double target) {
  const double fast = FindIncome(target);
  const double literal = test::WalkLiterally(target).income;
  if (calc::BitCast<std::uint64_t>(fast) == calc::BitCast<std::uint64_t>(literal)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "target " << test::Describe(target) << "\n  literal "
                                       << test::Describe(literal) << "\n  fast    " << test::Describe(fast);
}

// A target as field 3 would hold it: written with two decimals and read back.
double AsField3(double amount) { return calc::TextToAmount(calc::MyFloatToStr(amount)); }

TEST(FindIncomeAgainstLiteralWalk, AtAndAroundEveryBracketBound) {
  const double bounds[] = {0, 5000, 10000, 15000, 30000, 40000, 50000, 60000, 100000, -10000};
  for (double bound : bounds) {
    const double tax = YearTax(bound);
    for (double offset : {-0.02, -0.01, 0.0, 0.01, 0.02}) {
      EXPECT_TRUE(AgreesWithLiteralWalk(AsField3(tax + offset)));
    }
    EXPECT_TRUE(AgreesWithLiteralWalk(tax));  // unrounded: an exact match at the bound
  }
}

TEST(FindIncomeAgainstLiteralWalk, RandomTargetsUpToOneBillion) {
  test::SeededRandom random(2011);
  for (int i = 0; i < 400; ++i) {
    // Log-uniform magnitudes from a cent to 10^9, a quarter of them negative (down to -10^7).
    const double exponent = std::uniform_real_distribution<double>(-2, 9)(random);
    double target = AsField3(std::pow(10.0, exponent));
    if (i % 4 == 0) target = AsField3(-std::pow(10.0, exponent * 7 / 9));
    ASSERT_TRUE(AgreesWithLiteralWalk(target));
  }
}

TEST(FindIncomeAgainstLiteralWalk, TargetsThatACandidateMatchesExactly) {
  test::SeededRandom random(77);
  for (int i = 0; i < 200; ++i) {
    // Climb candidates 40000 + 20000 j, fall candidates 30000 - 10000 j, and fine grid points.
    const auto j = static_cast<double>(random() % 200000);
    ASSERT_TRUE(AgreesWithLiteralWalk(YearTax(40000 + 20000 * j)));
    ASSERT_TRUE(AgreesWithLiteralWalk(YearTax(30000 - 10000 * (j / 100))));
    ASSERT_TRUE(AgreesWithLiteralWalk(YearTax(0.0762939453125 * static_cast<double>(random() % 100000000))));
  }
}

#ifdef QUENLOR_LONG_TESTS
TEST(FindIncomeAgainstLiteralWalk, LongSweepOfCents) {
  for (long cents = -2000000; cents <= 20000000; cents += 997) {
    ASSERT_TRUE(AgreesWithLiteralWalk(AsField3(static_cast<double>(cents) / 100)));
  }
}
#endif

// A straight stretch, jumped, against stepping it pass by pass, where moves round: starting
// candidates from 2^40 to 2^70 in both directions and near binade bounds, every step size.
TEST(WalkStraight, GivesTheCandidateThatSteppingGives) {
  test::SeededRandom random(51);
  for (int i = 0; i < 3000; ++i) {
    const int direction = random() % 2 == 0 ? 1 : -1;
    const double step = 20000 / std::ldexp(1.0, static_cast<int>(random() % 19));
    const int binade = 40 + static_cast<int>(random() % 30);
    // Start a little below a power of two, so the stretch crosses into the next binade.
    const double start_magnitude = std::ldexp(1.0, binade) - step * static_cast<double>(random() % 400);
    const double start = direction * std::round(start_magnitude / 0.0762939453125) * 0.0762939453125;
    const auto moves = static_cast<int>(random() % 3000);

    // Step literally to find a candidate, and aim just past its tax, at it, or short of it.
    auto move = [&](double x) {
      return (calc::Extended(x) + calc::Extended(direction * step)).RoundToDouble();
    };
    double x = start;
    for (int k = 0; k < moves; ++k) x = move(x);
    const double aim = YearTax(x) + direction * (static_cast<double>(random() % 3) - 1) * 0.01;
    auto reached = [&](double candidate) {
      return direction > 0 ? YearTax(candidate) >= aim : YearTax(candidate) <= aim;
    };
    double expected = start;
    bool expected_reached = true;
    for (;;) {
      if (reached(expected)) break;
      const double next = move(expected);
      if (next == expected) {
        expected_reached = false;
        break;
      }
      expected = next;
    }
    const calc::detail::Stretch stretch = calc::detail::WalkStraight(start, direction, step, aim);
    ASSERT_TRUE(test::SameBits(expected, stretch.candidate))
        << "start " << test::Describe(start) << " step " << step << " direction " << direction;
    ASSERT_EQ(expected_reached, stretch.reached);
  }
}

// Beyond what field 3 can hold the walk climbs until a move of 20000 no longer moves the
// candidate (2^68) or falls until one of 10000 does not (-2^67), and ends there: every target,
// even one no field can hold, gives an income.
TEST(FindIncome, EndsForTargetsNoFieldCanHold) {
  const double targets[] = {1e20, 1e300, DBL_MAX, INFINITY, -1e20, -DBL_MAX, -INFINITY, NAN};
  for (double target : targets) {
    const double income = FindIncome(target);
    EXPECT_TRUE(std::isfinite(income)) << target;
    EXPECT_LE(std::fabs(income), 0x1p68) << target;
  }
  EXPECT_EQ(0x1p68, FindIncome(1e300));
  EXPECT_EQ(-0x1p67, FindIncome(-1e300));
}

// Beyond 10^9 the literal walk is too slow from its start, but its climb is plain to skip while
// every move is exact (candidates 40000 + 20000 j below 2^58, which covers every positive target
// field 3 can hold): bisect for the first j whose tax reaches the target, then walk literally
// from there, stopping at a stall.
double ReferenceForLargeTarget(double target) {
  std::int64_t lo = 0;                              // tax below the target
  std::int64_t hi = ((1LL << 58) - 40000) / 20000;  // the last candidate below 2^58
  EXPECT_GE(YearTax(40000 + 20000 * static_cast<double>(hi)), target);
  while (hi - lo > 1) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    (YearTax(40000 + 20000 * static_cast<double>(mid)) >= target ? hi : lo) = mid;
  }
  const test::WalkState climbed{40000 + 20000 * static_cast<double>(hi), 20000, +1};
  return test::WalkLiterally(target, true, nullptr, climbed).income;
}

TEST(FindIncome, AgreesWithTheResumedLiteralWalkUpToTheLargestField3Target) {
  test::SeededRandom random(99);
  std::vector<double> targets = {1e12, 788129934780420.0, 788129934780421.0, 92233720368547744.0};
  for (int i = 0; i < 300; ++i) {
    targets.push_back(AsField3(std::pow(10.0, std::uniform_real_distribution<double>(9, 16.9649)(random))));
  }
  for (double target : targets) {
    ASSERT_TRUE(test::SameBits(ReferenceForLargeTarget(target), FindIncome(target)))
        << "target " << test::Describe(target);
  }
}

// How far the result lies from the exact solution where the walk stalls (incomes of 2^51 and
// more, both signs): within the unit in the last place that the final move could not take, plus
// what the rounding of the taxes themselves moves the reversal points. Seen: up to 1.67 units.
TEST(FindIncome, StalledResultsLieWithinTwoUnitsOfTheExactSolution) {
  test::SeededRandom random(7);
  for (int i = 0; i < 2000; ++i) {
    const bool negative = i % 2 == 1;
    const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(15, 16.9649)(random));
    const double target = AsField3(negative ? -magnitude : magnitude);
    const double income = FindIncome(target);
    // The exact solution, to extended precision, far finer than the units compared: 35 % above
    // 100000, 5 % below zero.
    using calc::Extended;
    const Extended rate = *calc::detail::ReadExtended(negative ? u"0.05" : u"0.35");
    const Extended exact =
        negative ? Extended(target) / rate : (Extended(target) + Extended(28250.0) / Extended(3.0)) / rate;
    const double ulp = std::nextafter(std::fabs(income), INFINITY) - std::fabs(income);
    const Extended distance = Extended(income) - exact;
    ASSERT_TRUE(distance <= Extended(2 * ulp) && distance >= Extended(-2 * ulp))
        << "target " << test::Describe(target) << " income " << test::Describe(income);
  }
}

// One digest of 30,000 amounts read, searched, taxed and written, from texts built with integer
// arithmetic only, so that every platform builds the same inputs. The digest was recorded from
// the earlier build of the core on the processor's x87 unit (x86-64): any platform, compiler or
// setting that moves one bit of one result changes it.
TEST(FindIncome, ThirtyThousandAmountsGiveTheDigestOfTheX87Results) {
  std::mt19937_64 random(42);  // not replaceable: the digest holds for these inputs only
  std::uint64_t digest = 1469598103934665603u;
  auto mix = [&digest](std::uint64_t value) { digest = (digest ^ value) * 1099511628211u; };
  auto bits = [](double value) { return calc::BitCast<std::uint64_t>(value); };
  for (int i = 0; i < 30000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 19);
    std::uint64_t hundredths = random() % 9200000000000000000u;
    std::uint64_t limit = 1;
    for (int k = 0; k < digits; ++k) limit *= 10;
    if (digits < 19) hundredths %= limit;
    const std::string text = (random() % 5 == 0 ? "-" : "") + std::to_string(hundredths / 100) + "." +
                             std::to_string(100 + hundredths % 100).substr(1);
    const double target = calc::TextToAmount(test::U16(text));
    const double income = FindIncome(target);
    mix(bits(target));
    mix(bits(income));
    mix(bits(YearTax(target)));
    if (std::fabs(income) < 92233720368547760.0) {
      for (char16_t c : calc::MyFloatToStr(income)) mix(c);
    } else {  // 2^63 hundredths and more
      ASSERT_TRUE(test::ThrowsCalcError([income] { return calc::MyFloatToStr(income); }, "EInvalidOp",
                                        u"Invalid floating point operation"));
      mix(7);
    }
  }
  EXPECT_EQ(0xf0010667cd1b29c8u, digest);
}

}  // namespace
