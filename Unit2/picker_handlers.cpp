// The picker's handlers. The three controls follow one another in one
// direction only, drive combo to directory list to file list, so that the
// process's current directory is always the directory shown.
#include "Unit2/Unit2.h"

#include "engine/errors.h"
#include "engine/posix_util.h"
#include "platform/accessibility.h"
#include "platform/note.h"
#include "run/job_owner.h"
#include "renaming/wording.h"

void TForm2::dir1Change(TObject*)
{
    // The directory list has just read the folder for its subfolders; the
    // file list takes the files from that read instead of reading it again.
    File1->SetDirectory(dir1->Directory(), dir1->TakeFiles());
    // One tree holds every drive, so a double-click can cross into another
    // volume; the combo must not go on naming the drive that was left. When the
    // combo itself moved the list, the letters agree and nothing happens.
    if (drive1->Drive() != dir1->Drive())
        drive1->SetDrive(dir1->Drive());
    // A folder opened from the folder list: a listener arriving on it hears
    // the name the list already showed; what changed is that it is open, and
    // what it holds. A drive chosen in the combo is said by the combo.
    if (dir1->hasFocus()) {
        const std::string& folder = dir1->Directory();
        Announce(this, QString::fromStdString(Filled(
                           Tr("Picker", "Открыта папка %1, %2"),
                           {folder == "/" ? folder : NameOf(folder),
                            CountOf(size_t(File1->Count()), Tr("Picker", "файл|файла|файлов"))})));
    }
}

void TForm2::drive1Change(TObject*)
{
    try {
        dir1->SetDrive(drive1->Drive());
    } catch (const EInOutError&) {
        // A drive without a medium is no reason for a message: the combo just
        // goes back to the drive shown, and its nested change finds nothing to do.
        drive1->SetDrive(dir1->Drive());
    }
}

void TForm2::BitBtn1Click(TObject*)
{
    // Said under the button and to a listener, as the main window's refusals
    // are: a press that adds nothing would otherwise look like one that did.
    if (File1->SelCount() == 0) {
        const QString why = QString::fromStdString(Tr("Picker", "Не выбрано ни одного файла"));
        Announce(this, why);
        ShowNoteUnder(BitBtn1, why);
        return;
    }
    // In the file list's order, whatever order the user selected them in; a
    // name already in the job list is added again.
    const int picked = File1->SelCount();
    if (TheJob().AddSelectedOf(File1->Directory(), File1->Entries())) {
        // The list is in the other window: a listener hears what changed there.
        Announce(this, QString::fromStdString(Filled(Tr("Picker", "Добавлено в список: %1"), {std::to_string(picked)})));
        return;
    }
    // Files of a folder the list does not take get the box a drop of them gets.
    std::vector<std::string> refused;
    for (int i = 0; i < File1->Count(); ++i)
        if (File1->Selected(i))
            refused.push_back(PathIn(File1->Directory(), File1->Item(i)));
    if (OnFilesRefused)
        OnFilesRefused(refused);
}

void TForm2::File1DblClick(TObject* Sender)
{
    BitBtn1Click(Sender);
}

void TForm2::Button1Click(TObject* Sender)
{
    // Esc on the picker leaves as Esc on the main window does: a way out that
    // dropped the settings would lose a pattern typed a moment before.
    Fire(OnLeave, Sender);
}

void TForm2::FormCloseQuery(TObject* Sender, bool& CanClose)
{
    // The picker is the application's main form, so its close ends the program:
    // it saves as the main window's close does, and stays when that fails.
    if (OnLeaveQuery)
        OnLeaveQuery(Sender, CanClose);
}

void TForm2::FormClose(TObject* Sender)
{
    Fire(OnLeft, Sender);
}

void TForm2::N1Click(TObject*)
{
    File1->SelectAll();
}

void TForm2::N2Click(TObject*)
{
    File1->Update();
}

void TForm2::N3Click(TObject*)
{
    dir1->Update();
}
