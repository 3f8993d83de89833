#pragma once
#include <stdint.h>

// A single-precision real kept in integers, for machines without a
// coprocessor: the bits of an IEEE single (sign, 8-bit exponent, 23-bit
// fraction), so that it passes in one register. Every result is rounded to
// the nearest such real, a tie to the even one, as the coprocessor rounds a
// single-precision sum. The values of a time of day lie far from overflow
// and from the denormal range, which are not handled.
using Real = uint32_t;

namespace real {

// ±digits / 10^decimals, rounded once; decimals 9 at most.
Real from_decimal(uint32_t digits, uint16_t decimals, bool negative);
Real from_integer(int32_t value);

Real plus(Real a, Real b);
Real minus(Real a, Real b);
Real negated(Real value);
bool greater(Real a, Real b);

bool is_whole(Real value);
// The magnitude in tenths, rounded to the nearest (a tie to even): ten
// times the magnitude of a whole value.
uint32_t nearest_tenths(Real value);

}  // namespace real
