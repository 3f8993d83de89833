#include "clock/real.h"

namespace real {

namespace {

constexpr uint32_t hidden_bit = 1ul << 23;  // the significand's leading bit, not stored
constexpr uint32_t significand_end = 1ul << 24;
constexpr uint32_t sign_bit = 1ul << 31;
constexpr int16_t exponent_bias = 150;  // of significand·2^exponent, for the 24-bit significand
constexpr int16_t guard_bits = 6;       // kept below the significands while they are added

// A real taken apart: ±significand·2^exponent, the significand 24 bits
// wide unless the value is zero.
struct Parts {
    bool negative;
    uint32_t significand;
    int16_t exponent;
};

Parts parts_of(Real value)
{
    const int16_t biased = value >> 23 & 0xFF;
    if (biased == 0) return {false, 0, 0};
    return {(value & sign_bit) != 0, (value & (hidden_bit - 1)) | hidden_bit,
            static_cast<int16_t>(biased - exponent_bias)};
}

// Brings a magnitude to 24 bits; the bits shifted out round it. `sticky`
// says that something nonzero lies below the magnitude's last bit: then the
// magnitude must hold 24 bits at least, so that it is the bits shifted out
// that decide.
Real rounded(bool negative, uint32_t magnitude, int16_t exponent, bool sticky)
{
    if (magnitude == 0) return 0;
    while (magnitude < hidden_bit) {
        magnitude <<= 1;
        --exponent;
    }
    bool round_bit = false;
    while (magnitude >= significand_end) {
        sticky = sticky || round_bit;
        round_bit = magnitude & 1;
        magnitude >>= 1;
        ++exponent;
    }
    if (round_bit && (sticky || (magnitude & 1)) && ++magnitude == significand_end) {
        magnitude = hidden_bit;
        ++exponent;
    }
    return (negative ? sign_bit : 0) | static_cast<uint32_t>(exponent + exponent_bias) << 23 |
           (magnitude & (hidden_bit - 1));
}

// units·2^-scale, rounded once.
Real from_units(int32_t units, int16_t scale)
{
    const bool negative = units < 0;
    return rounded(negative, negative ? 0u - static_cast<uint32_t>(units) : static_cast<uint32_t>(units), -scale, false);
}

// The value in units of 2^-scale, where it is a whole number of them.
int32_t units_of(Real value, int16_t scale)
{
    const Parts p = parts_of(value);
    const int16_t shift = p.exponent + scale;
    const uint32_t magnitude = shift >= 0 ? p.significand << shift : p.significand >> -shift;
    return p.negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
}

int32_t ceiling(Real value)
{
    const int32_t whole = static_cast<int32_t>(whole_part(value));
    return value & sign_bit ? -whole : whole + !is_whole(value);
}

// The bits shifted out leave a 1 in the last place, so that rounding still
// sees that the value lay above the place it was cut at.
uint32_t shifted_right_jamming(uint32_t value, int count)
{
    if (count >= 32) return value != 0;
    const uint32_t lost = value & ((1ul << count) - 1);
    return value >> count | (lost != 0);
}

// Reals in this layout order as their magnitudes' bits do.
int32_t ordered(Real value)
{
    const int32_t magnitude = static_cast<int32_t>(value & ~sign_bit);
    return value & sign_bit ? -magnitude : magnitude;
}

}  // namespace

Real from_decimal(uint32_t digits, uint16_t decimals, bool negative)
{
    uint32_t divisor = 1;
    for (uint16_t i = 0; i < decimals; ++i) divisor *= 10;
    uint32_t quotient = digits / divisor, remainder = digits % divisor;
    int16_t exponent = 0;
    // Binary places of the fraction, until one beyond the significand is known.
    while (quotient < significand_end && remainder != 0) {
        remainder *= 2;
        quotient *= 2;
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
        --exponent;
    }
    return rounded(negative, quotient, exponent, remainder != 0);
}

Real from_integer(int32_t value) { return from_units(value, 0); }

Real plus(Real a, Real b)
{
    Parts x = parts_of(a), y = parts_of(b);
    if (x.significand == 0) return b;
    if (y.significand == 0) return a;
    if (y.exponent > x.exponent) {
        const Parts larger = y;
        y = x;
        x = larger;
    }
    const uint32_t first = x.significand << guard_bits;
    const uint32_t second = shifted_right_jamming(y.significand << guard_bits, x.exponent - y.exponent);
    const int16_t exponent = x.exponent - guard_bits;
    if (x.negative == y.negative) return rounded(x.negative, first + second, exponent, false);
    return first >= second ? rounded(x.negative, first - second, exponent, false)
                           : rounded(y.negative, second - first, exponent, false);
}

Real minus(Real a, Real b) { return plus(a, b ^ sign_bit); }

bool greater(Real a, Real b) { return ordered(a) > ordered(b); }

bool is_whole(Real value)
{
    const Parts p = parts_of(value);
    if (p.significand == 0 || p.exponent >= 0) return true;
    if (p.exponent <= -24) return false;
    return (p.significand & ((1ul << -p.exponent) - 1)) == 0;
}

uint32_t whole_part(Real value)
{
    const Parts p = parts_of(value);
    if (p.exponent >= 0) return p.significand << p.exponent;
    return p.exponent <= -24 ? 0 : p.significand >> -p.exponent;
}

uint32_t nearest_tenths(Real value)
{
    const Parts p = parts_of(value);
    const uint32_t tenfold = p.significand * 10;  // below 2^28
    if (p.exponent >= 0) return tenfold << p.exponent;
    const int16_t scale = -p.exponent;
    if (scale > 28) return 0;  // below half a tenth
    const uint32_t tenths = tenfold >> scale;
    const uint32_t rest = tenfold & ((1ul << scale) - 1), half = 1ul << (scale - 1);
    return tenths + (rest > half || (rest == half && (tenths & 1)));
}

// A value above a limit of 16 or more has 19 places below the point at
// most, so its units and the step's fit in 32 bits.
Real take_steps_while_above(Real value, uint16_t step, uint16_t limit)
{
    if (!greater(value, from_integer(limit))) return value;
    const int16_t scale = is_whole(value) ? 0 : -parts_of(value).exponent;
    const int32_t units = units_of(value, scale);
    const int32_t unit = static_cast<int32_t>(step) << scale;
    const int32_t steps = (units - (static_cast<int32_t>(limit) << scale) + unit - 1) / unit;
    return from_units(units - steps * unit, scale);
}

// A value with places below the point lies below 2^23, so its steps one
// by one are few enough before it is whole; from there on they are taken
// at once.
Real add_steps_until(Real value, uint16_t step, Real limit)
{
    while (greater(limit, value)) {
        if (is_whole(value)) {
            const int32_t units = units_of(value, 0);
            return from_units(units + (ceiling(limit) - units + step - 1) / step * step, 0);
        }
        value = plus(value, from_integer(step));
    }
    return value;
}

}  // namespace real
