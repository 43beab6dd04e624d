#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace calc::detail {

// The first index of [0, last] at which reaches(i) holds, for a predicate that is false up to
// some index and true from there on; nothing where it holds nowhere on [0, last]. It gallops
// from guess (at most last) towards the answer with doubling distances, then bisects, so a good
// guess costs a few evaluations and a bad one only about twice the logarithm of its error.
//
// Throughout, lo never reaches and hi does (lo = -1 stands for the index before 0, hi for one
// evaluated true); the answer is hi once they are neighbours.
template <typename Predicate>
std::optional<std::uint64_t> FirstReaching(std::uint64_t guess, std::uint64_t last, Predicate reaches) {
  auto reaches_at = [&](std::int64_t i) { return reaches(static_cast<std::uint64_t>(i)); };
  std::int64_t lo = static_cast<std::int64_t>(guess);
  std::int64_t hi = lo;
  if (reaches_at(hi)) {
    for (std::int64_t distance = 1;; distance *= 2) {
      lo = std::max<std::int64_t>(hi - distance, -1);
      if (lo < 0 || !reaches_at(lo)) break;
      hi = lo;
    }
  } else {
    const auto end = static_cast<std::int64_t>(last);
    for (std::int64_t distance = 1;; distance *= 2) {
      if (lo >= end) return std::nullopt;
      hi = std::min(lo + distance, end);
      if (reaches_at(hi)) break;
      lo = hi;
    }
  }
  while (hi - lo > 1) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    (reaches_at(mid) ? hi : lo) = mid;
  }
  return static_cast<std::uint64_t>(hi);
}

}  // namespace calc::detail
