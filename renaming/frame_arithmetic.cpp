#include "renaming/frame_arithmetic_internal.h"

#include <bit>
#include <cassert>
#include <cfenv>
#include <utility>
#if (defined(__x86_64__) || defined(__i386__)) && __has_include(<fpu_control.h>)
#include <fpu_control.h>
#endif

#ifdef MORAVEN_HAVE_EXTENDED_LONG_DOUBLE
int64_t FrameAtLongDouble(int32_t ms, int32_t rate, int64_t wholeSeconds)
{
    // The volatile stores keep each result a rounded 80-bit value: no operation
    // may be contracted with the next or evaluated at another precision. Storing
    // a long double keeps all 64 significand bits.
    volatile long double a = static_cast<long double>(ms) / 1000;
    volatile long double b = a * static_cast<long double>(rate);
    volatile long double c = b + static_cast<long double>(wholeSeconds);
    return static_cast<int64_t>(c);
}
#endif

#ifdef MORAVEN_HAVE_EXTENDED_EMULATION
namespace extended {
namespace {

__extension__ typedef unsigned __int128 U128;

int BitLength(U128 v)
{
    const auto high = static_cast<uint64_t>(v >> 64);
    if (high)
        return 128 - std::countl_zero(high);
    return 64 - std::countl_zero(static_cast<uint64_t>(v));
}

// Rounds v × 2^exponent to 64 significant bits. `sticky` says that the exact
// value has further non-zero bits below v's lowest bit; callers only pass it with
// v long enough that those bits lie below the rounding position.
Number Round(U128 v, int exponent, bool sticky)
{
    if (v == 0)
        return {};
    const int length = BitLength(v);
    if (length <= 64) {
        assert(!sticky);
        const int shift = 64 - length;
        return {static_cast<uint64_t>(v) << shift, exponent - shift};
    }
    const int shift = length - 64;
    U128 kept = v >> shift;
    const U128 dropped = v & ((U128(1) << shift) - 1);
    const U128 half = U128(1) << (shift - 1);
    const bool up = dropped > half || (dropped == half && (sticky || (kept & 1)));
    int resultExponent = exponent + shift;
    if (up && ++kept == (U128(1) << 64)) {
        kept >>= 1;
        ++resultExponent;
    }
    return {static_cast<uint64_t>(kept), resultExponent};
}

}  // namespace

Number FromInteger(uint64_t n)
{
    return Round(n, 0, false);
}

Number Quotient(uint64_t numerator, uint64_t denominator)
{
    assert(denominator > 0 && denominator >> 32 == 0);
    if (numerator == 0)
        return {};
    // Scale the numerator so that the integer quotient has more than 64 bits;
    // the remainder then only decides ties and near-ties.
    const int scale = 127 - BitLength(numerator);
    const U128 scaled = U128(numerator) << scale;
    const U128 q = scaled / denominator;
    const bool sticky = scaled % denominator != 0;
    return Round(q, -scale, sticky);
}

Number Product(Number x, Number y)
{
    return Round(U128(x.significand) * y.significand, x.exponent + y.exponent, false);
}

Number Sum(Number x, Number y)
{
    // Normalised addends put the sum's rounding position well above any bit
    // that the long-gap case below reduces to a sticky flag.
    x = Round(x.significand, x.exponent, false);
    y = Round(y.significand, y.exponent, false);
    if (x.significand == 0)
        return y;
    if (y.significand == 0)
        return x;
    if (x.exponent < y.exponent)
        std::swap(x, y);
    const int gap = x.exponent - y.exponent;
    if (gap <= 62)
        return Round((U128(x.significand) << gap) + y.significand, y.exponent, false);
    // The smaller addend reaches below the 128 bits: what falls off only counts
    // as sticky, well under the rounding position of a sum this long.
    const int drop = gap - 62;
    const uint64_t low = drop >= 64 ? 0 : y.significand >> drop;
    const bool sticky = drop >= 64 ? true : (y.significand & ((uint64_t(1) << drop) - 1)) != 0;
    return Round((U128(x.significand) << 62) + low, x.exponent - 62, sticky);
}

int64_t Truncate(Number x)
{
    if (x.significand == 0)
        return 0;
    if (x.exponent >= 0) {
        assert(x.exponent < 64 && (x.significand >> (63 - x.exponent)) == 0);
        return static_cast<int64_t>(x.significand << x.exponent);
    }
    if (x.exponent <= -64)
        return 0;
    return static_cast<int64_t>(x.significand >> -x.exponent);
}

}  // namespace extended

int64_t FrameAtEmulated(int32_t ms, int32_t rate, int64_t wholeSeconds)
{
    using namespace extended;
    assert(ms >= 0 && rate >= 0 && wholeSeconds >= 0);
    const Number a = Quotient(static_cast<uint64_t>(ms), 1000);
    const Number b = Product(a, FromInteger(static_cast<uint64_t>(rate)));
    const Number c = Sum(b, FromInteger(static_cast<uint64_t>(wholeSeconds)));
    return Truncate(c);
}
#endif

#ifdef MORAVEN_HAVE_EXTENDED_LONG_DOUBLE
// Whether long double arithmetic rounds as the frame numbers need: to nearest,
// at the full 64 bits. A library that leaves the unit at another rounding or a
// shorter precision must not change the frames shown.
bool FloatingPointUnitRoundsToExtended()
{
    if (std::fegetround() != FE_TONEAREST)
        return false;
#ifdef _FPU_GETCW
    fpu_control_t control;
    _FPU_GETCW(control);
    if ((control & _FPU_EXTENDED) != _FPU_EXTENDED)
        return false;
#endif
    return true;
}
#endif

int64_t FrameAt(int32_t ms, int32_t rate, int64_t wholeSeconds)
{
#if defined(MORAVEN_HAVE_EXTENDED_LONG_DOUBLE) && defined(MORAVEN_HAVE_EXTENDED_EMULATION)
    if (!FloatingPointUnitRoundsToExtended())
        return FrameAtEmulated(ms, rate, wholeSeconds);
    return FrameAtLongDouble(ms, rate, wholeSeconds);
#elif defined(MORAVEN_HAVE_EXTENDED_LONG_DOUBLE)
    return FrameAtLongDouble(ms, rate, wholeSeconds);
#else
    return FrameAtEmulated(ms, rate, wholeSeconds);
#endif
}

int64_t ExactFrameAt(int64_t milliseconds, const FrameRate& rate)
{
    assert(milliseconds >= 0 && milliseconds < (int64_t(1) << 22));
    assert(rate.fraction < rate.denominator && rate.denominator <= 1'000'000'000'000);
    // The fraction's share is floored before the division by 1000, which loses
    // nothing: for a whole n, ⌊(n + x) ÷ 1000⌋ = ⌊(n + ⌊x⌋) ÷ 1000⌋.
    const uint64_t t = uint64_t(milliseconds);
    return int64_t((t * uint64_t(rate.whole) + t * rate.fraction / rate.denominator) / 1000);
}
