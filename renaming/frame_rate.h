#pragma once
// The frame rate as the "Framerate" field holds it, read in one place for the
// calculator and the ffmpeg command alike, in the forms ffmpeg's -framerate
// takes: a whole number ("25"), a decimal ("29.97", or "29,97" as a Russian
// desktop writes it) or a ratio of whole numbers ("30000/1001").
#include <cstdint>
#include <optional>
#include <string>

// A positive rate, exactly: whole + fraction ÷ denominator frames per second,
// with fraction < denominator and the two without a common factor.
// A decimal means what it says: 29.97 is exactly 2997/100, not NTSC's
// 30000/1001 (29.97002997…), which only the ratio names exactly.
struct FrameRate {
    int32_t whole = 0;
    uint64_t fraction = 0;
    uint64_t denominator = 1;  // 10^12 at most
    // As ffmpeg's -framerate takes it: the text typed, a decimal comma as a point.
    std::string forFfmpeg;
};

struct FrameRateReading {
    std::optional<FrameRate> rate;
    std::string refusal;  // when there is no rate: why, in the user's words
};

// Digits on both sides of the point, or of the '/'; no sign, no blank. Refused,
// each with its reason: anything else ("29.", ".5", "30/"), a rate of 0, a
// denominator of 0, a rate above 2,147,483,647 (the calculator's largest whole
// rate), more than 12 decimal places (trailing zeros aside), and a ratio
// whose numbers run past 12 digits (leading zeros aside).
FrameRateReading ReadFrameRate(const std::string& text);
