// Where GB18030's characters end, from their first bytes: what the platform's converters are
// handed, whole characters only.
#include "tables/gb18030_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Gb18030Bytes, TheFirstBytesGiveTheLength) {
  struct Length {
    std::string bytes;
    std::size_t at, length;
  };
  const Length kLengths[] = {
      {"a", 0, 1},
      {std::string(1, '\0'), 0, 1},
      {"\x7F", 0, 1},
      {"\x80", 0, 1},  // no lead: a byte of its own, which the converter refuses
      {"\xFF", 0, 1},
      {"\x81", 0, 2},  // a lead at the end: two at least
      {"\xFE", 0, 2},
      {"\x81\x40", 0, 2},
      {"\xFE\xFE", 0, 2},
      {"\x81\x2F", 0, 2},
      {"\x81\x30", 0, 4},  // a digit second
      {"\x84\x39\xFE\x39", 0, 4},
      {"\x90\x3A", 0, 2},
      {"a\x81\x30\x81\x30", 1, 4},
      {"\x81\x30\x81", 2, 2},
  };
  for (const Length& l : kLengths) {
    EXPECT_EQ(l.length, tables::Gb18030CharacterLength(l.bytes, l.at)) << testing::PrintToString(l.bytes);
  }
}

TEST(Gb18030Bytes, ACharacterCutOffAtTheEndIsLeftForTheNextBytes) {
  struct Whole {
    std::string bytes;
    std::size_t whole;
  };
  const Whole kWhole[] = {
      {"", 0},
      {"abc", 3},
      {"\x80\xFF", 2},
      {"a\x81", 1},
      {"a\x81\x40", 3},
      {"a\x81\x30", 1},
      {"a\x81\x30\x81", 1},
      {"a\x81\x30\x81\x30", 5},
      {"\x81\x30\x81\x30\x82", 4},
      {"\x81\x40\x81", 2},
      {"\xFF\x81", 1},
      {"\x81\x40\x81\x40\x81\x30\x81\x30z", 9},
  };
  for (const Whole& w : kWhole) {
    EXPECT_EQ(w.whole, tables::Gb18030WholeCharacters(w.bytes)) << testing::PrintToString(w.bytes);
  }
}

}  // namespace
