#pragma once
// The calculator's rule: minutes, seconds and milliseconds at a frame rate
// give the frame shown at that moment, and optionally its distance from a
// reference frame. Texts in, text out, as the calculator's fields hold them.
#include <optional>
#include <string>

struct TimeToFrameInput {
    std::string minutes;       // "Min"
    std::string seconds;       // "Sec"
    std::string milliseconds;  // "Msec"
    std::string rate;          // "Framerate": frames per second
    std::string reference;     // "Кадр:": optional; anything but a plain number is ignored
};

struct TimeToFrameResult {
    // The result field's new text: the frame, then "/" and its signed distance
    // from the reference when there is one. None: the field keeps its text.
    std::optional<std::string> shown;
    // A plain number too large for 32 bits: the rate, the frame it gives, or
    // the reference. It is reported as a failed conversion of that text, after
    // `shown` has been shown.
    std::optional<std::string> beyond32Bits;
    // Why a time or rate was refused, in the user's words; the result field is
    // then emptied, since a number left there would answer an earlier question.
    std::optional<std::string> refusal;
};

// A time or rate that is not a plain digit string, or 60 minutes or seconds or
// more, is refused: nothing shown, the reason given.
TimeToFrameResult TimeToFrame(const TimeToFrameInput& input);
