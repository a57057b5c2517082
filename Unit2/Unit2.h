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

    // Controls.
    TShape* Shape1;             // the lime outline of the window
    TDirectoryListBox* dir1;    // the folder's path and its subfolders
    TFileListBox* File1;        // the folder's files, several selectable
    TBitBtn* BitBtn1;           // "Добавить в список": the selected files to the job list
    TDriveComboBox* drive1;     // the drives (mounted volumes)
    TButton* Button1;           // "Якобы выход": out of sight; Esc presses it
    TPopupMenu* PopupMenu1;     // the file list's menu
    TMenuItem* N1;              // "Выбрать все" (Ctrl+A)
    TCheckBox* CheckBox1;       // "Чистить список": empty the job list after a run
    TMenuItem* N2;              // "Обновить" (F5): read the file list again
    TPopupMenu* PopupMenu2;     // the directory list's menu
    TMenuItem* N3;              // "Обновить" (F5): read the directory list again
    TMenuItem* N4;              // "Числа по значению": digit runs ordered by value, both lists

    // What the picker hands to the main window, which sets these: its ways
    // out, which save and end as the main window's do (the picker is the
    // application's main form), and the files it could not add to the job
    // list because they are of another folder (each with its folder).
    TNotifyEvent OnLeave;
    std::function<void(TObject* Sender, bool& CanClose)> OnLeaveQuery;
    TNotifyEvent OnLeft;
    std::function<void(const std::vector<std::string>& paths)> OnFilesRefused;

    // What the main window asks of the picker (Unit2/picker_calls.cpp).
    // Locks or frees the controls that add files or move the folder: the file
    // list, the folder list, "Добавить в список" and the drive box.
    void SetAddingEnabled(bool enabled);
    // Reads the folder's files and subfolders anew, as the two "Обновить" do,
    // file list first.
    void RereadFolder();
    // Opens a folder as choosing it in the folder list does; raises
    // EInOutError when it can't be entered, leaving the picker where it was.
    void OpenFolder(const std::string& path);
    // The folder whose files the file list shows: a full path.
    const std::string& Folder() const;
    // "Числа по значению": the file list, and the job list while it is
    // sorted, order digit runs by value; setting it re-sorts both (Unit2/picker_order.cpp).
    bool NaturalOrder() const;
    void SetNaturalOrder(bool on);
    // "Чистить список": the job list is emptied after a completed run.
    bool ClearsJobListAfterRun() const;
    // The docking rule: the picker's left edge on the main window's left edge,
    // its top on the main window's bottom edge.
    void DockUnder(const TForm& mainWindow);
    // One step of the slide: the window's height, its outline's, and the
    // bottom and corner of its rounded region; then the queue is served.
    void SetSlideRows(int height, int outlineHeight, int regionBottom, int corner);
    // The controls are hidden while the picker slides.
    void SetControlsVisible(bool visible);

    void FormCreate(TObject* Sender);     // Unit2/Unit2.cpp
    void dir1Change(TObject* Sender);     // Unit2/picker_handlers.cpp, as are the rest
    void drive1Change(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void File1DblClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender);
    void N1Click(TObject* Sender);
    void N2Click(TObject* Sender);
    void N3Click(TObject* Sender);
    void N4Click(TObject* Sender);        // Unit2/picker_order.cpp

private:
    void CreateControls();   // Unit2/Unit2.cpp
    void ConnectHandlers();  // Unit2/Unit2.cpp
};

extern TForm2* Form2;
