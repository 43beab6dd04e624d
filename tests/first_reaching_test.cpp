/*
 * Checks FirstReaching, which starts from a guess and searches the indices 0 to last for the first
 * one where a predicate turns true. Threshold serves as that predicate and records how it is
 * called, so the tests can compare the index found, the range asked and the number of calls. One
 * test covers small ranges exhaustively, the other draws random positions on a range of 2^62 + 1
 * indices.
 */
#include "calc/first_reaching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>

#include "test_support.h"

namespace {

using calc::detail::FirstReaching;

// A predicate that turns true at threshold, counting its evaluations and noting any outside
// [0, last].
struct Threshold {
  std::uint64_t threshold;
  std::uint64_t last;
  int evaluations = 0;
  bool outside = false;
  bool operator()(std::uint64_t i) {
    ++evaluations;
    outside = outside || i > last;
    return i >= threshold;
  }
};

// A guess d indices off costs about twice log2(d): a gallop out to the answer, a bisection back.
int Bound(std::uint64_t guess, std::uint64_t answer) {
  // The smaller is taken from the larger because an unsigned difference would wrap.
  const std::uint64_t off = guess > answer ? guess - answer : answer - guess;
  // An exact guess has width 0 and may cost 2 calls; one that is 5 off has width 3 and may cost 8.
  return 2 * static_cast<int>(std::bit_width(off)) + 2;
}

TEST(FirstReaching, FindsTheFirstIndexFromEveryGuessInsideTheRange) {
  for (std::uint64_t last = 0; last <= 40; ++last) {
    // A threshold of last + 1 is reached by no index in the range, so the search must return
    // nullopt.
    for (std::uint64_t threshold = 0; threshold <= last + 1; ++threshold) {
      for (std::uint64_t guess = 0; guess <= last; ++guess) {
        Threshold reaches{threshold, last};
        // std::ref makes the counts land in reaches itself, even where the callable is taken by
        // value.
        const std::optional<std::uint64_t> found = FirstReaching(guess, last, std::ref(reaches));
        const std::optional<std::uint64_t> expected =
            threshold <= last ? std::optional<std::uint64_t>(threshold) : std::nullopt;
        ASSERT_EQ(expected, found) << "last " << last << ", threshold " << threshold << ", guess " << guess;
        ASSERT_FALSE(reaches.outside)
            << "last " << last << ", threshold " << threshold << ", guess " << guess;
        // With no answer in the range the cost is measured to last, the furthest index the search
        // may ask.
        EXPECT_LE(reaches.evaluations, Bound(guess, std::min(threshold, last)))
            << "last " << last << ", threshold " << threshold << ", guess " << guess;
      }
    }
  }
}

TEST(FirstReaching, HoldsOnRangesAsLongAsTheLongestWalk) {
  test::SeededRandom random(1108);
  constexpr std::uint64_t kLast = std::uint64_t{1} << 62;
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t threshold = random() % (kLast + 2);
    const std::uint64_t guess = random() % (kLast + 1);
    Threshold reaches{threshold, kLast};
    const std::optional<std::uint64_t> found = FirstReaching(guess, kLast, std::ref(reaches));
    ASSERT_EQ(threshold <= kLast ? std::optional<std::uint64_t>(threshold) : std::nullopt, found)
        << "threshold " << threshold << ", guess " << guess;
    ASSERT_FALSE(reaches.outside);
    EXPECT_LE(reaches.evaluations, Bound(guess, std::min(threshold, kLast)));
  }
}

}  // namespace
