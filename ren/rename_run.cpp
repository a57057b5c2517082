// "Переименовать" and "Отменить переименование": the job's owner carries them
// out; the main window shows their progress and end and answers their questions.
#include "ren/rename_run.h"

#include "Unit2/Unit2.h"
#include "engine/errors.h"
#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/note.h"
#include "ren/ren.h"
#include "ren/run_risks.h"
#include "renaming/wording.h"
#include "run/failure_reason.h"
#include "run/job_owner.h"

#include <QApplication>
#include <QPointer>

namespace {

// Where the picker's focus was when the inputs were locked: disabling its
// lists moves its focus to the one control left ("Чистить список"), and F6
// into it after the run should land where the user left it.
QPointer<QWidget> PickerFocus;

// Everything a run could be disturbed by, except the edits, the job list, the
// exit button and the calculator, which stay usable during a run.
void SetInputsEnabled(bool enabled)
{
    // A screen reader hears the run begin and end, not each control's state.
    const QuietEvents quiet{QAccessible::StateChanged};
    TheJob().SetBusy(!enabled);
    if (!enabled)
        PickerFocus = Form2->focusWidget();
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
    if (enabled && PickerFocus && PickerFocus->isEnabled() && PickerFocus->window() == Form2)
        // In a window that is not active this only marks where its focus goes
        // when it is.
        PickerFocus->setFocus();
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// What became of a press of "Переименовать": a listener hears it, and the eye
// finds it under the button that was pressed, until the user does something else.
void TellUnderRename(const std::string& text)
{
    Announce(Form1, Text(text));
    ShowNoteUnder(Form1->Button2, Text(text));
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

// The main window's answers to the run.
class RunView : public JobListener {
public:
    void Hold() override { LockInputs(); }
    void Free() override { UnlockInputs(); }
    void Serve() override { Application->ProcessMessages(); }

    void Refused(JobRefusal why, const Job& job) override
    {
        switch (why) {
        case JobRefusal::None:
            return;
        case JobRefusal::EmptyList:
            TellUnderRename(Tr("Run", "Список файлов пуст"));
            return;
        case JobRefusal::NoPlaces:
            TellUnderRename(Tr("Run", "В маске нет знака #"));
            return;
        case JobRefusal::FirstNotDigits:
            TellUnderRename(Tr("Run", "Первое значение — не число"));
            return;
        case JobRefusal::FolderGone:
            // Told once, rather than in a box for each of its files.
            Application->MessageBox(Filled(Tr("Run", "Папки «%1» больше нет: файлы списка переименовать нельзя."),
                                           {job.folder ? job.folder->OpenedAs() : std::string()}),
                                    Application->Title(), MB_OK);
            return;
        }
    }

    bool GoOnDespiteRisks(const Job& job) override { return GoOnDespiteRunRisks(job); }

    // No is the default: nothing has been touched yet.
    bool GoOnWithoutUndo(const std::string& planPath, int error) override
    {
        const std::string text =
            Filled(Tr("Run", "Этот запуск нельзя будет отменить: план для отмены не записать в «%1». %2"),
                   {planPath, FailureReason(error)}) +
            "\n\n" + Tr("Run", "Всё равно переименовать?");
        return Application->MessageBox(text, Application->Title(), MB_OKCANCEL | MB_DEFBUTTON2) == IDOK;
    }

    // The "ErRoR" box; what each button does is read by the eye as by the ear.
    bool SkipAfterFailure(const EntryFailure& failure) override
    {
        const std::string failed = failure.copying ? Tr("Run", "Не могу скопировать файл %1! ::]")
                                                   : Tr("Run", "Не могу переименовать файл %1! ::]");
        const std::string text = Filled(failed, {failure.entry}) + "\n" + failure.reason + "\n\n" +
                                 Tr("Run", "OK — пропустить этот файл и продолжить, Отмена — остановить.");
        return Application->MessageBox(text, "ErRoR", MB_OKCANCEL, Tr("Run", "Пропустить этот файл и продолжить"),
                                       Tr("Run", "Остановить на этом файле")) == IDOK;
    }

    void Progress(int64_t done, int64_t count, bool tell) override
    {
        Form1->Gauge1->SetProgress(int(done * 100 / count));
        if (tell)
            Announce(Form1, Text(Filled(Tr("Run", "Сделано %1 из %2"), {std::to_string(done), std::to_string(count)})));
    }

    void NotesLost(const std::string& planPath, int error) override
    {
        Application->MessageBox(
            Filled(Tr("Run", "Запись плана для отмены в «%1» оборвалась во время запуска. %2 Отмена вернёт только то, "
                             "что успело в неё попасть."),
                   {planPath, FailureReason(error)}),
            Application->Title(), MB_OK);
    }

    void Ended(const RunEnd& end) override
    {
        const std::string done = std::to_string(end.done);
        switch (end.how) {
        case RunEnd::Stopped:
            return;
        case RunEnd::Cancelled:
            TellUnderRename(Filled(end.copying ? Tr("Run", "Остановлено на файле %1, скопировано файлов: %2")
                                               : Tr("Run", "Остановлено на файле %1, переименовано файлов: %2"),
                                   {end.atEntry, done}));
            return;
        case RunEnd::Completed:
            // The gauge is back at 0 by now: the end is told in words.
            TellUnderRename(Filled(end.copying ? Tr("Run", "Готово, скопировано файлов: %1")
                                               : Tr("Run", "Готово, переименовано файлов: %1"),
                                   {done}));
            if (Form2->ClearsJobListAfterRun())
                TheJob().Entries().Clear();
            return;
        }
    }

    void UndoEnded(const UndoEnd& end) override
    {
        // The picker shows the folder the files went back into, listed again.
        if (end.done && !end.folder.empty() && !TheJob().Folder()->Is("."))
            Form2->OpenFolder(end.folder);
        Application->MessageBox(end.told, Application->Title(), MB_OK);
    }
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
    return TheJob().Busy();
}

void TForm1::Button2Click(TObject*)
{
    const FocusReturn focusReturn;
    // One serve of the queue per entry keeps the windows answering; painting
    // each entry's change would cost many times the rename itself.
    TApplication::PacedLoop pacedLoop;
    RunView view;
    TheJob().Rename(view);
}

void TForm1::N3Click(TObject*)
{
    TApplication::PacedLoop pacedLoop;
    RunView view;
    TheJob().Undo(view);
}
