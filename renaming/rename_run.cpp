// "Переименовать": numbers the job list and renames or copies each entry's file
// to its new name in the current directory, one entry per serve of the queue.
#include "renaming/rename_run.h"

#include "Unit2/Unit2.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "platform/fileops.h"
#include "renaming/pattern.h"
#include "ren/ren.h"

#include <limits>

int32_t LastIndex = 0;
int32_t CurrentIndex = 0;
bool StopRequested = false;

namespace {

// Everything a run could be disturbed by, except the edits, the job list, the
// exit button and the calculator, which stay usable during a run.
void SetInputsEnabled(bool enabled)
{
    Form1->Button1->setEnabled(enabled);
    Form1->Button2->setEnabled(enabled);
    Form1->BitBtn1->setEnabled(enabled);
    Form2->File1->setEnabled(enabled);
    Form2->dir1->setEnabled(enabled);
    Form2->BitBtn1->setEnabled(enabled);
    Form2->drive1->setEnabled(enabled);
    if (enabled)
        Form1->Gauge1->SetProgress(0);
    Form1->c1->setEnabled(enabled);
    Form1->c2->setEnabled(enabled);
    Form1->c3->setEnabled(enabled);
    Form1->c4->setEnabled(Form1->c3->Checked());
    Form1->c5->setEnabled(enabled);
    Form1->c6->setEnabled(enabled);
}

enum class Outcome { Next, End };

}  // namespace

void LockInputs()
{
    SetInputsEnabled(false);
    Application->ProcessMessages();
}

void UnlockInputs()
{
    SetInputsEnabled(true);
    UpdateFolderLists(*Form2->File1, *Form2->dir1);
    Application->ProcessMessages();
}

void TForm1::Button2Click(TObject*)
{
    LastIndex = List1->Count() - 1;
    if (LastIndex < 0 || Edit1->Text().find('#') == std::string::npos || !IsDigitString(Edit2->Text()))
        return;

    LockInputs();
    // One serve of the queue per entry keeps the windows answering; painting
    // each entry's change would cost many times the rename itself.
    TApplication::PacedLoop pacedLoop;
    const bool fromLast = c6->Checked();
    const int64_t entries = int64_t(LastIndex) + 1;

    // One entry: its number and new name from the edits as they are now, the
    // file operation, the entry's new text, the box on a failure.
    auto process = [&](int32_t i) -> Outcome {
        Application->ProcessMessages();

        int32_t first;
        try {
            first = StrToInt(Edit2->Text());
        } catch (const EConvertError&) {
            // The error report follows; the window must not stay locked behind it.
            UnlockInputs();
            throw;
        }
        // A number past the 32-bit range would wrap to another entry's name.
        const int64_t number = int64_t(first) + (c1->Checked() ? LastIndex - i : i);
        const bool inRange = number >= std::numeric_limits<int32_t>::min() &&
                             number <= std::numeric_limits<int32_t>::max();

        const std::string entry = List1->Item(i);
        const bool copying = c3->Checked();
        bool done = false;
        if (inRange) {
            std::string newName = ExpandPattern(Edit1->Text(), int32_t(number));
            if (c2->Checked())
                newName += ExtractSuffix(entry);
            done = copying ? CopyFileA(entry, newName, c4->Checked()) : MoveFileA(entry, newName);
            if (done)
                List1->SetItem(i, std::move(newName));
        }
        if (!done) {
            const std::string text =
                std::string(copying ? "Не могу скопировать файл " : "Не могу переименовать файл ") + entry + "! ::]";
            if (Application->MessageBox(text, "ErRoR", MB_OKCANCEL) != IDOK) {
                UnlockInputs();
                return Outcome::End;
            }
        }

        const int64_t processed = fromLast ? int64_t(LastIndex) - i + 1 : int64_t(i) + 1;
        Gauge1->SetProgress(int(processed * 100 / entries));
        return StopRequested ? Outcome::End : Outcome::Next;
    };

    if (fromLast) {
        for (CurrentIndex = LastIndex; CurrentIndex >= 0; --CurrentIndex)
            if (process(CurrentIndex) == Outcome::End)
                return;
    } else {
        for (CurrentIndex = 0; CurrentIndex <= LastIndex; ++CurrentIndex)
            if (process(CurrentIndex) == Outcome::End)
                return;
    }

    UnlockInputs();
    if (Form2->CheckBox1->Checked())
        List1->Clear();
}
