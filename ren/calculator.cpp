// The time-to-frame calculator: minutes, seconds and milliseconds at a frame
// rate give the frame shown at that moment, and optionally its distance from a
// reference frame. Everything it knows lives in its controls' texts.
#include "engine/errors.h"
#include "engine/numbers.h"
#include "platform/accessibility.h"
#include "platform/note.h"
#include "ren/ren.h"
#include "renaming/time_to_frame.h"
#include "renaming/wording.h"


void TForm1::Button4Click(TObject*)
{
    const TimeToFrameResult result =
        TimeToFrame({mint->Text(), sect->Text(), msect->Text(), Frmt->Text(), Edit4->Text()});
    if (result.refusal) {
        // The old answer would answer another question: it goes, and the
        // reason shows under the button and is said.
        Edit3->SetText("");
        const QString why = QString::fromStdString(*result.refusal);
        Announce(this, why);
        ShowNoteUnder(Button4, why);
    }
    if (result.shown) {
        Edit3->SetText(*result.shown);
        // The result is where the eye goes; a listener hears it without
        // going back through the fields.
        Announce(this, QString::fromStdString(Filled(Tr("Calculator", "Кадр и расстояние: %1"), {*result.shown})));
    }
    if (result.beyond32Bits)
        throw EConvertError(NotAnIntegerMessage(*result.beyond32Bits));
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
