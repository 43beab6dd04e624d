/*
 * Does arithmetic in place on 32-bit limbs, with wider intermediates for products and differences.
 * Operations that can leave zero limbs on top end in Trim, because IsZero, BitLength and Compare
 * rely on the limb count and the top limb. Zero is the empty list.
 */
#include "calc/big_uint.h"

#include <bit>

namespace calc::detail {

BigUint::BigUint(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

void BigUint::MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : limbs_) {
    // Cannot overflow: (2^32 - 1)^2 + (2^32 - 1) is below 2^64, and the carry again fits 32 bits.
    // With no limbs, the addend alone becomes the value.
    std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  Trim();
}

void BigUint::MultiplyByPow10(unsigned exponent) {
  constexpr std::uint32_t kPow10[] = {1,      10,      100,      1000,      10000,
                                      100000, 1000000, 10000000, 100000000, 1000000000};
  for (; exponent >= 9; exponent -= 9) MultiplyAdd(kPow10[9], 0);
  if (exponent != 0) MultiplyAdd(kPow10[exponent], 0);
}

void BigUint::ShiftLeft(unsigned bits) {
  if (IsZero() || bits == 0) return;
  const unsigned whole = bits / 32;
  const unsigned part = bits % 32;
  // Skipped for whole-limb shifts, since shifting a 32-bit limb right by 32 is undefined.
  if (part != 0) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      std::uint32_t next = limb >> (32 - part);
      limb = (limb << part) | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  limbs_.insert(limbs_.begin(), whole, 0);
}

void BigUint::ShiftRightOne() {
  std::uint32_t carry = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) {
    std::uint32_t next = limbs_[i] & 1;
    limbs_[i] = (limbs_[i] >> 1) | (carry << 31);
    carry = next;
  }
  Trim();
}

void BigUint::Subtract(const BigUint& smaller) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::int64_t diff =
        std::int64_t{limbs_[i]} - borrow - (i < smaller.limbs_.size() ? std::int64_t{smaller.limbs_[i]} : 0);
    borrow = diff < 0 ? 1 : 0;
    // A negative difference borrows 2^32 from the next limb: 0 - 1 stores 0xFFFFFFFF with borrow
    // 1.
    limbs_[i] = static_cast<std::uint32_t>(diff + (borrow << 32));
    // Past the smaller number's limbs, nothing changes once no borrow is left.
    if (i >= smaller.limbs_.size() && borrow == 0) break;
  }
  Trim();
}

unsigned BigUint::BitLength() const {
  if (IsZero()) return 0;
  // Limbs {0, 5} give 32 + 3 = 35 bits.
  return static_cast<unsigned>(32 * (limbs_.size() - 1) + std::bit_width(limbs_.back()));
}

int Compare(const BigUint& a, const BigUint& b) {
  // Without leading zero limbs, the number with more limbs is the larger.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

void BigUint::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

}  // namespace calc::detail
