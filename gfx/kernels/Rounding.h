#pragma once
// Integer division rounded to the nearest, halves to even: the reference every kernel
// path agrees with.
#include <type_traits>

namespace capyra {

// n / d for n >= 0, d > 0.
template <typename T>
constexpr T DivRoundHalfEven(T n, T d) {
  static_assert(std::is_integral_v<T>);
  T q = n / d;
  const T twiceRest = (n - q * d) * 2;
  if (twiceRest > d || (twiceRest == d && (q & 1))) ++q;
  return q;
}

// x / 2^shift for x >= 0, 0 <= shift < the bits of T.
template <typename T>
constexpr T ShiftRoundHalfEven(T x, int shift) {
  static_assert(std::is_integral_v<T>);
  if (shift == 0) return x;
  T q = x >> shift;
  const T rest = x & ((T{1} << shift) - 1), half = T{1} << (shift - 1);
  if (rest > half || (rest == half && (q & 1))) ++q;
  return q;
}

}  // namespace capyra
