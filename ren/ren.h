#pragma once
// The main window: the job list, the name pattern and first number, the rename
// options and button, the progress gauge, the time-to-frame calculator and the
// exit button.
#include "platform/bitbtn.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/gauge.h"
#include "platform/listbox.h"
#include "platform/popupmenu.h"
#include "platform/shape.h"

class TForm1 : public TForm {
    Q_OBJECT
public:
    TForm1();

    // Controls. ren/form1.cpp creates them in an order of its own, not this one,
    // and that order stacks them: where two overlap, the one it creates later
    // lies above (Edit2 over the lowest rows of Edit1).
    TButton* Button1;         // "Выбрать файло": slides the picker open or shut
    TEdit* Edit1;             // "Маска:": the name pattern, each '#' one digit
    TLabel* Label1;           // "Маска:"
    TButton* Button2;         // "Переименовать": the rename run
    TEdit* Edit2;             // "Первое значение:": the first number
    TLabel* Label2;           // "Первое значение:"
    TListBox* List1;          // the job list: names to rename, in its own folder (run/job_owner.h)
    TGauge* Gauge1;           // progress of a rename run, in per cent
    TCheckBox* c1;            // "Обратный порядок": number the list from its last entry
    TCheckBox* c2;            // "Хранить расширения": keep each file's extension
    TCheckBox* c3;            // "Копировать": copy instead of renaming
    TCheckBox* c4;            // "Переписать": a copy may replace a file (only with c3)
    TCheckBox* c5;            // "Сортировать": keep the job list sorted
    TCheckBox* c6;            // "Сдвиг вверх": work from the last entry to the first
    TEdit* Frmt;              // "Framerate": frames per second
    TEdit* mint;              // "Min": minutes of the time
    TLabel* Label3;           // "Framerate"
    TLabel* Label4;           // "Min"
    TEdit* Edit3;             // the frame at that time (the calculator's result)
    TLabel* Label5;           // "Sec"
    TEdit* sect;              // "Sec": seconds of the time
    TLabel* Label6;           // "Msec"
    TEdit* msect;             // "Msec": milliseconds of the time
    TButton* Button4;         // "Посчитать": the calculator
    TLabel* Label7;           // the title "Moraven"
    TShape* Shape1;           // the lime outline of the whole window
    TShape* Shape2;           // the line under the title
    TLabel* Label8;           // "Кадр:"
    TEdit* Edit4;             // "Кадр:": the reference frame the result is measured from
    TBitBtn* Button3;         // "Выход": saves the settings and ends the program
    TBitBtn* BitBtn1;         // "Убрать из списка": removes the selected entries
    TPopupMenu* PopupMenu1;   // the job list's menu
    TMenuItem* N1;            // "Выбрать все" (Ctrl+A)
    TMenuItem* N2;            // "Предпросмотр" (F3): the new names and what the run would meet
    TMenuItem* N3;            // "Отменить переименование" (Ctrl+Z): the last run goes back
    TMenuItem* N4;            // "Команда для ffmpeg": the last run's frames into a clip
    TMenuItem* N5;            // "Собрать ролик": builds that clip, with progress on the gauge

    void WMMove(TMessage& Msg);                           // ren/main_window.cpp
    void WMNCHitTest(TMessage& Msg);                      // ren/main_window.cpp
    void Button1Click(TObject* Sender);                   // ren/picker_slide.cpp
    void NextWindowKey(TObject* Sender);                  // ren/picker_slide.cpp
    void List1KeyDown(TObject* Sender, int Key);          // ren/list_commands.cpp
    void Button2Click(TObject* Sender);                   // ren/rename_run.cpp
    void Button3Click(TObject* Sender);                   // ren/main_window.cpp
    void c3Click(TObject* Sender);                        // ren/list_commands.cpp
    void c5Click(TObject* Sender);                        // ren/list_commands.cpp
    void FormCreate(TObject* Sender);                     // ren/main_window.cpp
    void Button4Click(TObject* Sender);                   // ren/calculator.cpp
    void mintChange(TObject* Sender);                     // ren/calculator.cpp
    void sectChange(TObject* Sender);                     // ren/calculator.cpp
    void msectChange(TObject* Sender);                    // ren/calculator.cpp
    void FormCloseQuery(TObject* Sender, bool& CanClose); // ren/main_window.cpp
    void FormClose(TObject* Sender);                      // ren/main_window.cpp
    void List1DblClick(TObject* Sender);                  // ren/fold_animation.cpp
    void BitBtn1Click(TObject* Sender);                   // ren/list_commands.cpp
    void N1Click(TObject* Sender);                        // ren/list_commands.cpp
    void N2Click(TObject* Sender);                        // ren/preview.cpp
    void N3Click(TObject* Sender);                        // ren/rename_run.cpp
    void N4Click(TObject* Sender);                        // ren/clip_command_item.cpp
    void N5Click(TObject* Sender);                        // ren/clip_build_item.cpp

private:
    void CreateControls();   // ren/form1.cpp
    void ConnectHandlers();  // ren/form1.cpp
};

extern TForm1* Form1;

// The job list is folded into the strip at the bottom of the window.
extern bool ListHidden;
// The picker window has slid open.
extern bool PickerShown;
// The picker's height once it has slid fully open (ren/picker_slide.cpp).
extern const int PickerFullHeight;

// Where the main window, wanting the rectangle `window`, goes so that it and
// the picker open beneath it stay within the screen's work area
// (ren/main_window.cpp).
QPoint PlaceWithPickerBeneath(const QRect& window);

// The settings passes over "renamer.ini" (ren/settings.cpp).
void ReadSettings();
void WriteSettings();
// Where the saved settings are not what the program reads (their file or a
// folder on the way fails the ownership rule), says so once, with the place,
// the reason and the way to mend it.
void TellWhenSettingsAreNotTheSaved();
// The way out saves the settings; where they can't be saved, the user hears
// where and why and chooses to leave without them (true) or stay (false,
// the default answer). The end of a session is never refused: there a failed
// save is only written to the error output.
bool SaveSettingsOnTheWayOut(bool sessionEnding);
