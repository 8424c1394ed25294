#include "core/util/rounding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

// Amounts are decimal: 0.29 is 29 cents, a multiple of 0.01, although the
// double nearest to it is not. Rounding therefore works on each double's
// decimal value, read at 15 significant digits (every decimal of up to 15
// digits survives a trip through a double, and the arithmetic noise of a
// computed amount, 1028.9999999999998 for 1029, lies beyond them), in exact
// integer arithmetic, and the result is the double nearest to the exact
// decimal result.

namespace {

using Wide = unsigned __int128;

// sign × digits × 10^exponent
struct Decimal {
    bool negative = false;
    Wide digits = 0;
    int exponent = 0;
};

constexpr int kSignificantDigits = 15;
// A computed amount keeps at most this many (10^23 < 2^77), which leaves room
// to line it up with any step; what is cut lies some 10^-23 of the amount
// away from the exact result, far below a cent of any amount there is.
constexpr int kComputedDigits = 23;

void dropTrailingZeros(Decimal& d)
{
    while (d.digits != 0 && d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
}

// A finite double's decimal value to 15 significant digits.
Decimal decimalOf(double value)
{
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                                       kSignificantDigits - 1);
    const char* const e = std::find(text, written.ptr, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);
    Decimal d;
    d.negative = text[0] == '-';
    const char* begin = text + (d.negative ? 1 : 0);
    const char* end = e;
    while (end > begin && (end[-1] == '0' || end[-1] == '.'))
        --end;
    std::uint64_t digits = 0;
    int fractionDigits = 0;
    for (const char* p = begin; p < end; ++p) {
        if (*p == '.') {
            fractionDigits = int(end - p - 1);
            continue;
        }
        digits = digits * 10 + std::uint64_t(*p - '0');
    }
    d.digits = digits;
    d.exponent = digits == 0 ? 0 : exponent - fractionDigits;
    return d;
}

// The double nearest to the decimal.
double toDouble(const Decimal& d)
{
    char reversed[40];
    int count = 0;
    const auto spell = [&](auto digits) {
        do {
            reversed[count++] = char('0' + int(digits % 10));
            digits /= 10;
        } while (digits != 0);
    };
    if (d.digits >> 64 == 0)
        spell(std::uint64_t(d.digits));
    else
        spell(d.digits);
    char text[64];
    char* p = text;
    if (d.negative)
        *p++ = '-';
    while (count > 0)
        *p++ = reversed[--count];
    *p++ = 'e';
    *std::to_chars(p, text + sizeof text - 1, d.exponent).ptr = '\0';
    // No decimal point, so the locale plays no part.
    return std::strtod(text, nullptr);
}

std::optional<Wide> multiplied(Wide a, Wide b)
{
    Wide product;
    if (__builtin_mul_overflow(a, b, &product))
        return std::nullopt;
    return product;
}

std::optional<Wide> timesPowerOfTen(Wide digits, int power)
{
    constexpr int kMaxPower = 38;  // 10^38 < 2^128
    static const auto powers = [] {
        std::array<Wide, kMaxPower + 1> p{};
        p[0] = 1;
        for (int i = 1; i <= kMaxPower; ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    if (digits == 0 || power == 0)
        return digits;
    if (power > kMaxPower)
        return std::nullopt;
    return multiplied(digits, powers[std::size_t(power)]);
}

std::optional<Decimal> product(const Decimal& a, const Decimal& b)
{
    const auto digits = multiplied(a.digits, b.digits);
    if (!digits)
        return std::nullopt;
    Decimal d{a.negative != b.negative, *digits, a.exponent + b.exponent};
    dropTrailingZeros(d);
    return d;
}

std::optional<Decimal> sum(const Decimal& a, const Decimal& b)
{
    const int exponent = std::min(a.exponent, b.exponent);
    const auto x = timesPowerOfTen(a.digits, a.exponent - exponent);
    const auto y = timesPowerOfTen(b.digits, b.exponent - exponent);
    if (!x || !y)
        return std::nullopt;
    Decimal d;
    d.exponent = exponent;
    if (a.negative == b.negative) {
        d.negative = a.negative;
        d.digits = *x + *y;
        if (d.digits < *x)
            return std::nullopt;
    } else if (*x >= *y) {
        d.negative = a.negative;
        d.digits = *x - *y;
    } else {
        d.negative = b.negative;
        d.digits = *y - *x;
    }
    dropTrailingZeros(d);
    return d;
}

// Cuts the digits beyond kComputedDigits (toward zero).
Decimal trimmed(Decimal d)
{
    static const Wide limit = [] {
        Wide p = 1;
        for (int i = 0; i < kComputedDigits; ++i)
            p *= 10;
        return p;
    }();
    while (d.digits >= limit) {
        d.digits /= 10;
        ++d.exponent;
    }
    return d;
}

Decimal negated(Decimal d)
{
    d.negative = !d.negative;
    return d;
}

// 1 + percent ÷ 100 or 1 − percent ÷ 100
std::optional<Decimal> percentFactor(const Decimal& percent, bool increase)
{
    Decimal fraction = percent;
    fraction.exponent -= 2;
    return sum(Decimal{false, 1, 0}, increase ? fraction : negated(fraction));
}

// The rounded decimal, or nothing when the value is to stay as it is. `step`
// is positive and has at most 15 significant digits, the value at most 23.
std::optional<Decimal> rounded(const Decimal& value, const Decimal& step, short direction)
{
    // Below zero, down drops the fraction (toward zero), so a charge and its
    // reversal round alike; up goes to the neighbouring multiple above, which
    // is toward zero as well; the nearest is the magnitude's nearest (halfway
    // away from zero).
    if (value.negative) {
        const short mirrored = direction == 2 ? 1 : direction;
        const auto magnitude = rounded(negated(value), step, mirrored);
        if (!magnitude)
            return std::nullopt;
        return negated(*magnitude);
    }
    // value ÷ step = n + r ÷ s, in units of 10^exponent.
    const int exponent = std::min(value.exponent, step.exponent);
    const auto v = timesPowerOfTen(value.digits, value.exponent - exponent);
    const auto s = timesPowerOfTen(step.digits, step.exponent - exponent);
    // Beyond 128 bits the value is either 10^23 steps or more, so that every
    // neighbouring multiple reads back as the value itself, or less than
    // 10^-15 of a step, well within the 0.005 of a step kept as it is.
    if (!v || !s)
        return std::nullopt;
    Wide n, r;
    if ((*v | *s) >> 64 == 0) {
        // The usual case, much quicker in 64 bits.
        n = std::uint64_t(*v) / std::uint64_t(*s);
        r = std::uint64_t(*v) % std::uint64_t(*s);
    } else {
        n = *v / *s;
        r = *v % *s;
    }
    // Within 0.005 of a step above a multiple: a multiple already.
    if (r <= *s / 200)
        return std::nullopt;
    // To the nearest: the upper multiple from halfway on (both ways of
    // comparing the candidates agree once the arithmetic is exact).
    const bool up = direction == 2 || (direction != 1 && r >= *s - r);
    const auto digits = multiplied(up ? n + 1 : n, *s);
    if (!digits)
        return std::nullopt;
    return Decimal{false, *digits, exponent};
}

}  // namespace

double GetAmount(double oldAmount, short increaseKind, double increase, double step, int direction, short decreaseKind,
                 double decrease)
{
    const auto binary = [&] {
        const double base = increaseKind == 0 ? oldAmount * (1.0 + increase / 100.0) : oldAmount + increase;
        if (decreaseKind == 0)
            return base * (1.0 - decrease / 100.0);
        if (decreaseKind == 1)
            return base - decrease;
        return base;
    };
    if (!std::isfinite(oldAmount) || !std::isfinite(increase) || !std::isfinite(decrease))
        return cround(binary(), step, short(direction));

    const Decimal old = decimalOf(oldAmount);
    std::optional<Decimal> value;
    if (increaseKind == 0) {
        if (const auto factor = percentFactor(decimalOf(increase), true))
            value = product(old, *factor);
    } else {
        value = sum(old, decimalOf(increase));
    }
    if (value && decreaseKind == 0) {
        const auto factor = percentFactor(decimalOf(decrease), false);
        value = factor ? product(*value, *factor) : std::nullopt;
    } else if (value && decreaseKind == 1) {
        value = sum(*value, negated(decimalOf(decrease)));
    }
    // Amounts with more digits than 128 bits hold: computed in doubles and
    // read back at 15 digits.
    if (!value)
        return cround(binary(), step, short(direction));
    value = trimmed(*value);

    step = std::fabs(step);
    if (step == 0.0 || !std::isfinite(step))
        return toDouble(*value);
    return toDouble(rounded(*value, decimalOf(step), short(direction)).value_or(*value));
}

double cround(double value, double step, short direction)
{
    step = std::fabs(step);
    if (step == 0.0 || !std::isfinite(step) || !std::isfinite(value))
        return value;
    const auto result = rounded(decimalOf(value), decimalOf(step), direction);
    return result ? toDouble(*result) : value;
}
