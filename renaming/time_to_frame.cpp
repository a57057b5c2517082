#include "renaming/time_to_frame.h"

#include "renaming/frame_arithmetic.h"
#include "renaming/frame_rate.h"
#include "renaming/pattern.h"
#include "renaming/wording.h"

#include <cstdint>

TimeToFrameResult TimeToFrame(const TimeToFrameInput& input)
{
    // Read in this order. A time that is not a plain digit string is refused;
    // only a rate can be too long to convert when typed, the times holding
    // three digits at most.
    const std::string* times[3] = {&input.minutes, &input.seconds, &input.milliseconds};
    // The fields' labels, as the window shows them.
    const char* labels[3] = {"Min", "Sec", "Msec"};
    for (int i = 0; i < 3; ++i)
        if (!IsDigitString(*times[i]))
            return {std::nullopt, std::nullopt,
                    Filled(Tr("Calculator", "В поле %1 не целое число без знака: «%2»."), {labels[i], *times[i]})};
    // A rate typed as a plain number is read as it always was: 0 gives frame 0,
    // and one beyond 32 bits is a failed conversion. A decimal or a ratio is
    // read as the ffmpeg command reads it, with its own reasons for refusing.
    const bool plainRate = IsDigitString(input.rate);
    FrameRate rate;
    if (!plainRate) {
        const FrameRateReading reading = ReadFrameRate(input.rate);
        if (!reading.rate)
            return {std::nullopt, std::nullopt, reading.refusal};
        rate = *reading.rate;
    }
    int32_t values[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<int32_t> value = DigitStringValue(*times[i]);
        if (!value)
            return {std::nullopt, *times[i], std::nullopt};
        values[i] = *value;
    }
    if (plainRate) {
        const std::optional<int32_t> value = DigitStringValue(input.rate);
        if (!value)
            return {std::nullopt, input.rate, std::nullopt};
        rate.whole = *value;
    }
    const auto [m, s, ms] = values;

    // 60 minutes or seconds is a typing slip, not something to carry.
    for (int i = 0; i < 3; ++i)
        if (values[i] > (i == 2 ? 999 : 59))
            return {std::nullopt, std::nullopt,
                    Filled(Tr("Calculator", "В поле %1 больше %2."), {labels[i], i == 2 ? "999" : "59"})};

    // A whole rate, however it was written (30, 30.0, 60/2), gives the frame
    // whole rates have always given. In 64 bits: at rates above 596,523 the
    // whole-second part outgrows 32 bits, and a wrapped value would show a
    // meaningless frame instead of the report.
    const int32_t r = rate.whole;
    const int64_t frameNumber =
        rate.fraction == 0 ? FrameAt(ms, r, int64_t(m) * 60 * r + int64_t(s) * r)
                           : ExactFrameAt((int64_t(m) * 60 + s) * 1000 + ms, rate);
    const std::string frameText = std::to_string(frameNumber);
    // A frame number beyond 32 bits is reported as a rate that is.
    const std::optional<int32_t> frame = DigitStringValue(frameText);
    if (!frame)
        return {std::nullopt, frameText, std::nullopt};

    if (!IsDigitString(input.reference))
        return {frameText, std::nullopt, std::nullopt};
    // The frame is shown before the reference is converted.
    const std::optional<int32_t> reference = DigitStringValue(input.reference);
    if (!reference)
        return {frameText + "/", input.reference, std::nullopt};
    // Both are non-negative 32-bit values, so the difference cannot wrap.
    const int32_t distance = *frame - *reference;
    return {frameText + "/" + (distance > 0 ? "+" : "") + std::to_string(distance), std::nullopt, std::nullopt};
}
