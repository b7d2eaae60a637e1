// The platform's rounding multiply-divide, which sizes in points and layout
// pixels go through.
#pragma once

#include <climits>
#include <cstdint>

// Value x Numerator / Denominator in 64 bits, rounded to nearest with halves
// away from zero; -1 when Denominator is 0 or the result leaves the int range.
inline int MulDiv(int Value, int Numerator, int Denominator) {
  if (Denominator == 0) return -1;
  const int64_t Product = int64_t(Value) * Numerator;
  const int64_t AbsProduct = Product < 0 ? -Product : Product;
  const int64_t AbsDen = Denominator < 0 ? -int64_t(Denominator) : int64_t(Denominator);
  int64_t Q = (AbsProduct + AbsDen / 2) / AbsDen;
  if ((Product < 0) != (Denominator < 0)) Q = -Q;
  if (Q > INT_MAX || Q < INT_MIN) return -1;
  return static_cast<int>(Q);
}
