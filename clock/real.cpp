#include "clock/real.h"

namespace real {

namespace {

constexpr uint32_t hidden_bit = 1ul << 23;  // the significand's leading bit, not stored
constexpr uint32_t sign_bit = 1ul << 31;
constexpr int16_t exponent_bias = 150;  // of significand·2^exponent, for the 24-bit significand
constexpr int16_t guard_bits = 6;       // kept below the significands while they are added

uint32_t magnitude_bits(Real value) { return value & ~sign_bit; }

// Of a real that is not zero: ±significand·2^exponent, the significand 24 bits wide.
uint32_t significand_of(Real value) { return (value & (hidden_bit - 1)) | hidden_bit; }
// Zero's is far below every other real's.
int16_t exponent_of(Real value) { return static_cast<int16_t>((value >> 23 & 0xFF) - exponent_bias); }

// ±magnitude·2^exponent, rounded to 24 bits. Bits below the magnitude must
// have left a 1 in its last place, and it must hold more than 24 bits then,
// so that the bits rounded off say whether anything lay below.
Real rounded(bool negative, uint32_t magnitude, int16_t exponent)
{
    if (magnitude == 0) return 0;
    // With its leading bit on top, the magnitude's last eight bits are the ones rounded off.
    const int16_t shift = static_cast<int16_t>(__builtin_clz(magnitude));
    magnitude <<= shift;
    uint32_t significand = magnitude >> 8;
    significand += (magnitude & 0xFF) + (significand & 1) > 0x80;
    // Added, not or-ed: the leading bit lands in the exponent, and a
    // significand rounded up to 2^24 carries it one further.
    return (negative ? sign_bit : 0) +
           (static_cast<uint32_t>(exponent - shift + 8 + exponent_bias - 1) << 23) + significand;
}

// The bits shifted out leave a 1 in the last place, so that rounding still
// sees that the value lay above the place it was cut at. Values below 2^31.
uint32_t shifted_right_jamming(uint32_t value, int16_t count)
{
    if (count > 31) count = 31;
    const uint32_t lost = value & ((1ul << count) - 1);
    return value >> count | (lost != 0);
}

}  // namespace

Real from_decimal(uint32_t digits, uint16_t decimals, bool negative)
{
    uint32_t divisor = 1;
    for (uint16_t i = 0; i < decimals; ++i) divisor *= 10;
    uint32_t quotient = digits / divisor, remainder = digits % divisor;
    int16_t exponent = 0;
    // Binary places of the fraction, until one beyond the significand is known.
    while (quotient < 1ul << 24 && remainder != 0) {
        remainder *= 2;
        quotient *= 2;
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
        --exponent;
    }
    return rounded(negative, quotient << 1 | (remainder != 0), exponent - 1);
}

Real from_integer(int32_t value)
{
    return rounded(value < 0, value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value), 0);
}

Real plus(Real a, Real b)
{
    // The larger magnitude first: it has the larger exponent, and the sum its sign.
    if (magnitude_bits(a) < magnitude_bits(b)) {
        const Real larger = b;
        b = a;
        a = larger;
    }
    if (magnitude_bits(b) == 0) return a;
    const uint32_t first = significand_of(a) << guard_bits;
    const uint32_t second = shifted_right_jamming(significand_of(b) << guard_bits, exponent_of(a) - exponent_of(b));
    return rounded(a & sign_bit, (a ^ b) & sign_bit ? first - second : first + second, exponent_of(a) - guard_bits);
}

Real negated(Real value) { return value ^ sign_bit; }

Real minus(Real a, Real b) { return plus(a, negated(b)); }

// The difference is rounded, but never to zero or across it.
bool greater(Real a, Real b) { return static_cast<int32_t>(minus(a, b)) > 0; }

bool is_whole(Real value)
{
    const int16_t exponent = exponent_of(value);
    if (exponent >= 0) return true;
    // The places below the point: the fraction's last ones, or the leading bit too.
    if (exponent <= -24) return magnitude_bits(value) == 0;
    return (value & ((1ul << -exponent) - 1)) == 0;
}

uint32_t nearest_tenths(Real value)
{
    if (magnitude_bits(value) == 0) return 0;
    const int16_t exponent = exponent_of(value);
    const uint32_t tenfold = significand_of(value) * 10;  // below 2^28
    if (exponent >= 0) return tenfold << exponent;
    const int16_t scale = -exponent;
    if (scale > 28) return 0;  // below half a tenth
    const uint32_t tenths = tenfold >> scale;
    const uint32_t rest = tenfold & ((1ul << scale) - 1), half = 1ul << (scale - 1);
    return tenths + (rest + (tenths & 1) > half);
}

}  // namespace real
