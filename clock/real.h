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

// ±digits / 10^decimals, rounded once; digits below 10^9, decimals 9 at most.
Real from_decimal(uint32_t digits, uint16_t decimals, bool negative);
Real from_integer(int32_t value);

Real plus(Real a, Real b);
Real minus(Real a, Real b);
bool greater(Real a, Real b);

bool is_whole(Real value);
// The magnitude's whole part, and its tenths rounded to the nearest (a tie to even).
uint32_t whole_part(Real value);
uint32_t nearest_tenths(Real value);

// While the value lies above `limit` (16 or more), takes `step` away, as
// single-precision steps would. Below 2^24 every such step is exact; above,
// where a step would round, the value is reduced as if it were exact and
// rounded once.
Real take_steps_while_above(Real value, uint16_t step, uint16_t limit);
// While the value lies below `limit`, adds `step`, rounding each step as
// single-precision steps would. A whole value is given the steps at once,
// exact below 2^24 and rounded once above.
Real add_steps_until(Real value, uint16_t step, Real limit);

}  // namespace real
