#pragma once

#include <bit>
#include <type_traits>

namespace calc {

// std::bit_cast, also where the compiler has the builtin behind it but its C++ library lacks the
// function (libc++ 13, which emscripten ships): the same object representation, reinterpreted.
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace calc
