#pragma once

#include <cstdint>
#include <vector>

namespace calc::detail {

// An unsigned integer of any size, with the few operations that exact decimal-to-binary
// rounding needs. Sizes stay bounded there (some tens of thousands of bits), so plain
// schoolbook arithmetic is enough.
class BigUint {
 public:
  BigUint() = default;
  explicit BigUint(std::uint64_t value);

  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend);
  void MultiplyByPow10(unsigned exponent);
  void ShiftLeft(unsigned bits);
  void ShiftRightOne();
  void Subtract(const BigUint& smaller);  // *this must not be below smaller

  unsigned BitLength() const;
  bool IsZero() const { return limbs_.empty(); }
  friend int Compare(const BigUint& a, const BigUint& b);

 private:
  void Trim();

  std::vector<std::uint32_t> limbs_;  // least significant first, no leading zero limbs
};

}  // namespace calc::detail
