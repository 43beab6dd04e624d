// The CRC-32 of zip archives, eight bytes a step: the check value of "123456789" that the
// polynomial's catalogues give, and a bitwise CRC on random bytes of every length up to past
// two steps' worth, at every alignment, and run on in two stretches split anywhere; and two
// stretches' CRCs combined into that of both, whatever the split and the second's length.
#include "tables/crc32.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tables/bitwise_crc32.h"
#include "tests/test_support.h"

namespace {

TEST(Crc32, GivesTheCheckValue) {
  EXPECT_EQ(tables::Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(tables::Crc32(""), 0u);
}

TEST(Crc32, EqualsABitwiseCrcWhateverTheLengthAlignmentAndSplit) {
  test::SeededRandom random(0x5EED32);
  std::string bytes(300, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  for (std::size_t offset = 0; offset < 8; ++offset) {
    for (std::size_t length = 0; offset + length <= 40; ++length) {
      const std::string_view run = std::string_view(bytes).substr(offset, length);
      const std::uint32_t expected = zip_test::BitwiseCrc32(run);
      ASSERT_EQ(tables::Crc32(run), expected) << "offset " << offset << ", length " << length;
      for (std::size_t split = 0; split <= length; ++split) {
        ASSERT_EQ(tables::Crc32(run.substr(split), tables::Crc32(run.substr(0, split))), expected)
            << "offset " << offset << ", length " << length << ", split at " << split;
      }
    }
  }
  EXPECT_EQ(tables::Crc32(bytes), zip_test::BitwiseCrc32(bytes));
}

TEST(Crc32Combine, GivesTheCrcOfBothStretches) {
  test::SeededRandom random(0xC0B1);
  std::string bytes(1 << 20, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  const std::uint32_t whole = zip_test::BitwiseCrc32(bytes);
  for (const std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8},
                                  std::size_t{1000}, bytes.size() - 1, bytes.size()}) {
    const std::string_view a = std::string_view(bytes).substr(0, split),
                           b = std::string_view(bytes).substr(split);
    EXPECT_EQ(tables::Crc32Combine(tables::Crc32(a), tables::Crc32(b), b.size()), whole)
        << "split at " << split;
  }
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string_view a = std::string_view(bytes).substr(0, 13),
                           b = std::string_view(bytes).substr(13, length);
    EXPECT_EQ(tables::Crc32Combine(tables::Crc32(a), tables::Crc32(b), length),
              zip_test::BitwiseCrc32(bytes.substr(0, 13 + length)))
        << "a second stretch of " << length;
  }
}

}  // namespace
