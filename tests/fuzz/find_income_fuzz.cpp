// The reverse search on any double (NaN, infinities, subnormals, ±1e300): deterministic, ended
// within the run's timeout, finite for finite targets, and the very income of the walk taken literally where
// that walk is short.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "calc/find_income.h"
#include "fuzz_support.h"
#include "literal_walk.h"

namespace {

double TargetFrom(fuzz::Choices& choices) {
  switch (choices.Below(3)) {
    case 0:
      return choices.Raw<double>();
    case 1:  // an amount in cents, as the window holds them
      return static_cast<double>(choices.Raw<std::int32_t>()) / 100;
    default:  // a tax of any size, to the cent
      return std::ldexp(static_cast<double>(choices.Raw<std::uint32_t>()),
                        static_cast<int>(choices.Below(64))) /
             100 * (choices.Byte() % 2 == 0 ? 1 : -1);
  }
}

std::string Show(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", x);
  return buffer;
}

}  // namespace

FUZZ_TARGET(choices) {
  const double target = TargetFrom(choices);

  const double income = calc::FindIncome(target);

  const double again = calc::FindIncome(target);
  FUZZ_CHECK(std::memcmp(&income, &again, sizeof income) == 0, "FindIncome(" + Show(target) + ") changed");
  if (std::isfinite(target))
    FUZZ_CHECK(std::isfinite(income), "FindIncome(" + Show(target) + ") = " + Show(income));

  // The literal walk takes about one pass per 20000 of income: short below a tax of 10^8.
  if (std::abs(target) < 1e8) {
    const test::LiteralWalk walk = test::WalkLiterally(target, /*stop_on_stall=*/true);
    FUZZ_CHECK(
        std::memcmp(&income, &walk.income, sizeof income) == 0,
        "FindIncome(" + Show(target) + ") = " + Show(income) + ", the literal walk " + Show(walk.income));
  }
}
