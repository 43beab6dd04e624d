#pragma once

namespace calc {

// The control characters of the keys an amount field takes besides the digits and ".":
// what typing them delivers, and what the key filter lets through.
inline constexpr char16_t kBackspace = 8;
inline constexpr char16_t kEnter = 13;  // Return and the keypad's Enter alike
inline constexpr char16_t kEscape = 27;

}  // namespace calc
