#include "renaming/time_to_frame.h"

#include "renaming/frame_arithmetic.h"
#include "renaming/pattern.h"
#include "renaming/wording.h"

#include <cstdint>

TimeToFrameResult TimeToFrame(const TimeToFrameInput& input)
{
    // Read in this order. Anything but a plain digit string is refused without
    // a word; only the rate can be too long to convert when typed, the others
    // holding three digits at most.
    const std::string* fields[4] = {&input.minutes, &input.seconds, &input.milliseconds, &input.rate};
    // The fields' labels, as the window shows them.
    const char* labels[4] = {"Min", "Sec", "Msec", "Framerate"};
    for (int i = 0; i < 4; ++i)
        if (!IsDigitString(*fields[i]))
            return {std::nullopt, std::nullopt,
                    Filled(Tr("Calculator", "В поле %1 не целое число без знака: «%2»."), {labels[i], *fields[i]})};
    int32_t values[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<int32_t> value = DigitStringValue(*fields[i]);
        if (!value)
            return {std::nullopt, *fields[i], std::nullopt};
        values[i] = *value;
    }
    const auto [m, s, ms, r] = values;

    // 60 minutes or seconds is a typing slip, not something to carry.
    for (int i = 0; i < 3; ++i)
        if (values[i] > (i == 2 ? 999 : 59))
            return {std::nullopt, std::nullopt,
                    Filled(Tr("Calculator", "В поле %1 больше %2."), {labels[i], i == 2 ? "999" : "59"})};

    // In 64 bits: at rates above 596,523 the whole-second part outgrows 32 bits,
    // and a wrapped value would show a meaningless frame instead of the report.
    const int64_t wholeSeconds = int64_t(m) * 60 * r + int64_t(s) * r;
    const std::string frameText = std::to_string(FrameAt(ms, r, wholeSeconds));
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
