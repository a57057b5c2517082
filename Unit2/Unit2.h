#pragma once
// The picker window: the drive combo, the directory list and the file list,
// from which files are added to the job list, and the "Чистить список" option.
#include "platform/bitbtn.h"
#include "platform/controls.h"
#include "platform/filecontrols.h"
#include "platform/form.h"
#include "platform/popupmenu.h"
#include "platform/shape.h"

class TForm2 : public TForm {
    Q_OBJECT
public:
    TForm2();

    TShape* Shape1;
    TDirectoryListBox* dir1;
    TFileListBox* File1;
    TBitBtn* BitBtn1;
    TDriveComboBox* drive1;
    TButton* Button1;
    TPopupMenu* PopupMenu1;
    TMenuItem* N1;
    TCheckBox* CheckBox1;
    TMenuItem* N2;
    TPopupMenu* PopupMenu2;
    TMenuItem* N3;

    void FormCreate(TObject* Sender);
    void dir1Change(TObject* Sender);
    void drive1Change(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void File1DblClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    void N1Click(TObject* Sender);
    void N2Click(TObject* Sender);
    void N3Click(TObject* Sender);

private:
    void CreateControls();
    void ConnectHandlers();
};

extern TForm2* Form2;
