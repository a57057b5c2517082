// "Переименовать": numbers the job list and renames or copies each entry's file
// to its new name in the job list's folder, one entry per serve of the queue.
#include "ren/rename_run.h"

#include "Unit2/Unit2.h"
#include "platform/accessibility.h"
#include "platform/application.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "engine/fileops.h"
#include "renaming/new_name.h"
#include "renaming/pattern.h"
#include "run/failure_reason.h"
#include "ren/job_folder.h"
#include "ren/ren.h"
#include "ren/run_risks.h"
#include "run/run_journal.h"
#include "renaming/wording.h"

#include <QApplication>
#include <QPointer>
#include <cerrno>
#include <optional>

bool StopRequested = false;

namespace {

// Index of the last job-list entry, taken when the run starts; -1 for an empty list.
int32_t LastIndex = 0;
// Index of the entry being processed.
int32_t CurrentIndex = 0;
bool InputsHeld = false;

// Everything a run could be disturbed by, except the edits, the job list, the
// exit button and the calculator, which stay usable during a run.
void SetInputsEnabled(bool enabled)
{
    // A screen reader hears the run begin and end, not each control's state.
    const QuietEvents quiet{QAccessible::StateChanged};
    InputsHeld = !enabled;
    Form1->Button1->setEnabled(enabled);
    Form1->Button2->setEnabled(enabled);
    Form1->BitBtn1->setEnabled(enabled);
    Form2->SetAddingEnabled(enabled);
    if (enabled)
        Form1->Gauge1->SetProgress(0);
    Form1->c1->setEnabled(enabled);
    Form1->c2->setEnabled(enabled);
    Form1->c3->setEnabled(enabled);
    // "Переписать" counts only while copying, and a run locks it with the rest:
    // a tick during a run would decide for some of its copies and not others.
    Form1->c4->setEnabled(enabled && Form1->c3->Checked());
    Form1->c5->setEnabled(enabled);
    Form1->c6->setEnabled(enabled);
}

// The first number as "Первое значение:" reads now; the controls are freed
// before a failed conversion's error report, so the window is not left locked
// behind it.
int32_t FirstNumber()
{
    try {
        return StrToInt(Form1->Edit2->Text());
    } catch (const EConvertError&) {
        UnlockInputs();
        throw;
    }
}

// Renames or copies an entry's file in the job list's folder, whatever folder
// the picker shows now, noting it for the undo. Empty when it is done, else why not.
std::string RenameOrCopy(RunJournal& journal, int32_t index, const std::string& entry, const std::string& newName,
                         bool mayReplace)
{
    return journal.Carry(index, entry, newName, !mayReplace) ? std::string() : FailureReason(errno);
}

// The "ErRoR" box for an entry that could not be renamed or copied: true when
// the user goes on with the next entry.
bool GoOnAfterFailure(const std::string& entry, bool copying, const std::string& reason)
{
    const std::string failed =
        copying ? Tr("Run", "Не могу скопировать файл %1! ::]") : Tr("Run", "Не могу переименовать файл %1! ::]");
    const std::string text = Filled(failed, {entry}) + "\n" + reason;
    return Application->MessageBox(text, "ErRoR", MB_OKCANCEL, Tr("Run", "Пропустить этот файл и продолжить"),
                                   Tr("Run", "Остановить на этом файле")) == IDOK;
}

// Locking the inputs takes the focus from a control it disables ("Переименовать"
// itself, when it was clicked); once they are free again the focus goes back
// to the control that had it, so typing goes on where it was.
class FocusReturn {
public:
    FocusReturn() : control_(QApplication::focusWidget()) {}
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;
    ~FocusReturn()
    {
        if (!RunGoing() && control_ && control_->isEnabled() && control_->isVisible()) {
            // An "ErRoR" box took the window's activation with it.
            control_->activateWindow();
            control_->setFocus();
        }
    }

private:
    QPointer<QWidget> control_;
};

}  // namespace

void LockInputs()
{
    SetInputsEnabled(false);
    Application->ProcessMessages();
}

void UnlockInputs()
{
    SetInputsEnabled(true);
    Form2->RereadFolder();
    Application->ProcessMessages();
}

bool RunGoing()
{
    return InputsHeld;
}

// Why "Переименовать" did nothing, for a listener: a sighted user sees the
// empty list or the pattern, a blind one would hear nothing at all.
static bool Refused(TForm1* f)
{
    std::string why;
    if (f->List1->Count() == 0)
        why = Tr("Run", "Список файлов пуст");
    else if (f->Edit1->Text().find('#') == std::string::npos)
        why = Tr("Run", "В маске нет знака #");
    else if (!IsDigitString(f->Edit2->Text()))
        why = Tr("Run", "Первое значение — не число");
    if (!why.empty())
        Announce(f, QString::fromStdString(why));
    return !why.empty();
}

void TForm1::Button2Click(TObject*)
{
    LastIndex = List1->Count() - 1;
    if (Refused(this))
        return;
    if (!GoOnDespiteRunRisks())
        return;

    const FocusReturn focusReturn;
    LockInputs();
    // One serve of the queue per entry keeps the windows answering; painting
    // each entry's change would cost many times the rename itself.
    TApplication::PacedLoop pacedLoop;
    const bool fromLast = c6->Checked();
    const int64_t entries = int64_t(LastIndex) + 1;
    const int32_t step = fromLast ? -1 : 1;
    const int32_t end = fromLast ? -1 : LastIndex + 1;
    const NamingOptions planned{Edit1->Text(), FirstNumber(), c1->Checked(), c2->Checked()};
    RunJournal journal({JobListFolder().value_or(std::string()), c3->Checked(), planned, LastIndex}, fromLast,
                       [this](int32_t i) { return List1->ItemView(i); });
    int done = 0;

    // Each entry takes its number and new name from the edits as they are now.
    for (CurrentIndex = fromLast ? LastIndex : 0; CurrentIndex != end; CurrentIndex += step) {
        Application->ProcessMessages();

        const NamingOptions naming{Edit1->Text(), FirstNumber(), c1->Checked(), c2->Checked()};
        const std::string entry = List1->Item(CurrentIndex);
        const bool copying = c3->Checked();
        const std::optional<std::string> newName = NewName(naming, CurrentIndex, LastIndex, entry);
        const std::string failure =
            newName ? RenameOrCopy(journal, CurrentIndex, entry, *newName, c4->Checked()) : NumberOutOfRange();
        if (failure.empty()) {
            List1->SetItem(CurrentIndex, *newName);
            ++done;
        } else if (!GoOnAfterFailure(entry, copying, failure)) {
            UnlockInputs();
            return;
        }

        const int64_t processed = fromLast ? int64_t(LastIndex) - CurrentIndex + 1 : int64_t(CurrentIndex) + 1;
        Gauge1->SetProgress(int(processed * 100 / entries));
        if (StopRequested)
            return;
    }

    UnlockInputs();
    Announce(this, QString::fromStdString(Filled(c3->Checked() ? Tr("Run", "Готово, скопировано файлов: %1")
                                                               : Tr("Run", "Готово, переименовано файлов: %1"),
                                                 {std::to_string(done)})));
    if (Form2->ClearsJobListAfterRun())
        List1->Clear();
}
