// The settings passes over "renamer.ini": read once at start-up, written whole
// at every exit that saves. Each pass opens its own settings object, so the
// file is never held between calls.
#include "ren/ren.h"
#include "run/job_owner.h"

#include "Unit2/Unit2.h"
#include "engine/errors.h"
#include "engine/inifile.h"
#include "engine/profile.h"
#include "platform/application.h"
#include "ren/clip_box.h"
#include "renaming/wording.h"
#include "run/failure_reason.h"

#include <cstdio>

namespace {
const std::string kSettingsFile = "renamer.ini";
const std::string kMain = "Main";

// Why the settings file can't be used where it is, as one sentence with the
// way to mend it; empty when it can.
std::string RefusalSentence()
{
    const std::optional<ProfileRefusal> refusal = ProfileFileRefusal(kSettingsFile);
    if (!refusal)
        return {};
    const std::string& path = refusal->path;
    switch (refusal->what) {
    case ProfileRefusal::OthersMayWrite:
        return Filled(refusal->folder ? Tr("Settings", "В папку «%1» могут писать другие пользователи. "
                                                       "Закройте её для них: chmod go-w «%1».")
                                      : Tr("Settings", "В файл «%1» могут писать другие пользователи. "
                                                       "Закройте его для них: chmod go-w «%1»."),
                      {path});
    case ProfileRefusal::AnotherUsersOwn:
        return Filled(Tr("Settings", "«%1» принадлежит другому пользователю."), {path});
    case ProfileRefusal::VolumeNotOwn:
        return Filled(Tr("Settings", "«%1» лежит на томе FAT, exFAT или NTFS, который смонтировал не ваш "
                                     "пользователь или который открыт другим пользователям."),
                      {path});
    case ProfileRefusal::NotAFile:
        return Filled(Tr("Settings", "На месте файла «%1» стоит не файл (папка или другое)."), {path});
    case ProfileRefusal::TooBig:
        return Filled(Tr("Settings", "Файл «%1» больше 16 МБ: это не файл настроек."), {path});
    case ProfileRefusal::Unreadable:
        return Filled(Tr("Settings", "Файл «%1» не читается: %2"), {path, FailureReason(refusal->error)});
    }
    return {};
}

// The rule every refusal comes from, for a user who wonders what counts.
std::string OwnershipRule()
{
    return Tr("Settings", "Файл настроек, его папка и все папки над ней до домашней должны быть вашими "
                          "(или root) и закрытыми для записи другим пользователям.");
}

}  // namespace

void ReadSettings()
{
    // What an earlier run killed part-way through a save left beside the file.
    RemoveStaleProfileTemporaries(kSettingsFile);
    TIniFile ini(kSettingsFile);
    // The drive comes first: it moves the directory list to the saved drive,
    // and the saved directory then puts it in the exact place.
    Form2->drive1->SetDrive(char(ini.ReadInteger(kMain, "Drive", 99) & 0xFF));
    const std::string dir = ini.ReadString(kMain, "CurDir", "");
    if (!dir.empty()) {
        // A directory removed since the last run, or on a drive that is gone,
        // must not cost the rest of the settings: the picker stays where the
        // drive put it.
        try {
            Form2->OpenFolder(dir);
        } catch (const EInOutError&) {
        }
    }
    Form1->Edit1->SetText(ini.ReadString(kMain, "Mask", ""));
    Form1->Edit2->SetText(ini.ReadString(kMain, "FirNum", ""));
    // Setting a box runs its click handler only when that changes it.
    Form2->CheckBox1->SetChecked(ini.ReadBool(kMain, "Clear", false));
    Form1->c1->SetChecked(ini.ReadBool(kMain, "Reverse", false));
    Form1->c2->SetChecked(ini.ReadBool(kMain, "Ext", false));
    Form1->c3->SetChecked(ini.ReadBool(kMain, "Copy", false));
    Form1->c4->SetChecked(ini.ReadBool(kMain, "Rewrite", false));
    Form1->c5->SetChecked(ini.ReadBool(kMain, "Sort", false));
    Form1->c6->SetChecked(ini.ReadBool(kMain, "Shift", false));
    // Files older than this key lack it: names order as they always did.
    if (ini.ReadBool(kMain, "Natural", false))
        Form2->SetNaturalOrder(true);
    // The clip box's last choice; files older than these keys make a clip for sharing, holding holes.
    TheJob().Options().clip.kind = ini.ReadInteger(kMain, "ClipKind", 0) == 1 ? ClipKind::Editing : ClipKind::Sharing;
    TheJob().Options().clip.holdHoles = ini.ReadBool(kMain, "ClipHold", true);
}

void WriteSettings()
{
    // A refused write raises and ends the pass at that key.
    TIniFile ini(kSettingsFile);
    ini.WriteString(kMain, "CurDir", Form2->dir1->Directory());
    ini.WriteString(kMain, "Mask", Form1->Edit1->Text());
    ini.WriteString(kMain, "FirNum", Form1->Edit2->Text());
    ini.WriteInteger(kMain, "Drive", static_cast<unsigned char>(Form2->drive1->Drive()));
    ini.WriteBool(kMain, "Clear", Form2->ClearsJobListAfterRun());
    ini.WriteBool(kMain, "Reverse", Form1->c1->Checked());
    ini.WriteBool(kMain, "Ext", Form1->c2->Checked());
    ini.WriteBool(kMain, "Copy", Form1->c3->Checked());
    ini.WriteBool(kMain, "Rewrite", Form1->c4->Checked());
    ini.WriteBool(kMain, "Sort", Form1->c5->Checked());
    ini.WriteBool(kMain, "Shift", Form1->c6->Checked());
    ini.WriteBool(kMain, "Natural", Form2->NaturalOrder());
    ini.WriteInteger(kMain, "ClipKind", TheJob().Options().clip.kind == ClipKind::Editing ? 1 : 0);
    ini.WriteBool(kMain, "ClipHold", TheJob().Options().clip.holdHoles);
}

void TellWhenSettingsAreNotTheSaved()
{
    const std::string why = RefusalSentence();
    if (why.empty())
        return;
    Application->MessageBox(
        Filled(Tr("Settings", "Сохранённые настройки не прочитаны, Moraven работает с настройками по умолчанию "
                              "и при выходе сохранить их не сможет.\n\n%1\n%2"),
               {why, OwnershipRule()}),
        Application->Title(), MB_OK);
}

bool SaveSettingsOnTheWayOut(bool sessionEnding)
{
    try {
        WriteSettings();
        return true;
    } catch (const EIniFileException& e) {
        std::string why = RefusalSentence();
        if (why.empty())
            why = Filled(Tr("Settings", "Файл «%1» не записывается: %2"),
                         {ProfileFilePath(kSettingsFile), FailureReason(e.Error())});
        if (sessionEnding) {
            std::fprintf(stderr, "moraven: %s. %s\n", e.Message().c_str(), why.c_str());
            return true;
        }
        return Application->MessageBox(
                   Filled(Tr("Settings", "%1.\n\n%2\n\nВыйти, не сохранив настройки?"), {e.Message(), why}),
                   Application->Title(), MB_OKCANCEL | MB_DEFBUTTON2,
                   Tr("Settings", "Выйти без сохранения настроек"), Tr("Settings", "Остаться в программе")) == IDOK;
    }
}
