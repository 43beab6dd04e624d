#include "calc/tax_schedule.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/decimal_reader.h"
#include "calc/extended.h"
#include "native_x87.h"
#include "test_support.h"

namespace {

using calc::NewSchedule;
using calc::OldSchedule;
using calc::ScheduleTax;
using calc::YearTax;

// The decimal reader rounds "0.05" and the others correctly on every platform; the schedules'
// hex significands must be those values.
TEST(Schedules, RatesAreTheNearestExtendedValues) {
  const char16_t* rates[] = {u"0.05", u"0.1", u"0.2", u"0.3", u"0.35"};
  for (const calc::Schedule* schedule : {&OldSchedule(), &NewSchedule()}) {
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(calc::detail::ReadExtended(rates[i])->ToParts(), (*schedule)[i].rate.ToParts()) << i;
    }
  }
}

// The compiler reads long double literals with correct rounding: a second, independent reader.
TEST(Schedules, RatesAreTheCompilersLongDoubleLiterals) {
  QUENLOR_REQUIRE_NATIVE_X87();
#if QUENLOR_HAS_NATIVE_X87
  const long double nearest[] = {0.05L, 0.1L, 0.2L, 0.3L, 0.35L};
  for (const calc::Schedule* schedule : {&OldSchedule(), &NewSchedule()}) {
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(test::SameAsNative(nearest[i], (*schedule)[i].rate)) << i;
  }
#endif
}

TEST(Schedules, AreContinuousAtEveryBound) {
  for (const calc::Schedule* schedule : {&OldSchedule(), &NewSchedule()}) {
    for (std::size_t i = 0; i + 1 < schedule->size(); ++i) {
      const double bound = (*schedule)[i].upper_bound;
      const double below = ScheduleTax(*schedule, bound);
      const double above = ScheduleTax(*schedule, std::nextafter(bound, 1e9));
      EXPECT_NEAR(below, above, 1e-9) << "bound " << bound;
    }
  }
}

struct TaxCase {
  const char* label;
  double income;
  double old_tax;
  double new_tax;
  double year_tax;
};

class TaxesIncome : public ::testing::TestWithParam<TaxCase> {};

TEST_P(TaxesIncome, UnderBothSchedulesAndBlended) {
  const TaxCase& row = GetParam();
  EXPECT_TRUE(test::SameBits(row.old_tax, ScheduleTax(OldSchedule(), row.income)));
  EXPECT_TRUE(test::SameBits(row.new_tax, ScheduleTax(NewSchedule(), row.income)));
  EXPECT_TRUE(test::SameBits(row.year_tax, YearTax(row.income)));
}

INSTANTIATE_TEST_SUITE_P(
    Brackets, TaxesIncome,
    ::testing::Values(
        // A bound is taxed by the lower bracket.
        TaxCase{"zero", 0, 0, 0, 0}, TaxCase{"bound_5000", 5000, 250, 250, 250},
        TaxCase{"bound_10000", 10000, 750, 500, 666.66666666666663},
        TaxCase{"bound_15000", 15000, 1750, 750, 1416.6666666666667},
        TaxCase{"bound_30000", 30000, 4750, 2250, 3916.6666666666665},
        // One unit above the double nearest 6583 1/3: both parts round up.
        TaxCase{"first_candidate", 40000, 7750, 4250, 6583.333333333334},
        TaxCase{"bound_50000", 50000, 10750, 6250, 9250}, TaxCase{"bound_60000", 60000, 14250, 8250, 12250},
        TaxCase{"bound_100000", 100000, 28250, 20250, 25583.333333333332},
        // The extended 35 % of 90000 is exactly 31500; in double it would be 31499.999999999996.
        TaxCase{"ninety_thousand", 90000, 24750, 17250, 22250},
        TaxCase{"negative", -10000, -500, -500, -500}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
