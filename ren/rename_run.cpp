// "Переименовать": numbers the job list and renames or copies each entry's file
// to its new name in the job list's folder, one entry per serve of the queue.
#include "ren/rename_run.h"

#include "Unit2/Unit2.h"
#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/note.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "ren/job_list.h"
#include "ren/ren.h"
#include "ren/run_risks.h"
#include "renaming/wording.h"
#include "run/failure_reason.h"
#include "run/progress_pace.h"
#include "run/run_batch.h"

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

// The "ErRoR" box for an entry that could not be renamed or copied: true when
// the user goes on with the next entry.
bool GoOnAfterFailure(const std::string& entry, bool copying, const std::string& reason)
{
    const std::string failed =
        copying ? Tr("Run", "Не могу скопировать файл %1! ::]") : Tr("Run", "Не могу переименовать файл %1! ::]");
    // What each button does is read by the eye as by the ear.
    const std::string text = Filled(failed, {entry}) + "\n" + reason + "\n\n" +
                             Tr("Run", "OK — пропустить этот файл и продолжить, Отмена — остановить.");
    return Application->MessageBox(text, "ErRoR", MB_OKCANCEL, Tr("Run", "Пропустить этот файл и продолжить"),
                                   Tr("Run", "Остановить на этом файле")) == IDOK;
}

// The plan undo needs could not be written: the user decides, before the
// first file is touched, whether the run goes on without it. No is the default.
bool GoOnWithoutUndo(int error)
{
    const std::string text =
        Filled(Tr("Run", "Этот запуск нельзя будет отменить: план для отмены не записать в «%1». %2"),
               {LastRunPlanPath(), FailureReason(error)}) +
        "\n\n" + Tr("Run", "Всё равно переименовать?");
    return Application->MessageBox(text, Application->Title(), MB_OKCANCEL | MB_DEFBUTTON2) == IDOK;
}

// The plan stopped taking notes part-way: undo will take back only what it tells.
void TellIfNotesLost(const RunJournal& journal)
{
    if (journal.NotesLostError() == 0)
        return;
    Application->MessageBox(
        Filled(Tr("Run", "Запись плана для отмены в «%1» оборвалась во время запуска. %2 Отмена вернёт только то, "
                         "что успело в неё попасть."),
               {LastRunPlanPath(), FailureReason(journal.NotesLostError())}),
        Application->Title(), MB_OK);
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

// What became of a press of "Переименовать": a listener hears it, and the eye
// finds it under the button that was pressed.
static void TellUnderRename(TForm1* f, const std::string& text)
{
    Announce(f, QString::fromStdString(text));
    ShowNoteUnder(f->Button2, QString::fromStdString(text));
}

// Why "Переименовать" does nothing. A folder that is gone is told once,
// rather than in a box for each of its files.
static bool Refused(TForm1* f, const Job& job)
{
    std::string why;
    switch (job.Refusal()) {
    case JobRefusal::None:
        return false;
    case JobRefusal::EmptyList:
        why = Tr("Run", "Список файлов пуст");
        break;
    case JobRefusal::NoPlaces:
        why = Tr("Run", "В маске нет знака #");
        break;
    case JobRefusal::FirstNotDigits:
        why = Tr("Run", "Первое значение — не число");
        break;
    case JobRefusal::FolderGone:
        Application->MessageBox(Filled(Tr("Run", "Папки «%1» больше нет: файлы списка переименовать нельзя."),
                                       {job.folder ? job.folder->OpenedAs() : std::string()}),
                                Application->Title(), MB_OK);
        return true;
    }
    TellUnderRename(f, why);
    return true;
}

void TForm1::Button2Click(TObject*)
{
    Job job = ReadJob();
    LastIndex = job.entries.LastIndex();
    if (Refused(this, job))
        return;
    // A first number past 32 bits passes the digit check but stops the run
    // before its first file, with the conversion's own report.
    if (job.FirstNumberTooLarge())
        StrToInt(job.firstNumberText);
    if (!GoOnDespiteRunRisks(job))
        return;

    const FocusReturn focusReturn;
    LockInputs();
    const TListUpdate renamedEntries(*List1);
    // One serve of the queue per entry keeps the windows answering; painting
    // each entry's change would cost many times the rename itself.
    TApplication::PacedLoop pacedLoop;
    // Where the folder is now; one removed since the check is met file by file.
    RunBatch batch(job, job.folder->Path().value_or(job.folder->OpenedAs()));
    if (!batch.Journal().Planned() && !GoOnWithoutUndo(batch.Journal().PlanError())) {
        UnlockInputs();
        return;
    }

    ProgressPace pace(ProgressPace::Clock::now());
    for (; !batch.AtEnd(); batch.Next()) {
        CurrentIndex = batch.Index();
        Application->ProcessMessages();
        try {
            FollowEdits(job);
        } catch (const EConvertError&) {
            // The window is not left locked behind the report.
            UnlockInputs();
            throw;
        }
        const RunBatch::Outcome outcome = batch.Carry(job.naming, job.mayReplace);
        if (outcome.failure.empty())
            List1->SetItem(CurrentIndex, *outcome.newName);
        else if (!GoOnAfterFailure(outcome.entry, job.shape.copying, outcome.failure)) {
            UnlockInputs();
            TellIfNotesLost(batch.Journal());
            TellUnderRename(this, Filled(job.shape.copying
                                             ? Tr("Run", "Остановлено на файле %1, скопировано файлов: %2")
                                             : Tr("Run", "Остановлено на файле %1, переименовано файлов: %2"),
                                         {outcome.entry, std::to_string(batch.Done())}));
            return;
        }

        Gauge1->SetProgress(int(batch.Processed() * 100 / batch.Count()));
        if (pace.Due(ProgressPace::Clock::now()))
            Announce(this, QString::fromStdString(Filled(Tr("Run", "Сделано %1 из %2"),
                                                         {std::to_string(batch.Processed()),
                                                          std::to_string(batch.Count())})));
        if (StopRequested)
            return;
    }

    UnlockInputs();
    TellIfNotesLost(batch.Journal());
    // The gauge is back at 0 by now: the end is told in words.
    TellUnderRename(this, Filled(job.shape.copying ? Tr("Run", "Готово, скопировано файлов: %1")
                                                   : Tr("Run", "Готово, переименовано файлов: %1"),
                                 {std::to_string(batch.Done())}));
    if (Form2->ClearsJobListAfterRun())
        List1->Clear();
}
