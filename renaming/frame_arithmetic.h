#pragma once
// The frame number of a time position, computed the way the calculator's
// results have always come out: ms ÷ 1000, times the rate, plus the whole-second
// part, each result rounded on its own to a 64-bit significand (to nearest, ties
// to even), never fused or regrouped, then truncated toward zero. Rounding
// ms ÷ 1000 makes some whole products come out one frame low (840 ms at 75 fps
// gives 62), and a 53-bit double would make others low that are not (580 ms at
// 50 fps gives 29, a double 28), so the format matters in both directions.
#include "renaming/frame_rate.h"

#include <cstdint>

// The frame shown ms milliseconds after `wholeSeconds` frames at `rate` frames
// per second. Every argument is non-negative, and the rounded sum must stay
// below 2^63 to have a 64-bit result: with ms below 1000 that holds at any
// rate for wholeSeconds up to 2^63 - 2^31 (the calculator's largest is
// 3599 × (2^31 - 1), below 2^43).
int64_t FrameAt(int32_t ms, int32_t rate, int64_t wholeSeconds);

// The frame shown `milliseconds` after time zero at a rate that is not a whole
// number (29.97, 30000/1001): exactly ⌊milliseconds × rate ÷ 1000⌋, the frame
// whose span from k ÷ rate up to (k + 1) ÷ rate holds that moment, the rule
// FrameAt follows wherever its roundings do not slip. Whole rates go to FrameAt,
// so that they give what they always gave. milliseconds is below 2^22
// (59:59.999 is 3,599,999), and no product then leaves 64 bits.
int64_t ExactFrameAt(int64_t milliseconds, const FrameRate& rate);
