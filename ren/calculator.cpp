// The time-to-frame calculator: minutes, seconds and milliseconds at a frame
// rate give the frame shown at that moment, and optionally its distance from a
// reference frame. Everything it knows lives in its controls' texts.
#include "platform/numbers.h"
#include "ren/frame_arithmetic.h"
#include "ren/ren.h"
#include "renaming/pattern.h"

void TForm1::Button4Click(TObject*)
{
    // Anything but a plain digit string is refused without a word.
    if (!IsDigitString(mint->Text()))
        return;
    if (!IsDigitString(sect->Text()))
        return;
    if (!IsDigitString(msect->Text()))
        return;
    if (!IsDigitString(Frmt->Text()))
        return;

    // Only the rate can be too long to convert; the others hold three digits at most.
    const int32_t m = StrToInt(mint->Text());
    const int32_t s = StrToInt(sect->Text());
    const int32_t ms = StrToInt(msect->Text());
    const int32_t r = StrToInt(Frmt->Text());

    // 60 minutes or seconds is a typing slip, not something to carry.
    if (m > 59 || s > 59 || ms > 999)
        return;

    // In 64 bits: at rates above 596,523 the whole-second part outgrows 32 bits,
    // and a wrapped value would show a meaningless frame instead of the error below.
    const int64_t wholeSeconds = int64_t(m) * 60 * r + int64_t(s) * r;
    const int64_t frame = FrameAt(ms, r, wholeSeconds);
    // A frame number beyond 32 bits gets the same conversion error as a rate that is.
    const int32_t F = StrToInt(IntToStr(frame));

    Edit3->SetText(IntToStr(F));

    // The reference is optional; one that is not a plain number is ignored.
    if (!IsDigitString(Edit4->Text()))
        return;
    Edit3->SetText(Edit3->Text() + "/");
    const int32_t R = StrToInt(Edit4->Text());
    // Both are non-negative 32-bit values, so the difference cannot wrap.
    const int32_t D = F - R;
    if (D > 0)
        Edit3->SetText(Edit3->Text() + "+");
    Edit3->SetText(Edit3->Text() + IntToStr(D));
}

// A full field hands the focus on, so a time is typed as one run of digits:
// minutes, seconds, milliseconds, then Enter on "Посчитать". The edit that gets
// the focus selects its text, so typing replaces what it held.
static bool IsFull(const TEdit* edit)
{
    return edit->text().size() == edit->maxLength();
}

void TForm1::mintChange(TObject*)
{
    if (IsFull(mint))
        sect->setFocus();
}

void TForm1::sectChange(TObject*)
{
    if (IsFull(sect))
        msect->setFocus();
}

void TForm1::msectChange(TObject*)
{
    if (IsFull(msect))
        Button4->setFocus();
}
