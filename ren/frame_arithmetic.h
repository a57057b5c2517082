#pragma once
// The frame number of a time position, computed the way the calculator's
// results have always come out: ms ÷ 1000, times the rate, plus the whole-second
// part, each result rounded on its own to a 64-bit significand (to nearest, ties
// to even), never fused or regrouped, then truncated toward zero. Rounding
// ms ÷ 1000 makes some whole products come out one frame low (840 ms at 75 fps
// gives 62), and a 53-bit double would make others low that are not (580 ms at
// 50 fps gives 29, a double 28), so the format matters in both directions.
#include <cfloat>
#include <cstdint>

// The frame shown ms milliseconds after `wholeSeconds` frames at `rate` frames
// per second. Every argument is non-negative, and the rounded sum must stay
// below 2^63 to have a 64-bit result: with ms below 1000 that holds at any
// rate for wholeSeconds up to 2^63 - 2^31 (the calculator's largest is
// 3599 × (2^31 - 1), below 2^43).
int64_t FrameAt(int32_t ms, int32_t rate, int64_t wholeSeconds);

#if LDBL_MANT_DIG == 64
#define MORAVEN_HAVE_EXTENDED_LONG_DOUBLE 1
// The computation in the compiler's 80-bit long double: exact only while the
// floating-point unit rounds to nearest at full precision, which FrameAt checks.
int64_t FrameAtLongDouble(int32_t ms, int32_t rate, int64_t wholeSeconds);
bool FloatingPointUnitRoundsToExtended();
#endif

#ifdef __SIZEOF_INT128__
#define MORAVEN_HAVE_EXTENDED_EMULATION 1
// The same three roundings in integer arithmetic, for targets whose long double
// is not the 64-bit-significand format.
namespace extended {

// A non-negative number: significand × 2^exponent. Non-zero results of the
// operations below have the top bit of the significand set.
struct Number {
    uint64_t significand = 0;
    int exponent = 0;
};

Number FromInteger(uint64_t n);
// Each rounds the exact result once, to nearest with ties to even.
Number Quotient(uint64_t numerator, uint64_t denominator);  // 0 < denominator < 2^32
Number Product(Number x, Number y);
Number Sum(Number x, Number y);
// Toward zero; the value must be below 2^63. A zero gives 0 whatever its exponent.
int64_t Truncate(Number x);

}  // namespace extended

int64_t FrameAtEmulated(int32_t ms, int32_t rate, int64_t wholeSeconds);
#endif

#if !defined(MORAVEN_HAVE_EXTENDED_LONG_DOUBLE) && !defined(MORAVEN_HAVE_EXTENDED_EMULATION)
#error "Frame numbers need either an 80-bit long double or 128-bit integers"
#endif
