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
    std::string rate;          // "Framerate": frames per second, as ReadFrameRate reads it
    std::string reference;     // "Кадр:": optional; anything but a plain number is ignored
};

struct TimeToFrameResult {
    // The result field's new text: the frame, then "/" and its signed distance
    // from the reference when there is one. None: the field keeps its text.
    std::optional<std::string> shown;
    // A plain number too large for 32 bits: the rate typed as one, the frame
    // it gives, or the reference. It is reported as a failed conversion of
    // that text, after `shown` has been shown.
    std::optional<std::string> beyond32Bits;
    // Why a time or rate was refused, in the user's words; the result field is
    // then emptied, since a number left there would answer an earlier question.
    std::optional<std::string> refusal;
};

// A time that is not a plain digit string, 60 minutes or seconds or more, or a
// rate that ReadFrameRate refuses (a plain digit string aside, which is read as
// it always was, 0 included), is refused: nothing shown, the reason given.
// A decimal or ratio rate gives the frame exactly, ⌊time × rate⌋.
TimeToFrameResult TimeToFrame(const TimeToFrameInput& input);
