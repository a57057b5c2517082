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

    TButton* Button1;
    TEdit* Edit1;
    TLabel* Label1;
    TButton* Button2;
    TEdit* Edit2;
    TLabel* Label2;
    TListBox* List1;
    TGauge* Gauge1;
    TCheckBox* c1;
    TCheckBox* c2;
    TCheckBox* c3;
    TCheckBox* c4;
    TCheckBox* c5;
    TCheckBox* c6;
    TEdit* Frmt;
    TEdit* mint;
    TLabel* Label3;
    TLabel* Label4;
    TEdit* Edit3;
    TLabel* Label5;
    TEdit* sect;
    TLabel* Label6;
    TEdit* msect;
    TButton* Button4;
    TLabel* Label7;
    TShape* Shape1;
    TShape* Shape2;
    TLabel* Label8;
    TEdit* Edit4;
    TBitBtn* Button3;
    TBitBtn* BitBtn1;
    TPopupMenu* PopupMenu1;
    TMenuItem* N1;

    void WMMove(TMessage& Msg);
    void WMNCHitTest(TMessage& Msg);
    void Button1Click(TObject* Sender);  // ren/picker_slide.cpp
    void Button2Click(TObject* Sender);  // renaming/rename_run.cpp
    void Button3Click(TObject* Sender);
    void c3Click(TObject* Sender);  // ren/list_commands.cpp
    void c5Click(TObject* Sender);  // ren/list_commands.cpp
    void FormCreate(TObject* Sender);
    void Button4Click(TObject* Sender);  // ren/calculator.cpp
    void mintChange(TObject* Sender);    // ren/calculator.cpp
    void sectChange(TObject* Sender);    // ren/calculator.cpp
    void msectChange(TObject* Sender);   // ren/calculator.cpp
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender);
    void List1DblClick(TObject* Sender);  // ren/fold_animation.cpp
    void BitBtn1Click(TObject* Sender);   // ren/list_commands.cpp
    void N1Click(TObject* Sender);        // ren/list_commands.cpp

private:
    void CreateControls();
    void ConnectHandlers();
};

extern TForm1* Form1;

// The job list is folded into the strip at the bottom of the window.
extern bool ListHidden;
// The picker window has slid open.
extern bool PickerShown;
// The picker's height once it has slid fully open (ren/picker_slide.cpp).
extern const int PickerFullHeight;

// The settings passes over "renamer.ini" (ren/settings.cpp).
void ReadSettings();
void WriteSettings();
