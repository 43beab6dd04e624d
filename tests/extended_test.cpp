#include "calc/extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "calc/amount.h"
#include "native_x87.h"
#include "test_support.h"

namespace {

using calc::Extended;

TEST(Extended, RoundsEveryOperationToSixtyFourBits) {
  // 1 + 2^-63 needs 64 bits: kept in extended, lost in double. A processor left in a 53-bit
  // precision mode would lose it here and give other taxes.
  const Extended one(1.0);
  const Extended tiny = Extended::FromParts(1, -63);
  EXPECT_FALSE(one + tiny == one);
  EXPECT_TRUE(one + tiny - one == tiny);
  // 1 + 2^-64 is a tie between 1 and 1 + 2^-63: to even, that is 1.
  EXPECT_TRUE(one + Extended::FromParts(1, -64) == one);
  EXPECT_TRUE(one + Extended::FromParts(3, -65) == one + tiny);
}

TEST(Extended, RoundToDoubleIsNearestTiesToEven) {
  // 1 + 2^-53 lies halfway between 1 and the next double: ties to even gives 1.
  EXPECT_TRUE(test::SameBits(1.0, (Extended(1.0) + Extended::FromParts(1, -53)).RoundToDouble()));
  EXPECT_TRUE(
      test::SameBits(1.0 + 0x1p-51, (Extended(1.0 + 0x1p-52) + Extended::FromParts(1, -53)).RoundToDouble()));
}

TEST(Extended, FromPartsReachesTheSubnormals) {
  const Extended smallest = Extended::FromParts(1, -16445);
  EXPECT_FALSE(smallest == Extended(0.0));
  EXPECT_TRUE(smallest / Extended(2.0) == Extended(0.0));  // half the smallest: tie to zero
  EXPECT_TRUE(Extended::FromParts(0, 0, calc::Sign::kNegative).SignBit());
}

TEST(StoreAmount, FailsBeyondTheDoubleRangeOnly) {
  EXPECT_TRUE(test::SameBits(DBL_MAX, calc::StoreAmount(Extended(DBL_MAX))));
  // DBL_MAX plus just under half its last unit (2^970 - 2^960, exact in extended) still
  // rounds to DBL_MAX.
  const Extended below_threshold = Extended(DBL_MAX) + Extended::FromParts(1023, 960);
  EXPECT_TRUE(test::SameBits(DBL_MAX, calc::StoreAmount(below_threshold)));
  for (const Extended beyond :
       {Extended(DBL_MAX) + Extended(DBL_MAX), -(Extended(DBL_MAX) + Extended::FromParts(1, 970))}) {
    EXPECT_TRUE(test::ThrowsCalcError([beyond] { return calc::StoreAmount(beyond); }, "EOverflow",
                                      u"Floating point overflow"))
        << test::DescribeExtended(beyond);
  }
  // Below the smallest double: subnormal or zero, without failure.
  EXPECT_TRUE(test::SameBits(0x1p-1074, calc::StoreAmount(Extended::FromParts(3, -1076))));
  EXPECT_TRUE(test::SameBits(-0.0, calc::StoreAmount(Extended::FromParts(1, -1100, calc::Sign::kNegative))));
}

}  // namespace
